#pragma once

#include <QString>
#include <QStringList>

// Addresses the store refused for good, gathered into one message: how many, why, and a few of
// them by name. A damaged queue can hold thousands; the message stays a few lines long.
class RefusalTally
{
public:
    void add(const QString &address, const QString &why);
    void clear();
    bool isEmpty() const { return m_count == 0; }
    qsizetype count() const { return m_count; }
    // What the user is told: the one address and why, or how many, a few of them and why.
    QString message() const;

    // Named in the message; a server's reasons often name the address's own bytes, so each differs.
    static constexpr qsizetype namedAddresses = 3;
    static constexpr qsizetype toldReasons = 3;

private:
    qsizetype m_count = 0;
    QStringList m_named;
    QStringList m_reasons; // the first ones told apart, in the order met
    bool m_moreReasons = false;
};

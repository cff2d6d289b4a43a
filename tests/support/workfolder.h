#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh temporary folder made the working directory for the object's lifetime.
class WorkFolder
{
public:
    WorkFolder();
    ~WorkFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Each of these says on the test's output what failed, and returns false, for the test to
    // check.
    [[nodiscard]] bool write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    // Creates an empty address database (table a, column Address) named db1.mdb.
    [[nodiscard]] bool createDatabase(const QStringList &rows = {}) const;
    // Runs a statement on db1.mdb, once, or once per parameter row.
    [[nodiscard]] bool execSql(const QString &statement,
                               const QStringList &parameterRows = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

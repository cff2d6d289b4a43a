#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's own print spooler (cupsd) for a test, in a temporary folder of its own, listening only
// on a socket there, with one printer whose device is a file of that folder: each job arrives in
// it as it was handed over. This process and the programs it starts reach that spooler alone
// (CUPS_SERVER), from before their first word with any: make it before anything prints.
class PrintSpooler
{
public:
    PrintSpooler();
    ~PrintSpooler();
    PrintSpooler(const PrintSpooler &) = delete;
    PrintSpooler &operator=(const PrintSpooler &) = delete;

    // Why the spooler or its printer could not be set up; empty when both are ready.
    QString problem() const { return m_problem; }
    static constexpr const char *printer = "zolanik-test";
    // What the last job brought to the printer, as it came; empty before any, or since clear().
    QByteArray printed() const;
    void clear();

private:
    QString start();
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    QProcess m_cupsd;
    QByteArray m_serverBefore;
    QString m_problem;
};

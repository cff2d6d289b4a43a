/*
 * Runs a private cupsd whose socket, logs and jobs lie in a temporary folder, with one printer
 * that writes to a file there. The constructor keeps the result of start() in m_problem, empty on
 * success. start() writes the configuration, launches cupsd, waits for its socket, points
 * CUPS_SERVER at it and only then adds the printer, as lpadmin needs a listening server. A job
 * passes the copy filter into out/printed, which printed() reads and clear() empties. The
 * destructor stops the daemon and restores CUPS_SERVER.
 */
#include "tests/support/printspooler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// A short write counts as failure. Permissions are set explicitly at the end, so the process's
// umask has no say in them.
bool writeFile(const QString &path, const QByteArray &text,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text) == text.size() && file.setPermissions(permissions);
}

// A printer taking PDF, whose one filter hands each job on unchanged.
constexpr const char *printerDescription = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZOLTEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test printer"
*ShortNickName: "Test printer"
*NickName: "Test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 copy"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)ppd";

} // namespace

// The old CUPS_SERVER is read in the initializer because start() overwrites it.
PrintSpooler::PrintSpooler() : m_serverBefore(qgetenv("CUPS_SERVER"))
{
    m_problem = start();
}

PrintSpooler::~PrintSpooler()
{
    // After a polite terminate() has had 20 seconds, kill() follows; the second wait lets the
    // process be gone before its folder is cleaned up.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(20000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(20000);
    }
    // A null value means the variable was not set, so it is removed again; one that was set but
    // empty is not null and is put back empty.
    if (m_serverBefore.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_serverBefore);
}

// Empty both when nothing has been printed and when the file cannot be opened.
QByteArray PrintSpooler::printed() const
{
    QFile file(path(QStringLiteral("out/printed")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PrintSpooler::clear()
{
    // Emptied, not removed: newer spoolers write a file device only into a file that exists.
    QFile(path(QStringLiteral("out/printed"))).resize(0);
}

QString PrintSpooler::start()
{
    // Ordinary users often lack these folders in PATH, so they are searched by name.
    const QStringList system = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), system);
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), system);
    if (cupsd.isEmpty() || lpadmin.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        return QStringLiteral("Debian's print spooler is not installed (cups-daemon, cups-client)");
    // cupsd starts filters through a helper program under ServerBin. As ServerBin is this object's
    // own bin folder, the system's helper folder is linked into it further down.
    const QString helpers = QStringLiteral("/usr/lib/cups/daemon");
    if (!QFileInfo(helpers).isDir())
        return QStringLiteral("no %1 to run the spooler's filters with").arg(helpers);
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    // The spooler runs its filters as another user, who must reach them and the jobs.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther);
    for (const char *folder : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin",
                               "bin/filter", "bin/backend", "out"}) {
        if (!QDir().mkpath(path(QString::fromLatin1(folder))))
            return QStringLiteral("cannot make %1").arg(path(QString::fromLatin1(folder)));
    }
    // Each hex digit holds the read, write and execute bits of one class (owner, user, group,
    // other), so 0x7777 opens the folder to everyone, including the user the spooler's filters run
    // as.
    QFile::setPermissions(path(QStringLiteral("out")), QFile::Permissions(0x7777));
    const QString socket = path(QStringLiteral("cups.sock"));
    // Listens on the socket alone, with no network port. No authentication and an unrestricted
    // default policy let lpadmin add a printer without a password.
    const QByteArray serverConf = "Listen " + QFile::encodeName(socket) + R"(
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";
    // Without FileDevice, cupsd refuses a printer whose device is a file.
    QByteArray filesConf = "FileDevice Yes\n";
    for (const auto &[key, folder] : {std::pair{"ServerRoot", "conf"},
                                      {"RequestRoot", "spool"},
                                      {"TempDir", "spool/tmp"},
                                      {"CacheDir", "cache"},
                                      {"StateDir", "state"},
                                      {"ErrorLog", "log/error_log"},
                                      {"AccessLog", "log/access_log"},
                                      {"PageLog", "log/page_log"},
                                      {"ServerBin", "bin"}})
        filesConf +=
            QByteArray(key) + ' ' + QFile::encodeName(path(QString::fromLatin1(folder))) + '\n';
    // The data folder stays the system's, since cupsd reads its file type tables from there.
    filesConf += "DataDir /usr/share/cups\n";
    // CUPS passes a filter the job's file as its sixth argument, or leaves that out and sends the
    // job on standard input. The script's ${6:--} then becomes "-", which makes cat read standard
    // input.
    const QString filter = path(QStringLiteral("bin/filter/copy"));
    if (!writeFile(path(QStringLiteral("conf/cupsd.conf")), serverConf) ||
        !writeFile(path(QStringLiteral("conf/cups-files.conf")), filesConf) ||
        !writeFile(path(QStringLiteral("printer.ppd")), printerDescription) ||
        !writeFile(filter, "#!/bin/sh\nexec cat \"${6:--}\"\n",
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther) ||
        !QFile::link(helpers, path(QStringLiteral("bin/daemon"))))
        return QStringLiteral("cannot write the spooler's files in %1").arg(m_folder.path());
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With -f the daemon stays in the foreground, so m_cupsd remains the server itself and its
    // state tells whether it still runs.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                          path(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                          path(QStringLiteral("conf/cups-files.conf"))});
    // Joins what cupsd printed with its error log, as a failure may show up in either.
    const auto why = [this] {
        QFile log(path(QStringLiteral("log/error_log")));
        const QByteArray said = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        return QString::fromLocal8Bit(m_cupsd.readAll() + said).trimmed();
    };
    if (!m_cupsd.waitForStarted(20000))
        return QStringLiteral("cupsd does not start: ") + m_cupsd.errorString();
    // The wait ends early when cupsd exits, instead of using up the 20 seconds; the state is then
    // checked again, because an exit also satisfies the wait.
    if (!QTest::qWaitFor(
            [&] { return QFileInfo::exists(socket) || m_cupsd.state() == QProcess::NotRunning; },
            20000) ||
        m_cupsd.state() == QProcess::NotRunning)
        return QStringLiteral("cupsd did not start listening: ") + why();
    // Set before lpadmin starts, which inherits the environment and so reaches this server, not
    // the machine's own.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    // The spooler of Debian testing opens a file device's file but no longer makes it.
    if (!writeFile(path(QStringLiteral("out/printed")), {},
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                       QFile::ReadOther | QFile::WriteOther))
        return QStringLiteral("cannot make the printer's file in %1")
            .arg(path(QStringLiteral("out")));
    QProcess add;
    add.setProcessChannelMode(QProcess::MergedChannels);
    add.start(lpadmin, {QStringLiteral("-p"), QString::fromLatin1(printer), QStringLiteral("-E"),
                        QStringLiteral("-v"),
                        QStringLiteral("file://") + path(QStringLiteral("out/printed")),
                        QStringLiteral("-P"), path(QStringLiteral("printer.ppd"))});
    if (!add.waitForFinished(60000) || add.exitStatus() != QProcess::NormalExit ||
        add.exitCode() != 0)
        return QStringLiteral("lpadmin could not add the printer: ") +
               QString::fromLocal8Bit(add.readAll()).trimmed() + QLatin1Char(' ') + why();
    return {};
}

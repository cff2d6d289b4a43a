/*
 * Hands an address to the desk's default browser through xdg-open, unless that browser is this
 * program, which would send the address round in a circle. The BROWSER variable is checked first;
 * for http and https, xdg-mime is then asked for the default handler, and its answer decides
 * between a refusal and the launch. Both helpers run without blocking, so failures reach the
 * caller through tell, possibly after the opening call has returned; whatever tell captures must
 * live that long.
 */
#include "browser/deskbrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

// The names this program is started by: its menu entry, its launcher, itself.
bool namesThisProgram(const QString &command)
{
    // Only the first word counts, without its folder: "/usr/bin/zolanik %u" gives "zolanik".
    // Trimming drops the newline that ends a command's output, and empty text matches neither
    // prefix.
    const QString name = QFileInfo(command.trimmed().section(QLatin1Char(' '), 0, 0)).fileName();
    return name.startsWith(QLatin1String("zolanik")) ||
           name.startsWith(QLatin1String("org.zolanik."));
}

// $BROWSER, which xdg-open follows on a desk without a desktop environment of its own, naming
// this program.
bool browserVariableNamesUs()
{
    // The variable may list several commands separated by colons; one naming this program is
    // enough. Unset, it gives an empty list and so false.
    const QStringList commands =
        qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return std::any_of(commands.cbegin(), commands.cend(), namesThisProgram);
}

QString ourselves(const QString &shown)
{
    return QStringLiteral("Адрес %1 не открыт: браузером по умолчанию на этом рабочем месте "
                          "назначена сама эта программа. Назначьте браузером по умолчанию "
                          "другой браузер")
        .arg(shown);
}

void launch(const QUrl &url, const QString &shown, const std::function<void(const QString &)> &tell)
{
    // Owned by the application, since it must outlive this function; the handlers below delete it
    // once it is done.
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, shown, tell](QProcess::ProcessError error) {
                         // After a failed start no finished signal comes, so this case is told and
                         // cleaned up here. A crash raises both signals and is left to the other
                         // handler, or it would be told twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         tell(QStringLiteral("Адрес %1 не открыт: не удалось запустить xdg-open, "
                                             "который открывает адреса в браузере по умолчанию "
                                             "(%2). Установите пакет xdg-utils")
                                  .arg(shown, opener->errorString()));
                         opener->deleteLater();
                     });
    QObject::connect(
        opener, &QProcess::finished, opener,
        [opener, shown, tell](int exitCode, QProcess::ExitStatus status) {
            opener->deleteLater();
            if (status == QProcess::NormalExit && exitCode == 0)
                return;
            // The exit code means nothing after a crash, so -1 stands in and leads to the general
            // message.
            tell(deskBrowserFailure(status == QProcess::NormalExit ? exitCode : -1, shown));
        });
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

QString deskBrowserFailure(int exitCode, const QString &shown)
{
    switch (exitCode) {
    case 3:
        return QStringLiteral("Адрес %1 не открыт: на этом рабочем месте не задан браузер по "
                              "умолчанию")
            .arg(shown);
    default:
        return QStringLiteral("Адрес %1 не открыт: браузер по умолчанию не удалось запустить "
                              "(xdg-open завершился с кодом %2)")
            .arg(shown)
            .arg(exitCode);
    }
}

void openInDeskBrowser(const QUrl &url, const std::function<void(const QString &)> &tell)
{
    // Messages carry the address without its password, while xdg-open receives the whole address.
    const QString shown = url.toDisplayString(QUrl::RemovePassword);
    if (browserVariableNamesUs()) {
        tell(ourselves(shown));
        return;
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        launch(url, shown, tell);
        return;
    }
    // The desktop's choice of a web browser first: should it be this program, the address is not
    // handed on.
    auto *query = new QProcess(QCoreApplication::instance());
    query->setStandardInputFile(QProcess::nullDevice());
    // Captures by value, as it runs after this function's locals may be gone. It is reached either
    // by finished or by a failed start, not both. If xdg-mime is missing or names no handler, the
    // launch still goes ahead.
    const auto next = [query, url, shown, tell] {
        query->deleteLater();
        if (query->error() != QProcess::FailedToStart &&
            namesThisProgram(QString::fromUtf8(query->readAllStandardOutput())))
            tell(ourselves(shown));
        else
            launch(url, shown, tell);
    };
    QObject::connect(query, &QProcess::finished, query, next);
    QObject::connect(query, &QProcess::errorOccurred, query, [next](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            next();
    });
    query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                              QStringLiteral("x-scheme-handler/") + url.scheme()});
}

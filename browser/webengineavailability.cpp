/*
 * Looks for what the engine needs in the order helper process, resources, module, sandbox, and
 * answers with the first thing that is wrong. webEngineProblem() looks at the system afresh, while
 * ensureWebEngineAvailable() asks it once and turns the kept answer into an exception, so a pane
 * can be refused before the engine is loaded.
 */
#include "browser/webengineavailability.h"

#include "browser/enginemodule.h"
#include "core/exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include <optional>
#include <unistd.h>

namespace {

QString fromEnvironmentOr(const char *variable, const QString &fallback)
{
    // A variable set to nothing counts as not set.
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

bool sandboxDisabled()
{
    // Any non-empty value counts, even 0.
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    // In the variable the flag may stand anywhere in the text; on the command line it must be an
    // argument of its own.
    const QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    return flags.contains(QLatin1String("--no-sandbox")) ||
           QCoreApplication::arguments().contains(QLatin1String("--no-sandbox"));
}

} // namespace

QString webEngineProblem()
{
    const QString helper = fromEnvironmentOr(
        "QTWEBENGINEPROCESS_PATH", QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                       QStringLiteral("/QtWebEngineProcess"));
    if (!QFileInfo(helper).isExecutable())
        return QStringLiteral("Не найден процесс движка страниц %1").arg(helper);
    const QString resources =
        fromEnvironmentOr("QTWEBENGINE_RESOURCES_PATH", QLibraryInfo::path(QLibraryInfo::DataPath) +
                                                            QStringLiteral("/resources"));
    const QString pak = resources + QStringLiteral("/qtwebengine_resources.pak");
    if (!QFileInfo(pak).isReadable())
        return QStringLiteral("Не найдены ресурсы движка страниц %1").arg(pak);
    if (!QFileInfo(engineModulePath()).isReadable())
        return QStringLiteral("Не найден модуль движка страниц %1").arg(engineModulePath());
    if (::geteuid() == 0 && !sandboxDisabled())
        return QStringLiteral(
            "Движок страниц не работает от имени root с включённой песочницей. "
            "Запустите программу от имени обычного пользователя "
            "(только для автоматических проверок: QTWEBENGINE_DISABLE_SANDBOX=1)");
    return {};
}

void ensureWebEngineAvailable()
{
    // Set at the first call only: a reason found then is thrown again later even if the files have
    // since been installed.
    static const QString found = webEngineProblem();
    if (!found.isEmpty())
        throw Exception(found);
}

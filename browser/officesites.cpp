/*
 * Holds the site list read from the office's settings file in one shared state and answers from it
 * whether a page's step stays in the pane. The data is refreshed by reread(), which describe()
 * also calls; the other functions look only at what the last reread() left, so no list applies
 * before the first one.
 */
#include "browser/officesites.h"

#include "browser/deskbrowser.h"
#include "browser/officenavigation.h"
#include "browser/sitelist.h"
#include "platform/exceptionbox.h"
#include "settings/inifile.h"
#include "settings/officefile.h"
#include "settings/settingsfilecheck.h"

#include <memory>
#include <optional>

namespace {

struct Held
{
    std::unique_ptr<IniFile> file;
    std::optional<SiteList> list;
    QString problem; // why the file at file's path is not used
    QString said;    // the last problem the user was told of
};

Held &held()
{
    static Held instance;
    return instance;
}

// The checks go from the outside in: a readable file, a present key, the length, then the entries.
// The first failure is the one reported, and *list is written only by the last step.
QString problemOf(const IniFile &file, std::optional<SiteList> *list)
{
    if (QString unreadable = whySettingsUnreadable(file.fileName()); !unreadable.isEmpty())
        return unreadable;
    // A value never holds a line break: this default tells a missing key from an empty one.
    const QByteArray missing("\n");
    if (file.readString(OfficeSites::section, OfficeSites::key, missing) == missing)
        return QStringLiteral("В файле сайтов конторы %1 нет ключа %2 в разделе [%3]")
            .arg(file.fileName(), QLatin1String(OfficeSites::key),
                 QLatin1String(OfficeSites::section));
    qsizetype length = 0;
    const QString text = file.readText(OfficeSites::section, OfficeSites::key, &length);
    if (length > IniFile::longestText)
        return QStringLiteral("В файле сайтов конторы %1 список сайтов слишком длинный (%2 знаков)")
            .arg(file.fileName())
            .arg(length);
    QString error;
    *list = SiteList::parse(text, &error);
    if (!*list)
        return QStringLiteral("В файле сайтов конторы %1 ошибка: %2").arg(file.fileName(), error);
    return {};
}

} // namespace

namespace OfficeSites {

QString reread()
{
    Held &state = held();
    const QString path = officeFilePath();
    state.list.reset();
    state.problem.clear();
    if (path.isEmpty()) {
        state.file.reset();
        state.said.clear();
        return {};
    }
    // The IniFile is kept from call to call while the path stays the same; a changed path gets a
    // new one.
    if (!state.file || state.file->fileName() != path)
        state.file = std::make_unique<IniFile>(path);
    state.problem = problemOf(*state.file, &state.list);
    if (state.problem.isEmpty()) {
        state.said.clear();
        return {};
    }
    state.list.reset();
    // A problem met at three clicks in a row is returned at the first and gives an empty text at
    // the next two. A good read or an empty path clears said, so the same problem is told again if
    // it comes back.
    if (state.problem == state.said)
        return {};
    state.said = state.problem;
    return state.problem +
           QStringLiteral(". Пока он не исправлен, список сайтов не действует: все адреса "
                          "открываются в окне программы");
}

// The pointer goes into the shared state, and the next reread() destroys the list behind it, so
// use it at once and do not keep it.
const SiteList *inForce()
{
    const Held &state = held();
    return state.list ? &*state.list : nullptr;
}

QString describe()
{
    // This read counts as telling the user: a problem found here is recorded in said, and the next
    // reread() stays silent about it.
    reread();
    const Held &state = held();
    if (state.list)
        return QStringLiteral("действует список из %1: %2")
            .arg(state.file->fileName(), state.list->names().join(QLatin1Char(' ')));
    if (!state.problem.isEmpty())
        return QStringLiteral("список не действует. %1").arg(state.problem);
    return QStringLiteral("списка нет, все адреса открываются в окне программы");
}

bool restrict()
{
    return inForce() != nullptr;
}

bool paneFollows(const QUrl &url, const QUrl &pageUrl)
{
    switch (destinationOfPageNavigation(inForce(), url, pageUrl)) {
    case Destination::Pane:
        return true;
    case Destination::DeskBrowser:
        openInDeskBrowser(url, showExceptionBox);
        return false;
    case Destination::Stopped:
        return false;
    }
    return false;
}

} // namespace OfficeSites

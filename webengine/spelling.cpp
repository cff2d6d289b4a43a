/*
 * Points the engine at the program's own dictionaries through an environment variable, and keeps
 * one on/off choice in step with one profile. Choice and profile may come in either order: the
 * later one finds the earlier stored and applies it.
 */
#include "webengine/spelling.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QWebEngineProfile>

namespace {

// Named as the dictionary files are, which is how the engine finds them.
const QStringList &languages()
{
    static const QStringList names = {QStringLiteral("ru_RU"), QStringLiteral("en_US")};
    return names;
}

bool checking = true;
QPointer<QWebEngineProfile> checkedProfile;

} // namespace

void chooseDictionaries()
{
    // Named by whoever started the program: theirs.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        return;
    const QString own =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zolanik/dictionaries");
    // All or nothing: with ru_RU.bdic present but en_US.bdic absent the variable stays unset, so
    // the engine is not sent to a folder that lacks a language.
    for (const QString &language : languages()) {
        if (!QFileInfo(own + QLatin1Char('/') + language + QStringLiteral(".bdic")).isFile())
            return;
    }
    qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFileInfo(own).canonicalFilePath().toLocal8Bit());
}

void setSpellChecking(bool on)
{
    checking = on;
    if (checkedProfile)
        applySpellChecking(checkedProfile);
}

void applySpellChecking(QWebEngineProfile *profile)
{
    checkedProfile = profile;
    if (profile->spellCheckLanguages() != languages())
        profile->setSpellCheckLanguages(languages());
    if (profile->isSpellCheckEnabled() != checking)
        profile->setSpellCheckEnabled(checking);
}

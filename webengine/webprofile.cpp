#include "webengine/webprofile.h"

#include "webengine/download.h"
#include "webengine/engineswitches.h"
#include "webengine/russianengine.h"
#include "webengine/spelling.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *sharedWebProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        setEngineSwitches();
        chooseDictionaries();
        speakRussianInTheEngine();
        profile = new QWebEngineProfile(QStringLiteral("zolanik"), QCoreApplication::instance());
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        profile->setHttpAcceptLanguage(QStringLiteral("ru-RU,ru;q=0.9"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // A site's permission holds for the request it was asked for, and is kept nowhere: the
        // engine would keep every answer on disk for good (a question put away or withdrawn by a
        // reload as a refusal), with nowhere for the user to see or change it.
        profile->setPersistentPermissionsPolicy(
            QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
        // PDF documents show in the pane; the engine's viewer is its only plugin.
        profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &saveDownload);
        applySpellChecking(profile);
    }
    return profile;
}

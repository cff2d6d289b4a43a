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
        // PDF documents show in the pane; the engine's viewer is its only plugin.
        profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &saveDownload);
        applySpellChecking(profile);
    }
    return profile;
}

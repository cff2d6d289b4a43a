#include "webprofile.h"

#include "download.h"
#include "russianengine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineSettings>

QWebEngineProfile *sharedWebProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        speakRussianInTheEngine();
        profile = new QWebEngineProfile(QStringLiteral("zolanik"), QCoreApplication::instance());
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        profile->setHttpAcceptLanguage(QStringLiteral("ru-RU,ru;q=0.9"));
        // PDF documents show in the pane; the engine's viewer is its only plugin.
        profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &saveDownload);
    }
    return profile;
}

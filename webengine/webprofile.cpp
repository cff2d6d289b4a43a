#include "webprofile.h"

#include "russianengine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>

QWebEngineProfile *sharedWebProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        speakRussianInTheEngine();
        profile = new QWebEngineProfile(QStringLiteral("zolanik"), QCoreApplication::instance());
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        profile->setHttpAcceptLanguage(QStringLiteral("ru-RU,ru;q=0.9"));
    }
    return profile;
}

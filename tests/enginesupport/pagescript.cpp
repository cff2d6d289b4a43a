#include "tests/enginesupport/pagescript.h"

#include <QTest>
#include <QVersionNumber>
#include <QWebEnginePage>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

QVariant runPageScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return result;
}

QString collapsedPageSize()
{
    return QVersionNumber::fromString(QLatin1String(qWebEngineVersion())) >= QVersionNumber(6, 10)
               ? QStringLiteral("1x1")
               : QStringLiteral("0x0");
}

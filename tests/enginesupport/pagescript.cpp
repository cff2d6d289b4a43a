/*
 * Turns the page's asynchronous script call into a waiting one, by running the event loop until
 * the callback sets a flag.
 */
#include "tests/enginesupport/pagescript.h"

#include <QTest>
#include <QWebEnginePage>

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
    return QStringLiteral("1x1");
}

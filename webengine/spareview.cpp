#include "webengine/spareview.h"

#include "webengine/engineview.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <utility>

namespace {

QPointer<QWidget> &spareWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QPointer<EngineView> &readySpare()
{
    static QPointer<EngineView> spare;
    return spare;
}

// Origins asked for while no spare was ready: hinted by the next one.
QStringList &waitingOrigins()
{
    static QStringList origins;
    return origins;
}

// The hints go into the spare's own empty document only, never into a page it has since loaded.
// Each call's hints replace the last call's: the engine connects when a hint is inserted, and an
// idle connection it already has to an origin serves the hint without a new one.
void hint(EngineView *view, const QStringList &origins)
{
    const QString list = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(origins)).toJson(QJsonDocument::Compact));
    view->page()->runJavaScript(
        QStringLiteral("(function (origins) {"
                       "  if (location.href !== 'about:blank' || !document.head) return;"
                       "  for (const old of "
                       "document.head.querySelectorAll('link[rel=preconnect]')) old.remove();"
                       "  for (const origin of origins) {"
                       "    const link = document.createElement('link');"
                       "    link.rel = 'preconnect';"
                       "    link.href = origin;"
                       "    document.head.appendChild(link);"
                       "  }"
                       "})(%1)")
            .arg(list));
}

} // namespace

namespace SpareView {

void prepare(QWidget *window)
{
    spareWindow() = window;
    if (readySpare() || !window)
        return;
    auto *view = new EngineView(window);
    // The engine finishes setting a view up only once it is shown: one pixel, under the window's
    // content, where no one sees it; disabled, so that no key reaches it.
    view->setGeometry(0, 0, 1, 1);
    view->lower();
    view->setEnabled(false);
    view->show();
    // Running a script needs a document: the engine starts a renderer for the page's initial empty
    // document, which the first real load then reuses without adding a history entry.
    view->page()->runJavaScript(QStringLiteral("void 0"));
    readySpare() = view;
    if (!waitingOrigins().isEmpty())
        hint(view, std::exchange(waitingOrigins(), {}));
}

void connectAhead(const QStringList &origins)
{
    if (EngineView *view = readySpare())
        hint(view, origins);
    else
        waitingOrigins() = origins;
}

void prepareNext()
{
    if (spareWindow())
        prepare(spareWindow());
}

EngineView *take(QWidget *parent)
{
    EngineView *view = readySpare();
    readySpare() = nullptr;
    if (view) {
        view->setParent(parent);
        view->setEnabled(true);
        // Its reading as a spare goes; inside the pane the engine's own takes over.
        if (QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(view))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
    }
    return view;
}

} // namespace SpareView

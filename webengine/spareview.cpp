#include "webengine/spareview.h"

#include "webengine/engineview.h"

#include <QAccessible>
#include <QPointer>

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
    view->setSpare(true);
    view->show();
    // Running a script needs a document: the engine starts a renderer for the page's initial empty
    // document, which the first real load then reuses without adding a history entry.
    view->page()->runJavaScript(QStringLiteral("void 0"));
    readySpare() = view;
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
        view->setSpare(false);
        // Its reading as a spare goes; inside the pane the engine's own takes over.
        if (QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(view))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
    }
    return view;
}

} // namespace SpareView

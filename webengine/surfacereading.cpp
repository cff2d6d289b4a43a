/*
 * Replaces the accessibility interface of a view's drawing surface with a childless one that still
 * passes focus on to the view. The swap is made only while accessibility is active and the surface
 * is the root of a top-level window; a repeated call finds the replacement and leaves it.
 */
#include "webengine/surfacereading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

class SurfaceOutsidePanes : public QAccessibleWidget
{
public:
    SurfaceOutsidePanes(QWidget *surface, QWidget *view)
        : QAccessibleWidget(surface, QAccessible::Client), m_view(view)
    {
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override
    {
        // Looked up at each call through a guarded pointer, so once the view is destroyed the
        // answer is null.
        QAccessibleInterface *view =
            m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
        return view ? view->focusChild() : nullptr;
    }

private:
    QPointer<QWidget> m_view;
};

bool offeredAsWindow(const QWidget *surface)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [surface](const QWindow *window) {
        const QAccessibleInterface *root = window->accessibleRoot();
        return root && root->object() == surface;
    });
}

} // namespace

void readPageOnlyInItsPane(QWidget *view, QWidget *surface)
{
    if (!surface || !QAccessible::isActive() || !offeredAsWindow(surface))
        return;
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(surface);
    if (dynamic_cast<SurfaceOutsidePanes *>(reading))
        return;
    // The engine registered its own reading of the surface, which offers the view's page.
    if (reading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
    // Qt's accessibility cache owns the new interface from here and deletes it when the surface
    // goes.
    QAccessible::registerAccessibleInterface(new SurfaceOutsidePanes(surface, view));
}

#include "browser/paneaccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A web view that is in no pane is the spare the engine keeps ready. By class name: the engine
// module holds a copy of this code of its own.
bool isSpareView(const QWidget *widget)
{
    return widget->inherits("QWebEngineView") &&
           !(widget->parentWidget() && widget->parentWidget()->inherits("BrowserPane"));
}

class UnseenWhenEmpty : public QAccessibleWidget
{
public:
    UnseenWhenEmpty(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (unseen()) {
            state.invisible = true;
            state.offscreen = true;
            state.focusable = false;
        }
        return state;
    }
    int childCount() const override { return unseen() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return unseen() ? nullptr : QAccessibleWidget::child(index);
    }

private:
    bool unseen() const { return widget()->size().isEmpty() || isSpareView(widget()); }
};

QAccessibleInterface *paneInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // A view inside a pane keeps the engine's own reading of its page.
    if (widget && (widget->inherits("BrowserPane") || isSpareView(widget)))
        return new UnseenWhenEmpty(widget, QAccessible::Pane);
    return nullptr;
}

} // namespace

// The factory installed last is asked first: the engine installs its own for its views, so the
// engine module installs this one again once it has made its first view.
void readOnlyShownPanes()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(paneInterface);
        installed = true;
    }
}

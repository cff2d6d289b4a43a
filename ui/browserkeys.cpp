/*
 * Gives the form its browser shortcuts: each key press looks up the pane on show and passes it the
 * bound action.
 */
#include "ui/browserkeys.h"

#include "browser/browserpane.h"
#include "ui/form1layout.h"
#include "ui/unit1.h"

#include <QKeySequence>
#include <QShortcut>

namespace {

// A pane counts as shown when both its width and height are above zero; the first such pane wins,
// and null means there is none.
BrowserPane *shownPane(const TForm1 &form)
{
    for (BrowserPane *pane : panes(form)) {
        if (pane->width() > 0 && pane->height() > 0)
            return pane;
    }
    return nullptr;
}

struct KeyBinding
{
    QKeySequence keys;
    PaneAction action;
};

} // namespace

void bindBrowserKeys(TForm1 &form)
{
    const KeyBinding bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), PaneAction::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), PaneAction::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), PaneAction::ZoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), PaneAction::ZoomReset},
        {QKeySequence(Qt::Key_F5), PaneAction::Reload},
        {QKeySequence(Qt::CTRL | Qt::Key_R), PaneAction::Reload},
        {QKeySequence(Qt::ALT | Qt::Key_Left), PaneAction::Back},
        {QKeySequence(Qt::ALT | Qt::Key_Right), PaneAction::Forward},
        {QKeySequence(Qt::CTRL | Qt::Key_F), PaneAction::Find},
        {QKeySequence(Qt::Key_Escape), PaneAction::Stop},
    };
    for (const KeyBinding &binding : bindings) {
        auto *shortcut = new QShortcut(binding.keys, &form);
        // The pane is looked up at each press, since the one shown may change. The action is
        // copied because bindings is gone once this function returns.
        QObject::connect(shortcut, &QShortcut::activated, &form, [&form, action = binding.action] {
            if (BrowserPane *pane = shownPane(form))
                pane->act(action);
        });
    }
}

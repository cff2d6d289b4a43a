/*
 * Hands out panes through one replaceable process-wide factory; while that is empty, as it is at
 * start, the real engine pane is made.
 */
#include "browser/panefactory.h"

#include "browser/webenginepane.h"

namespace {
PaneFactory &installed()
{
    static PaneFactory factory;
    return factory;
}
} // namespace

PaneFactory setPaneFactory(PaneFactory factory)
{
    PaneFactory previous = std::move(installed());
    installed() = std::move(factory);
    return previous;
}

BrowserPane *createBrowserPane(QWidget *parent)
{
    if (installed())
        return installed()(parent);
    return new WebEnginePane(parent);
}

#pragma once

#include <QUrl>

class QWidget;

struct PaneState;

// What a pane needs of the web engine: a view to show and two ways of opening a page. The engine
// lives in a module of its own, loaded at the first navigation, so a program that has not opened
// a page yet has not paid for the engine either.
class PaneEngine
{
public:
    virtual ~PaneEngine() = default;

    // The view; owned by the widget given to the factory.
    virtual QWidget *widget() = 0;
    virtual PaneState state() const = 0;
    // An ordinary load, adding a history entry.
    virtual void load(const QUrl &url) = 0;
    // The current page replaces itself with url, leaving no new history entry.
    virtual void replaceEntry(const QUrl &url) = 0;
};

// The module's one entry point.
using CreatePaneEngine = PaneEngine *(*)(QWidget *parent);
inline constexpr const char *createPaneEngineSymbol = "zolanikCreatePaneEngine";

#pragma once

#include "browser/paneaction.h"

#include <QUrl>

#include <functional>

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
    // An ordinary navigation, adding a history entry.
    virtual void navigateTo(const QUrl &url) = 0;
    // The current page replaces itself with url, leaving no new history entry.
    virtual void replaceEntry(const QUrl &url) = 0;
    virtual void act(PaneAction action) = 0;
    // Asked of every step the page itself makes its top frame take (a link, a redirect, a form,
    // a script, window.open): the pane follows only a step the check lets through.
    struct StepCheck
    {
        // Whether any step may be refused now; while none may, the engine is left to itself.
        std::function<bool()> restricts;
        // Whether the pane follows the step to url, the page leaving pageUrl.
        std::function<bool(const QUrl &url, const QUrl &pageUrl)> follows;
    };
    virtual void checkPageSteps(StepCheck check) = 0;
};

#pragma once

#include "browser/paneaction.h"

#include <QVariant>
#include <QWidget>

// One browser pane of the main window: a place that can be sized and told to open an address.
// Collapsing a pane (0 x 0) changes only its size; its page stays loaded.
class BrowserPane : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserPane(QWidget *parent = nullptr);

    virtual void setHeight(int height);
    virtual void setWidth(int width);

    // Starts loading the address and returns at once. Flags value 2: the new page replaces the
    // pane's current entry in its history instead of adding one.
    virtual void Navigate(const QString &address, const QVariant &flags) = 0;
    // Acts on the pane's page; a pane that has opened no page does nothing.
    virtual void act(PaneAction action);

protected:
    // A collapsed pane takes no focus: Tab never lands where nothing can be seen.
    void resizeEvent(QResizeEvent *event) override;

private:
    Qt::FocusPolicy m_shownFocusPolicy = Qt::NoFocus;
};

// The navigation flag that keeps a page out of the pane's history.
constexpr int navNoHistory = 2;

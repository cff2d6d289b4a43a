#pragma once

#include <QWebEnginePage>

// A pane's page. A link that asks for a new window opens in the pane itself: the pane has nowhere
// else to show it.
class PanePage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
};

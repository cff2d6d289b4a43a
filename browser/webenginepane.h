#pragma once

#include "browserpane.h"
#include "navigationplan.h"

class QWebEngineView;

// The real pane, over Qt WebEngine. Its web view is made at the first navigation: a pane that never
// opens a page costs no renderer process.
class WebEnginePane : public BrowserPane
{
    Q_OBJECT
public:
    explicit WebEnginePane(QWidget *parent = nullptr);

    void Navigate(const QString &address, const QVariant &flags) override;

    // Null until the first navigation.
    QWebEngineView *view() const { return m_view; }

private:
    void createView();

    QWebEngineView *m_view = nullptr;
    PaneState m_state;
};

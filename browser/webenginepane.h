#pragma once

#include "browser/browserpane.h"

class PaneEngine;

// The real pane. Its engine view is made at the first navigation: a pane that never opens a page
// costs no renderer process, and until some pane opens one the engine is not even loaded.
class WebEnginePane : public BrowserPane
{
    Q_OBJECT
public:
    explicit WebEnginePane(QWidget *parent = nullptr);

    void Navigate(const QString &address, const QVariant &flags) override;
    void act(PaneAction action) override;

    // Null until the first navigation.
    QWidget *engineView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitEngineView();

    PaneEngine *m_engine = nullptr;
    bool m_fitPending = false;
};

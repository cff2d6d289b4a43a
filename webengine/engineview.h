#pragma once

#include "navigationplan.h"
#include "paneengine.h"

#include <QWebEngineView>

// A pane's web view over the shared profile. It keeps what the pane needs to know to choose how
// to navigate: whether a page is loaded and whether its renderer still runs.
class EngineView : public QWebEngineView, public PaneEngine
{
    Q_OBJECT
public:
    explicit EngineView(QWidget *parent);

    QWidget *widget() override { return this; }
    PaneState state() const override { return m_state; }
    void load(const QUrl &url) override;
    void replaceEntry(const QUrl &url) override;

private:
    PaneState m_state;
};

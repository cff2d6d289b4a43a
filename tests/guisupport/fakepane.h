#pragma once

#include "browser/browserpane.h"

#include <QStringList>

// A pane that records what it is asked to do, in one log shared by all panes, so a test sees the
// order of calls across panes. Each entry also says whether the bookmark editor existed then.
class FakePane : public BrowserPane
{
    Q_OBJECT
public:
    explicit FakePane(QWidget *parent = nullptr);

    void setHeight(int height) override;
    void setWidth(int width) override;
    void Navigate(const QString &address, const QVariant &flags) override;
    void act(PaneAction action) override;

    static QStringList &log();
    // Entries of the log naming whether Form2 existed at the call ("Form2" or "-"), in order.
    static QStringList &form2Presence();
    // Makes the next pane constructions throw, to stand in for an engine that cannot start.
    static bool &failCreation();
    // Makes Navigate throw, to stand in for a pane that refuses an address.
    static bool &failNavigation();

    // The log a reset of the view leaves: all seven panes collapsed, in order.
    static QStringList expectedCollapseAll();
    // The log of opening an address in one pane: every pane collapsed, then that one shown (770 by
    // 440) and sent to the address with the navigation flags 2.
    static QStringList expectedOpen(const QString &pane, const QString &address);

private:
    void record(const QString &entry);
};

// Installs FakePane as the main window's pane for the lifetime of the object.
class FakePaneScope
{
public:
    FakePaneScope();
    ~FakePaneScope();
};

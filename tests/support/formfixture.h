#pragma once

#include "application.h"
#include "boxrecorder.h"
#include "fakepane.h"
#include "workfolder.h"

#include <memory>

// The real main window and bookmark editor, built as start-up builds them, with recording fake
// panes, in a fresh working folder holding an empty db1.mdb and the given ai.ini.
class FormFixture
{
public:
    explicit FormFixture(const QByteArray &settings = {}, bool withDatabase = true);
    ~FormFixture();

    WorkFolder folder;
    FakePaneScope panes;
    BoxRecorder boxes;

    // Shows the main window the way the event loop does, and waits until it is exposed.
    void showMainWindow();
    // Pane calls recorded since the last call of this.
    QStringList takePaneLog();

private:
    std::unique_ptr<Application> m_application;
};

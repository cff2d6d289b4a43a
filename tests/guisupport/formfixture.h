#pragma once

#include "app/sharedstate.h"
#include "browser/panefactory.h"
#include "platform/application.h"
#include "tests/guisupport/boxrecorder.h"
#include "tests/guisupport/fakepane.h"
#include "tests/support/workfolder.h"

#include <functional>
#include <memory>
#include <optional>

// The real main window and bookmark editor, built as start-up builds them, in a fresh working
// folder holding the given ai.ini and a db1.mdb with the given rows (none when databaseRows is
// nullopt; databaseFile's bytes when given), after prepareFolder has had its turn. The panes are
// recording fakes unless a pane factory is given.
class FormFixture
{
public:
    explicit FormFixture(const QByteArray &settings = {},
                         const std::optional<QStringList> &databaseRows = QStringList(),
                         const PaneFactory &panesFrom = {}, const QByteArray &databaseFile = {},
                         const std::function<bool(const WorkFolder &)> &prepareFolder = {});
    ~FormFixture();

    WorkFolder folder;
    FakePaneScope panes;
    BoxRecorder boxes;

    // Shows the main window the way the event loop does, and waits until it is exposed; false when
    // it was not, or the working folder could not be set up as asked.
    [[nodiscard]] bool showMainWindow();
    // Makes the shown main window the active one, as a click on it does; false when it did not
    // become active.
    [[nodiscard]] bool activateMainWindow();
    // Pane calls recorded since the last call of this.
    QStringList takePaneLog();

private:
    // Prepared in the working folder once it is as the test wants it, as the program starts in a
    // folder ready for it; released after the windows.
    std::optional<SharedStateScope> m_shared;
    std::unique_ptr<Application> m_application;
    bool m_ready = true;
};

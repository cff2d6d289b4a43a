#pragma once

class QWidget;

// Closes the window, as its close button does, when the session ends the program the ordinary
// Linux ways: SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal), SIGHUP (its
// terminal goes away). The run then ends as usual: exit code 0, and everything that is saved at the
// end (the web profile's cookies) is saved.
void closeOnSessionEnd(QWidget *window);

#pragma once

// Brings up the application, creates the main window and the bookmark editor, and runs until the
// main window is closed. A failure on the way is shown in the error box. Always returns 0.
int entryRoutine(int &argc, char **argv);

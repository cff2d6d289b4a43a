#pragma once

#include <QString>

// Whether a path answers: on a share whose server stopped (rebooting, overloaded), every look at a
// file waits, seconds or for good, and the window must not wait with it. The look (stat) is handed
// to a looking thread kept for all looks; the caller waits at most waitMs for it. While a look at
// the path is still waiting, no other is started: a caller that comes after that look's own waitMs
// is over is answered at once. A look that never comes back keeps its thread to the end of the
// process, and later looks at other paths go to a thread of their own.
bool pathAnswers(const QString &path, int waitMs);

// How long a user's action waits for the working folder before it is said not to answer: far more
// than a live share takes on a busy machine.
constexpr int folderAnswerWaitMs = 2000;

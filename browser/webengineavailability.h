#pragma once

#include <QString>

// Checks, without starting it, that the web engine can run here: its helper process and resources
// are installed, and it is not about to refuse running as root with its sandbox on (which would
// end the whole process at the first page). Throws Exception with the reason; the result is kept
// for the rest of the run.
void ensureWebEngineAvailable();

// The reason the engine cannot run here, or the empty text; checked afresh at every call.
QString webEngineProblem();

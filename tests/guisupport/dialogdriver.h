#pragma once

#include <functional>

class QWidget;

// Runs action once the bookmark editor is shown modally, from inside its own event loop, the way
// a user acts on it. Call before the click that opens the dialog.
void whenEditorShown(std::function<void()> action);

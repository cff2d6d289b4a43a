#pragma once

// The engine speaks the program's language, Russian, whatever the system's: its error pages, its
// context menu and its dialogs. It takes the language when it starts, so this runs first.
void speakRussianInTheEngine();

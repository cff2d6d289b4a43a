#pragma once

class QWebEngineProfile;

// Spell checking in pages' text fields, in Russian and English, as a browser does it.

// Before the engine starts: where the engine finds its dictionaries. Releases that ship them in
// the engine's form leave the engine to find its own; where the program had to make its own copies
// at build time (../share/zolanik/dictionaries beside the program), the engine is pointed there,
// the only folder it then reads.
void chooseDictionaries();

// Whether fields are checked: remembered, and given to the shared profile now or once it is made.
void setSpellChecking(bool on);
void applySpellChecking(QWebEngineProfile *profile);

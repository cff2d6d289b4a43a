#pragma once

// The program speaks Russian, Qt's own dialogs and controls included (the file and colour choosers
// pages open, the download's save dialog, the print dialog): Qt's Russian translation is loaded
// once, from where Qt keeps its translations.
void speakRussian();

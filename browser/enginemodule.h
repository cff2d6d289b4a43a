#pragma once

#include <QString>
#include <QStringList>

class PaneEngine;
class QObject;
class QWidget;

// Where the web engine module is: found from the program's own place (../lib/zolanik), in the build
// tree as once installed, wherever that is.
QString engineModulePath();

// Loads the module unless it is loaded; throws Exception when it cannot be loaded.
void loadEngineModule();

// Loads the module on first use and creates an engine view inside parent. Throws Exception when
// the module cannot be loaded.
PaneEngine *createPaneEngine(QWidget *parent);

// One step of readying the engine before a page is asked for; false once all is ready. Loads the
// module first when needed, and throws as loadEngineModule() does.
bool warmUpEngineStep(QObject *owner, int step);

// Asks the engine for a connection ready to each origin; nothing while the module is not loaded
// (readying connections never loads the engine).
void connectAheadIfLoaded(const QStringList &origins);

// Whether the text fields of pages are spell-checked: given to the engine now, or when it is
// loaded (setting it never loads the engine).
void checkSpelling(bool on);

// The web engine's version, the Chromium it is based on and its security patch level, for
// --version; why not, when the module cannot be loaded. Loads the module without readying it.
QString engineVersionText();

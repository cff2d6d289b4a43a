#pragma once

#include <QString>

class PaneEngine;
class QWidget;

// Where the web engine module is: beside the program's folder, in ../lib.
QString engineModulePath();

// Loads the module on first use and creates an engine view inside parent. Throws Exception when
// the module cannot be loaded.
PaneEngine *createPaneEngine(QWidget *parent);

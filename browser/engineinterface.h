#pragma once

#include <QString>
#include <QStringList>

class PaneEngine;
class QObject;
class QWidget;

// What the program asks of the web engine module. The module gives it through its one entry point,
// so that a new capability is one more function here, with its body in the module. A module built
// from other sources than the program's may lay these functions out otherwise, so it answers only
// the identifier it was built with; the identifier changes with these functions, as a Qt plugin's
// interface identifier does.
class EngineInterface
{
public:
    // A pane's engine view inside parent.
    virtual PaneEngine *createPane(QWidget *parent) = 0;
    // One step of readying the engine ahead of the first page (the profile, then a spare renderer
    // owned by owner); false once nothing is left to do.
    virtual bool warmUp(QObject *owner, int step) = 0;
    // Asks the engine for a connection ready to each origin, asking the sites for nothing.
    virtual void connectAhead(const QStringList &origins) = 0;
    // Whether the text fields of pages are spell-checked.
    virtual void checkSpelling(bool on) = 0;
    // The engine's version and the Chromium it is based on.
    virtual QString version() const = 0;

protected:
    // The module keeps its one instance for as long as it is loaded.
    ~EngineInterface() = default;
};

inline constexpr const char *engineInterfaceId = "org.zolanik.EngineInterface/1";

// The module's entry point: its interface, or null when interfaceId is not the one it was built
// with.
using EngineEntry = EngineInterface *(*)(const char *interfaceId);
inline constexpr const char *engineEntrySymbol = "zolanikEngine";

#pragma once

#include "ui/unit1.h"

#include <QList>

#include <variant>

// The main window's controls as stored: one row per control, in stored order. Positions are the
// stored ones; the content is laid out scrolled down by formScrollOffset.
using ControlMember = std::variant<QPushButton * TForm1::*, QLabel * TForm1::*,
                                   BrowserPane * TForm1::*, DropDownComboBox * TForm1::*>;

enum class TextStyle { Window, Bold, BoldNavy };

struct ControlDefinition
{
    ControlMember member;
    const char *name;
    int left;
    int top;
    int width;
    int height;
    const char *text;
    TextStyle style;
    int tabOrder; // -1: takes no focus
};

const QList<ControlDefinition> &form1Controls();
// Creates the controls of the table on the window's content, placed, styled and in tab order.
void buildControls(TForm1 &form);

// The layout is stored as seen with the content scrolled this far down.
constexpr int formScrollOffset = 32;
// A shown pane's size, and a collapsed one's.
constexpr int paneShownWidth = 770;
constexpr int paneShownHeight = 440;

// The seven panes: the bookmarks' five, the typed address's and the search's.
QList<BrowserPane *> panes(const TForm1 &form);

// A pane's size is always set height first, then width.
void showPane(BrowserPane *pane);
void collapsePane(BrowserPane *pane);

/*
 * Builds the main window's controls from one static table and sizes the browser panes. For each
 * row buildControls creates the widget, stores it in the TForm1 field the row points to, places
 * and styles it, and hands it to the form's track. The tab chain is linked after the loop, once
 * every widget exists. The form's control pointers are filled here, so code that uses them,
 * showPane and panes included, has to run after buildControls.
 */
#include "ui/form1layout.h"

#include "addressbox/dropdowncombobox.h"
#include "browser/browserpane.h"
#include "browser/panefactory.h"
#include "platform/classiclook.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char *editText = "изм. адрес";

// The type of the row's member pointer selects the branch: &T::LURL is a QLabel * TForm1::*, so
// Control is QLabel. A new kind of control needs its own alternative in ControlMember, and its own
// branch if its constructor takes more than a parent.
QWidget *createControl(TForm1 &form, const ControlDefinition &definition)
{
    QWidget *parent = form.content();
    const QString text = QString::fromUtf8(definition.text);
    return std::visit(
        [&](auto pointer) -> QWidget * {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*pointer)>>;
            Control *control = nullptr;
            if constexpr (std::is_same_v<Control, QPushButton>) {
                control = new QPushButton(text, parent);
                control->setAutoDefault(false);
            } else if constexpr (std::is_same_v<Control, QLabel>) {
                control = new QLabel(text, parent);
            } else if constexpr (std::is_same_v<Control, BrowserPane>) {
                control = createBrowserPane(parent);
            } else {
                // Of the variant's types only DropDownComboBox gets here; the row's text is not
                // used for it, nor for a pane.
                control = new Control(parent);
            }
            form.*pointer = control;
            return control;
        },
        definition.member);
}

void placeControl(QWidget *control, const ControlDefinition &definition)
{
    control->setObjectName(QString::fromLatin1(definition.name));
    // The offset turns stored positions into content positions: a pane stored at top -17 lands at
    // 15, Button1 at 440 + 32 = 472.
    control->setGeometry(definition.left, definition.top + formScrollOffset, definition.width,
                         definition.height);
    // BoldNavy passes this test as well, so it gets the bold font here and its colour below.
    if (definition.style != TextStyle::Window)
        control->setFont(classicFont(true));
    if (definition.style == TextStyle::BoldNavy)
        giveNavyText(control);
    // Every control with a place in the tab order is reached with Tab, the editing buttons and GO!
    // too, though their stored settings skip them: without it a keyboard alone could neither change
    // a bookmark nor confirm an address.
    if (definition.tabOrder >= 0)
        control->setFocusPolicy(Qt::StrongFocus);
}

// Qt's tab chain follows the stored tab order.
void applyTabOrder(QList<std::pair<int, QWidget *>> ordered)
{
    // Table rows are not in tab order (Browser55 has 14 and precedes Browser11 with 10), hence the
    // sort before linking.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each call puts one widget right after its predecessor, so the pairs must be linked from
    // first to last. A list of one or none links nothing.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
}

} // namespace

void buildControls(TForm1 &form)
{
    QList<std::pair<int, QWidget *>> tabOrder;
    for (const ControlDefinition &definition : form1Controls()) {
        QWidget *control = createControl(form, definition);
        placeControl(control, definition);
        form.track(control);
        if (definition.tabOrder >= 0)
            tabOrder.append({definition.tabOrder, control});
    }
    applyTabOrder(tabOrder);
}

// Changes the size only and leaves the other panes as they are. All panes share one spot, so
// callers run ResetView first to collapse them. Browser66, stored 442 high, is 440 high once
// shown.
void showPane(BrowserPane *pane)
{
    pane->setHeight(paneShownHeight);
    pane->setWidth(paneShownWidth);
}

void collapsePane(BrowserPane *pane)
{
    pane->setHeight(0);
    pane->setWidth(0);
}

// Rows are created in this order, and Qt stacks a later sibling above an earlier one, so moving
// pane rows changes which pane covers which. The table is built on the first call and the returned
// reference stays valid.
const QList<ControlDefinition> &form1Controls()
{
    using T = TForm1;
    using S = TextStyle;
    static const QList<ControlDefinition> controls = {
        {&T::LURL, "LURL", 432, 440, 39, 13, "http://", S::BoldNavy, -1},
        {&T::Browser55, "Browser55", 15, -17, 770, 440, "", S::Window, 14},
        {&T::Browser66, "Browser66", 15, -17, 770, 442, "", S::Window, 16},
        {&T::Browser11, "Browser11", 15, -17, 770, 440, "", S::Window, 10},
        {&T::Browser22, "Browser22", 15, -17, 770, 440, "", S::Window, 11},
        {&T::Browser33, "Browser33", 15, -17, 770, 440, "", S::Window, 12},
        {&T::Browser44, "Browser44", 15, -17, 770, 440, "", S::Window, 13},
        {&T::Browser77, "Browser77", 15, -16, 770, 440, "", S::Window, 18},
        {&T::Button1, "Button1", 16, 440, 75, 25, "", S::Bold, 0},
        {&T::B1, "B1", 16, 480, 75, 17, editText, S::Bold, 1},
        {&T::Button2, "Button2", 96, 440, 75, 25, "", S::Bold, 2},
        {&T::B2, "B2", 96, 480, 75, 17, editText, S::Bold, 3},
        {&T::Button3, "Button3", 176, 440, 75, 25, "", S::Bold, 4},
        {&T::B3, "B3", 176, 480, 75, 17, editText, S::Bold, 5},
        {&T::Button4, "Button4", 256, 440, 75, 25, "", S::Bold, 6},
        {&T::B4, "B4", 256, 480, 75, 17, editText, S::Bold, 7},
        {&T::Button5, "Button5", 336, 440, 75, 25, "", S::Bold, 8},
        {&T::B5, "B5", 336, 480, 75, 17, editText, S::Bold, 9},
        {&T::BGo, "BGo", 480, 472, 273, 17, "GO!", S::Bold, 15},
        {&T::BSearch, "BSearch", 16, 512, 153, 17, "ПОИСК  ГОСТЕВЫХ", S::Bold, 17},
        {&T::ComboBox1, "ComboBox1", 480, 440, 273, 21, "", S::Window, 19},
    };
    return controls;
}

QList<BrowserPane *> panes(const TForm1 &form)
{
    return {form.Browser11, form.Browser22, form.Browser33, form.Browser44,
            form.Browser55, form.Browser66, form.Browser77};
}

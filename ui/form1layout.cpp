#include "form1layout.h"

#include "browserpane.h"
#include "dropdowncombobox.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr const char *editText = "изм. адрес";
}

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

const QList<ControlDefinition> &form1Controls()
{
    using T = TForm1;
    using S = TextStyle;
    static const QList<ControlDefinition> controls = {
        {&T::LURL, "LURL", 432, 440, 39, 13, "http://", S::BoldNavy, -1, false},
        {&T::Browser55, "Browser55", 15, -17, 770, 440, "", S::Window, 14, true},
        {&T::Browser66, "Browser66", 15, -17, 770, 442, "", S::Window, 16, true},
        {&T::Browser11, "Browser11", 15, -17, 770, 440, "", S::Window, 10, true},
        {&T::Browser22, "Browser22", 15, -17, 770, 440, "", S::Window, 11, true},
        {&T::Browser33, "Browser33", 15, -17, 770, 440, "", S::Window, 12, true},
        {&T::Browser44, "Browser44", 15, -17, 770, 440, "", S::Window, 13, true},
        {&T::Browser77, "Browser77", 15, -16, 770, 440, "", S::Window, 18, true},
        {&T::Button1, "Button1", 16, 440, 75, 25, "", S::Bold, 0, true},
        {&T::B1, "B1", 16, 480, 75, 17, editText, S::Bold, 1, false},
        {&T::Button2, "Button2", 96, 440, 75, 25, "", S::Bold, 2, true},
        {&T::B2, "B2", 96, 480, 75, 17, editText, S::Bold, 3, false},
        {&T::Button3, "Button3", 176, 440, 75, 25, "", S::Bold, 4, true},
        {&T::B3, "B3", 176, 480, 75, 17, editText, S::Bold, 5, false},
        {&T::Button4, "Button4", 256, 440, 75, 25, "", S::Bold, 6, true},
        {&T::B4, "B4", 256, 480, 75, 17, editText, S::Bold, 7, false},
        {&T::Button5, "Button5", 336, 440, 75, 25, "", S::Bold, 8, true},
        {&T::B5, "B5", 336, 480, 75, 17, editText, S::Bold, 9, false},
        {&T::BGo, "BGo", 480, 472, 273, 17, "GO!", S::Bold, 15, false},
        {&T::BSearch, "BSearch", 16, 512, 153, 17, "ПОИСК  ГОСТЕВЫХ", S::Bold, 17, true},
        {&T::ComboBox1, "ComboBox1", 480, 440, 273, 21, "", S::Window, 19, true},
    };
    return controls;
}

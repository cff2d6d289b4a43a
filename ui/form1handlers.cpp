// The main window's event handlers.
#include "accessibility.h"
#include "addressstore.h"
#include "bookmarks.h"
#include "browserpane.h"
#include "dropdowncombobox.h"
#include "exception.h"
#include "form1layout.h"
#include "inifile.h"
#include "navigationplan.h"
#include "unit1.h"
#include "unit2.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

void openBookmark(int number)
{
    const Bookmark &mark = bookmark(number);
    ResetView();
    BrowserPane *pane = Form1->*mark.pane;
    showPane(pane);
    Form1->ComboBox1->setEditText(*mark.slot);
    pane->Navigate(*mark.slot, NavFlags);
}

void editBookmark(int number)
{
    const Bookmark &mark = bookmark(number);
    Form2->setWindowTitle(Form2->windowTitle() + TForm2::captionSuffix(number));
    Form2->Tag = number;
    Form2->Edit1->setText(QString::fromUtf8(MainIni->readString(todaySection, mark.key, QByteArray())));
    describeEditorFor(*Form2, number);
    Form2->exec();
    ResetView();
}

// The text without the characters of code 32 and below at either end.
QString trimmedAddress(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void TForm1::FormCreate(QObject *)
{
    ResetView();
}

void TForm1::FormShow(QObject *)
{
    ResetView();
}

void TForm1::Button1Click(QObject *) { openBookmark(1); }
void TForm1::Button2Click(QObject *) { openBookmark(2); }
void TForm1::Button3Click(QObject *) { openBookmark(3); }
void TForm1::Button4Click(QObject *) { openBookmark(4); }
void TForm1::Button5Click(QObject *) { openBookmark(5); }

void TForm1::B1Click(QObject *) { editBookmark(1); }
void TForm1::B2Click(QObject *) { editBookmark(2); }
void TForm1::B3Click(QObject *) { editBookmark(3); }
void TForm1::B4Click(QObject *) { editBookmark(4); }
void TForm1::B5Click(QObject *) { editBookmark(5); }

void TForm1::BSearchClick(QObject *)
{
    ResetView();
    showPane(Browser77);
    Browser77->Navigate(UrlSearch, NavFlags);
}

void TForm1::BGoClick(QObject *)
{
    const QString address = trimmedAddress(ComboBox1->currentText());
    // Refused before anything is stored: a remembered address would be offered again.
    if (const QString refusal = refusalOf(address); !refusal.isEmpty())
        throw Exception(refusal);
    const bool known = FindAddress(*ADOQ1, address);
    if (!known && !address.isEmpty())
        AddAddress(*ADOQ1, address);
    OpenTypedAddress();
}

void TForm1::ComboBox1DropDown(QObject *)
{
    const QStringList addresses = ListAddresses(*ADOQ, *ADOQAddress);
    // Refilling the list would otherwise replace the text being typed.
    const QString text = ComboBox1->currentText();
    ComboBox1->setItems(addresses);
    ComboBox1->setEditText(text);
}

void TForm1::ComboBox1Click(QObject *)
{
    OpenTypedAddress();
}

// Suggestions are a help, not a step of the user's: a store that cannot be read now offers none and
// says nothing while the user types; "GO!" and the drop-down report it.
void TForm1::ComboBox1Suggest(QObject *)
{
    try {
        QStringList addresses = ListAddresses(*ADOQ, *ADOQAddress);
        std::reverse(addresses.begin(), addresses.end()); // the most recently added first
        addresses.removeDuplicates();
        ComboBox1->setSuggestions(addresses);
    } catch (const Exception &) {
        ComboBox1->setSuggestions({});
    }
}

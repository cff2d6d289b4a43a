#include "ui/unit1.h"

#include "addressbox/dropdowncombobox.h"
#include "addresshistory/addresshistory.h"
#include "browser/browserpane.h"
#include "browser/enginemodule.h"
#include "browser/navigationplan.h"
#include "browser/officesites.h"
#include "core/addresslength.h"
#include "core/exception.h"
#include "core/pathprobe.h"
#include "platform/classiclook.h"
#include "platform/exceptionbox.h"
#include "platform/gpusurface.h"
#include "platform/guard.h"
#include "platform/noticebox.h"
#include "settings/inifile.h"
#include "settings/onoffsetting.h"
#include "settings/settingsfilecheck.h"
#include "settings/settingspath.h"
#include "ui/accessibility.h"
#include "ui/bookmarks.h"
#include "ui/browserkeys.h"
#include "ui/connectionsahead.h"
#include "ui/form1layout.h"
#include "ui/sharedhistorysign.h"
#include "ui/unit2.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TForm1 *Form1 = nullptr;
QVariant NavFlags;
QString Url1, Url2, Url3, Url4, Url5, UrlTyped, UrlSearch;
std::unique_ptr<IniFile> MainIni;

namespace {

// [Browser] SpellCheck=0 turns spell checking in pages' fields off.
constexpr const char *spellCheckSection = "Browser";
constexpr const char *spellCheckKey = "SpellCheck";

// What a settings file may hold only in part is still too long for the engine.
static_assert(IniFile::longestText >= maxAddressLength);

QString readSetting(const char *section, const char *key, qsizetype *length = nullptr)
{
    return MainIni->readText(section, key, length);
}

// Something standing where ai.ini should be reads as no settings at all: said, instead of opening
// an empty address silently.
void checkSettingsReadable()
{
    if (const QString problem = whySettingsUnreadable(MainIni->fileName()); !problem.isEmpty())
        throw Exception(problem);
}

void openBookmark(int number)
{
    const Bookmark &mark = bookmark(number);
    ResetView();
    checkSettingsReadable();
    // Megabytes pasted as an address would freeze the address box before the pane refused them.
    if (const QString refusal = lengthRefusalOf(*mark.length); !refusal.isEmpty())
        throw Exception(refusal);
    BrowserPane *pane = Form1->*mark.pane;
    showPane(pane);
    Form1->ComboBox1->setEditText(*mark.slot);
    pane->Navigate(*mark.slot, NavFlags);
}

void editBookmark(int number)
{
    const Bookmark &mark = bookmark(number);
    // An empty field would read as a bookmark without an address.
    if (!pathAnswers(MainIni->fileName(), folderAnswerWaitMs))
        throw Exception(QStringLiteral("Адрес закладки %1 не прочитан: %2")
                            .arg(number)
                            .arg(settingsFolderSilent(MainIni->fileName())));
    Form2->setWindowTitle(Form2->windowTitle() + TForm2::captionSuffix(number));
    Form2->Tag = number;
    qsizetype length = 0;
    Form2->Edit1->setText(readSetting(todaySection, mark.key, &length));
    Form2->FieldHoldsPart = length > Form2->Edit1->text().size();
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

TForm1::TForm1()
{
    setWindowTitle(QStringLiteral("ЗОЛАНИК"));
    giveClassicLook(this);
    // Before the window state: adding the surface afterwards makes Qt forget the state.
    giveGpuSurface(this);

    // Restored size, centred on the desktop; the window opens maximised. The frame is the window
    // manager's and unknown before the window is mapped, so the client area is what is centred.
    QRect restored(0, 0, 789, 556);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        restored.moveCenter(screen->geometry().center());
    setGeometry(restored);
    setWindowState(Qt::WindowMaximized);

    loadLayout();
    describeForm1(*this);
    openDatabase();
    Ahead = new ConnectionsAhead(*this);
    bindEvents();
    guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::loadLayout()
{
    buildControls(*this);
    ComboBox1->setMaxVisibleItems(8);
    setVerticalPosition(formScrollOffset);
}

void TForm1::openDatabase()
{
    History = new AddressHistory(
        readSetting(AddressHistory::settingSection, AddressHistory::settingKey),
        [this](const QString &kind, const QString &message) {
            tellWhatCameByItself(kind, message);
        },
        noticeShown, this);
    ComboBox1->setModel(History->list());
    connect(History, &AddressHistory::reachabilityChanged, this,
            [this](bool reachable, const QString &why) {
                if (reachable)
                    clearSharedHistorySign(*this);
                else
                    showSharedHistoryOutOfReach(*this, why);
            });
}

// While the window is built, the history's words are shown as start-up shows every failure; once
// it is shown, they come while the user may be typing, and never take the keyboard nor wait for
// an answer. A window already closed (what is said as the program ends) has no room for a notice.
void TForm1::tellWhatCameByItself(const QString &kind, const QString &message)
{
    if (m_shownOnce && isVisible())
        showNotice(this, kind, message);
    else
        showExceptionBox(message);
}

void TForm1::bindEvents()
{
    bindHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    bindHandler(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    bindHandler(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    bindHandler(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    bindHandler(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    bindHandler(B1, &QPushButton::clicked, this, &TForm1::B1Click);
    bindHandler(B2, &QPushButton::clicked, this, &TForm1::B2Click);
    bindHandler(B3, &QPushButton::clicked, this, &TForm1::B3Click);
    bindHandler(B4, &QPushButton::clicked, this, &TForm1::B4Click);
    bindHandler(B5, &QPushButton::clicked, this, &TForm1::B5Click);
    bindHandler(BGo, &QPushButton::clicked, this, &TForm1::BGoClick);
    bindHandler(BSearch, &QPushButton::clicked, this, &TForm1::BSearchClick);
    bindHandler(ComboBox1, &DropDownComboBox::dropDown, this, &TForm1::ComboBox1DropDown);
    bindHandler(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Click);
    bindHandler(ComboBox1, &DropDownComboBox::suggestionPicked, this, &TForm1::ComboBox1Click);
    connect(ComboBox1, &DropDownComboBox::suggestionsWanted, this, &TForm1::ComboBox1Suggest);
    // Text typed while the history was still being read gets its suggestions once it is.
    connect(History, &AddressHistory::suggestionsGrew, ComboBox1,
            &DropDownComboBox::refreshSuggestions);
    bindBrowserKeys(*this);
}

void TForm1::showEvent(QShowEvent *event)
{
    ScrollingForm::showEvent(event);
    // Shown by the program, not given back by the window system after being minimised.
    if (!event->spontaneous()) {
        m_shownOnce = true;
        guarded([this] { FormShow(this); });
        // At idle priority: the window and its first page come first.
        History->start();
    }
}

void TForm1::FormCreate(QObject *)
{
    ResetView();
}

void TForm1::FormShow(QObject *)
{
    ResetView();
}

void TForm1::Button1Click(QObject *)
{
    openBookmark(1);
}
void TForm1::Button2Click(QObject *)
{
    openBookmark(2);
}
void TForm1::Button3Click(QObject *)
{
    openBookmark(3);
}
void TForm1::Button4Click(QObject *)
{
    openBookmark(4);
}
void TForm1::Button5Click(QObject *)
{
    openBookmark(5);
}

void TForm1::B1Click(QObject *)
{
    editBookmark(1);
}
void TForm1::B2Click(QObject *)
{
    editBookmark(2);
}
void TForm1::B3Click(QObject *)
{
    editBookmark(3);
}
void TForm1::B4Click(QObject *)
{
    editBookmark(4);
}
void TForm1::B5Click(QObject *)
{
    editBookmark(5);
}

void TForm1::BSearchClick(QObject *)
{
    ResetView();
    checkSettingsReadable();
    if (const QString refusal = lengthRefusalOf(searchAddressLength()); !refusal.isEmpty())
        throw Exception(refusal);
    showPane(Browser77);
    Browser77->Navigate(UrlSearch, NavFlags);
}

void TForm1::BGoClick(QObject *)
{
    const QString address = trimmedAddress(ComboBox1->currentText());
    // Refused before anything is stored: a remembered address would be offered again.
    if (const QString refusal = refusalOf(address); !refusal.isEmpty())
        throw Exception(refusal);
    History->keep(address);
    OpenTypedAddress();
}

void TForm1::ComboBox1DropDown(QObject *)
{
    // Refilling the list would otherwise replace the text being typed.
    const QString text = ComboBox1->currentText();
    History->refreshList();
    ComboBox1->setEditText(text);
}

void TForm1::ComboBox1Click(QObject *)
{
    OpenTypedAddress();
}

// Suggestions are a help, not a step of the user's: a store that cannot be read now offers what
// it had and says nothing while the user types; "GO!" and the drop-down report it.
void TForm1::ComboBox1Suggest(const QString &typed)
{
    const QStringList suggested = History->suggest(typed);
    ComboBox1->setSuggestions(typed, suggested);
    Ahead->likelyTypedAddress(typed, suggested.value(0));
}

void ResetView()
{
    for (BrowserPane *pane : panes(*Form1))
        collapsePane(pane);

    checkSpelling(!turnedOff(*MainIni, spellCheckSection, spellCheckKey));
    // Said, and the click goes on: a broken file restricts nothing.
    if (const QString problem = OfficeSites::reread(); !problem.isEmpty())
        showExceptionBox(problem);

    for (int n = 1; n <= bookmarkCount; ++n) {
        const Bookmark &mark = bookmark(n);
        *mark.slot = readSetting(todaySection, mark.key, mark.length);
        const QString address = addressForDisplay(*mark.slot, *mark.length);
        (Form1->*mark.button)->setToolTip(address);
        describeBookmarkButton(Form1->*mark.button, n, address);
    }
    UrlSearch = readSetting(searchSection, searchKey, &searchAddressLength());

    if (Form2)
        Form2->setWindowTitle(TForm2::baseCaption());
}

void OpenTypedAddress()
{
    if (Form1->ComboBox1->currentText().isEmpty())
        return;
    ResetView();
    showPane(Form1->Browser66);
    UrlTyped = Form1->ComboBox1->currentText();
    Form1->Browser66->Navigate(UrlTyped, NavFlags);
}

namespace Unit1 {

void initialization()
{
    NavFlags = QVariant(int(navNoHistory));
    for (QString *slot : {&Url1, &Url2, &Url3, &Url4, &Url5, &UrlTyped, &UrlSearch})
        slot->clear();
    MainIni = std::make_unique<IniFile>(settingsPathInWorkingDirectory());
}

void finalization()
{
    for (QString *slot : {&UrlSearch, &UrlTyped, &Url5, &Url4, &Url3, &Url2, &Url1})
        *slot = QString();
    NavFlags.clear();
}

} // namespace Unit1

#include "ui/unit1.h"

#include "addressbox/dropdowncombobox.h"
#include "browser/browserpane.h"
#include "browser/navigationplan.h"
#include "core/exception.h"
#include "history/addresslist.h"
#include "history/addressqueuefile.h"
#include "history/addressstore.h"
#include "history/addresssuggester.h"
#include "history/adoquery.h"
#include "history/knownaddresslist.h"
#include "history/networkfolder.h"
#include "history/pendingaddresses.h"
#include "history/storemessages.h"
#include "platform/classiclook.h"
#include "platform/exceptionbox.h"
#include "platform/gpusurface.h"
#include "platform/guard.h"
#include "server/serverhistory.h"
#include "server/serversetting.h"
#include "server/serverwriter.h"
#include "settings/inifile.h"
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
    const ServerSetting server =
        parseServerSetting(readSetting(ServerSetting::section, ServerSetting::key));
    if (server.usable() || !server.problem.isEmpty())
        openServer(server);
    else
        openFile();
    connect(Pending, &PendingAddresses::failed, this,
            [](const QString &address, const QString &why) {
                showExceptionBox(storeKeptAddressRefused(address, why));
            });
}

// The connection and the list query open with the window. A database that cannot be opened is
// reported and the window opens all the same; every later operation tries again.
void TForm1::openFile()
{
    Store = std::make_unique<AddressStoreComponents>(AdoConnection::windowBusyTimeoutMs);
    guarded([this] { Store->ADOConnection1.open(); });
    guarded([this] { Store->ADOQ.openWithoutRows(); });
    Addresses = new AddressList(Store->ADOQ, Store->ADOQAddress, Store->ADOConnection1, this);
    ComboBox1->setModel(Addresses);
    Suggestions = new AddressSuggester(this);
    Pending = new PendingAddresses(this);
    connect(Pending, &PendingAddresses::stillWaiting, this,
            [](const QString &address, const QString &why) {
                showExceptionBox(storeAddressStillWaiting(address, why));
            });
    tellQueueProblems();
    if (const QString warning = networkFolderWarning(AdoConnection::dataSourcePath());
        !warning.isEmpty())
        showExceptionBox(warning);
}

// The window never waits for the server: every address confirmed goes to the queue on disk and is
// written from there, and the history is read on a thread of its own.
void TForm1::openServer(const ServerSetting &server)
{
    Suggestions = new AddressSuggester(AddressSuggester::FedFromOutside{}, this);
    Addresses = new KnownAddressList(*Suggestions, this);
    ComboBox1->setModel(Addresses);
    const QString queue = AddressQueueFile::forServer();
    // Earlier versions kept a queue for each spelling of the setting, and one for a refused one.
    const QStringList formerQueues = {
        AddressQueueFile::formerPathFor(QStringLiteral("postgresql:") + server.connectOptions),
        AddressQueueFile::formerPathFor(QStringLiteral("postgresql:"))};
    // A server out of reach is shown by the sign beside the address box, however long, never told
    // in a box; what needs someone to act is told at once.
    constexpr auto neverTold = std::chrono::hours(24 * 365);
    if (!server.usable()) {
        // Kept on disk all the same: nothing confirmed is lost while the setting is mended.
        tellOnce(server.problem);
        Pending = new PendingAddresses(this, neverTold, queue, unusableServerWriter(server.problem),
                                       formerQueues);
    } else {
        Pending =
            new PendingAddresses(this, neverTold, queue, serverAddressWriter(server), formerQueues);
        Shared = new ServerHistory(server, this);
        Shared->watchWriting([pending = Pending] { return pending->writingSinceMs(); });
        connect(
            Shared, &ServerHistory::indexRead, Suggestions,
            qOverload<std::shared_ptr<const AddressIndex>, bool>(&AddressSuggester::adoptIndex));
        connect(Shared, &ServerHistory::added, Suggestions, &AddressSuggester::learn);
        connect(Suggestions, &AddressSuggester::indexWanted, Shared,
                &ServerHistory::readIndexAgain);
        connect(Shared, &ServerHistory::reachabilityChanged, this,
                [this](bool reachable, const QString &why) {
                    if (reachable) {
                        clearSharedHistorySign(*this);
                        m_told.clear(); // a fault that comes back is said again
                    } else {
                        showSharedHistoryOutOfReach(*this, why);
                    }
                });
        connect(Shared, &ServerHistory::fault, this, &TForm1::tellOnce);
        connect(
            Pending, &PendingAddresses::stillWaiting, Shared,
            [shared = Shared](const QString &, const QString &why) { shared->writingFails(why); });
        connect(Pending, &PendingAddresses::stored, Shared, &ServerHistory::writingWorks);
    }
    connect(Pending, &PendingAddresses::stillWaiting, this,
            [this](const QString &, const QString &why) { tellOnce(why); });
    tellQueueProblems();
}

// Said once each: the queue cannot be used at all, or an address could not be written to disk.
void TForm1::tellQueueProblems()
{
    if (const QString problem = Pending->queueProblem(); !problem.isEmpty())
        showExceptionBox(storeQueueUnusable(problem));
    connect(Pending, &PendingAddresses::onlyInMemory, this,
            [](const QString &address, const QString &why) {
                showExceptionBox(storeAddressOnlyInMemory(address, why));
            });
}

void TForm1::tellOnce(const QString &message)
{
    if (m_told.contains(message))
        return;
    m_told.append(message);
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
    connect(Suggestions, &AddressSuggester::grown, ComboBox1,
            &DropDownComboBox::refreshSuggestions);
    bindBrowserKeys(*this);
}

void TForm1::showEvent(QShowEvent *event)
{
    ScrollingForm::showEvent(event);
    // Shown by the program, not given back by the window system after being minimised.
    if (!event->spontaneous()) {
        guarded([this] { FormShow(this); });
        // At idle priority: the window and its first page come first.
        Suggestions->start();
        Addresses->prepare();
        if (Shared)
            Shared->start();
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
    if (!Store) {
        // Written from the queue on disk, looked up by the server itself: the page opens at once.
        if (!address.isEmpty() && !Suggestions->knows(address)) {
            Pending->keep(address);
            Suggestions->remember(address);
        }
        return OpenTypedAddress();
    }
    try {
        const bool known = FindAddress(Store->ADOQ1, address);
        if (!known && !address.isEmpty()) {
            AddAddress(Store->ADOQ1, address);
            Suggestions->remember(address);
        }
    } catch (const StoreBusy &) {
        // Another copy is holding the database; the address is not lost, only written later.
        if (!address.isEmpty()) {
            Pending->keep(address);
            Suggestions->remember(address);
        }
    }
    OpenTypedAddress();
}

void TForm1::ComboBox1DropDown(QObject *)
{
    // Refilling the list would otherwise replace the text being typed.
    const QString text = ComboBox1->currentText();
    Addresses->refresh();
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
    Suggestions->catchUp();
    const QStringList suggested = Suggestions->suggest(typed);
    ComboBox1->setSuggestions(typed, suggested);
    Ahead->likelyTypedAddress(suggested.value(0));
}

void ResetView()
{
    for (BrowserPane *pane : panes(*Form1))
        collapsePane(pane);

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

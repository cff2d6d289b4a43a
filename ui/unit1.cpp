#include "unit1.h"

#include "accessibility.h"
#include "addressstore.h"
#include "adoconnection.h"
#include "adoquery.h"
#include "bookmarks.h"
#include "browserpane.h"
#include "dropdowncombobox.h"
#include "form1layout.h"
#include "gpusurface.h"
#include "guard.h"
#include "inifile.h"
#include "panefactory.h"
#include "settingspath.h"
#include "unit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TForm1 *Form1 = nullptr;
QVariant NavFlags;
QString Url1, Url2, Url3, Url4, Url5, UrlTyped, UrlSearch;
std::unique_ptr<IniFile> MainIni;

namespace {

const QColor silver(0xC0, 0xC0, 0xC0);
const QColor navy(0x00, 0x00, 0x80);

QFont formFont(TextStyle style)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(style != TextStyle::Window);
    return font;
}

QWidget *createControl(TForm1 *form, const ControlMember &member, const ControlDefinition &definition)
{
    QWidget *parent = form->content();
    const QString text = QString::fromUtf8(definition.text);
    return std::visit(
        [&](auto pointer) -> QWidget * {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form->*pointer)>>;
            Control *control = nullptr;
            if constexpr (std::is_same_v<Control, QPushButton>) {
                control = new QPushButton(text, parent);
                control->setAutoDefault(false);
            } else if constexpr (std::is_same_v<Control, QLabel>) {
                control = new QLabel(text, parent);
            } else if constexpr (std::is_same_v<Control, BrowserPane>) {
                control = createBrowserPane(parent);
            } else {
                control = new Control(parent);
            }
            form->*pointer = control;
            return control;
        },
        member);
}

void placeControl(QWidget *control, const ControlDefinition &definition)
{
    control->setObjectName(QString::fromLatin1(definition.name));
    control->setGeometry(definition.left, definition.top + formScrollOffset, definition.width,
                         definition.height);
    if (definition.style != TextStyle::Window)
        control->setFont(formFont(definition.style));
    if (definition.style == TextStyle::BoldNavy) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, navy);
        control->setPalette(palette);
    }
    // Every control with a place in the tab order is reached with Tab, the editing buttons and GO!
    // too, though their stored settings skip them: without it a keyboard alone could neither change
    // a bookmark nor confirm an address.
    if (definition.tabOrder >= 0)
        control->setFocusPolicy(Qt::StrongFocus);
}

// Qt's tab chain follows the stored tab order.
void applyTabOrder(const QList<std::pair<int, QWidget *>> &ordered)
{
    auto sorted = ordered;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < sorted.size(); ++i)
        QWidget::setTabOrder(sorted[i - 1].second, sorted[i].second);
}

QString readSetting(const char *section, const char *key)
{
    return QString::fromUtf8(MainIni->readString(section, key, QByteArray()));
}

} // namespace

TForm1::TForm1()
{
    setWindowTitle(QStringLiteral("ЗОЛАНИК"));
    setFont(formFont(TextStyle::Window));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, silver);
    setPalette(palette);
    setAutoFillBackground(true);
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
    bindEvents();
    guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::loadLayout()
{
    QList<std::pair<int, QWidget *>> tabOrder;
    for (const ControlDefinition &definition : form1Controls()) {
        QWidget *control = createControl(this, definition.member, definition);
        placeControl(control, definition);
        track(control);
        if (definition.tabOrder >= 0)
            tabOrder.append({definition.tabOrder, control});
    }
    applyTabOrder(tabOrder);

    ComboBox1->setMaxVisibleItems(8);
    // One row height for every entry: the list can hold a very long history without measuring it.
    if (auto *list = qobject_cast<QListView *>(ComboBox1->view()))
        list->setUniformItemSizes(true);
    setVerticalPosition(formScrollOffset);
}

// The connection and the list query open with the window. A database that cannot be opened is
// reported and the window opens all the same; every later operation tries again.
void TForm1::openDatabase()
{
    ADOConnection1 = std::make_unique<AdoConnection>();
    ADOQ = std::make_unique<AdoQuery>(QStringLiteral("ADOQ"), *ADOConnection1);
    ADOQ->setSql(QString::fromLatin1(listStatement));
    ADOQAddress = std::make_unique<AdoField>(*ADOQ, QStringLiteral("Address"));
    ADOQ1 = std::make_unique<AdoQuery>(QStringLiteral("ADOQ1"), *ADOConnection1);

    guarded([this] { ADOConnection1->open(); });
    guarded([this] { ADOQ->openWithoutRows(); });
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
    connect(ComboBox1, &DropDownComboBox::suggestionsWanted, this, [this] { ComboBox1Suggest(ComboBox1); });
}

void TForm1::showEvent(QShowEvent *event)
{
    ScrollingForm::showEvent(event);
    // Shown by the program, not given back by the window system after being minimised.
    if (!event->spontaneous())
        guarded([this] { FormShow(this); });
}

void ResetView()
{
    for (BrowserPane *pane : {Form1->Browser11, Form1->Browser22, Form1->Browser33, Form1->Browser44,
                              Form1->Browser55, Form1->Browser66, Form1->Browser77})
        collapsePane(pane);

    for (int n = 1; n <= bookmarkCount; ++n)
        *bookmark(n).slot = readSetting(todaySection, bookmark(n).key);
    UrlSearch = readSetting(searchSection, searchKey);

    for (int n = 1; n <= bookmarkCount; ++n) {
        const QString address = readSetting(todaySection, bookmark(n).key);
        (Form1->*bookmark(n).button)->setToolTip(address);
        describeBookmarkButton(Form1->*bookmark(n).button, n, address);
    }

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

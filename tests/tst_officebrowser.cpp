// The office's sites on the real window and engine: with a list, whatever sends a pane elsewhere
// (a bookmark, the search button, "GO!", a link, a redirect, a form, window.open) hands the address
// to the desk's browser, here a stand-in that writes down what it was given, and the pane stays on
// its page; an office page's images and frames from other sites load; the file is read again at
// each click; a broken one is said once and restricts nothing.
#include "addressbox/dropdowncombobox.h"
#include "addresshistory/addresshistory.h"
#include "history/pendingaddresses.h"
#include "localstore/addressstore.h"
#include "tests/enginesupport/childprocesses.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/pagescript.h"
#include "tests/enginesupport/panereading.h"
#include "tests/enginesupport/realpanes.h"
#include "tests/guisupport/formfixture.h"
#include "ui/unit1.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// An environment variable as a test sets it, put back as it was afterwards.
class Variable
{
public:
    // The value is either bytes to set or nullopt to remove the variable. The old state is read in
    // the initialisers, before the body changes anything. The name is kept as a bare pointer, so
    // it must outlive the object; the string literals passed here do.
    Variable(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~Variable()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // m_had decides which of the two is put back.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Replaces the whole file, so a shorter list leaves no tail of a longer one behind. False when the
// file can't be opened or not all bytes were taken; the folder must already exist.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The desk as the program sees it: the administrator's folder ($XDG_CONFIG_DIRS) and, first on
// PATH, a stand-in xdg-open that writes down each address and answers with the exit code asked
// for, beside a stand-in xdg-mime that names the desktop's default browser.
class Desk
{
public:
    explicit Desk(bool withOpener = true)
        : m_configDirs("XDG_CONFIG_DIRS", m_config.path().toLocal8Bit()),
          m_path("PATH", withOpener
                             ? (m_bin.path() + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH")
                             : m_bin.path().toLocal8Bit()),
          m_browser("BROWSER", std::nullopt)
    {
        QDir().mkpath(m_config.filePath(QStringLiteral("zolanik")));
        // The script finds its files through its own path, so it needs no arguments beyond the
        // address. It writes the address down before it exits, so a start that ends with code 3 or
        // 4 is still counted by opened(). With no exitcode file it answers 0.
        if (withOpener)
            install(QStringLiteral("xdg-open"),
                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n"
                    "exit \"$(cat \"$(dirname \"$0\")/exitcode\" 2>/dev/null || echo 0)\"\n");
        // Prints what setDefaultBrowser() wrote, or nothing when no default was set, and exits
        // with 0 in both cases.
        install(QStringLiteral("xdg-mime"),
                "#!/bin/sh\ncat \"$(dirname \"$0\")/default\" 2>/dev/null\nexit 0\n");
    }

    // Writes the site list exactly as given, separators and mistakes included, in place of the
    // previous one. May be called again while the window is open.
    [[nodiscard]] bool allow(const QByteArray &sites) const
    {
        return writeOffice("[Sites]\nAllow=" + sites + "\n");
    }
    [[nodiscard]] bool writeOffice(const QByteArray &bytes) const
    {
        return writeFile(m_config.filePath(QStringLiteral("zolanik/office.ini")), bytes);
    }
    [[nodiscard]] bool answerWith(int exitCode) const
    {
        return writeFile(m_bin.filePath(QStringLiteral("exitcode")), QByteArray::number(exitCode));
    }
    [[nodiscard]] bool setDefaultBrowser(const QByteArray &desktopFile) const
    {
        return writeFile(m_bin.filePath(QStringLiteral("default")), desktopFile + "\n");
    }
    QStringList opened() const
    {
        QFile file(m_bin.filePath(QStringLiteral("opened")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void install(const QString &name, const QByteArray &script) const
    {
        const QString path = m_bin.filePath(name);
        if (!writeFile(path, script) ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qWarning("the stand-in %s could not be written", qPrintable(name));
    }

    // The folders are declared before the variables because the variables' values are made from
    // their paths. Destruction runs the other way: the environment is put back first, then the
    // folders are removed.
    QTemporaryDir m_config;
    QTemporaryDir m_bin;
    Variable m_configDirs;
    Variable m_path;
    Variable m_browser;
};

// The stored addresses. Storing goes on after the click that caused it, so the table is read once
// the window's history is idle, or after 120 seconds with a warning. Works without a window too,
// and then there is nothing to wait for.
QStringList rows()
{
    if (Form1 && !QTest::qWaitFor([] { return Form1->History->idle(); }, 120000))
        qWarning("addresses still wait to be stored; the table is read as it is");
    AddressStoreComponents store;
    return ListAddresses(store.ADOQ, store.ADOQAddress);
}

// Replaces the text of the address box without going anywhere; the caller clicks "GO!" afterwards.
void type(const QString &text)
{
    Form1->ComboBox1->lineEdit()->clear();
    Form1->ComboBox1->lineEdit()->insert(text);
}

// A user's click on the page's element: scripts may not open windows without one.
bool clickElement(BrowserPane *pane, const QString &id)
{
    // The script returns the middle of the element relative to the page's visible area: a box at x
    // 10, y 20, 80 wide and 20 high gives 50, 30. These numbers are used as widget coordinates, so
    // the page must be unscaled and the element in view.
    QWebEngineView *view = viewOf(pane);
    const QVariantList rect =
        runPageScript(view->page(), QStringLiteral("(function(){var r=document.getElementById('%1')"
                                                   ".getBoundingClientRect();return [r.x+r.width/2,"
                                                   "r.y+r.height/2];})()")
                                        .arg(id))
            .toList();
    // An id that isn't on the page makes the script throw, which leaves no pair of numbers here.
    if (rect.size() != 2)
        return false;
    // The view's focus proxy is the widget that takes the engine's input; a click sent to the view
    // itself may not reach the page.
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(rect[0].toInt(), rect[1].toInt()));
    // Says that the click was sent, not that the page has acted on it; callers wait for the
    // effect.
    return true;
}

// The first bookmark's office page, opened in its pane.
bool officePageOpened()
{
    // Button1 opens the B1 address of settings() in Browser11. The list in force must allow the
    // office site, or there must be none.
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    return showsTitle(Form1->Browser11, QStringLiteral("Office"));
}

// A one-pixel PNG image.
const QByteArray pixel = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg"
    "==");

} // namespace

class TestOfficeBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void programsOwnStepsGoToTheDeskBrowser();
    void pageStepsGoToTheDeskBrowser_data();
    void pageStepsGoToTheDeskBrowser();
    void newWindowOfAnOfficePageOpensInThePane();
    void otherSitesImagesAndFramesLoad();
    void changedFileCountsAtTheNextClick();
    void brokenFileIsSaidOnceAndRestrictsNothing();
    void deskBrowserThatCannotOpenIsSaid_data();
    void deskBrowserThatCannotOpenIsSaid();
    void versionSaysWhetherAListIsInForce();

private:
    QByteArray settings() const;
    QByteArray officeSite() const;
    // The main window with real panes, its bookmarks the pages of settings(); null when it did not
    // show.
    std::unique_ptr<FormFixture> shownWindow() const;
    QString other(const QString &path) const { return m_other->url(path).toString(); }
    std::unique_ptr<LocalHttpServer> m_office;
    std::unique_ptr<LocalHttpServer> m_other;
};

void TestOfficeBrowser::init()
{
    // Waits for the engine processes of the previous test's window to end, so that this test
    // starts with none left over.
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds(), QList<qint64>(), 20000);
    m_office = std::make_unique<LocalHttpServer>();
    m_other = std::make_unique<LocalHttpServer>();
    // The office page has one element for each way of leaving it, found by id in clickElement().
    // The link, window.open and the form lead to the other site; "redirect" and "office" point at
    // the office's own server.
    m_office->setPage(
        QStringLiteral("/"),
        htmlPage(QStringLiteral("Office"),
                 QStringLiteral(
                     "<p><a id=\"link\" href=\"%1\">a link</a></p>"
                     "<p><a id=\"redirect\" href=\"/redirect\">redirected</a></p>"
                     "<p><button id=\"popup\" onclick=\"window.open('%2')\">a window</button></p>"
                     "<p><a id=\"office\" target=\"_blank\" href=\"/second\">a window here</a></p>"
                     "<form action=\"%3\"><input name=\"q\" value=\"guest\">"
                     "<button id=\"send\">send</button></form>")
                     .arg(other(QStringLiteral("/away")), other(QStringLiteral("/popup")),
                          other(QStringLiteral("/form")))));
    m_office->setPage(QStringLiteral("/second"), htmlPage(QStringLiteral("Second")));
    // The clicked address belongs to the office and is allowed; it is the Location header that
    // leads to the other site, so the step has to be caught in the middle of a load.
    m_office->setPage(QStringLiteral("/redirect"), QByteArray(""));
    m_office->setStatus(QStringLiteral("/redirect"), "302 Found");
    m_office->setExtraHeaders(QStringLiteral("/redirect"),
                              "Location: " + other(QStringLiteral("/moved")).toUtf8() + "\r\n");
    // The load event comes after the image and the frame have finished, well or badly. A picture
    // that failed has a natural width of 0, so the title becomes "Whole" only if the one-pixel
    // image was really decoded.
    m_office->setPage(
        QStringLiteral("/mixed"),
        htmlPage(QStringLiteral("Mixed"),
                 QStringLiteral("<img id=\"pic\" src=\"%1\"><iframe src=\"%2\"></iframe>"
                                "<script>window.onload=function(){document.title="
                                "document.getElementById('pic').naturalWidth==1?'Whole':'Broken'"
                                "}</script>")
                     .arg(other(QStringLiteral("/pixel.png")), other(QStringLiteral("/frame")))));
    // "/search" and "/typed" get no page: the tests that use them expect the addresses to be
    // handed over and not requested.
    for (const char *path : {"/away", "/moved", "/popup", "/form", "/frame"})
        m_other->setPage(QString::fromLatin1(path), htmlPage(QStringLiteral("Away")));
    m_other->setPage(QStringLiteral("/pixel.png"), pixel, "image/png");
}

// The window and the Desk are locals of the test function and are gone by now, so no pane is still
// loading when the servers stop.
void TestOfficeBrowser::cleanup()
{
    m_office.reset();
    m_other.reset();
}

QByteArray TestOfficeBrowser::settings() const
{
    // B1, B2 and B3 belong to Button1 with Browser11, Button2 with Browser22 and Button3 with
    // Browser33; A belongs to the search button and Browser77. B1 and B3 are office pages, B2 and
    // A are on the other site. All four are filled in by one arg() call, so a percent sign in an
    // address isn't taken for a placeholder.
    return QStringLiteral("[Today]\nB1=%1\nB2=%2\nB3=%3\n[Search]\nA=%4\n")
        .arg(m_office->url(QStringLiteral("/")).toString(), other(QStringLiteral("/away")),
             m_office->url(QStringLiteral("/mixed")).toString(), other(QStringLiteral("/search")))
        .toUtf8();
}

QByteArray TestOfficeBrowser::officeSite() const
{
    return QByteArray("127.0.0.1:") + QByteArray::number(m_office->url(QStringLiteral("/")).port());
}

std::unique_ptr<FormFixture> TestOfficeBrowser::shownWindow() const
{
    auto fixture = std::make_unique<FormFixture>(settings(), QStringList(), realPanes());
    // The move is needed because the conditional makes a new unique_ptr, and a unique_ptr can't be
    // copied.
    return fixture->showMainWindow() ? std::move(fixture) : nullptr;
}

void TestOfficeBrowser::programsOwnStepsGoToTheDeskBrowser()
{
    const Desk desk;
    // Two entries, so that the office is found behind another name, a comma and a space.
    QVERIFY(desk.allow("intranet.example.ru, " + officeSite()));
    const auto fixture = shownWindow();
    QVERIFY(fixture);

    // A bookmark.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(desk.opened(), QStringList{other(QStringLiteral("/away"))}, 20000);
    // The pane has no page at all: the address was handed over before anything was created for it.
    QCOMPARE(pageOf(Form1->Browser22), nullptr);
    // The search button.
    QTest::mouseClick(Form1->BSearch, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(desk.opened().size(), 2, 20000);
    QCOMPARE(desk.opened().last(), other(QStringLiteral("/search")));
    QCOMPARE(pageOf(Form1->Browser77), nullptr);

    // A typed address, after an office page: the pane keeps that page, and "GO!" remembers the
    // address all the same.
    type(m_office->url(QStringLiteral("/")).toString());
    // The office address is allowed, so "GO!" opens it in Browser66 and gives the pane a page that
    // the next step could wrongly replace.
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser66, QStringLiteral("Office")));
    type(other(QStringLiteral("/typed")));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(desk.opened().size(), 3, 20000);
    QCOMPARE(desk.opened().last(), other(QStringLiteral("/typed")));
    QCOMPARE(pageOf(Form1->Browser66)->url(), m_office->url(QStringLiteral("/")));
    QCOMPARE(pageOf(Form1->Browser66)->title(), QStringLiteral("Office"));
    QVERIFY(rows().contains(other(QStringLiteral("/typed"))));
    QCOMPARE(m_other->requests(), QStringList());
    QCOMPARE(fixture->boxes.messages, QStringList());
}

void TestOfficeBrowser::pageStepsGoToTheDeskBrowser_data()
{
    // The rows hold paths instead of whole addresses because data functions run before init(),
    // when the servers and their ports don't exist yet.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("path"); // of the other site's address the desk's browser gets
    QTest::newRow("a clicked link") << QStringLiteral("link") << QStringLiteral("/away");
    QTest::newRow("a redirect") << QStringLiteral("redirect") << QStringLiteral("/moved");
    QTest::newRow("window.open") << QStringLiteral("popup") << QStringLiteral("/popup");
    // The form has no method, so it is sent as GET, and its field q with the value guest becomes
    // part of the address.
    QTest::newRow("a form") << QStringLiteral("send") << QStringLiteral("/form?q=guest");
}

void TestOfficeBrowser::pageStepsGoToTheDeskBrowser()
{
    QFETCH(QString, element);
    QFETCH(QString, path);
    const Desk desk;
    QVERIFY(desk.allow(officeSite()));
    const auto fixture = shownWindow();
    QVERIFY(fixture);
    QVERIFY(officePageOpened());

    QVERIFY(clickElement(Form1->Browser11, element));
    // The whole list is compared, so an address handed over twice fails as well as a wrong one.
    QTRY_COMPARE_WITH_TIMEOUT(desk.opened(), QStringList{other(path)}, 20000);
    QWebEnginePage *page = pageOf(Form1->Browser11);
    QCOMPARE(page->url(), m_office->url(QStringLiteral("/")));
    QCOMPARE(page->title(), QStringLiteral("Office"));
    // The page is still the one that was there, and works.
    QCOMPARE(runPageScript(page, QStringLiteral("document.forms.length")).toInt(), 1);
    // For the redirect this also shows that the step was stopped before the other site was asked
    // for anything.
    QCOMPARE(m_other->requests(), QStringList());
    QCOMPARE(fixture->boxes.messages, QStringList());
}

void TestOfficeBrowser::newWindowOfAnOfficePageOpensInThePane()
{
    const Desk desk;
    QVERIFY(desk.allow(officeSite()));
    const auto fixture = shownWindow();
    QVERIFY(fixture);
    QVERIFY(officePageOpened());
    // The link has target="_blank", but its address is on the office's list, so the same pane goes
    // there instead of a new window.
    QVERIFY(clickElement(Form1->Browser11, QStringLiteral("office")));
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("Second")));
    QTRY_COMPARE_WITH_TIMEOUT(pageOf(Form1->Browser11)->url(),
                              m_office->url(QStringLiteral("/second")), 20000);
    QCOMPARE(pageOf(Form1->Browser11)->title(), QStringLiteral("Second"));
    QCOMPARE(desk.opened(), QStringList());
    QCOMPARE(fixture->boxes.messages, QStringList());
}

void TestOfficeBrowser::otherSitesImagesAndFramesLoad()
{
    const Desk desk;
    QVERIFY(desk.allow(officeSite()));
    const auto fixture = shownWindow();
    QVERIFY(fixture);
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser33, QStringLiteral("Whole")));
    // The title speaks for the image alone; the frame is proved by its request. Both come from a
    // site that isn't listed, and neither may be taken for a step of the pane.
    QCOMPARE(m_other->requestCount(QStringLiteral("/frame")), 1);
    QCOMPARE(m_other->requestCount(QStringLiteral("/pixel.png")), 1);
    QCOMPARE(desk.opened(), QStringList());
    QCOMPARE(fixture->boxes.messages, QStringList());
}

void TestOfficeBrowser::changedFileCountsAtTheNextClick()
{
    const Desk desk;
    QVERIFY(desk.allow(officeSite()));
    const auto fixture = shownWindow();
    QVERIFY(fixture);
    // The same button is clicked four times in this test under different lists, with the window
    // open throughout. The count of opened() goes 1, 1, 2, 2.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(desk.opened().size(), 1, 20000);

    // The other site listed too: it opens in its pane.
    const QByteArray both =
        officeSite() + " 127.0.0.1:" + QByteArray::number(m_other->url(QStringLiteral("/")).port());
    QVERIFY(desk.allow(both));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Away")));

    // No longer listed: the pane keeps its page, and the address goes to the desk's browser.
    QVERIFY(desk.allow(officeSite()));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(desk.opened().size(), 2, 20000);
    // "Away" is the page left by the click before, when the site was still listed.
    QCOMPARE(pageOf(Form1->Browser22)->title(), QStringLiteral("Away"));

    // No file: nothing is restricted.
    QVERIFY(QFile::remove(qEnvironmentVariable("XDG_CONFIG_DIRS") +
                          QStringLiteral("/zolanik/office.ini")));
    // The pane already shows "Away", so its title couldn't prove a new load. The server's count
    // can: it has to grow by one, while opened() stays at 2.
    const int requests = m_other->requestCount(QStringLiteral("/away"));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_other->requestCount(QStringLiteral("/away")), requests + 1, 20000);
    QCOMPARE(desk.opened().size(), 2);
    QCOMPARE(fixture->boxes.messages, QStringList());
}

void TestOfficeBrowser::brokenFileIsSaidOnceAndRestrictsNothing()
{
    const Desk desk;
    // A whole address where a bare site name is expected, which makes the file faulty.
    QVERIFY(desk.allow("http://intranet.example.ru/"));
    const auto fixture = shownWindow();
    QVERIFY(fixture);
    const QString path =
        qEnvironmentVariable("XDG_CONFIG_DIRS") + QStringLiteral("/zolanik/office.ini");
    const QStringList said{
        QStringLiteral("В файле сайтов конторы %1 ошибка: «http://intranet.example.ru/» — не имя "
                       "сайта: нужно только имя, без «http://» и пути. Пока он не исправлен, "
                       "список сайтов не действует: все адреса открываются в окне программы")
            .arg(path)};
    // The message is there before any click, so the list has already been read by the time the
    // window is shown.
    QCOMPARE(fixture->boxes.messages, said);

    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Away")));
    QVERIFY(officePageOpened());
    // With a faulty list the pane itself follows the link to the other site, the same link that
    // goes to the desk's browser under a valid list.
    QVERIFY(clickElement(Form1->Browser11, QStringLiteral("link")));
    QTRY_COMPARE_WITH_TIMEOUT(pageOf(Form1->Browser11)->title(), QStringLiteral("Away"), 20000);
    // Still the one message after two bookmarks and a link, each of which could have met the
    // faulty file again.
    QCOMPARE(fixture->boxes.messages, said);
    QCOMPARE(desk.opened(), QStringList());
}

void TestOfficeBrowser::deskBrowserThatCannotOpenIsSaid_data()
{
    QTest::addColumn<bool>("withOpener");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("defaultBrowser");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("opened"); // times the stand-in was started
    // The text depends on the exit code: 3 is told as no default browser, while 4 is told as a
    // failed start with the code named. Both rows have an empty default, so an empty answer from
    // xdg-mime doesn't keep xdg-open from being started.
    QTest::newRow("no default browser")
        << true << 3 << QByteArray()
        << QStringLiteral("Адрес %1 не открыт: на этом рабочем месте не задан браузер по "
                          "умолчанию")
        << 1;
    QTest::newRow("the browser fails")
        << true << 4 << QByteArray()
        << QStringLiteral("Адрес %1 не открыт: браузер по умолчанию не удалось запустить "
                          "(xdg-open завершился с кодом 4)")
        << 1;
    QTest::newRow("no xdg-open")
        << false << 0 << QByteArray()
        << QStringLiteral("Адрес %1 не открыт: не удалось запустить xdg-open, который открывает "
                          "адреса в браузере по умолчанию")
        << 0;
    // Zero starts: the program recognises its own desktop file as the default and stops before
    // xdg-open, which would otherwise send the address back to it.
    QTest::newRow("this program as the default browser")
        << true << 0 << QByteArray("org.zolanik.Zolanik.desktop")
        << QStringLiteral("Адрес %1 не открыт: браузером по умолчанию на этом рабочем месте "
                          "назначена сама эта программа. Назначьте браузером по умолчанию "
                          "другой браузер")
        << 0;
}

void TestOfficeBrowser::deskBrowserThatCannotOpenIsSaid()
{
    QFETCH(bool, withOpener);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, defaultBrowser);
    QFETCH(QString, message);
    QFETCH(int, opened);
    const Desk desk(withOpener);
    QVERIFY(desk.allow(officeSite()));
    QVERIFY(desk.answerWith(exitCode));
    if (!defaultBrowser.isEmpty())
        QVERIFY(desk.setDefaultBrowser(defaultBrowser));
    const auto fixture = shownWindow();
    QVERIFY(fixture);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fixture->boxes.messages.size(), 1, 20000);
    // The address is filled in here because the server's port is unknown when the rows are made.
    // Comparing the start leaves room for words after the expected ones.
    QVERIFY2(
        fixture->boxes.messages.first().startsWith(message.arg(other(QStringLiteral("/away")))),
        qPrintable(fixture->boxes.messages.first()));
    QCOMPARE(desk.opened().size(), opened);
    // Never the pane instead.
    QCOMPARE(pageOf(Form1->Browser22), nullptr);
    QCOMPARE(m_other->requests(), QStringList());
}

void TestOfficeBrowser::versionSaysWhetherAListIsInForce()
{
    const Desk desk;
    // Runs the built program as a separate process, which inherits the variables set by the Desk,
    // and returns the last non-empty line it prints. A failed run gives a text that matches none
    // of the expected ones.
    const auto version = [] {
        QProcess program;
        program.start(QStringLiteral(ZOLANIK_EXECUTABLE), {QStringLiteral("--version")});
        if (!program.waitForFinished(120000) || program.exitCode() != 0)
            return QStringLiteral("<failed>");
        return QString::fromUtf8(program.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .last();
    };
    // The folder exists by now but holds no office.ini, and that counts as no list rather than a
    // fault.
    QCOMPARE(version(),
             QStringLiteral("Сайты конторы: списка нет, все адреса открываются в окне программы"));
    QVERIFY(desk.allow("bookings.example.ru,.guests.example.ru"));
    // The entries were written with a comma and are printed with a space, so this is the list as
    // the program read it, not the file's own text.
    QCOMPARE(version(), QStringLiteral("Сайты конторы: действует список из %1/zolanik/office.ini: "
                                       "bookings.example.ru .guests.example.ru")
                            .arg(qEnvironmentVariable("XDG_CONFIG_DIRS")));
    // Port 0 is refused, and one bad entry puts the whole list out of force. The reason that
    // follows is left out of the comparison.
    QVERIFY(desk.allow("bookings.example.ru:0"));
    QVERIFY(version().startsWith(QStringLiteral("Сайты конторы: список не действует. ")));
}

QTEST_MAIN(TestOfficeBrowser)
#include "tst_officebrowser.moc"

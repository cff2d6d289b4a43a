#include "browser/connectahead.h"
#include "browser/navigationplan.h"

#include <QJSEngine>
#include <QTest>

Q_DECLARE_METATYPE(NavigationPlan::Method)

class TestNavigationPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plans_data();
    void plans();
    void scriptCarriesAddressAsDataOnly_data();
    void scriptCarriesAddressAsDataOnly();
    void textNamingNoPageGetsAnExplanation_data();
    void textNamingNoPageGetsAnExplanation();
    void refusalSaysWhatTheAddressIs_data();
    void refusalSaysWhatTheAddressIs();
    void addressLongerThanTheEngineTakesIsRefused_data();
    void connectionAheadOnlyToWebAddressesOpened_data();
    void connectionAheadOnlyToWebAddressesOpened();
    void addressLongerThanTheEngineTakesIsRefused();
};

void TestNavigationPlan::plans_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("hasWebPage");
    QTest::addColumn<bool>("rendererAlive");
    QTest::addColumn<NavigationPlan::Method>("method");
    QTest::addColumn<QString>("url");

    const auto load = NavigationPlan::Load;
    const auto replace = NavigationPlan::ReplaceEntry;
    const auto refuse = NavigationPlan::Refuse;
    QTest::newRow("first load") << "http://a/" << 2 << false << true << load << "http://a/";
    QTest::newRow("replace on a loaded page")
        << "http://a/" << 2 << true << true << replace << "http://a/";
    QTest::newRow("flag 0 adds an entry")
        << "http://a/" << 0 << true << true << load << "http://a/";
    QTest::newRow("bare host name")
        << "example.org/x" << 2 << true << true << replace << "http://example.org/x";
    QTest::newRow("blanks around")
        << "  http://a/  " << 2 << true << true << replace << "http://a/";
    QTest::newRow("https") << "https://a/" << 2 << true << true << replace << "https://a/";
    QTest::newRow("file is loaded")
        << "file:///tmp/x.html" << 2 << true << true << load << "file:///tmp/x.html";
    QTest::newRow("empty is blank page") << "" << 2 << true << true << load << "about:blank";
    QTest::newRow("blanks only is blank page")
        << "   " << 2 << true << true << load << "about:blank";
    QTest::newRow("crashed renderer loads")
        << "http://a/" << 2 << true << false << load << "http://a/";
    QTest::newRow("javascript refused")
        << "javascript:alert(1)" << 2 << true << true << refuse << "javascript:alert(1)";
    QTest::newRow("JavaScript in capitals refused")
        << " JavaScript:alert(1)" << 0 << false << true << refuse << "javascript:alert(1)";
    QTest::newRow("browser crash command")
        << "chrome://inducebrowsercrashforrealz" << 2 << true << true << refuse
        << "chrome://inducebrowsercrashforrealz";
    QTest::newRow("UI thread hang command")
        << "CHROME://uithreadhang" << 2 << false << true << refuse << "chrome://uithreadhang";
    QTest::newRow("about: alias of a command")
        << "about:crash" << 2 << true << true << refuse << "about:crash";
    QTest::newRow("engine's own page")
        << "chrome://gpu" << 2 << false << true << refuse << "chrome://gpu";
    QTest::newRow("developer tools")
        << "devtools://devtools/bundled/inspector.html" << 2 << false << true << refuse
        << "devtools://devtools/bundled/inspector.html";
    QTest::newRow("source of a command") << "view-source:chrome://crash" << 2 << false << true
                                         << refuse << "view-source:chrome://crash";
    QTest::newRow("resource scheme") << "qrc:/x" << 2 << false << true << refuse << "qrc:/x";
    QTest::newRow("about:blank opens")
        << "about:blank" << 2 << true << true << load << "about:blank";
    QTest::newRow("data opens") << "data:text/html,<b>x</b>" << 2 << true << true << load
                                << "data:text/html,%3Cb%3Ex%3C/b%3E";
    QTest::newRow("source of a page opens")
        << "view-source:http://a/" << 2 << true << true << load << "view-source:http://a/";
}

void TestNavigationPlan::plans()
{
    QFETCH(QString, address);
    QFETCH(int, flags);
    QFETCH(bool, hasWebPage);
    QFETCH(bool, rendererAlive);
    QFETCH(NavigationPlan::Method, method);
    QFETCH(QString, url);
    const NavigationPlan plan = planNavigation(address, flags, {hasWebPage, rendererAlive});
    QCOMPARE(plan.method, method);
    // A page that navigates itself is never told to navigate: the program loads over it.
    if (method == NavigationPlan::ReplaceEntry)
        QCOMPARE(planNavigation(address, flags, {hasWebPage, rendererAlive, true}).method,
                 NavigationPlan::Load);
    QCOMPARE(plan.url.toString(), url);
}

// The engine drops a longer address unseen; counted percent-encoded, as the engine counts.
void TestNavigationPlan::addressLongerThanTheEngineTakesIsRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refused");
    const QString base = QStringLiteral("http://a/");
    QTest::newRow("just short enough")
        << base + QString(maxAddressLength - base.size(), QLatin1Char('x')) << false;
    QTest::newRow("one character too long")
        << base + QString(maxAddressLength - base.size() + 1, QLatin1Char('x')) << true;
    // Each Cyrillic letter is six characters encoded.
    QTest::newRow("short in letters, too long encoded")
        << base + QString(maxAddressLength / 5, QChar(0x0436)) << true;
    QTest::newRow("50 MB pasted as a bookmark") << QString(50'000'000, QLatin1Char('x')) << true;
}

void TestNavigationPlan::addressLongerThanTheEngineTakesIsRefused()
{
    QFETCH(QString, address);
    QFETCH(bool, refused);
    const NavigationPlan plan = planNavigation(address, 2, {});
    QCOMPARE(plan.method == NavigationPlan::Refuse, refused);
    QCOMPARE(refusalOf(address).isEmpty(), !refused);
    if (refused) {
        QVERIFY2(plan.refusal.startsWith(QStringLiteral("Адрес слишком длинный")),
                 qPrintable(plan.refusal));
        // The message names the length, not the text.
        QVERIFY(plan.refusal.size() < 300);
    }
}

void TestNavigationPlan::scriptCarriesAddressAsDataOnly_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("quote and statement") << QStringLiteral("http://a/?q=');document.title='x';//");
    QTest::newRow("double quote") << QStringLiteral("http://a/?q=\");alert(1);//");
    QTest::newRow("backslash") << QStringLiteral("http://a/?q=\\\");alert(1);//");
    QTest::newRow("line separators") << QStringLiteral("http://a/?q=\u2028x\u2029y");
    QTest::newRow("cyrillic") << QStringLiteral("http://пример.рф/путь?q=да");
}

// Running the script with a stand-in location records exactly one call with the url itself.
void TestNavigationPlan::scriptCarriesAddressAsDataOnly()
{
    QFETCH(QString, address);
    const QUrl url = urlFromAddress(address);
    QJSEngine engine;
    engine.evaluate(QStringLiteral("var calls = []; var document = {title: 'kept'};"
                                   "var location = {replace: function (u) { calls.push(u); }};"));
    const QJSValue result = engine.evaluate(replaceEntryScript(url));
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(engine.evaluate(QStringLiteral("calls.length")).toInt(), 1);
    QCOMPARE(engine.evaluate(QStringLiteral("calls[0]")).toString(),
             url.toString(QUrl::FullyEncoded));
    QCOMPARE(engine.evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("kept"));
}

void TestNavigationPlan::textNamingNoPageGetsAnExplanation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown"); // how the page quotes it; empty: a page is requested
    QTest::newRow("words") << QStringLiteral("погода москва") << QStringLiteral("«погода москва»");
    QTest::newRow("blanks around kept out")
        << QStringLiteral("  foo bar.com ") << QStringLiteral("«foo bar.com»");
    QTest::newRow("web address without a host")
        << QStringLiteral("http://") << QStringLiteral("«http://»");
    QTest::newRow("markup is shown, never run")
        << QStringLiteral("<img src=x onerror=alert(1)> x")
        << QStringLiteral("«&lt;img src=x onerror=alert(1)&gt; x»");
    QTest::newRow("one word is a host name") << QStringLiteral("погода") << QString();
    QTest::newRow("host and port") << QStringLiteral("127.0.0.1:8080/x") << QString();
    // Only the site's name is looked at for a character that shows as nothing.
    QTest::newRow("zero-width space in the path only")
        << QStringLiteral("example.org/a\u200Bb") << QString();
    // Quoted whole, a million characters would make a page address longer than the engine takes.
    QTest::newRow("a million characters of words")
        << QStringLiteral("слово ").repeated(166'667) << QStringLiteral("слово слово");
}

// The engine cannot even request such a text: the pane shows why instead of staying as it was.
void TestNavigationPlan::textNamingNoPageGetsAnExplanation()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    const NavigationPlan plan = planNavigation(address, 2, {true, true});
    if (shown.isEmpty()) {
        QCOMPARE(plan.method, NavigationPlan::ReplaceEntry);
        QCOMPARE(plan.url.scheme(), QStringLiteral("http"));
        return;
    }
    // Loaded, never put into the web page it replaces.
    QCOMPARE(plan.method, NavigationPlan::Load);
    QCOMPARE(plan.url.scheme(), QStringLiteral("data"));
    const QString page = QUrl::fromPercentEncoding(plan.url.toString(QUrl::FullyEncoded).toUtf8());
    QVERIFY2(page.contains(QStringLiteral("Это не адрес страницы")), qPrintable(page.left(500)));
    QVERIFY2(page.contains(shown), qPrintable(page.left(500)));
    QVERIFY(plan.url.toEncoded().size() <= maxAddressLength);
    if (address.size() > 10000)
        QVERIFY2(page.contains(QStringLiteral("(%1 знаков)").arg(address.trimmed().size())),
                 qPrintable(page.right(300)));
}

void TestNavigationPlan::refusalSaysWhatTheAddressIs_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("mail address") << QStringLiteral("mailto:ann@example.org")
                                  << QStringLiteral("Это адрес электронной почты, а не страницы: "
                                                    "mailto:ann@example.org");
    QTest::newRow("FTP") << QStringLiteral("ftp://files.example.org/a.zip")
                         << QStringLiteral(
                                "Адреса FTP не открываются: ftp://files.example.org/a.zip");
    QTest::newRow("name and password, password never shown")
        << QStringLiteral("ann:тайна@example.org/x")
        << QStringLiteral("Адрес с паролем не открывается: ann:***@example.org/x. Имя и пароль "
                          "сайт спросит сам");
    QTest::newRow("engine's own page")
        << QStringLiteral("chrome://gpu")
        << QStringLiteral("Служебный адрес движка страниц не открывается: chrome://gpu");
    // The engine would drop it and open another site than the one remembered.
    QTest::newRow("zero-width space in the site's name")
        << QStringLiteral("https://exa\u200Bmple.org/")
        << QStringLiteral("В имени сайта есть невидимый знак (U+200B): наберите адрес без него: "
                          "https://exa\u200Bmple.org/");
    QTest::newRow("soft hyphen, no scheme")
        << QStringLiteral("exam\u00ADple.org/a")
        << QStringLiteral("В имени сайта есть невидимый знак (U+00AD): наберите адрес без него: "
                          "exam\u00ADple.org/a");
}

void TestNavigationPlan::refusalSaysWhatTheAddressIs()
{
    QFETCH(QString, address);
    QFETCH(QString, refusal);
    const NavigationPlan plan = planNavigation(address, 2, {});
    QCOMPARE(plan.method, NavigationPlan::Refuse);
    QCOMPARE(plan.refusal, refusal);
    QCOMPARE(refusalOf(address), refusal);
}

// A connection ahead of the click goes only where the click itself would go, and carries nothing of
// the address but its site.
void TestNavigationPlan::connectionAheadOnlyToWebAddressesOpened_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("origin");
    QTest::newRow("https with path and query") << QStringLiteral("https://example.org/a/b?q=1#top")
                                               << QStringLiteral("https://example.org");
    QTest::newRow("port kept") << QStringLiteral("http://127.0.0.1:8157/p1")
                               << QStringLiteral("http://127.0.0.1:8157");
    QTest::newRow("bare host, as the pane reads it")
        << QStringLiteral("  example.org/x ") << QStringLiteral("http://example.org");
    QTest::newRow("international host, encoded")
        << QStringLiteral("https://пример.рф/") << QStringLiteral("https://xn--e1afmkfd.xn--p1ai");
    QTest::newRow("IPv6 host") << QStringLiteral("http://[::1]:81/")
                               << QStringLiteral("http://[::1]:81");
    QTest::newRow("name and password in a web address")
        << QStringLiteral("https://ann:secret@example.org/") << QString();
    QTest::newRow("name only") << QStringLiteral("https://ann@example.org/") << QString();
    QTest::newRow("name and password, no scheme")
        << QStringLiteral("ann:secret@example.org/x") << QString();
    QTest::newRow("FTP") << QStringLiteral("ftp://files.example.org/a.zip") << QString();
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("local file") << QStringLiteral("file:///etc/hosts") << QString();
    QTest::newRow("source of a web page")
        << QStringLiteral("view-source:https://example.org/") << QString();
    QTest::newRow("engine's own page") << QStringLiteral("chrome://gpu") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks inside a host") << QStringLiteral("exa mple.org") << QString();
    // Remembered as typed: no site is named "http", and the resolver is not asked for one.
    QTest::newRow("colon left out") << QStringLiteral("http//example.org/") << QString();
    QTest::newRow("slashes left out") << QStringLiteral("https:example.org") << QString();
    QTest::newRow("scheme twice") << QStringLiteral("http://http://example.org/") << QString();
    QTest::newRow("one slash") << QStringLiteral("http:/example.org") << QString();
    QTest::newRow("longer than the engine takes")
        << QStringLiteral("https://example.org/") + QString(maxAddressLength, QLatin1Char('a'))
        << QString();
}

void TestNavigationPlan::connectionAheadOnlyToWebAddressesOpened()
{
    QFETCH(QString, address);
    QFETCH(QString, origin);
    QCOMPARE(connectAheadOrigin(address), origin);
}

QTEST_GUILESS_MAIN(TestNavigationPlan)
#include "tst_navigationplan.moc"

// The office's list of sites: how the administrator writes it, which addresses it takes in, where
// each navigation goes with it and without it, and how the program finds and rereads the file.
#include "browser/officenavigation.h"
#include "browser/officesites.h"
#include "browser/sitelist.h"
#include "settings/officefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Destination)

namespace {

// XDG_CONFIG_DIRS as a test sets it, put back as it was afterwards.
class ConfigDirs
{
public:
    explicit ConfigDirs(const QByteArray &value)
        : m_had(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS")), m_old(qgetenv("XDG_CONFIG_DIRS"))
    {
        qputenv("XDG_CONFIG_DIRS", value);
    }
    ~ConfigDirs()
    {
        if (m_had)
            qputenv("XDG_CONFIG_DIRS", m_old);
        else
            qunsetenv("XDG_CONFIG_DIRS");
    }

private:
    bool m_had;
    QByteArray m_old;
};

bool writeOffice(const QString &folder, const QByteArray &bytes)
{
    QDir().mkpath(folder + QStringLiteral("/zolanik"));
    QFile file(folder + QStringLiteral("/zolanik/office.ini"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class TestOfficeSites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contains_data();
    void contains();
    void refused_data();
    void refused();
    void ownNavigation_data();
    void ownNavigation();
    void pageNavigation_data();
    void pageNavigation();
    void fileFoundInConfigFolders();
    void brokenFileIsSaidOnceAndRestrictsNothing();
    void changedFileCountsAtTheNextRead();
};

void TestOfficeSites::contains_data()
{
    QTest::addColumn<QString>("allow");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("contained");

    const QString list = QStringLiteral("bookings.example.ru, .guests.example.ru  10.1.2.3 "
                                        "crm.example.ru:8443,пример.рф [::1]:8080");
    const auto row = [&](const char *name, const char *url, bool contained) {
        QTest::newRow(name) << list << QString::fromUtf8(url) << contained;
    };
    row("listed host", "https://bookings.example.ru/today", true);
    row("listed host, any port", "http://bookings.example.ru:8080/", true);
    row("listed host in capitals, trailing dot", "https://BOOKINGS.Example.RU./", true);
    row("subdomain of a plain name", "https://www.bookings.example.ru/", false);
    row("parent of a plain name", "https://example.ru/", false);
    row("dotted name itself", "https://guests.example.ru/", true);
    row("subdomain of a dotted name", "https://a.b.guests.example.ru/", true);
    row("lookalike of a dotted name", "https://evilguests.example.ru/", false);
    row("IP address", "http://10.1.2.3/", true);
    row("another IP address", "http://10.1.2.4/", false);
    row("name ending in the IP address", "http://x.10.1.2.3.example/", false);
    row("listed port", "https://crm.example.ru:8443/", true);
    row("another port", "https://crm.example.ru/", false);
    row("default port of the scheme", "http://crm.example.ru/", false);
    row("Cyrillic name", "https://пример.рф/путь", true);
    row("Cyrillic name in Punycode", "https://xn--e1afmkfd.xn--p1ai/", true);
    row("IPv6 with its port", "http://[::1]:8080/", true);
    row("IPv6 on another port", "http://[::1]:8081/", false);
    row("listed host with a name and password", "https://user:secret@bookings.example.ru/", true);
    row("a listed host's file address", "file://bookings.example.ru/etc/passwd", false);
    row("not an address at all", "", false);

    QTest::newRow("default ports: http")
        << QStringLiteral("site.ru:80") << QStringLiteral("http://site.ru/") << true;
    QTest::newRow("default ports: https")
        << QStringLiteral("site.ru:443") << QStringLiteral("https://site.ru/") << true;
    QTest::newRow("IPv6 without a port")
        << QStringLiteral("::1") << QStringLiteral("http://[::1]:5000/") << true;
}

void TestOfficeSites::contains()
{
    QFETCH(QString, allow);
    QFETCH(QString, url);
    QFETCH(bool, contained);
    QString error;
    const std::optional<SiteList> list = SiteList::parse(allow, &error);
    QVERIFY2(list, qPrintable(error));
    QCOMPARE(list->contains(QUrl(url)), contained);
}

void TestOfficeSites::refused_data()
{
    QTest::addColumn<QString>("allow");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QString() << QStringLiteral("в нём не назван ни один сайт");
    QTest::newRow("only separators")
        << QStringLiteral(" , ,, ") << QStringLiteral("в нём не назван ни один сайт");
    QTest::newRow("an address instead of a name")
        << QStringLiteral("ok.ru https://bookings.example.ru/")
        << QStringLiteral("«https://bookings.example.ru/» — не имя сайта: нужно только имя, без "
                          "«http://» и пути");
    QTest::newRow("a port that is none") << QStringLiteral("crm.example.ru:https")
                                         << QStringLiteral("«crm.example.ru:https» — номер порта "
                                                           "неверен");
    QTest::newRow("port out of range") << QStringLiteral("crm.example.ru:70000")
                                       << QStringLiteral("«crm.example.ru:70000» — номер порта "
                                                         "неверен");
    QTest::newRow("subdomains of an IP address")
        << QStringLiteral(".10.1.2.3")
        << QStringLiteral("«.10.1.2.3» — у IP-адреса нет поддоменов");
    QTest::newRow("a blank-free wildcard")
        << QStringLiteral("*.example.ru") << QStringLiteral("«*.example.ru» — не имя сайта");
    QTest::newRow("a name with a password") << QStringLiteral("me@example.ru")
                                            << QStringLiteral("«me@example.ru» — не имя сайта: "
                                                              "нужно только имя, без «http://» "
                                                              "и пути");
}

void TestOfficeSites::refused()
{
    QFETCH(QString, allow);
    QFETCH(QString, error);
    QString said;
    QVERIFY(!SiteList::parse(allow, &said));
    QCOMPARE(said, error);
}

namespace {
SiteList officeList()
{
    QString error;
    return *SiteList::parse(QStringLiteral("office.ru"), &error);
}
} // namespace

void TestOfficeSites::ownNavigation_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("url");
    QTest::addColumn<Destination>("destination");
    const auto row = [](const char *name, bool listed, const char *url, Destination where) {
        QTest::newRow(name) << listed << QString::fromUtf8(url) << where;
    };
    row("no list: another site", false, "https://other.ru/", Destination::Pane);
    row("no list: a file", false, "file:///tmp/a.html", Destination::Pane);
    row("office site", true, "https://office.ru/bookings", Destination::Pane);
    row("another site", true, "https://other.ru/", Destination::DeskBrowser);
    row("a file", true, "file:///tmp/a.html", Destination::DeskBrowser);
    row("a data page", true, "data:text/html,<b>x</b>", Destination::DeskBrowser);
    row("the blank page", true, "about:blank", Destination::Pane);
    row("an office page's source", true, "view-source:https://office.ru/", Destination::Pane);
    row("another site's source", true, "view-source:https://other.ru/", Destination::DeskBrowser);
}

void TestOfficeSites::ownNavigation()
{
    QFETCH(bool, listed);
    QFETCH(QString, url);
    QFETCH(Destination, destination);
    const SiteList list = officeList();
    QCOMPARE(destinationOfOwnNavigation(listed ? &list : nullptr, QUrl(url)), destination);
}

void TestOfficeSites::pageNavigation_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("page");
    QTest::addColumn<Destination>("destination");
    const auto row = [](const char *name, bool listed, const char *url, const char *page,
                        Destination where) {
        QTest::newRow(name) << listed << QString::fromUtf8(url) << QString::fromUtf8(page) << where;
    };
    const char *office = "https://office.ru/";
    row("no list: another site", false, "https://other.ru/", office, Destination::Pane);
    row("no list: a data page", false, "data:text/html,x", "https://other.ru/", Destination::Pane);
    row("to an office page", true, "https://office.ru/next", office, Destination::Pane);
    row("from another site back to the office", true, "https://office.ru/", "https://other.ru/",
        Destination::Pane);
    row("to another site", true, "http://other.ru/", office, Destination::DeskBrowser);
    row("a data page the office made", true, "data:text/html,x", office, Destination::Pane);
    row("a data page another site made", true, "data:text/html,x", "https://other.ru/",
        Destination::Stopped);
    row("an office blob", true, "blob:https://office.ru/0b1d", office, Destination::Pane);
    row("another site's blob", true, "blob:https://other.ru/0b1d", office, Destination::Stopped);
    row("a local file", true, "file:///etc/passwd", office, Destination::Stopped);
    row("the engine's own address", true, "chrome://settings", office, Destination::Stopped);
    row("a script address", true, "javascript:alert(1)", office, Destination::Stopped);
    row("the blank page", true, "about:blank", office, Destination::Pane);
}

void TestOfficeSites::pageNavigation()
{
    QFETCH(bool, listed);
    QFETCH(QString, url);
    QFETCH(QString, page);
    QFETCH(Destination, destination);
    const SiteList list = officeList();
    QCOMPARE(destinationOfPageNavigation(listed ? &list : nullptr, QUrl(url), QUrl(page)),
             destination);
}

void TestOfficeSites::fileFoundInConfigFolders()
{
    QTemporaryDir first;
    QTemporaryDir second;
    {
        const ConfigDirs dirs(
            QStringLiteral("relative/dir::%1:%2").arg(first.path(), second.path()).toLocal8Bit());
        QCOMPARE(officeFilePath(), QString());
        QVERIFY(writeOffice(second.path(), "[Sites]\nAllow=a.ru\n"));
        QCOMPARE(officeFilePath(), second.path() + QStringLiteral("/zolanik/office.ini"));
        // The first folder that holds one wins, even a folder standing in the file's place.
        QVERIFY(QDir().mkpath(first.path() + QStringLiteral("/zolanik/office.ini")));
        QCOMPARE(officeFilePath(), first.path() + QStringLiteral("/zolanik/office.ini"));
    }
    {
        const ConfigDirs dirs("");
        // Unset or empty: the system's folder.
        QVERIFY(officeFilePath().isEmpty() ||
                officeFilePath() == QStringLiteral("/etc/xdg/zolanik/office.ini"));
    }
}

void TestOfficeSites::brokenFileIsSaidOnceAndRestrictsNothing()
{
    QTemporaryDir folder;
    const ConfigDirs dirs(folder.path().toLocal8Bit());
    const QString path = folder.path() + QStringLiteral("/zolanik/office.ini");
    QVERIFY(writeOffice(folder.path(), "[Sites]\nAllow=https://office.ru/\n"));
    const QString said = OfficeSites::reread();
    QVERIFY2(
        said.startsWith(
            QStringLiteral("В файле сайтов конторы %1 ошибка: «https://office.ru/»").arg(path)),
        qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("список сайтов не действует: все адреса открываются в "
                                          "окне программы")),
             qPrintable(said));
    QCOMPARE(OfficeSites::inForce(), nullptr);
    QVERIFY(OfficeSites::describe().startsWith(QStringLiteral("список не действует")));
    // Once: the next clicks say nothing of the same fault.
    QCOMPARE(OfficeSites::reread(), QString());
    QCOMPARE(OfficeSites::reread(), QString());
    QCOMPARE(OfficeSites::inForce(), nullptr);

    // Another fault is said in its turn.
    QVERIFY(writeOffice(folder.path(), "[Sites]\nDeny=office.ru\n"));
    QCOMPARE(OfficeSites::reread(),
             QStringLiteral("В файле сайтов конторы %1 нет ключа Allow в разделе [Sites]. Пока он "
                            "не исправлен, список сайтов не действует: все адреса открываются в "
                            "окне программы")
                 .arg(path));
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    QVERIFY(OfficeSites::reread().contains(QStringLiteral("на его месте папка")));
    QCOMPARE(OfficeSites::inForce(), nullptr);
}

void TestOfficeSites::changedFileCountsAtTheNextRead()
{
    QTemporaryDir folder;
    const ConfigDirs dirs(folder.path().toLocal8Bit());
    QCOMPARE(OfficeSites::reread(), QString());
    QCOMPARE(OfficeSites::inForce(), nullptr);
    QCOMPARE(OfficeSites::describe(),
             QStringLiteral("списка нет, все адреса открываются в окне программы"));

    QVERIFY(writeOffice(folder.path(), "[sites]\nallow = office.ru\n"));
    QCOMPARE(OfficeSites::reread(), QString());
    QVERIFY(OfficeSites::inForce());
    QVERIFY(OfficeSites::inForce()->contains(QUrl(QStringLiteral("https://office.ru/"))));
    QVERIFY(!OfficeSites::inForce()->contains(QUrl(QStringLiteral("https://crm.office.ru/"))));
    QCOMPARE(
        OfficeSites::describe(),
        QStringLiteral("действует список из %1/zolanik/office.ini: office.ru").arg(folder.path()));

    // Same size, same second: still read afresh.
    QVERIFY(writeOffice(folder.path(), "[sites]\nallow =.office.ru\n"));
    QCOMPARE(OfficeSites::reread(), QString());
    QVERIFY(OfficeSites::inForce()->contains(QUrl(QStringLiteral("https://crm.office.ru/"))));

    // Broken, then mended: said, then in force again, and the next fault said again.
    QVERIFY(writeOffice(folder.path(), "[Sites]\nAllow=office.ru:0\n"));
    QVERIFY(!OfficeSites::reread().isEmpty());
    QCOMPARE(OfficeSites::inForce(), nullptr);
    QVERIFY(writeOffice(folder.path(), "[Sites]\nAllow=office.ru\n"));
    QCOMPARE(OfficeSites::reread(), QString());
    QVERIFY(OfficeSites::inForce());
    QVERIFY(writeOffice(folder.path(), "[Sites]\nAllow=office.ru:0\n"));
    QVERIFY(!OfficeSites::reread().isEmpty());

    QVERIFY(QFile::remove(folder.path() + QStringLiteral("/zolanik/office.ini")));
    QCOMPARE(OfficeSites::reread(), QString());
    QCOMPARE(OfficeSites::inForce(), nullptr);
}

QTEST_GUILESS_MAIN(TestOfficeSites)
#include "tst_officesites.moc"

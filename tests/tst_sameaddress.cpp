/*
 * Checks which spellings of an address sameAddress takes for one and the same. The rows pair an
 * address as asked for with one as an engine reports it: differences that URL normalisation
 * removes must not count, while differences that can lead to another page must.
 */
#include "browser/sameaddress.h"

#include <QTest>
#include <QUrl>

// The pane guard knows the page it sent the pane to by comparing the address it asked for with the
// one the engine reports; a page not known again is loaded a second time.
class TestSameAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comparedAsTheEngineWritesThem_data();
    void comparedAsTheEngineWritesThem();
};

void TestSameAddress::comparedAsTheEngineWritesThem_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<bool>("same");

    QTest::newRow("no path, port") << "http://127.0.0.1:8080"
                                   << "http://127.0.0.1:8080/" << true;
    QTest::newRow("bare intranet name") << "http://printer"
                                        << "http://printer/" << true;
    // Port 80 is the default for http and 443 for https, so writing it out changes nothing. Port
    // 8080 is neither, and must tell two addresses apart.
    QTest::newRow("default port") << "http://a.example:80/x"
                                  << "http://a.example/x" << true;
    QTest::newRow("default https port") << "https://a.example:443/"
                                        << "https://a.example/" << true;
    QTest::newRow("other port differs") << "http://a.example:8080/"
                                        << "http://a.example/" << false;
    // Host names ignore case, but paths do not: a server may hold different pages at /X and /x.
    QTest::newRow("host case") << "http://A.Example/x"
                               << "http://a.example/x" << true;
    QTest::newRow("path case differs") << "http://a.example/X"
                                       << "http://a.example/x" << false;
    // The final dot marks a fully qualified host name and is not part of what distinguishes it.
    QTest::newRow("trailing dot") << "http://printer./"
                                  << "http://printer/" << true;
    // The same host in Cyrillic and in the Punycode form used by DNS.
    QTest::newRow("IDN") << "http://пример.рф/"
                         << "http://xn--e1afmkfd.xn--p1ai/" << true;
    // D0 B4 are the two UTF-8 bytes of the letter д.
    QTest::newRow("percent-encoding") << "http://a.example/%D0%B4"
                                      << "http://a.example/д" << true;
    QTest::newRow("query differs") << "http://a.example/?a=1"
                                   << "http://a.example/?a=2" << false;
    QTest::newRow("other host") << "http://a.example/"
                                << "http://b.example/" << false;
    QTest::newRow("scheme") << "http://a.example/"
                            << "https://a.example/" << false;
}

void TestSameAddress::comparedAsTheEngineWritesThem()
{
    QFETCH(QString, asked);
    QFETCH(QString, reported);
    QFETCH(bool, same);
    QCOMPARE(sameAddress(QUrl(asked), QUrl(reported)), same);
    // The comparison must not depend on which side comes first, so a rule applied to one argument
    // alone fails here.
    QCOMPARE(sameAddress(QUrl(reported), QUrl(asked)), same);
}

QTEST_GUILESS_MAIN(TestSameAddress)
#include "tst_sameaddress.moc"

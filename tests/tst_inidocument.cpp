/*
 * Feeds small settings files to IniDocument and compares what it reads and, byte for byte, what it
 * writes. The reading tables fix the rules, the editing tables show that a change leaves the rest
 * of the file alone, and the round trip joins the two: what setValue writes, value must return
 * unchanged. The UTF-8 check is measured separately against Qt's own decoder. Random input comes
 * from fixed seeds, so a failure can be repeated.
 */
#include "settings/inidocument.h"
#include "settings/utf8.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

class TestIniDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void utf8CheckedAsQtDecodes();
    void readsByTheRules_data();
    void readsByTheRules();
    void editsOnlyTheValue_data();
    void editsOnlyTheValue();
    void valueReadsBackUnchanged_data();
    void valueReadsBackUnchanged();
    void refusesLineBreaks();
    void oddBytesReadWithoutHarm();
};

// Found and value are separate columns because a key with nothing after its equals sign is present
// with an empty value, while a missing key gives no value at all.
void TestIniDocument::readsByTheRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("empty file") << QByteArray() << QByteArray("Today") << QByteArray("B1") << false
                                << QByteArray();
    QTest::newRow("missing section") << QByteArray("[Search]\nA=x\n") << QByteArray("Today")
                                     << QByteArray("B1") << false << QByteArray();
    QTest::newRow("missing key") << QByteArray("[Today]\nB2=x\n") << QByteArray("Today")
                                 << QByteArray("B1") << false << QByteArray();
    QTest::newRow("empty value") << QByteArray("[Today]\nB1=\n") << QByteArray("Today")
                                 << QByteArray("B1") << true << QByteArray("");
    QTest::newRow("plain") << QByteArray("[Today]\nB1=http://a/b?c=d\n") << QByteArray("Today")
                           << QByteArray("B1") << true << QByteArray("http://a/b?c=d");
    // Spaces and tabs are dropped around the section's name, the key and the value alike.
    QTest::newRow("blanks around")
        << QByteArray(" [ Today ] \n \t B1 \t = \t http://x \t \n") << QByteArray("Today")
        << QByteArray("B1") << true << QByteArray("http://x");
    QTest::newRow("letter case") << QByteArray("[tODAY]\nb1=x\n") << QByteArray("Today")
                                 << QByteArray("B1") << true << QByteArray("x");
    // One matching pair of quotes is taken off and the blanks inside it survive, which is how a
    // value can begin or end with a blank.
    QTest::newRow("double quotes") << QByteArray("[Today]\nB1=\"  x  \"\n") << QByteArray("Today")
                                   << QByteArray("B1") << true << QByteArray("  x  ");
    QTest::newRow("single quotes") << QByteArray("[Today]\nB1='x'\n") << QByteArray("Today")
                                   << QByteArray("B1") << true << QByteArray("x");
    QTest::newRow("unmatched quotes") << QByteArray("[Today]\nB1=\"x'\n") << QByteArray("Today")
                                      << QByteArray("B1") << true << QByteArray("\"x'");
    // A single character cannot be both the opening and the closing quote, so it stays.
    QTest::newRow("lone quote") << QByteArray("[Today]\nB1=\"\n") << QByteArray("Today")
                                << QByteArray("B1") << true << QByteArray("\"");
    // The line is split at its first equals sign; later ones belong to the value.
    QTest::newRow("equals in value") << QByteArray("[Today]\nB1=a=b\n") << QByteArray("Today")
                                     << QByteArray("B1") << true << QByteArray("a=b");
    QTest::newRow("CRLF") << QByteArray("[Search]\r\nA=s\r\n[Today]\r\nB1=x\r\n")
                          << QByteArray("Today") << QByteArray("B1") << true << QByteArray("x");
    QTest::newRow("CR only") << QByteArray("[Search]\rA=s\r[Today]\rB1=x\r") << QByteArray("Today")
                             << QByteArray("B1") << true << QByteArray("x");
    QTest::newRow("no final line break") << QByteArray("[Today]\nB1=x") << QByteArray("Today")
                                         << QByteArray("B1") << true << QByteArray("x");
    // A semicolon starts a comment only as the first character after the blanks; further on it is
    // part of the value, as the row for it shows.
    QTest::newRow("comment line") << QByteArray("[Today]\n ;B1=x\n") << QByteArray("Today")
                                  << QByteArray("B1") << false << QByteArray();
    QTest::newRow("semicolon inside value")
        << QByteArray("[Today]\nB1=a;b\n") << QByteArray("Today") << QByteArray("B1") << true
        << QByteArray("a;b");
    // A line without an equals sign is no key, so it does not count as the first B1.
    QTest::newRow("line without equals") << QByteArray("[Today]\nB1\nB1=x\n") << QByteArray("Today")
                                         << QByteArray("B1") << true << QByteArray("x");
    QTest::newRow("first key wins")
        << QByteArray("[Today]\nB1=first\nB1=second\n") << QByteArray("Today") << QByteArray("B1")
        << true << QByteArray("first");
    // The second [Today] is not consulted, even for a key the first one lacks.
    QTest::newRow("first section wins")
        << QByteArray("[Today]\nB2=x\n[Today]\nB1=second\n") << QByteArray("Today")
        << QByteArray("B1") << false << QByteArray();
    QTest::newRow("before any section")
        << QByteArray("B1=x\n[Today]\nB2=y\n") << QByteArray("Today") << QByteArray("B1") << false
        << QByteArray();
    QTest::newRow("key of another section")
        << QByteArray("[Today]\nB2=y\n[Search]\nB1=x\n") << QByteArray("Today") << QByteArray("B1")
        << false << QByteArray();
    // The mark's three bytes have to be passed over, or the first line would not begin with a
    // bracket.
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[Today]\nB1=x\n") << QByteArray("Today")
                               << QByteArray("B1") << true << QByteArray("x");
    QTest::newRow("Cyrillic value")
        << QByteArray("[Today]\nB1=http://пример.рф/путь\n") << QByteArray("Today")
        << QByteArray("B1") << true << QByteArray("http://пример.рф/путь");
    // The lengths are given because a QByteArray made from a bare literal stops at the NUL.
    QTest::newRow("NUL inside value") << QByteArray("[Today]\nB1=a\0b\n", 14) << QByteArray("Today")
                                      << QByteArray("B1") << true << QByteArray("a\0b", 3);
    QTest::newRow("header with trailing text")
        << QByteArray("[Today] ; bookmarks\nB1=x\n") << QByteArray("Today") << QByteArray("B1")
        << true << QByteArray("x");
}

void TestIniDocument::readsByTheRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);
    const auto read = IniDocument(file).value(section, key);
    // Checked before the value is used, since reading an empty optional would be undefined.
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, value);
}

// Whole files are compared, so a change to any other byte fails the row.
void TestIniDocument::editsOnlyTheValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // With no line break to copy, a new file gets plain LF.
    QTest::newRow("new file") << QByteArray() << QByteArray("B3") << QByteArray("x")
                              << QByteArray("[Today]\nB3=x\n");
    QTest::newRow("replace in place, CRLF kept")
        << QByteArray("; mine\r\n[Today]\r\nB1=a\r\nB3=old\r\nB5=e\r\n\r\n[Search]\r\nA=s\r\n")
        << QByteArray("B3") << QByteArray("new")
        << QByteArray("; mine\r\n[Today]\r\nB1=a\r\nB3=new\r\nB5=e\r\n\r\n[Search]\r\nA=s\r\n");
    // The blanks before the value stay where they are; those after it go with the old value.
    QTest::newRow("blanks around the old value kept")
        << QByteArray("[Today]\nB3 =  old  \n") << QByteArray("B3") << QByteArray("new")
        << QByteArray("[Today]\nB3 =  new\n");
    // The file keeps its own spelling of section and key; only the value is replaced.
    QTest::newRow("key in other case") << QByteArray("[today]\nb3=old\n") << QByteArray("B3")
                                       << QByteArray("new") << QByteArray("[today]\nb3=new\n");
    QTest::newRow("only the first duplicate")
        << QByteArray("[Today]\nB3=one\nB3=two\n") << QByteArray("B3") << QByteArray("new")
        << QByteArray("[Today]\nB3=new\nB3=two\n");
    // The new line goes after the section's last line with content, so the empty line still parts
    // it from the next section.
    QTest::newRow("new key after the section's last line")
        << QByteArray("[Today]\nB1=a\n\n[Search]\nA=s\n") << QByteArray("B3") << QByteArray("x")
        << QByteArray("[Today]\nB1=a\nB3=x\n\n[Search]\nA=s\n");
    // A break is put before the new key but none after it: the file still ends without one. A
    // whole new section, as in the next row, does end with a break.
    QTest::newRow("new key at end without line break")
        << QByteArray("[Today]\nB1=a") << QByteArray("B3") << QByteArray("x")
        << QByteArray("[Today]\nB1=a\nB3=x");
    QTest::newRow("new section after file without line break")
        << QByteArray("[Search]\nA=s") << QByteArray("B3") << QByteArray("x")
        << QByteArray("[Search]\nA=s\n[Today]\nB3=x\n");
    // The break style is taken from the file, so the added lines end in CR too.
    QTest::newRow("CR-only file keeps CR")
        << QByteArray("[Search]\rA=s\r") << QByteArray("B3") << QByteArray("x")
        << QByteArray("[Search]\rA=s\r[Today]\rB3=x\r");
    QTest::newRow("comment in section stays before new key")
        << QByteArray("[Today]\nB1=a\n; note\n") << QByteArray("B2") << QByteArray("b")
        << QByteArray("[Today]\nB1=a\n; note\nB2=b\n");
    // Bare outer blanks would be dropped on reading, so the quotes are needed to keep them.
    QTest::newRow("value with outer blanks is quoted")
        << QByteArray("[Today]\nB3=old\n") << QByteArray("B3") << QByteArray(" x ")
        << QByteArray("[Today]\nB3=\" x \"\n");
    QTest::newRow("BOM kept") << QByteArray("\xEF\xBB\xBF[Today]\nB3=old\n") << QByteArray("B3")
                              << QByteArray("new") << QByteArray("\xEF\xBB\xBF[Today]\nB3=new\n");
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << QByteArray("B3") << QByteArray("x")
                                << QByteArray("\xEF\xBB\xBF[Today]\nB3=x\n");
}

void TestIniDocument::editsOnlyTheValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    IniDocument document(before);
    document.setValue("Today", key, value);
    QCOMPARE(document.bytes(), after);
}

// Values that careless writing would lose or change. One already in quotes needs a further pair,
// since reading takes one off: "" written bare would come back empty.
void TestIniDocument::valueReadsBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("value");
    const QList<QByteArray> values = {
        "",
        " ",
        "  leading",
        "trailing\t",
        "\"quoted\"",
        "'quoted'",
        "\"",
        "'",
        "\"\"",
        "a\"b",
        "\"a'",
        "; not a comment",
        "[not a section]",
        "=",
        "%20;'\"--",
        "http://пример.рф/?q=1",
        QByteArray(100000, 'x'),
        QByteArray("a\0b", 3),
        "\x01\x1f",
    };
    // Encoded and cut to 24 bytes, so that NULs, control characters and the 100000-byte value make
    // usable row names.
    for (const QByteArray &value : values)
        QTest::newRow(value.left(24).toPercentEncoding().constData()) << value;
}

void TestIniDocument::valueReadsBackUnchanged()
{
    QFETCH(QByteArray, value);
    // The empty start makes setValue create section and key; the other makes it replace a value,
    // with a neighbour that must survive.
    for (const QByteArray &start : {QByteArray(), QByteArray("[Today]\r\nB2=keep\r\nB3=old\r\n")}) {
        IniDocument document(start);
        document.setValue("Today", "B3", value);
        // The fallback text is none of the tested values, so a lost key cannot pass for a match.
        QCOMPARE(document.value("Today", "B3").value_or("<missing>"), value);
        if (!start.isEmpty())
            QCOMPARE(document.value("Today", "B2").value_or("<missing>"), QByteArray("keep"));
    }
}

// CR and LF each end a line when read, so a value holding either would come back cut short. A tab
// does no such harm.
void TestIniDocument::refusesLineBreaks()
{
    QVERIFY(!IniDocument::canHold("a\nb"));
    QVERIFY(!IniDocument::canHold("a\rb"));
    QVERIFY(IniDocument::canHold("a\tb"));
}

void TestIniDocument::oddBytesReadWithoutHarm()
{
    QByteArray noise;
    quint32 seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the noise is the same on each run
        // and platform.
        seed = seed * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        noise.append(char(seed >> 24));
    }
    // A value of 1048576 bytes on one line; B2 behind it shows that reading goes on past it.
    const QByteArray longLine = "[Today]\nB1=" + QByteArray(1 << 20, 'y') + "\nB2=z\n";
    QCOMPARE(IniDocument(longLine).value("Today", "B2").value_or(""), QByteArray("z"));
    QCOMPARE(IniDocument(longLine).value("Today", "B1").value_or("").size(), 1 << 20);

    // The line break closes whatever line the noise left open, so that the header starts a line of
    // its own.
    IniDocument random(noise + "\n[Today]\nB5=found\n");
    QCOMPARE(random.value("Today", "B5").value_or("<missing>"), QByteArray("found"));
    random.setValue("Today", "B5", "changed");
    // The edit must leave the noise before the section untouched, byte for byte.
    QVERIFY(random.bytes().startsWith(noise));
    QCOMPARE(random.value("Today", "B5").value_or("<missing>"), QByteArray("changed"));
}

// The check that decides whether a value is UTF-8 or Windows-1251 must agree with Qt's decoder:
// the edges of each sequence length, then random bytes weighted towards the high ones.
void TestIniDocument::utf8CheckedAsQtDecodes()
{
    const auto decodes = [](const QByteArray &bytes) {
        // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold
        // it back for further input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works only when its result is turned into a string, so this otherwise unused
        // variable must stay: without it hasError() would be asked before anything was decoded.
        const QString text = decoder(bytes);
        return !decoder.hasError();
    };
    // Well-formed sequences come first, then broken ones, among them some that stop halfway. The
    // last literal is split in two because a hex escape swallows following hex digits, and the b
    // would be read as part of \xBF.
    QList<QByteArray> cases = {
        "",
        "plain",
        "\xD0\xBF\xD1\x80",
        "\xC2\x80",
        "\xDF\xBF",
        "\xE0\xA0\x80",
        "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xC0\x80",
        "\xC1\xBF",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xED\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\xFF",
        "\x80",
        "\xD0",
        "\xE0\xA0",
        "\xEF\xF0\xE8\xEC\xE5\xF0",
        "a\xD0\xBF"
        "b\xD1",
    };
    QRandomGenerator random(1251);
    for (int n = 0; n < 20000; ++n) {
        // The upper bound is excluded, so lengths run from 1 to 8. The bytes are uninitialized
        // until the loop below fills them.
        QByteArray bytes(random.bounded(1, 9), Qt::Uninitialized);
        // Half the picks are high bytes and the other half any byte, so about three in four are
        // high; evenly drawn bytes would form multi-byte sequences less often.
        for (char &byte : bytes)
            byte = char(random.bounded(2) ? 0x80 + random.bounded(0x80) : random.bounded(0x100));
        cases.append(bytes);
    }
    for (const QByteArray &bytes : std::as_const(cases)) {
        QVERIFY2(isValidUtf8(bytes) == decodes(bytes), bytes.toHex(' ').constData());
        // Read as it streams past, cut anywhere: the same answer, and as many units as Qt decodes.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            // A scan carries its state from one feed to the next, so each cut needs a new one.
            // With D0 BF cut at 1, the first piece ends inside a character that the second must
            // complete.
            Utf8Scan scan;
            scan.feed(bytes.constData(), cut);
            scan.feed(bytes.constData() + cut, bytes.size() - cut);
            const QByteArray where = bytes.toHex(' ') + " cut at " + QByteArray::number(cut);
            QVERIFY2(scan.valid() == decodes(bytes), where.constData());
            // The length is compared only for valid input. It counts UTF-16 units, not characters:
            // F0 90 80 80 is one character but two units.
            if (scan.valid())
                QVERIFY2(scan.utf16Length() == QString::fromUtf8(bytes).size(), where.constData());
        }
    }
}

// Nothing here needs a window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"

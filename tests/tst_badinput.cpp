// Odd addresses through every way in: the bookmark editor, a hand-edited ai.ini and the address
// box. Each is stored and read back exactly, or refused with a clear message.
#include "addressbox/dropdowncombobox.h"
#include "localstore/addressstore.h"
#include "settings/inidocument.h"
#include "settings/inifile.h"
#include "tests/guisupport/dialogdriver.h"
#include "tests/guisupport/formfixture.h"
#include "ui/bookmarks.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Builds its own store components instead of asking the form, so the result is what was stored,
// not what the address box happens to show.
QStringList storedRows()
{
    AddressStoreComponents store;
    return ListAddresses(store.ADOQ, store.ADOQAddress);
}

} // namespace

// One table feeds three tests: Qt Test fills a test's data from the slot of the same name plus
// _data, and the three forwarding slots pass on to addresses_data. A row added there has to
// survive the editor, the file and the address box alike.
class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addresses_data();
    void throughTheEditor();
    void throughTheEditor_data() { addresses_data(); }
    void throughAHandEditedFile();
    void throughAHandEditedFile_data() { addresses_data(); }
    void throughTheAddressBox();
    void throughTheAddressBox_data() { addresses_data(); }
    void lineBreakInTheEditorIsRefused();
    void longBookmarkSurvivesOkWithoutEdit_data();
    void longBookmarkSurvivesOkWithoutEdit();
};

void TestBadInput::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("quotes") << QStringLiteral("http://x/?a='1'&b=\"2\"");
    QTest::newRow("wrapped in quotes") << QStringLiteral("\"http://x/\"");
    QTest::newRow("SQL") << QStringLiteral("x'); DELETE FROM a; --");
    QTest::newRow("percent and semicolon") << QStringLiteral("http://x/%41%;;");
    QTest::newRow("Cyrillic") << QStringLiteral("http://пример.рф/Страница?q=ё");
    QTest::newRow("10,000 characters")
        << QStringLiteral("http://x/") + QString(10000, QLatin1Char('q'));
    // Past the 32,767 characters a line edit holds by default.
    QTest::newRow("40,000 characters")
        << QStringLiteral("http://x/") + QString(40000, QLatin1Char('w'));
    // Two literals, because a hex escape takes in the hex digits that follow it: written as one,
    // \x1fend would read \x1fe as a single character.
    QTest::newRow("control characters")
        << QStringLiteral("http://x/\x01\x02\x1f") + QStringLiteral("end");
    QTest::newRow("section-like") << QStringLiteral("[Search]");
    QTest::newRow("script-like") << QStringLiteral("');document.title='x';//");
}

void TestBadInput::throughTheEditor()
{
    QFETCH(QString, address);
    FormFixture fixture("[Today]\nB1=old\nB2=two\n");
    QVERIFY(fixture.showMainWindow());
    // The steps are handed over before the click on B1, which returns only once the editor has
    // closed.
    whenEditorShown([&] {
        Form2->Edit1->setText(address);
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages, QStringList());
    QCOMPARE(QString::fromUtf8(MainIni->readString("Today", "B1", "")), address);
    QCOMPARE(MainIni->readString("Today", "B2", ""), QByteArray("two"));
    QCOMPARE(Form1->Button1->toolTip(), addressForDisplay(address));
    fixture.takePaneLog();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    // A single arg call leaves the inserted text alone, so the %41 in one of the rows is not taken
    // for a place marker.
    QCOMPARE(fixture.takePaneLog().last(), QStringLiteral("Browser11.navigate(%1,2)").arg(address));
}

void TestBadInput::throughAHandEditedFile()
{
    QFETCH(QString, address);
    // Written by hand the way the editor would write it: wrapped in quotes where the reading rules
    // would otherwise change it.
    IniDocument document;
    document.setValue("Today", "B4", address.toUtf8());
    FormFixture fixture(document.bytes());
    QVERIFY(fixture.showMainWindow());
    // Url4 must hold the whole address, while the hint is compared with the display form, which is
    // shorter for a very long one.
    QCOMPARE(Url4, address);
    QCOMPARE(Form1->Button4->toolTip(), addressForDisplay(address));
}

void TestBadInput::throughTheAddressBox()
{
    QFETCH(QString, address);
    FormFixture fixture("[Today]\n");
    QVERIFY(fixture.showMainWindow());
    Form1->ComboBox1->setEditText(address);
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages, QStringList());
    QCOMPARE(storedRows(), QStringList{address});
    QCOMPARE(fixture.takePaneLog().last(), QStringLiteral("Browser66.navigate(%1,2)").arg(address));
    // Going to the same address again must leave the one row, not add a second.
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(storedRows(), QStringList{address});
}

void TestBadInput::lineBreakInTheEditorIsRefused()
{
    FormFixture fixture("[Today]\nB1=old\n");
    QVERIFY(fixture.showMainWindow());
    bool stillOpen = false;
    whenEditorShown([&] {
        // Written as it stands, this text would end the B1 line early and add a [Search] section
        // with its own A.
        Form2->Edit1->setText(QStringLiteral("http://x/\n[Search]\nA=evil"));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        // Read before close(), after which the form is hidden whatever OK did.
        stillOpen = Form2->isVisible();
        Form2->close();
    });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QVERIFY(stillOpen);
    QCOMPARE(fixture.boxes.messages.size(), 1);
    QCOMPARE(fixture.folder.read(QStringLiteral("ai.ini")), QByteArray("[Today]\nB1=old\n"));
}

void TestBadInput::longBookmarkSurvivesOkWithoutEdit_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("longer than a line edit's default") << 40'000;
    // Read only in part: the field holds its beginning.
    QTest::newRow("megabytes") << 3'000'000;
}

// OK on an untouched field must leave the file byte for byte the same, even in the megabytes row,
// where writing the field back would cut the address short.
void TestBadInput::longBookmarkSurvivesOkWithoutEdit()
{
    QFETCH(int, length);
    const QByteArray address = "http://x/" + QByteArray(length, 'w');
    const QByteArray settings = "[Today]\nB1=" + address + "\n";
    FormFixture fixture(settings);
    QVERIFY(fixture.showMainWindow());
    whenEditorShown([&] { QTest::mouseClick(Form2->Button1, Qt::LeftButton); });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages, QStringList());
    QVERIFY(fixture.folder.read(QStringLiteral("ai.ini")) == settings);

    // Changed by the user, the field is written as it stands.
    whenEditorShown([&] {
        // End drops any selection and puts the cursor after the last character, so the z is
        // appended and replaces nothing.
        QTest::keyClick(Form2->Edit1, Qt::Key_End);
        QTest::keyClicks(Form2->Edit1, QStringLiteral("z"));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->B1, Qt::LeftButton);
    QCOMPARE(fixture.boxes.messages, QStringList());
    const QString written = QString::fromUtf8(MainIni->readString("Today", "B1", ""));
    QVERIFY(written.endsWith(QLatin1String("wwz")));
    // The last + 1 is the typed z. An address that fits whole gives 9 + 40,000 + 1 = 40,010; a
    // longer one leaves longestText + 1 characters in the field, plus the z. The text is ASCII, so
    // bytes and characters count the same.
    QCOMPARE(written.size(), qMin(address.size(), IniFile::longestText + 1) + 1);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"

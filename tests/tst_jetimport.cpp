// A db1.mdb made on Windows, a genuine Jet (Access) database: the program names it and says how to
// bring its addresses over, and zolanik-createdb --import-jet brings them over, as mdbtools reads
// them.
#include "localstore/addressstore.h"
#include "localstore/jetfile.h"
#include "tests/guisupport/formfixture.h"
#include "tools/addressschema.h"
#include "tools/jetimport.h"
#include "ui/unit1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The macro and the file name are joined at compile time as adjacent literals, so ZOLANIK_FIXTURES
// has to expand to a string literal.
const QString fixture = QStringLiteral(ZOLANIK_FIXTURES "/nwind.mdb");

// The column as mdbtools' own mdb-export prints it, in the file's order.
QStringList exported(const QString &jet, const QString &table, const QString &column)
{
    QProcess process;
    // Columns are parted by 0x1e and rows by 0x1d, with quoting off, so a comma, quote or line
    // break inside an address can't be taken for a boundary.
    process.start(QStringLiteral("mdb-export"),
                  {QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("\x1e"),
                   QStringLiteral("-R"), QStringLiteral("\x1d"), jet, table});
    // A failed or overlong run yields one marker row, which makes the caller's comparison fail,
    // where an empty list could pass for an empty table.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("<mdb-export failed>")};
    QStringList rows = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(0x1d));
    // The output ends with a row separator, so splitting leaves an empty last piece: "h", "a", ""
    // for a header and one row.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    // The first row holds the column names. Taking it off gives the column's position and leaves
    // only data rows. An unknown name gives -1, and value(-1) then reads as an empty string in
    // each row.
    const qsizetype at = rows.takeFirst().split(QChar(0x1e)).indexOf(column);
    QStringList values;
    for (const QString &row : rows)
        values.append(row.split(QChar(0x1e)).value(at));
    return values;
}

QStringList sqliteRows(const QString &path)
{
    QStringList rows;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.open();
        // The rowid order lets the result be compared with the export position by position, not
        // just as a set.
        QSqlQuery query(QStringLiteral("SELECT Address FROM a ORDER BY rowid"), db);
        while (query.next())
            rows.append(query.value(0).toString());
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, hence the
    // inner block that ends both first.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

} // namespace

class TestJetImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void importsWhatMdbtoolsReads();
    void refusals_data();
    void refusals();
    void programNamesTheJetFileAndGoesOn();

private:
    // One directory serves the whole run, so files outlive the test that made them, and each test
    // clears its own target before use.
    QTemporaryDir m_dir;
    QString m_jet;
};

// Qt Test calls this before each test and each data row, so each starts from a fresh copy of the
// fixture.
void TestJetImport::init()
{
    if (!QFile::exists(fixture))
        QSKIP(qPrintable(QStringLiteral("the Jet fixture %1 is not here").arg(fixture)));
    m_jet = m_dir.filePath(QStringLiteral("old.mdb"));
    // QFile::copy won't overwrite, so the copy left by the previous test has to go first.
    QFile::remove(m_jet);
    QVERIFY(QFile::copy(fixture, m_jet));
    // The copy takes on the source's permissions, and a read-only fixture would otherwise give a
    // read-only copy.
    QFile::setPermissions(m_jet, QFile::ReadOwner | QFile::WriteOwner);
}

void TestJetImport::importsWhatMdbtoolsReads()
{
    const QString target = m_dir.filePath(QStringLiteral("new.mdb"));
    QFile::remove(target);
    const JetImport result =
        importJetAddresses(m_jet, target, QStringLiteral("Customers"), QStringLiteral("Address"));
    QCOMPARE(result.problem, QString());
    const QStringList expected =
        exported(m_jet, QStringLiteral("Customers"), QStringLiteral("Address"));
    QCOMPARE(result.rows, expected.size());
    // The fixed count guards against both readers agreeing on too little, such as two empty lists.
    QCOMPARE(result.rows, 91);
    QCOMPARE(sqliteRows(target), expected);
    // Accented letters come through as such.
    QVERIFY(expected.join(QString()).contains(QRegularExpression(QStringLiteral("[À-ÿ]"))));
}

void TestJetImport::refusals_data()
{
    QTest::addColumn<QString>("source"); // the file imported from
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("targetExists");
    // A real SQLite database, so that its row is refused for the format and not because the file
    // is absent.
    const QString sqlite = m_dir.filePath(QStringLiteral("sqlite.mdb"));
    QFile::remove(sqlite);
    QVERIFY(createAddressDatabase(sqlite).isEmpty());
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("absent.mdb")) << "Customers"
                                  << "Address" << false;
    QTest::newRow("not a Jet file") << sqlite << "a"
                                    << "Address" << false;
    QTest::newRow("no such table") << m_jet << "Nothing"
                                   << "Address" << false;
    QTest::newRow("no such column") << m_jet << "Customers"
                                    << "Nothing" << false;
    QTest::newRow("output exists") << m_jet << "Customers"
                                   << "Address" << true;
}

// Each refusal says why, and leaves no new file (and an existing one as it was).
void TestJetImport::refusals()
{
    QFETCH(QString, source);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, targetExists);
    const QString target = m_dir.filePath(QStringLiteral("target.mdb"));
    QFile::remove(target);
    if (targetExists) {
        // The block closes and flushes this file before the import looks at the target.
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    const JetImport result = importJetAddresses(source, target, table, column);
    QVERIFY(!result.problem.isEmpty());
    QCOMPARE(result.rows, 0);
    if (targetExists) {
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
    } else {
        QVERIFY(!QFile::exists(target));
    }
}

// Started with the Jet file as db1.mdb: the Jet message, not SQLite's, and the program goes on.
void TestJetImport::programNamesTheJetFileAndGoesOn()
{
    QFile jet(m_jet);
    QVERIFY(jet.open(QIODevice::ReadOnly));
    const QByteArray jetBytes = jet.readAll();
    FormFixture form("[Today]\nB1=http://one.example/\n", std::nullopt, {}, jetBytes);
    QCOMPARE(form.boxes.messages, (QStringList{jetDatabaseMessage(), jetDatabaseMessage()}));
    QVERIFY(jetDatabaseMessage().contains(QStringLiteral("--import-jet")));
    QVERIFY(form.showMainWindow());
    // Messages and pane calls from start-up are dropped, so the checks below see only what the
    // clicks cause.
    form.boxes.messages.clear();
    form.takePaneLog();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(form.takePaneLog().last(),
             QStringLiteral("Browser11.navigate(http://one.example/,2)"));
    QTest::mouseClick(Form1->BGo, Qt::LeftButton);
    QCOMPARE(form.boxes.messages, QStringList{jetDatabaseMessage()});
    // Neither start-up nor the clicks may alter the user's Jet file, so it is compared byte for
    // byte.
    QCOMPARE(form.folder.read(QStringLiteral("db1.mdb")), jetBytes);
}

QTEST_MAIN(TestJetImport)
#include "tst_jetimport.moc"

// The address box over a long history, one measurement per process so that each starts from the
// same memory, beside the naive way. bench/addressbox.py runs the modes interleaved.
//
//   bench_addressbox fill ROWS [long]      db1.mdb in the working folder with ROWS addresses (long:
//                                          about 500 bytes each, as pasted queries leave them)
//   bench_addressbox dropdown zolanik|naive
//       one drop-down: "dropdown,<ms>,<MiB added>"
//   bench_addressbox typing zolanik|naive
//       typing right after the window is shown, then again once the suggestions are ready:
//       "burst,<phase>,<longest event-loop gap ms>", "key,<text>,<ms>", "index,<ms>,<bytes>,..."
//   bench_addressbox find                  "find,<µs a look-up>"
//   bench_addressbox first TEXT            TEXT typed as soon as the window shows:
//       "first,<ms from shown to the first suggestion>", then once every row is indexed
//       "indexed,<ms>,<index bytes>,<the addresses' own bytes>,<resident MiB of the process>"
#include "addressbox/dropdowncombobox.h"
#include "addressbox/suggestionlist.h"
#include "addresshistory/addresshistory.h"
#include "app/sharedstate.h"
#include "bench/benchsupport.h"
#include "bench/benchwindow.h"
#include "history/addresssuggester.h"
#include "localstore/addressstore.h"
#include "platform/application.h"
#include "tools/addressschema.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

QTextStream out(stdout);

// An address of about 500 bytes: a search pasted with its tracking parameters and a session
// token, letters of both cases, each address of its own.
QString longAddressNumber(int i)
{
    static const char *const words[] = {"weather",  "Moscow", "train", "tickets", "price",
                                        "Summer",   "review", "hotel", "Map",     "news",
                                        "football", "recipe", "Bank",  "rates",   "opening"};
    quint64 seed = quint64(i) * 6364136223846793005ULL + 1442695040888963407ULL;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(seed >> 33);
    };
    QString address = QStringLiteral("https://site%1.example.org/Search?q=").arg(i % 9973);
    for (int w = 0; w < 12; ++w)
        address += QLatin1String(words[next() % 15]) + QLatin1Char('+');
    address += QStringLiteral("%1&utm_source=Newsletter&utm_campaign=Winter%2&sessionToken=")
                   .arg(i)
                   .arg(next() % 100);
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    while (address.size() < 500)
        address += QLatin1Char(alphabet[next() % 64]);
    return address;
}

void fill(int rows, bool long_)
{
    QFile::remove(QStringLiteral("db1.mdb"));
    if (!createAddressDatabase(QStringLiteral("db1.mdb")).isEmpty())
        qFatal("cannot create the database");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(QStringLiteral("db1.mdb"));
    db.open();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
    for (int i = 0; i < rows; ++i) {
        insert.addBindValue(long_ ? longAddressNumber(i) : addressNumber(i));
        insert.exec();
    }
    db.commit();
}

// The address box as it was before: every row read at the first key into a completer that
// filters a string list by any part of the text.
class NaiveBox : public QComboBox
{
public:
    NaiveBox()
    {
        setEditable(true);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        m_completer->setFilterMode(Qt::MatchContains);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setModelSorting(QCompleter::UnsortedModel);
        lineEdit()->setCompleter(m_completer);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (m_filled)
                return;
            m_filled = true;
            QStringList rows = readAll();
            std::reverse(rows.begin(), rows.end());
            rows.removeDuplicates();
            m_items->setStringList(rows);
        });
    }
    static QStringList readAll()
    {
        QStringList rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("naive"));
            db.setDatabaseName(QStringLiteral("db1.mdb"));
            db.open();
            QSqlQuery query(QStringLiteral("SELECT * FROM a"), db);
            while (query.next())
                rows.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("naive"));
        return rows;
    }

private:
    QStringListModel *m_items = new QStringListModel(this);
    QCompleter *m_completer = new QCompleter(m_items, this);
    bool m_filled = false;
};

void dropDown(const QString &variant)
{
    if (variant == QLatin1String("naive")) {
        QComboBox box;
        box.setEditable(true);
        box.resize(273, 21);
        box.show();
        const double before = residentMiB();
        const double ms = millisecondsOf([&] {
            box.addItems(NaiveBox::readAll());
            box.showPopup();
        });
        out << "dropdown," << ms << ',' << residentMiB() - before << '\n';
        return;
    }
    auto application = mainWindowWithoutPages();
    Form1->show();
    require(QTest::qWaitForWindowExposed(Form1), "the window shown");
    // Long after start, as a drop-down usually is: the suggestions' index is built by then.
    require(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 600000),
            "the suggestions' index");
    const double before = residentMiB();
    const double ms = millisecondsOf([] { Form1->ComboBox1->showPopup(); });
    out << "dropdown," << ms << ',' << residentMiB() - before << '\n';
    // Every row the list shows is there, in the table's order.
    const int rows = Form1->ComboBox1->count();
    if (Form1->ComboBox1->itemText(rows - 1) != addressNumber(rows - 1) ||
        Form1->ComboBox1->itemText(rows / 2) != addressNumber(rows / 2))
        qFatal("the list does not show the table's rows in order");
    Form1->ComboBox1->hidePopup();
}

// Keys typed at a brisk 25 a second while a heartbeat on the event loop notes the longest wait
// between two of its beats; returns that wait in milliseconds.
double burst(QWidget *target, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    heartbeat.start(1);
    QEventLoop loop;
    qsizetype typed = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (typed == text.size()) {
            loop.quit();
            return;
        }
        QTest::keyClick(target, text[typed++].toLatin1());
    });
    keys.start(40);
    loop.exec();
    return longest / 1e6;
}

const QStringList typedTexts = {
    QStringLiteral("site42"),      // hosts begin with it
    QStringLiteral("page-12"),     // words do
    QStringLiteral("ample.org/p"), // inside a word
    QStringLiteral("html?x"),      // nothing holds it: every address looked at
    QStringLiteral("aple"),        // the same, with common letters only
};

void typing(const QString &variant)
{
    std::unique_ptr<Application> application;
    std::unique_ptr<NaiveBox> naive;
    QWidget *target = nullptr;
    QElapsedTimer sinceShown;
    double before = 0;
    if (variant == QLatin1String("naive")) {
        naive = std::make_unique<NaiveBox>();
        before = residentMiB();
        naive->show();
        require(QTest::qWaitForWindowExposed(naive.get()), "the window shown");
        naive->activateWindow();
        require(QTest::qWaitForWindowActive(naive.get()), "the window active");
        naive->setFocus();
        target = naive.get();
        sinceShown.start();
    } else {
        application = mainWindowWithoutPages();
        before = residentMiB();
        Form1->show();
        sinceShown.start();
        require(QTest::qWaitForWindowExposed(Form1), "the window shown");
        Form1->activateWindow();
        require(QTest::qWaitForWindowActive(Form1), "the window active");
        Form1->ComboBox1->setFocus();
        target = Form1->ComboBox1;
    }
    auto clear = [&] {
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
    };
    out << "burst,at-start," << burst(target, typedTexts.first()) << '\n';
    if (!naive) {
        const bool offered = Form1->ComboBox1->suggestionList() &&
                             !Form1->ComboBox1->suggestionList()->offered().isEmpty();
        out << "offered-at-start," << offered << '\n';
        require(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 600000),
                "the suggestions' index");
        out << "index," << sinceShown.elapsed() << ','
            << Form1->History->suggestions().memoryBytes() << ',' << residentMiB() - before << ','
            << Form1->History->suggestions().indexedAddresses() << '\n';
    }
    clear();
    out << "burst,later," << burst(target, typedTexts.first()) << '\n';
    // The naive way can take seconds a key on a long history: typing stops after a minute, and the
    // report says how many keys were timed.
    double spent = 0;
    for (const QString &text : typedTexts) {
        clear();
        for (qsizetype i = 0; i < text.size() && spent < 60000; ++i) {
            // Until the suggestions are ready and drawn: a completer filters lazily, when its popup
            // asks for rows.
            const double ms = millisecondsOf([&] {
                QTest::keyClick(target, text[i].toLatin1());
                QCoreApplication::processEvents();
            });
            spent += ms;
            out << "key," << text.left(i + 1) << ',' << ms << '\n';
        }
    }
    if (naive)
        out << "index,0,0," << residentMiB() - before << ",0\n";
}

void find()
{
    auto application = mainWindowWithoutPages();
    // The look-up "GO!" makes, on a connection of its own to the window's db1.mdb.
    AddressStoreComponents store(AdoConnection::windowBusyTimeoutMs);
    const int lookups = 2000;
    int found = 0;
    const double ms = millisecondsOf([&] {
        for (int i = 0; i < lookups; ++i)
            found += FindAddress(store.ADOQ1, addressNumber(i * 7));
    });
    out << "find," << ms * 1000 / lookups << ',' << found << '\n';
}

qint64 addressBytes()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sum"));
    db.setDatabaseName(QStringLiteral("db1.mdb"));
    db.open();
    QSqlQuery query(QStringLiteral("SELECT sum(length(CAST(Address AS BLOB))) FROM a"), db);
    return query.next() ? query.value(0).toLongLong() : 0;
}

void firstSuggestion(const QString &text)
{
    auto application = mainWindowWithoutPages();
    Form1->show();
    QElapsedTimer sinceShown;
    sinceShown.start();
    require(QTest::qWaitForWindowExposed(Form1), "the window shown");
    Form1->activateWindow();
    require(QTest::qWaitForWindowActive(Form1), "the window active");
    Form1->ComboBox1->setFocus();
    QTest::keyClicks(Form1->ComboBox1, text);
    require(QTest::qWaitFor(
                [] {
                    return Form1->ComboBox1->suggestionList() &&
                           !Form1->ComboBox1->suggestionList()->offered().isEmpty();
                },
                600000),
            "a suggestion");
    out << "first," << sinceShown.elapsed() << '\n';
    require(QTest::qWaitFor([] { return Form1->History->suggestions().ready(); }, 600000),
            "the suggestions' index");
    out << "indexed," << sinceShown.elapsed() << ',' << Form1->History->suggestions().memoryBytes()
        << ',' << addressBytes() << ',' << residentMiB() << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const SharedStateScope shared;
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("fill"))
        fill(args.value(1).toInt(), args.value(2) == QLatin1String("long"));
    else if (mode == QLatin1String("dropdown"))
        dropDown(args.value(1));
    else if (mode == QLatin1String("typing"))
        typing(args.value(1));
    else if (mode == QLatin1String("find"))
        find();
    else if (mode == QLatin1String("first"))
        firstSuggestion(args.value(1));
    else
        qFatal("usage: bench_addressbox fill ROWS [long] | dropdown VARIANT | typing VARIANT | "
               "find | first TEXT");
    out.flush();
    return 0;
}

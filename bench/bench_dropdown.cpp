// The address box's drop-down over 10,000, 100,000 and 1,000,000 remembered addresses, beside the
// naive way of filling a combo box from a query, and a look-up on 1,000,000 rows.
// Usage: bench_dropdown [-platform offscreen] [--sizes 10000,100000,1000000] [--runs 3]
#include "app/sharedstate.h"
#include "bench/benchsupport.h"
#include "browser/browserpane.h"
#include "browser/panefactory.h"
#include "history/addressstore.h"
#include "platform/application.h"
#include "platform/dropdowncombobox.h"
#include "tools/addressschema.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

class NullPane : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;
    void Navigate(const QString &, const QVariant &) override {}
};

void fill(const QString &path, int rows)
{
    QFile::remove(path);
    if (!createAddressDatabase(path).isEmpty())
        qFatal("cannot create the database");
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO a (Address) VALUES (?)"));
        for (int i = 0; i < rows; ++i) {
            insert.addBindValue(
                QStringLiteral("http://site%1.example.org/path/page-%2.html").arg(i % 9973).arg(i));
            insert.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// What one would write without thinking: every row into a QStringList, addItems, showPopup.
double naiveDropDown()
{
    QComboBox box;
    box.setEditable(true);
    box.resize(273, 21);
    box.show();
    return millisecondsOf([&] {
        QStringList items;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("naive"));
            db.setDatabaseName(QStringLiteral("db1.mdb"));
            db.open();
            QSqlQuery query(QStringLiteral("SELECT * FROM a"), db);
            while (query.next())
                items.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("naive"));
        box.clear();
        box.addItems(items);
        box.showPopup();
        box.hidePopup();
    });
}

struct DropDownTime
{
    double total = 0; // the refill by the drop-down handler, then the popup
    double popup = 0; // the popup alone: what its sizing costs
};

// The real handler path: the drop-down event refills the list from the store, then the popup opens.
DropDownTime ourDropDown()
{
    QElapsedTimer timer;
    qint64 refilledAt = 0;
    // Connected after the window's own handler, so it runs once the list is refilled.
    const auto connection = QObject::connect(Form1->ComboBox1, &DropDownComboBox::dropDown,
                                             [&] { refilledAt = timer.nsecsElapsed(); });
    timer.start();
    Form1->ComboBox1->showPopup();
    const qint64 shownAt = timer.nsecsElapsed();
    QObject::disconnect(connection);
    Form1->ComboBox1->hidePopup();
    return {shownAt / 1e6, (shownAt - refilledAt) / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes = {10000, 100000, 1000000};
    int runs = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &n : args[i + 1].split(QLatin1Char(',')))
                sizes.append(n.toInt());
        }
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }

    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    setPaneFactory([](QWidget *parent) { return new NullPane(parent); });
    prepareSharedState();
    QTextStream out(stdout);
    out << "rows,ours_ms,of_which_popup_ms,naive_ms,ratio\n";

    for (int rows : sizes) {
        fill(folder.filePath(QStringLiteral("db1.mdb")), rows);
        Application application;
        application.createForm<TForm1>(Form1);
        Form1->setWindowState(Qt::WindowNoState);
        Form1->show();
        QList<double> ours;
        QList<double> popup;
        QList<double> naive;
        for (int run = 0; run < runs; ++run) {
            const DropDownTime time = ourDropDown();
            ours.append(time.total);
            popup.append(time.popup);
            naive.append(naiveDropDown());
        }
        if (Form1->ComboBox1->count() != rows)
            qFatal("the list holds %d rows, not %d", Form1->ComboBox1->count(), rows);
        out << rows << ',' << median(ours) << ',' << median(popup) << ',' << median(naive) << ','
            << median(ours) / median(naive) << '\n';
        out.flush();
        Form1 = nullptr;
    }

    // Look-ups of existing and missing addresses on the largest table, through the index.
    {
        Application application;
        application.createForm<TForm1>(Form1);
        const int lookups = 2000;
        int found = 0;
        const double ms = millisecondsOf([&] {
            for (int i = 0; i < lookups; ++i)
                found += FindAddress(Form1->Store->ADOQ1,
                                     QStringLiteral("http://site%1.example.org/path/page-%2.html")
                                         .arg((i * 7) % 9973)
                                         .arg(i * 7));
        });
        out << "find_rows," << sizes.last() << ",find_us," << ms * 1000 / lookups << ",found,"
            << found << '\n';
        Form1 = nullptr;
    }
    // Suggestions while typing on the largest table: filling them at the first keystroke, then each
    // keystroke's filtering by any part of the text.
    {
        Application application;
        application.createForm<TForm1>(Form1);
        QCompleter *suggestions = Form1->ComboBox1->suggestions();
        QList<double> fills;
        QList<double> keystrokes;
        int shown = 0;
        for (int run = 0; run < runs; ++run) {
            fills.append(millisecondsOf([&] { Form1->ComboBox1Suggest(Form1->ComboBox1); }));
            for (const char *typed : {"p", "pa", "page-1", "page-12", "page-123", "site42."}) {
                keystrokes.append(millisecondsOf([&] {
                    suggestions->setCompletionPrefix(QString::fromLatin1(typed));
                    shown = suggestions->completionCount();
                }));
            }
        }
        out << "suggest_rows," << sizes.last() << ",fill_ms," << median(fills) << ",keystroke_ms,"
            << median(keystrokes) << ",worst_keystroke_ms,"
            << *std::max_element(keystrokes.begin(), keystrokes.end()) << ",last_shown," << shown
            << '\n';
        Form1 = nullptr;
    }
    releaseSharedState();
    return 0;
}

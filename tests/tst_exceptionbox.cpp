/*
 * Opens message boxes and checks their wording, titles and looks, the guard that hands a thrown
 * exception to a presenter, and notices that stand without holding the program up. The two
 * data-driven pairs feed plain string functions, while the box tests build real boxes and, once
 * shown, find them among the application's top-level windows. One QApplication serves the whole
 * run, so a test that replaces the presenter or leaves a box open would disturb the next; they
 * restore or close what they changed.
 */
#include "core/exception.h"
#include "platform/exceptionbox.h"
#include "platform/guard.h"
#include "platform/noticebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Visibility matters because an answered box can outlive its answer for a moment, hidden and
// awaiting deletion. Qt promises no order for top-level widgets, so callers must not rely on one.
QList<QMessageBox *> boxesShown()
{
    QList<QMessageBox *> boxes;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}
} // namespace

class TestExceptionBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullStopRule_data();
    void fullStopRule();
    void titleRule_data();
    void titleRule();
    void boxHasStopIconAndOneOkButton();
    void guardShowsOneBoxAndGoesOn();
    void aBoxNeverOpensInsideAnother();
    void noticesStandOnceForEachKindAndWaitForNoAnswer();
};

// The last character decides: a full stop is added when its code lies above that of the full stop,
// 0x2E. The comma (0x2C) stays bare and the slash (0x2F) gains one, which pins the border from
// both sides.
void TestExceptionBox::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // No last character to look at, so nothing may be added.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("letter") << QStringLiteral("Unable to write to /x/ai.ini")
                            << QStringLiteral("Unable to write to /x/ai.ini.");
    QTest::newRow("ends with full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
    QTest::newRow("exclamation below full stop")
        << QStringLiteral("Oops!") << QStringLiteral("Oops!");
    QTest::newRow("closing parenthesis below") << QStringLiteral("(x)") << QStringLiteral("(x)");
    QTest::newRow("comma below") << QStringLiteral("a,") << QStringLiteral("a,");
    QTest::newRow("slash above") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("digit above") << QStringLiteral("code 7") << QStringLiteral("code 7.");
    QTest::newRow("Cyrillic above") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("blank below") << QStringLiteral("a ") << QStringLiteral("a ");
}

void TestExceptionBox::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(exceptionBoxText(message), shown);
}

// The title is the executable's name without folder, cut at its first dot. Capitals after the
// first letter are lowered, so ZOLANIK gives Zolanik, but a small first letter is not raised.
void TestExceptionBox::titleRule_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/zolanik") << QStringLiteral("zolanik");
    QTest::newRow("upper case") << QStringLiteral("/opt/ZOLANIK") << QStringLiteral("Zolanik");
    QTest::newRow("cut at first dot")
        << QStringLiteral("C:/x/Project1.v2.exe") << QStringLiteral("Project1");
    QTest::newRow("one letter") << QStringLiteral("/bin/Q") << QStringLiteral("Q");
}

void TestExceptionBox::titleRule()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(defaultApplicationTitle(executable), title);
}

void TestExceptionBox::boxHasStopIconAndOneOkButton()
{
    // The box is built but not shown, so it can be inspected without an event loop or an answer.
    const auto box = createExceptionBox(QStringLiteral("Таблица не найдена"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QStringLiteral("Таблица не найдена."));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    // Derived from the running program's name, so renaming this test's executable breaks the
    // comparison.
    QCOMPARE(box->windowTitle(), QStringLiteral("tst_exceptionbox"));
}

void TestExceptionBox::guardShowsOneBoxAndGoesOn()
{
    QStringList shown;
    // Recording replaces the box, which would otherwise wait for an answer here.
    const auto previous = setExceptionPresenter([&](const QString &m) { shown.append(m); });
    int stepsDone = 0;
    guarded([&] {
        ++stepsDone;
        throw Exception(QStringLiteral("first"));
    });
    // Not the program's own Exception: a standard one must be caught too, with its text passed on.
    guarded([&] { throw std::runtime_error("second"); });
    guarded([&] { ++stepsDone; });
    // The recording lambda refers to the local list, so it must be gone before this function
    // returns.
    setExceptionPresenter(previous);
    QCOMPARE(shown, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(stepsDone, 2);
}

// A fault that comes while a box waits for its answer (a timer's, a thread's) is shown beside it:
// one box inside another would run an event loop inside the other's, without end.
void TestExceptionBox::aBoxNeverOpensInsideAnother()
{
    int whileFirstStood = 0;
    int modal = 0;
    // Queued before the first box opens, as showExceptionBox below returns only once that box is
    // answered.
    QTimer::singleShot(0, [&] {
        // Answers what stands, from inside the second box's own loop if it runs one. Read before
        // the answer: an answered box that blocks nothing is deleted by the loop still running.
        QTimer::singleShot(0, [&] {
            const QList<QMessageBox *> standing = boxesShown();
            whileFirstStood = standing.size();
            // Counted in a loop of its own, before an answer changes what stands.
            for (QMessageBox *box : standing)
                modal += box->isModal() ? 1 : 0;
            for (QMessageBox *box : standing)
                box->done(QMessageBox::Ok);
        });
        showExceptionBox(QStringLiteral("second"));
    });
    showExceptionBox(QStringLiteral("first"));
    QCOMPARE(whileFirstStood, 2);
    // The first box waits for its answer; the second stands beside it without blocking.
    QCOMPARE(modal, 1);
    QTRY_VERIFY(boxesShown().isEmpty());
}

void TestExceptionBox::noticesStandOnceForEachKindAndWaitForNoAnswer()
{
    showNotice(nullptr, QStringLiteral("one kind"), QStringLiteral("first"));
    showNotice(nullptr, QStringLiteral("one kind"), QStringLiteral("first and second"));
    showNotice(nullptr, QStringLiteral("another"), QStringLiteral("other"));
    QList<QMessageBox *> shown = boxesShown();
    // Three calls but two boxes: the second call of a kind renews the text of the box already
    // standing.
    QCOMPARE(shown.size(), 2);
    QStringList texts;
    for (QMessageBox *box : std::as_const(shown)) {
        texts.append(box->text());
        QVERIFY(!box->isModal());
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QStringLiteral("tst_exceptionbox"));
    }
    // Sorted because the boxes come in no fixed order.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("first and second."), QStringLiteral("other.")}));
    QVERIFY(noticeShown(QStringLiteral("one kind")));
    for (QMessageBox *box : std::as_const(shown))
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY(boxesShown().isEmpty());
    QVERIFY(!noticeShown(QStringLiteral("one kind")));
    // Answered: the next of its kind stands anew.
    showNotice(nullptr, QStringLiteral("one kind"), QStringLiteral("again"));
    shown = boxesShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->text(), QStringLiteral("again."));
    shown.first()->done(QMessageBox::Ok);
}

QTEST_MAIN(TestExceptionBox)
#include "tst_exceptionbox.moc"

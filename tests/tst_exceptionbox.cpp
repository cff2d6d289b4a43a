#include "core/exception.h"
#include "platform/exceptionbox.h"
#include "platform/guard.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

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
};

void TestExceptionBox::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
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
    const auto box = createExceptionBox(QStringLiteral("Таблица не найдена"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QStringLiteral("Таблица не найдена."));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    QCOMPARE(box->windowTitle(), QStringLiteral("tst_exceptionbox"));
}

void TestExceptionBox::guardShowsOneBoxAndGoesOn()
{
    QStringList shown;
    const auto previous = setExceptionPresenter([&](const QString &m) { shown.append(m); });
    int stepsDone = 0;
    guarded([&] {
        ++stepsDone;
        throw Exception(QStringLiteral("first"));
    });
    guarded([&] { throw std::runtime_error("second"); });
    guarded([&] { ++stepsDone; });
    setExceptionPresenter(previous);
    QCOMPARE(shown, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(stepsDone, 2);
}

QTEST_MAIN(TestExceptionBox)
#include "tst_exceptionbox.moc"

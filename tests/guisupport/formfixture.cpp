#include "tests/guisupport/formfixture.h"

#include "app/sharedstate.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QTest>

FormFixture::FormFixture(const QByteArray &settings, const std::optional<QStringList> &databaseRows,
                         const PaneFactory &panesFrom, const QByteArray &databaseFile)
{
    if (panesFrom)
        setPaneFactory(panesFrom);
    if (!settings.isNull())
        folder.write(QStringLiteral("ai.ini"), settings);
    if (!databaseFile.isNull())
        folder.write(QStringLiteral("db1.mdb"), databaseFile);
    else if (databaseRows)
        folder.createDatabase(*databaseRows);
    prepareSharedState();
    m_application = std::make_unique<Application>();
    m_application->createForm<TForm1>(Form1);
    m_application->createForm<TForm2>(Form2);
}

FormFixture::~FormFixture()
{
    m_application.reset();
    Form1 = nullptr;
    Form2 = nullptr;
    releaseSharedState();
}

void FormFixture::showMainWindow()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

QStringList FormFixture::takePaneLog()
{
    QStringList entries = FakePane::log();
    FakePane::log().clear();
    FakePane::form2Presence().clear();
    return entries;
}

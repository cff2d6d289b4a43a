/*
 * Prepares a working folder, then the program's shared state and its two forms, so that a test can
 * drive the main window. The pane factory and the files are put in place before the forms are
 * built. A failed step is kept in m_ready and makes showMainWindow() return false.
 */
#include "tests/guisupport/formfixture.h"

#include "app/sharedstate.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QTest>

FormFixture::FormFixture(const QByteArray &settings, const std::optional<QStringList> &databaseRows,
                         const PaneFactory &panesFrom, const QByteArray &databaseFile,
                         const std::function<bool(const WorkFolder &)> &prepareFolder)
{
    if (panesFrom)
        setPaneFactory(panesFrom);
    // A null array means no settings file; an empty one that is not null is still written.
    if (!settings.isNull())
        m_ready = folder.write(QStringLiteral("ai.ini"), settings);
    // Given bytes win over rows. The call stands before m_ready, so it runs even after an earlier
    // failure.
    if (!databaseFile.isNull())
        m_ready = folder.write(QStringLiteral("db1.mdb"), databaseFile) && m_ready;
    else if (databaseRows)
        m_ready = folder.createDatabase(*databaseRows) && m_ready;
    if (prepareFolder)
        m_ready = prepareFolder(folder) && m_ready;
    // A constructor cannot end the test: the failure is recorded, and showMainWindow() says so.
    if (!m_ready)
        QTest::qFail("the working folder could not be set up", __FILE__, __LINE__);
    m_shared.emplace();
    m_application = std::make_unique<Application>();
    m_application->createForm<TForm1>(Form1);
    m_application->createForm<TForm2>(Form2);
}

FormFixture::~FormFixture() = default;

bool FormFixture::showMainWindow()
{
    Form1->show();
    return QTest::qWaitForWindowExposed(Form1, 120000) && m_ready;
}

bool FormFixture::activateMainWindow()
{
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1, 120000);
}

QStringList FormFixture::takePaneLog()
{
    QStringList entries = FakePane::log();
    FakePane::log().clear();
    FakePane::form2Presence().clear();
    return entries;
}

/*
 * Checks that webEngineProblem returns an empty string when the engine can run and otherwise a
 * message naming the cause. A test arranges its condition with EnvironmentChange objects, which
 * hold it just until the test returns.
 */
#include "browser/enginemodule.h"
#include "browser/webengineavailability.h"
#include "core/exception.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Each case changes the environment the check reads, and puts it back.
class EnvironmentChange
{
public:
    EnvironmentChange(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name))
    {
        // A null value unsets the variable, while an empty one that is not null defines it as
        // empty. The old state was already read in the initializer list.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentChange()
    {
        // Without this flag, a variable that was unset before would come back defined but empty.
        if (m_was)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_was;
};

class TestWebEngineAvailability : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void installedEngineIsAvailable();
    void missingHelperProcess();
    void missingResources();
    void rootWithSandboxOnIsRefusedWithAdvice();
};

void TestWebEngineAvailability::installedEngineIsAvailable()
{
    // Needed when the tests run as root, where an enabled sandbox counts as a problem.
    EnvironmentChange sandbox("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCOMPARE(webEngineProblem(), QString());
    ensureWebEngineAvailable();
}

void TestWebEngineAvailability::missingHelperProcess()
{
    EnvironmentChange helper("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    QVERIFY(webEngineProblem().contains(QStringLiteral("/nonexistent/QtWebEngineProcess")));
}

void TestWebEngineAvailability::missingResources()
{
    // The folder exists but holds no resource files, so a valid path alone must not satisfy the
    // check.
    QTemporaryDir empty;
    EnvironmentChange resources("QTWEBENGINE_RESOURCES_PATH", empty.path().toUtf8());
    QVERIFY(webEngineProblem().contains(empty.path()));
}

void TestWebEngineAvailability::rootWithSandboxOnIsRefusedWithAdvice()
{
    EnvironmentChange sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray());
    // Cleared too, as these flags can also switch the sandbox off.
    EnvironmentChange flags("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray());
    const QString problem = webEngineProblem();
    if (::geteuid() != 0) {
        QCOMPARE(problem, QString());
        return;
    }
    QVERIFY(problem.contains(QStringLiteral("root")));
    QVERIFY(problem.contains(QStringLiteral("обычного пользователя")));
}

QTEST_GUILESS_MAIN(TestWebEngineAvailability)
#include "tst_webengineavailability.moc"

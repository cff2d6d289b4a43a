/*
 * Pane calls from different instances go into static lists, so one sequence shows their order
 * across panes. FakePaneScope empties those lists and installs the factory on entry, then removes
 * the factory and clears the failure switches on exit. The expected logs are built in the same
 * text format that record() writes.
 */
#include "tests/guisupport/fakepane.h"

#include "browser/panefactory.h"
#include "core/exception.h"
#include "ui/unit2.h"

FakePane::FakePane(QWidget *parent) : BrowserPane(parent)
{
    // The switch stays on after a throw, so later constructions fail too until it is cleared.
    if (failCreation())
        throw Exception(QStringLiteral("no engine"));
}

QStringList &FakePane::log()
{
    static QStringList entries;
    return entries;
}

QStringList &FakePane::form2Presence()
{
    static QStringList entries;
    return entries;
}

bool &FakePane::failCreation()
{
    static bool fail = false;
    return fail;
}

bool &FakePane::failNavigation()
{
    static bool fail = false;
    return fail;
}

QStringList FakePane::expectedCollapseAll()
{
    QStringList calls;
    // Order matters: the log is compared as a sequence, height before width for each pane, 14
    // entries in total.
    for (const char *pane : {"Browser11", "Browser22", "Browser33", "Browser44", "Browser55",
                             "Browser66", "Browser77"})
        calls << QStringLiteral("%1.height=0").arg(QLatin1String(pane))
              << QStringLiteral("%1.width=0").arg(QLatin1String(pane));
    return calls;
}

QStringList FakePane::expectedOpen(const QString &pane, const QString &address)
{
    return expectedCollapseAll() << pane + QStringLiteral(".height=440")
                                 << pane + QStringLiteral(".width=770")
                                 << QStringLiteral("%1.navigate(%2,2)").arg(pane, address);
}

void FakePane::record(const QString &entry)
{
    log().append(objectName() + QLatin1Char('.') + entry);
    // One entry here per log entry keeps the two lists aligned by index, so they must be cleared
    // together.
    form2Presence().append(Form2 ? QStringLiteral("Form2") : QStringLiteral("-"));
}

void FakePane::setHeight(int height)
{
    record(QStringLiteral("height=%1").arg(height));
    BrowserPane::setHeight(height);
}

void FakePane::setWidth(int width)
{
    record(QStringLiteral("width=%1").arg(width));
    BrowserPane::setWidth(width);
}

void FakePane::Navigate(const QString &address, const QVariant &flags)
{
    // Recorded before the possible throw, so a refused address still appears in the log.
    record(QStringLiteral("navigate(%1,%2)").arg(address, flags.toString()));
    if (failNavigation())
        throw Exception(QStringLiteral("navigation refused"));
}

FakePaneScope::FakePaneScope()
{
    FakePane::log().clear();
    FakePane::form2Presence().clear();
    setPaneFactory([](QWidget *parent) { return new FakePane(parent); });
}

FakePaneScope::~FakePaneScope()
{
    // An empty factory takes the fake's place, and both switches are static, so left on they would
    // carry over into the next test.
    setPaneFactory({});
    FakePane::failCreation() = false;
    FakePane::failNavigation() = false;
}

void FakePane::act(PaneAction action)
{
    record(QStringLiteral("act(%1)").arg(int(action)));
}

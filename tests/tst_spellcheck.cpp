// Spell checking in pages' fields on the real engine: a misspelt Russian and English word each
// get the engine's report and its suggestions on the context menu, in Russian; [Browser]
// SpellCheck=0 in ai.ini turns it off, also while the program runs.
#include "tests/enginesupport/childprocesses.h"
#include "tests/enginesupport/localhttpserver.h"
#include "tests/enginesupport/pagescript.h"
#include "tests/enginesupport/panereading.h"
#include "tests/enginesupport/realpanes.h"
#include "tests/guisupport/formfixture.h"
#include "ui/form1layout.h"
#include "ui/unit1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

struct MenuSeen
{
    QString misspelt;
    QStringList suggestions;
    QStringList items; // the menu's texts
};

// Focuses the field and opens the context menu on its word with the mouse, as a user does; what
// the menu offered, once it showed (closed again before returning).
std::optional<MenuSeen> menuOnField(BrowserPane *pane, const QString &id)
{
    QWebEngineView *view = viewOf(pane);
    const QVariantList spot =
        runPageScript(view->page(),
                      QStringLiteral("(function(){var f=document.getElementById('%1');f.focus();"
                                     "var r=f.getBoundingClientRect();"
                                     "return [r.x+20,r.y+r.height/2];})()")
                          .arg(id))
            .toList();
    if (spot.size() != 2)
        return std::nullopt;
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(spot[0].toInt(), spot[1].toInt()));
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
                         10000))
        return std::nullopt;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    MenuSeen seen;
    if (QWebEngineContextMenuRequest *request = view->lastContextMenuRequest()) {
        seen.misspelt = request->misspelledWord();
        seen.suggestions = request->spellCheckerSuggestions();
    }
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            seen.items.append(action->text());
    }
    menu->close();
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 10000))
        return std::nullopt;
    return seen;
}

// The menu once the engine has checked the field: it marks a misspelling a second or so after the
// field has the focus, so the menu is opened again until it tells of one; nullopt when none came.
std::optional<MenuSeen> misspeltMenuOnField(BrowserPane *pane, const QString &id)
{
    std::optional<MenuSeen> seen;
    const bool told = QTest::qWaitFor(
        [&] {
            seen = menuOnField(pane, id);
            return seen && !seen->misspelt.isEmpty();
        },
        60000);
    return told ? seen : std::nullopt;
}

QByteArray fieldsPage()
{
    return htmlPage(
        QStringLiteral("Fields"),
        QStringLiteral("<input id=\"ru\" value=\"медвед\" style=\"font:32px sans-serif\">"
                       "<br><input id=\"en\" value=\"tset\" style=\"font:32px sans-serif\">"
                       "<br><input id=\"good\" value=\"медведь\" "
                       "style=\"font:32px sans-serif\">"));
}

} // namespace

class TestSpellCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void misspeltWordsGetSuggestions();
    void turnedOffWhileRunning();
    void settingSpellings_data();
    void settingSpellings();

private:
    QByteArray settings(const QByteArray &browserSection = {}) const;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestSpellCheck::init()
{
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcessIds(), QList<qint64>(), 20000);
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setPage(QStringLiteral("/fields"), fieldsPage());
    m_server->setPage(QStringLiteral("/other"), htmlPage(QStringLiteral("Other")));
}

QByteArray TestSpellCheck::settings(const QByteArray &browserSection) const
{
    return QStringLiteral("[Today]\nB1=%1\nB2=%2\n")
               .arg(m_server->url(QStringLiteral("/fields")).toString(),
                    m_server->url(QStringLiteral("/other")).toString())
               .toUtf8() +
           browserSection;
}

void TestSpellCheck::misspeltWordsGetSuggestions()
{
    FormFixture fixture(settings(), QStringList(), realPanes());
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("Fields")));

    const std::optional<MenuSeen> russian =
        misspeltMenuOnField(Form1->Browser11, QStringLiteral("ru"));
    QVERIFY2(russian, "no misspelling reported in the Russian field");
    QCOMPARE(russian->misspelt, QStringLiteral("медвед"));
    QVERIFY2(russian->suggestions.contains(QStringLiteral("медведь")),
             qPrintable(russian->suggestions.join(u' ')));
    const std::optional<MenuSeen> english =
        misspeltMenuOnField(Form1->Browser11, QStringLiteral("en"));
    QVERIFY2(english, "no misspelling reported in the English field");
    QCOMPARE(english->misspelt, QStringLiteral("tset"));
    QVERIFY2(english->suggestions.contains(QStringLiteral("test")),
             qPrintable(english->suggestions.join(u' ')));

    // The menu offers the suggestions first, and its own items in Russian.
    for (const QString &suggestion : english->suggestions.mid(0, 3))
        QVERIFY2(english->items.contains(suggestion), qPrintable(english->items.join(u'|')));
    const QStringList own = english->items.mid(english->suggestions.size());
    QVERIFY2(!own.isEmpty(), qPrintable(english->items.join(u'|')));
    for (const QString &item : own)
        QVERIFY2(item.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))),
                 qPrintable(english->items.join(u'|')));

    // A word spelt right is reported as none, once the misspelt ones have been.
    const std::optional<MenuSeen> good = menuOnField(Form1->Browser11, QStringLiteral("good"));
    QVERIFY(good);
    QCOMPARE(good->misspelt, QString());
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestSpellCheck::turnedOffWhileRunning()
{
    FormFixture fixture(settings(), QStringList(), realPanes());
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser11, QStringLiteral("Fields")));
    QVERIFY(misspeltMenuOnField(Form1->Browser11, QStringLiteral("ru")));

    // Read at the next click, which takes effect in every page, the one left in its pane too.
    QVERIFY(fixture.folder.write(QStringLiteral("ai.ini"), settings("[Browser]\nSpellCheck=0\n")));
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Other")));
    QVERIFY(!pageOf(Form1->Browser11)->profile()->isSpellCheckEnabled());
    collapsePane(Form1->Browser22);
    showPane(Form1->Browser11);
    std::optional<MenuSeen> seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen = menuOnField(Form1->Browser11, QStringLiteral("ru"))) &&
                                 seen->misspelt.isEmpty(),
                             60000);
    QCOMPARE(seen->suggestions, QStringList());
    QCOMPARE(fixture.boxes.messages, QStringList());
}

void TestSpellCheck::settingSpellings_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("checked");
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("no") << QByteArray("no") << false;
    QTest::newRow("False") << QByteArray("False") << false;
    QTest::newRow("off, blanks around") << QByteArray("  off ") << false;
    QTest::newRow("нет") << QByteArray("нет") << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("anything else") << QByteArray("maybe") << true;
}

void TestSpellCheck::settingSpellings()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, checked);
    FormFixture fixture(settings("[Browser]\nSpellCheck=" + value + "\n"), QStringList(),
                        realPanes());
    QVERIFY(fixture.showMainWindow());
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(showsTitle(Form1->Browser22, QStringLiteral("Other")));
    const QWebEngineProfile *profile = pageOf(Form1->Browser22)->profile();
    QCOMPARE(profile->isSpellCheckEnabled(), checked);
    QCOMPARE(profile->spellCheckLanguages(),
             (QStringList{QStringLiteral("ru_RU"), QStringLiteral("en_US")}));
}

QTEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"

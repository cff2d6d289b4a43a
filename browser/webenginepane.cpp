#include "webenginepane.h"

#include "exception.h"
#include "panepage.h"
#include "webengineavailability.h"
#include "webprofile.h"

#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

WebEnginePane::WebEnginePane(QWidget *parent) : BrowserPane(parent)
{
    ensureWebEngineAvailable();
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebEnginePane::createView()
{
    m_view = new QWebEngineView(this);
    auto *page = new PanePage(sharedWebProfile(), m_view);
    m_view->setPage(page);
    layout()->addWidget(m_view);
    setFocusProxy(m_view);

    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_state.hasPage = false; });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { m_state.hasPage = ok; });
    // A crashed renderer takes only this page down; the next navigation loads afresh.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_state.rendererAlive = false;
        m_state.hasPage = false;
    });
}

void WebEnginePane::Navigate(const QString &address, const QVariant &flags)
{
    const NavigationPlan plan = planNavigation(address, flags.toInt(), m_state);
    if (plan.method == NavigationPlan::Refuse)
        throw Exception(QStringLiteral("Адрес со сценарием не открывается: %1").arg(address));
    if (!m_view)
        createView();
    if (plan.method == NavigationPlan::ReplaceEntry) {
        m_view->page()->runJavaScript(replaceEntryScript(plan.url), QWebEngineScript::ApplicationWorld);
        return;
    }
    m_state.rendererAlive = true;
    m_view->load(plan.url);
}

#include "browser/webenginepane.h"

#include "browser/enginemodule.h"
#include "browser/navigationplan.h"
#include "browser/paneengine.h"
#include "browser/webengineavailability.h"
#include "platform/exception.h"

#include <QVBoxLayout>

WebEnginePane::WebEnginePane(QWidget *parent) : BrowserPane(parent)
{
    ensureWebEngineAvailable();
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *WebEnginePane::engineView() const
{
    return m_engine ? m_engine->widget() : nullptr;
}

void WebEnginePane::Navigate(const QString &address, const QVariant &flags)
{
    const NavigationPlan plan =
        planNavigation(address, flags.toInt(), m_engine ? m_engine->state() : PaneState());
    if (plan.method == NavigationPlan::Refuse)
        throw Exception(plan.refusal);
    if (!m_engine) {
        m_engine = createPaneEngine(this);
        layout()->addWidget(m_engine->widget());
        m_engine->widget()->show();
        setFocusProxy(m_engine->widget());
    }
    if (plan.method == NavigationPlan::ReplaceEntry)
        m_engine->replaceEntry(plan.url);
    else
        m_engine->load(plan.url);
}

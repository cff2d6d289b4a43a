#include "browser/webenginepane.h"

#include "browser/deskbrowser.h"
#include "browser/enginemodule.h"
#include "browser/navigationplan.h"
#include "browser/officenavigation.h"
#include "browser/officesites.h"
#include "browser/paneengine.h"
#include "browser/webengineavailability.h"
#include "core/exception.h"
#include "platform/exceptionbox.h"

#include <QResizeEvent>

WebEnginePane::WebEnginePane(QWidget *parent) : BrowserPane(parent)
{
    ensureWebEngineAvailable();
    setFocusPolicy(Qt::StrongFocus);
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
    // Off the office's sites the desk's own browser opens the address, and the pane stays as it
    // was.
    if (!plan.programPage &&
        destinationOfOwnNavigation(OfficeSites::inForce(), plan.url) == Destination::DeskBrowser) {
        openInDeskBrowser(plan.url, showExceptionBox);
        return;
    }
    if (!m_engine) {
        m_engine = createPaneEngine(this);
        m_engine->checkPageSteps({&OfficeSites::restrict, &OfficeSites::paneFollows});
        m_engine->widget()->setGeometry(rect());
        m_engine->widget()->show();
        setFocusProxy(m_engine->widget());
    } else if (!rect().isEmpty()) {
        // The step that showed the pane is over: its page is told it is seen before it is sent
        // anywhere, so that it paints as soon as it can.
        fitEngineView();
    }
    if (plan.method == NavigationPlan::ReplaceEntry)
        m_engine->replaceEntry(plan.url);
    else
        m_engine->navigateTo(plan.url);
}

void WebEnginePane::act(PaneAction action)
{
    if (m_engine)
        m_engine->act(action);
}

void WebEnginePane::resizeEvent(QResizeEvent *event)
{
    BrowserPane::resizeEvent(event);
    // Every click collapses all panes and shows one again in the same step. The view takes the
    // pane's size once that step is over, so a pane shown again leaves its page alone instead of
    // having it laid out at 0 x 0 and back just before the page reloads.
    if (m_engine && !m_fitPending) {
        m_fitPending = true;
        QMetaObject::invokeMethod(this, &WebEnginePane::fitEngineView, Qt::QueuedConnection);
    }
}

void WebEnginePane::fitEngineView()
{
    m_fitPending = false;
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

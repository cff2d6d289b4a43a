#pragma once

#include "browser/navigationguard.h"
#include "browser/paneengine.h"
#include "webengine/scriptdialog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QAuthenticator;
class QWebEngineLoadingInfo;

// A pane's page. A link that asks for a new window opens in the pane itself: the pane has nowhere
// else to show it.
//
// Its dialogs (a script's alert, confirmation or prompt; a site's log-in) must not hold the
// program. The engine asks for them synchronously and runs no other page's work until they are
// answered, so a dialog is shown only while the page's pane is, and is dismissed when the pane is
// collapsed: a collapsed pane's page is answered "no" at once. From a page's second script dialog
// on, the user may forbid it more.
//
// What the user asks for wins over the page: the rules are the navigation guard's, the page feeds
// it what the engine tells and carries out what it decides.
class PanePage : public QWebEnginePage
{
    Q_OBJECT
public:
    PanePage(QWebEngineProfile *profile, QObject *parent);
    ~PanePage() override;

    // The page's pane was collapsed: its open dialog is dismissed.
    void dismissDialog();
    // The program is about to send the pane to url (empty: nowhere in particular any more).
    void expectNavigation(const QUrl &url);
    // The page navigated itself in the last few seconds.
    bool navigatedItselfLately() const;
    // Asked of each step the page makes its top frame take (see PaneEngine::checkPageSteps).
    void checkSteps(PaneEngine::StepCheck check);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                          const QString &defaultValue, QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void followLoad(const QWebEngineLoadingInfo &load);
    // The window to show a dialog over, or null while the page's pane is not shown.
    QWidget *shownWindow() const;
    // Shows one dialog for the page and waits for its answer; false when refused or dismissed.
    bool holdDialog(QDialog *dialog);
    // Shows one script dialog of the page's; false when refused, dismissed, or forbidden earlier.
    bool askUser(ScriptDialog::Kind kind, const QUrl &origin, const QString &message,
                 const QString &value, QString *result);
    void askForLogin(const QString &host, QAuthenticator *authenticator, bool proxy);

    int m_dialogs = 0;        // dialogs shown since the current document started loading
    bool m_forbidden = false; // the user forbade this document any more dialogs
    QPointer<QDialog> m_dialog;

    // Whether the page's top frame may take the step (a link, a redirect, a form, a script).
    bool stepAllowed(const QUrl &url);
    // The address a window asked for by the page was sent to: the pane goes there if it may.
    void followNewWindow(const QUrl &url);
    PaneEngine::StepCheck m_steps;

    NavigationGuard m_guard;
    QElapsedTimer m_clock; // the guard's clock
};

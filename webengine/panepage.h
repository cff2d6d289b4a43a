#pragma once

#include <QDialog>
#include <QPointer>
#include <QWebEnginePage>

// A pane's page. A link that asks for a new window opens in the pane itself: the pane has nowhere
// else to show it.
//
// Its script dialogs must not hold the program. The engine asks for them synchronously and runs no
// other page's work until they are answered, so a dialog is shown only while the page's pane is,
// and is dismissed when the pane is collapsed: a collapsed pane's page is answered "no" at once.
// From a page's second dialog on, the user may forbid it more.
class PanePage : public QWebEnginePage
{
    Q_OBJECT
public:
    PanePage(QWebEngineProfile *profile, QObject *parent);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                          const QString &defaultValue, QString *result) override;

public:
    // The page's pane was collapsed: its open dialog is dismissed.
    void dismissDialog();

private:
    // Shows one dialog of the page's; false when refused, dismissed, or forbidden earlier.
    bool askUser(int kind, const QUrl &origin, const QString &message, const QString &value,
                 QString *result);

    int m_dialogs = 0;        // dialogs shown since the current document started loading
    bool m_forbidden = false; // the user forbade this document any more dialogs
    QPointer<QDialog> m_dialog;
};

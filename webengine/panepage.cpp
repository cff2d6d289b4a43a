#include "webengine/panepage.h"

#include "webengine/permissionquestion.h"
#include "webengine/scriptdialog.h"

#include <QWebEngineView>

PanePage::PanePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(
        this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl &origin, Feature feature) { askForPermission(this, origin, feature); });
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_dialogs = 0;
        m_forbidden = false;
    });
}

void PanePage::dismissDialog()
{
    if (m_dialog)
        m_dialog->reject();
}

QWebEnginePage *PanePage::createWindow(WebWindowType)
{
    return this;
}

void PanePage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    askUser(ScriptDialog::Alert, securityOrigin, message, {}, nullptr);
}

bool PanePage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    return askUser(ScriptDialog::Confirm, securityOrigin, message, {}, nullptr);
}

bool PanePage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                const QString &defaultValue, QString *result)
{
    return askUser(ScriptDialog::Prompt, securityOrigin, message, defaultValue, result);
}

bool PanePage::askUser(int kind, const QUrl &origin, const QString &message, const QString &value,
                       QString *result)
{
    QWebEngineView *view = QWebEngineView::forPage(this);
    if (m_forbidden || !view || !view->isVisible() || view->width() == 0 || view->height() == 0)
        return false;
    QPointer<ScriptDialog> dialog = new ScriptDialog(
        view->window(), ScriptDialog::Kind(kind), origin.host(), message, value, ++m_dialogs > 1);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A new page, or the end of this one, dismisses what the old one asked.
    connect(this, &QWebEnginePage::loadStarted, dialog, &QDialog::reject);
    connect(this, &QWebEnginePage::renderProcessTerminated, dialog, &QDialog::reject);
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    QPointer<PanePage> self(this);
    const bool accepted = dialog->ask();
    if (!dialog || !self) // closed with its window, or the page went meanwhile
        return false;
    if (dialog->forbidsMore())
        m_forbidden = true;
    if (result)
        *result = dialog->value();
    dialog->close();
    return accepted;
}

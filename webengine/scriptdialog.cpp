/*
 * All three kinds of dialog are built as one column: the message, an entry line for a prompt, a
 * tick box when offered, then the buttons. What the kind or the offer leaves out stays a null
 * pointer, which the getters check. Their values live in the child widgets, so they must be read
 * before the dialog is deleted.
 */
#include "webengine/scriptdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString titleFor(ScriptDialog::Kind kind, const QString &site)
{
    switch (kind) {
    case ScriptDialog::Alert:
        return QStringLiteral("Сообщение страницы %1").arg(site);
    case ScriptDialog::Confirm:
        return QStringLiteral("Вопрос страницы %1").arg(site);
    case ScriptDialog::Prompt:
        break;
    }
    return QStringLiteral("Запрос страницы %1").arg(site);
}

} // namespace

ScriptDialog::ScriptDialog(QWidget *window, Kind kind, const QString &site, const QString &message,
                           const QString &value, bool offerToForbid)
    : QDialog(window)
{
    setObjectName(QStringLiteral("scriptDialog"));
    setWindowTitle(titleFor(kind, site));
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(message, this);
    // The page writes the message, so tags in it are shown as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    if (kind == Prompt) {
        m_value = new QLineEdit(value, this);
        layout->addWidget(m_value);
    }
    if (offerToForbid) {
        m_forbid = new QCheckBox(
            QStringLiteral("Не давать этой странице показывать новые сообщения"), this);
        layout->addWidget(m_forbid);
    }
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole)->setDefault(true);
    if (kind != Alert)
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Rejecting leaves the typed text in place, so a cancelled prompt is told from an answered one by
// the dialog's result alone.
QString ScriptDialog::value() const
{
    return m_value ? m_value->text() : QString();
}

bool ScriptDialog::forbidsMore() const
{
    return m_forbid && m_forbid->isChecked();
}

#include "webengine/logindialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget *window, const QString &host, const QString &realm, bool proxy)
    : QDialog(window), m_user(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(proxy ? QStringLiteral("Вход на прокси-сервер %1").arg(host)
                         : QStringLiteral("Вход на сайт %1").arg(host));
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    const QString asks = proxy ? QStringLiteral("Прокси-сервер %1 просит имя и пароль.")
                               : QStringLiteral("Сайт %1 просит имя и пароль.");
    auto *text = new QLabel(asks.arg(host), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    if (!realm.isEmpty()) {
        // The realm is the site's own words: shown as plain text, in quotes.
        auto *said = new QLabel(QStringLiteral("Сайт сообщает: «%1»").arg(realm), this);
        said->setTextFormat(Qt::PlainText);
        said->setWordWrap(true);
        layout->addWidget(said);
    }
    m_password->setEchoMode(QLineEdit::Password);
    m_user->setAccessibleName(QStringLiteral("Имя"));
    m_password->setAccessibleName(QStringLiteral("Пароль"));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Имя:"), m_user);
    fields->addRow(QStringLiteral("&Пароль:"), m_password);
    layout->addLayout(fields);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Войти"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_user->setFocus();
}

QString LoginDialog::user() const
{
    return m_user->text();
}

QString LoginDialog::password() const
{
    return m_password->text();
}

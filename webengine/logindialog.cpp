#include "webengine/logindialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int shownLines = 4;
}

// The realm is the site's own words, of any length and maybe without a blank: plain text in quotes,
// wrapped anywhere, a few lines shown and the rest scrolled to, so the dialog stays its own width.
QWidget *LoginDialog::siteWords(const QString &realm)
{
    auto *said = new QPlainTextEdit(QStringLiteral("Сайт сообщает: «%1»").arg(realm), this);
    said->setObjectName(QStringLiteral("siteWords"));
    said->setReadOnly(true);
    said->setFrameShape(QFrame::NoFrame);
    said->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    said->setBackgroundRole(QPalette::Window);
    said->viewport()->setAutoFillBackground(false);
    said->setAccessibleName(QStringLiteral("Сайт сообщает"));
    const int lines = qBound(1, int(realm.size() / 40) + 1, shownLines);
    said->setFixedHeight(said->fontMetrics().lineSpacing() * lines +
                         2 * int(said->document()->documentMargin()) + 2);
    return said;
}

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
    if (!realm.isEmpty())
        layout->addWidget(siteWords(realm));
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
    // A site's or proxy's name is no longer than a host name may be; the dialog still never grows
    // past the screen.
    if (const QScreen *screen = window ? window->screen() : nullptr)
        setMaximumWidth(screen->availableGeometry().width() * 9 / 10);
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

#pragma once

#include <QDialog>

class QLineEdit;

// The log-in a site or a proxy asks for (HTTP authentication). Like a page's own dialogs it holds
// only the page that asked. What is typed goes to the engine for this request and is kept nowhere.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    LoginDialog(QWidget *window, const QString &host, const QString &realm, bool proxy);

    QString user() const;
    QString password() const;

private:
    QWidget *siteWords(const QString &realm);

    QLineEdit *m_user;
    QLineEdit *m_password;
};

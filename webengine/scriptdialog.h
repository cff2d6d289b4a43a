#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// A page's alert, confirmation or prompt. It holds only the page that asked: the program's windows
// go on taking input meanwhile (other panes open, the window closes), and from a page's second
// dialog on the user may forbid it any more, as browsers offer.
class ScriptDialog : public QDialog
{
    Q_OBJECT
public:
    enum Kind { Alert, Confirm, Prompt };

    ScriptDialog(QWidget *window, Kind kind, const QString &site, const QString &message,
                 const QString &value, bool offerToForbid);

    // Shows the dialog and waits, with events going on, until it is answered, dismissed or closed
    // from outside (reject()); true when accepted.
    bool ask();
    QString value() const;
    bool forbidsMore() const;

private:
    QLineEdit *m_value = nullptr;
    QCheckBox *m_forbid = nullptr;
};

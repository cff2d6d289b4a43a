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

    QString value() const;
    bool forbidsMore() const;

private:
    QLineEdit *m_value = nullptr;
    QCheckBox *m_forbid = nullptr;
};

#pragma once

#include <QDialog>

// A window shown modally with exec(). Esc does not close it: the only ways out are the window's own
// buttons and the frame's close button (which goes through reject(), left as it is).
class ModalForm : public QDialog
{
    Q_OBJECT
public:
    explicit ModalForm(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

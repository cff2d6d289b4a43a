#pragma once

#include <QComboBox>

class QStringListModel;

// An editable combo box with a drop-down event that runs before the list opens, so its handler can
// refill the list. Enter never adds an item and never counts as a pick; the wheel over the box
// scrolls the window unless the box has the focus.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownComboBox(QWidget *parent = nullptr);

    void showPopup() override;

    // Replaces the list in one step, however long it is.
    void setItems(const QStringList &items);

Q_SIGNALS:
    void dropDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QStringListModel *m_items;
};

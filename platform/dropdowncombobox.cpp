#include "dropdowncombobox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <limits>
#include <QStringListModel>

DropDownComboBox::DropDownComboBox(QWidget *parent)
    : QComboBox(parent), m_items(new QStringListModel(this))
{
    setModel(m_items);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The text has no length limit; a line edit would otherwise cut it at 32,767 characters.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
}

void DropDownComboBox::showPopup()
{
    Q_EMIT dropDown();
    QComboBox::showPopup();
}

void DropDownComboBox::setItems(const QStringList &items)
{
    m_items->setStringList(items);
}

void DropDownComboBox::keyPressEvent(QKeyEvent *event)
{
    // QComboBox reports Enter as a pick when the text equals an item; here Enter does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DropDownComboBox::wheelEvent(QWheelEvent *event)
{
    // A wheel turned while passing over the box would step through the history and open entries;
    // unless the user is working in the box, the wheel scrolls the window as everywhere else.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

#include "platform/dropdowncombobox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QWheelEvent>

#include <limits>
#include <utility>

DropDownComboBox::DropDownComboBox(QWidget *parent)
    : QComboBox(parent), m_items(new QStringListModel(this)),
      m_suggestionItems(new QStringListModel(this)),
      m_suggestions(new QCompleter(m_suggestionItems, this))
{
    setModel(m_items);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // QComboBox would make an entry current, and report it as picked, when the text left behind on
    // losing the focus equals one (even in another letter case).
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // Its own completer would finish and respell what is being typed.
    m_suggestions->setCompletionMode(QCompleter::PopupCompletion);
    m_suggestions->setFilterMode(Qt::MatchContains);
    m_suggestions->setCaseSensitivity(Qt::CaseInsensitive);
    m_suggestions->setModelSorting(QCompleter::UnsortedModel);
    m_suggestions->setMaxVisibleItems(8);
    lineEdit()->setCompleter(m_suggestions);
    connect(m_suggestions, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &text) {
                setEditText(text);
                Q_EMIT suggestionPicked();
            });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (std::exchange(m_suggestionsWanted, false))
            Q_EMIT suggestionsWanted();
    });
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

void DropDownComboBox::setSuggestions(const QStringList &suggestions)
{
    m_suggestionItems->setStringList(suggestions);
}

void DropDownComboBox::focusInEvent(QFocusEvent *event)
{
    m_suggestionsWanted = true;
    QComboBox::focusInEvent(event);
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

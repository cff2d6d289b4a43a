#include "addressbox/dropdowncombobox.h"

#include "addressbox/singlelinevalidator.h"
#include "addressbox/suggestionlist.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QWheelEvent>

#include <limits>

namespace {

// A table of one column shows the list: a list view lays every row out before it opens (a tenth
// of a second for a million addresses), a table only the rows in view, all of one height.
QTableView *createListView()
{
    auto *view = new QTableView;
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

DropDownComboBox::DropDownComboBox(QWidget *parent) : QComboBox(parent)
{
    setView(createListView());
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Sizing the box to its entries would measure every remembered address.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // QComboBox would make an entry current, and report it as picked, when the text left behind on
    // losing the focus equals one (even in another letter case).
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    lineEdit()->setValidator(new SingleLineValidator(this));
    // The text has no length limit; a line edit would otherwise cut it at 32,767 characters.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.trimmed().isEmpty() && m_suggestions)
            m_suggestions->hide();
        Q_EMIT suggestionsWanted(text);
    });
}

void DropDownComboBox::showPopup()
{
    if (m_suggestions)
        m_suggestions->hide();
    if (auto *table = qobject_cast<QTableView *>(view()))
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 2);
    Q_EMIT dropDown();
    QComboBox::showPopup();
}

void DropDownComboBox::setSuggestions(const QString &forText, const QStringList &suggestions)
{
    if (!m_suggestions) {
        // Created on first use: the box must have its parent by then, the list lives beside it.
        m_suggestions = new SuggestionList(this);
        connect(m_suggestions, &SuggestionList::picked, this, &DropDownComboBox::pick);
    }
    if (forText != currentText())
        return;
    m_suggestions->offer(lineEdit()->hasFocus() && !forText.trimmed().isEmpty() ? suggestions
                                                                                : QStringList());
}

void DropDownComboBox::refreshSuggestions()
{
    if (!lineEdit()->hasFocus() || currentText().trimmed().isEmpty())
        return;
    // Put away with Escape or by a pick: offered, but hidden.
    if (m_suggestions && !m_suggestions->isVisible() && !m_suggestions->offered().isEmpty())
        return;
    Q_EMIT suggestionsWanted(currentText());
}

void DropDownComboBox::pick(const QString &suggestion)
{
    m_suggestions->hide();
    setEditText(suggestion);
    Q_EMIT suggestionPicked();
}

// The keyboard focus is the box's, which hands keys and focus changes on to its line edit; tests
// and input methods may also address the line edit directly. Both ways meet here.
bool DropDownComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && handleSuggestionEvent(event))
        return true;
    return QComboBox::eventFilter(watched, event);
}

bool DropDownComboBox::event(QEvent *event)
{
    return handleSuggestionEvent(event) || QComboBox::event(event);
}

bool DropDownComboBox::handleSuggestionEvent(QEvent *event)
{
    if (!m_suggestions || !m_suggestions->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        m_suggestions->hide();
        return false;
    case QEvent::ShortcutOverride:
        // Escape belongs to the open list, not to a shortcut of the window.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        return handleSuggestionKey(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

// Keys meant for the open suggestion list; the others go on to the line edit.
bool DropDownComboBox::handleSuggestionKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        m_suggestions->moveHighlight(1);
        return true;
    case Qt::Key_Up:
        m_suggestions->moveHighlight(-1);
        return true;
    case Qt::Key_PageDown:
        m_suggestions->moveHighlight(m_suggestions->offered().size());
        return true;
    case Qt::Key_PageUp:
        m_suggestions->moveHighlight(-m_suggestions->offered().size());
        return true;
    case Qt::Key_Escape:
        m_suggestions->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const QString chosen = m_suggestions->highlighted(); !chosen.isEmpty()) {
            pick(chosen);
            return true;
        }
        return false;
    default:
        return false;
    }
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

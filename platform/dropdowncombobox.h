#pragma once

#include <QComboBox>

class QCompleter;
class QStringListModel;

// An editable combo box with a drop-down event that runs before the list opens, so its handler can
// refill the list. Enter never adds an item and never counts as a pick; the wheel over the box
// scrolls the window unless the box has the focus.
//
// What the user types stays as typed: nothing is completed, respelt or picked for them, not even
// when the text equals an entry and the focus leaves. Instead, suggestions (given by the owner when
// the box asks for them at the first edit after gaining the focus) show in a list below the box,
// filtered by any part of the text; picking one puts it into the box and counts as a pick.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownComboBox(QWidget *parent = nullptr);

    void showPopup() override;

    // Replaces the list in one step, however long it is.
    void setItems(const QStringList &items);
    // Replaces the suggestions, in the order they are offered.
    void setSuggestions(const QStringList &suggestions);
    QCompleter *suggestions() const { return m_suggestions; }

Q_SIGNALS:
    void dropDown();
    // The user starts editing: time to give the suggestions.
    void suggestionsWanted();
    // A suggestion was picked; the box's text is now that suggestion.
    void suggestionPicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QStringListModel *m_items;
    QStringListModel *m_suggestionItems;
    QCompleter *m_suggestions;
    bool m_suggestionsWanted = true;
};

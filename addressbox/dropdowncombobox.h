#pragma once

#include <QComboBox>

class SuggestionList;

// An editable combo box with a drop-down event that runs before the list opens, so its handler can
// refill the list (its model: the list may be long, so the owner gives a model that reads rows as
// they are shown). Enter never adds an item and never counts as a pick; the wheel over the box
// scrolls the window unless the box has the focus. The text stays on one line.
//
// What the user types stays as typed: nothing is completed, respelt or picked for them, not even
// when the text equals an entry and the focus leaves. Instead, the box asks its owner for
// suggestions at every edit and shows them in a list above the box: Down and Up move through
// them, Return or a click puts the chosen one into the box and counts as a pick, Escape closes the
// list and keeps the text.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownComboBox(QWidget *parent = nullptr);

    void showPopup() override;

    // Offers the suggestions for the text being typed; ignored once the text is another one.
    void setSuggestions(const QString &forText, const QStringList &suggestions);
    // Asks again for the suggestions of the text being typed, unless the user has put them away.
    void refreshSuggestions();
    SuggestionList *suggestionList() const { return m_suggestions; }

Q_SIGNALS:
    void dropDown();
    // The user changed the text: time to give the suggestions for it.
    void suggestionsWanted(const QString &text);
    // A suggestion was picked; the box's text is now that suggestion.
    void suggestionPicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool handleSuggestionEvent(QEvent *event);
    bool handleSuggestionKey(QKeyEvent *event);
    void pick(const QString &suggestion);

    SuggestionList *m_suggestions = nullptr;
};

#pragma once

#include <QListView>

class QStringListModel;

// The addresses offered while the user types, shown above the box they belong to. It is a plain
// child of the box's window, not a popup: a popup would hold the mouse, so the first click outside
// it would only close it (on X11 and Wayland a popup swallows that click). A click on any other
// control acts at once; the box closes the list when it loses the focus. The list never takes the
// focus, so the keyboard stays in the box: the box moves the highlight.
class SuggestionList : public QListView
{
    Q_OBJECT
public:
    explicit SuggestionList(QWidget *box);

    // Shows the suggestions above the box, none highlighted; an empty list hides it.
    void offer(const QStringList &suggestions);
    QStringList offered() const;
    // Moves the highlight by steps (negative: up), stopping at either end; from none, Down takes
    // the first and Up the last.
    void moveHighlight(int steps);
    // The highlighted suggestion, or the empty text when none is.
    QString highlighted() const;

Q_SIGNALS:
    void picked(const QString &suggestion);

private:
    void placeAboveBox();

    QWidget *m_box;
    QStringListModel *m_items;
};

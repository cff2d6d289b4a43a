#pragma once

#include <QWidget>

class QScrollArea;

// A window whose client area scrolls over a content widget holding controls at fixed pixel places.
// The content's extent is the largest right and bottom edge among its controls, kept up to date
// whenever a control moves or changes size. A scroll position past the end of the content is
// lowered to fit and not raised again when the window grows.
class ScrollingForm : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollingForm(QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

    // Starts tracking a control placed on the content.
    void track(QWidget *control);
    // Takes effect when the window is first shown at the size it opens with (for a maximised
    // window, once the window system has maximised it); a range too short for it lowers it.
    void setVerticalPosition(int position);
    QSize contentExtent() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateExtent();
    // Sets the pending initial position; final: it is not applied again.
    void applyInitialPosition(bool final);

    QScrollArea *m_scrollArea;
    QWidget *m_content;
    int m_initialPosition = -1;
};

#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEnginePage;

// Finding text on a pane's page: a small bar over the page's top right corner. The page is
// searched as the text is typed; Enter goes to the next match, Shift+Enter to the one before,
// Escape or the bar's button closes it and clears the marks.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    FindBar(QWebEnginePage *page, QWidget *view);

    // Shows the bar at the view's top right and gives it the keyboard.
    void open();
    void close();
    // "N из M", "Не найдено", or nothing.
    QString matches() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult &result);

    QWebEnginePage *m_page;
    QLineEdit *m_text;
    QLabel *m_matches;
};

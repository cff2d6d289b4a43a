#pragma once

#include <QTimer>
#include <QWidget>

class QWebEnginePage;

// A thin line along the top edge of a pane whose page takes longer than a moment to load, as long
// as the share loaded: on a slow network the user sees the click was taken. It lies over the page,
// so nothing moves; it goes when the load ends or is stopped (Escape).
class LoadingLine : public QWidget
{
    Q_OBJECT
public:
    LoadingLine(QWebEnginePage *page, QWidget *view);

    // A load that ends within this time shows no line.
    static constexpr int momentMs = 300;
    static constexpr int thickness = 3;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(int progress);
    void fit();

    QTimer m_moment;
    int m_progress = 0;
    bool m_loading = false;
};

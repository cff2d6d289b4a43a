#pragma once

#include <QList>
#include <QObject>

#include <cstdint>

class QMessageBox;

// Watches every message box the program shows (a window, or inside one): how many, the most
// standing at once, how many were modal (each waits for its answer in an event loop of its own),
// and how much deeper in the stack than the watch's maker the deepest was shown. A modal box is
// answered as soon as it shows unless told not to, so that code opening boxes inside one another
// still comes to an end and can be seen to have.
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(bool answerModal = true);
    ~BoxWatch() override;

    int shown = 0;
    int mostAtOnce = 0;
    int modal = 0;
    std::uintptr_t deepestStackBytes = 0;

    static QList<QMessageBox *> standing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const bool m_answerModal;
    const std::uintptr_t m_stackBase;
};

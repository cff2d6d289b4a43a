/*
 * Counts message boxes by filtering the application's events and picking out the Show events of
 * QMessageBox objects. The filter swallows nothing, so the boxes behave as usual. The application
 * object must exist before a BoxWatch is made.
 */
#include "tests/guisupport/boxwatch.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace {
std::uintptr_t stackHere()
{
    // Its address tells how deep the stack is at this call.
    volatile char here = 0;
    return reinterpret_cast<std::uintptr_t>(&here);
}
} // namespace

BoxWatch::BoxWatch(bool answerModal) : m_answerModal(answerModal), m_stackBase(stackHere())
{
    qApp->installEventFilter(this);
}

BoxWatch::~BoxWatch()
{
    qApp->removeEventFilter(this);
}

QList<QMessageBox *> BoxWatch::standing()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

bool BoxWatch::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (event->type() != QEvent::Show || !box)
        return false;
    ++shown;
    mostAtOnce = std::max(mostAtOnce, int(standing().size()));
    // The stack grows downwards.
    if (const std::uintptr_t here = stackHere(); here < m_stackBase)
        deepestStackBytes = std::max(deepestStackBytes, m_stackBase - here);
    if (box->isModal()) {
        ++modal;
        // The zero delay lets the show finish first; done() then runs from the event loop, not
        // inside this event.
        if (m_answerModal)
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
    }
    return false;
}

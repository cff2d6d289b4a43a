/*
 * A one-millisecond timer polls for the visible editor, and stops before running the action, whose
 * own event loop could otherwise re-enter it.
 */
#include "tests/guisupport/dialogdriver.h"

#include "ui/unit2.h"

#include <QTimer>

void whenEditorShown(std::function<void()> action)
{
    auto *poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (!Form2 || !Form2->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

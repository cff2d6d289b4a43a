#pragma once

#include "platform/exceptionbox.h"

#include <QStringList>

// Collects the messages the program would show in its error box, instead of showing them.
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();

    QStringList messages;

private:
    ExceptionPresenter m_previous;
};

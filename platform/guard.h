#pragma once

#include "core/exception.h"
#include "platform/exceptionbox.h"

#include <QObject>

#include <utility>

// Runs one step of work the way an event handler must run: a failure is shown in the error box and
// goes no further, so the event loop carries on. Qt must never see an exception.
template <class Work> void guarded(Work &&work)
{
    reportingFailure(std::forward<Work>(work), showExceptionBox);
}

// Binds a control's event to a handler of the form that owns it, through the guard. Handlers take
// the event's sender, as every handler of this program does.
template <class Sender, class Signal, class Form>
QMetaObject::Connection bindHandler(Sender *sender, Signal signal, Form *form,
                                    void (Form::*handler)(QObject *))
{
    return QObject::connect(sender, signal, form, [sender, form, handler] {
        guarded([&] { (form->*handler)(sender); });
    });
}

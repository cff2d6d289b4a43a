/*
 * Collects exception messages while the object lives, then restores the previous presenter.
 */
#include "tests/guisupport/boxrecorder.h"

BoxRecorder::BoxRecorder()
    : m_previous(
          setExceptionPresenter([this](const QString &message) { messages.append(message); }))
{
}

BoxRecorder::~BoxRecorder()
{
    setExceptionPresenter(m_previous);
}

#include "browser/enginewarmup.h"

#include "browser/enginemodule.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

class EngineWarmUp : public QObject
{
    Q_OBJECT
public:
    EngineWarmUp(QWidget *window, std::function<void()> whenReady)
        : QObject(window), m_window(window), m_whenReady(std::move(whenReady))
    {
        window->installEventFilter(this);
    }

protected:
    // The window's widgets may cover it wholly and leave it no paint of its own; the native
    // window's first exposure, which paints every widget at once, is what counts.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
            m_window->removeEventFilter(this);
            m_window->windowHandle()->installEventFilter(this);
        } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
                   m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            // Runs once this exposure has been painted and reached the screen.
            QTimer::singleShot(0, this, &EngineWarmUp::loadModule);
        }
        return false;
    }

private:
    void loadModule()
    {
        if (succeeded([] { loadEngineModule(); }))
            QTimer::singleShot(0, this, &EngineWarmUp::nextStep);
        else
            deleteLater();
    }

    void nextStep()
    {
        bool more = false;
        const bool stepped = succeeded([&] { more = warmUpEngineStep(m_window, m_step++); });
        if (stepped && more) {
            QTimer::singleShot(0, this, &EngineWarmUp::nextStep);
            return;
        }
        if (stepped && m_whenReady)
            m_whenReady();
        deleteLater();
    }

    template <class Work> static bool succeeded(Work &&work)
    {
        try {
            work();
            return true;
        } catch (...) {
            return false;
        }
    }

    QWidget *m_window;
    std::function<void()> m_whenReady;
    int m_step = 0;
};

} // namespace

void warmUpEngineAfterFirstPaint(QWidget *window, std::function<void()> whenReady)
{
    new EngineWarmUp(window, std::move(whenReady));
}

#include "enginewarmup.moc"

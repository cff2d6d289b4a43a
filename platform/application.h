#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <new>
#include <vector>

class QApplication;

// Owns the windows of the run and the event loop. The first window created is the main window;
// closing it ends the run.
class Application
{
public:
    Application();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Brings up the GUI platform, unless a QApplication exists already (as in tests).
    void initialize(int &argc, char **argv);

    // Builds a window of class T. The reference points at the window before its constructor runs,
    // so code running during construction reaches the window through it; a constructor that
    // throws leaves the reference null and the failure goes on to the caller. The reference is
    // nulled again when the application object goes, with the window; it must outlive the
    // application object.
    template <class T, class Reference> void createForm(Reference *&reference);

    // Shows the main window in the state its constructor set, then runs the event loop until the
    // main window has been closed.
    void run();

    QWidget *mainForm() const { return m_mainForm; }

private:
    void adopt(QWidget *form);

    std::unique_ptr<QApplication> m_ownedApplication;
    std::vector<QWidget *> m_forms;
    std::vector<std::function<void()>> m_forgetForms;
    QWidget *m_mainForm = nullptr;
};

template <class T, class Reference> void Application::createForm(Reference *&reference)
{
    void *memory = ::operator new(sizeof(T));
    reference = static_cast<T *>(memory);
    try {
        new (memory) T();
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    adopt(static_cast<T *>(memory));
    m_forgetForms.push_back([&reference] { reference = nullptr; });
}

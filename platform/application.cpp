#include "platform/application.h"

#include "platform/rendering.h"
#include "platform/sessionend.h"

#include <QApplication>

Application::Application() = default;

Application::~Application()
{
    // Later windows may refer to earlier ones; take them down in reverse order of creation.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        delete *it;
    // The windows' references must not outlive them.
    for (const auto &forget : m_forgetForms)
        forget();
}

void Application::initialize(int &argc, char **argv)
{
    if (QApplication::instance())
        return;
    applyRendering(chooseRendering(gatherRenderingFacts()));
    m_ownedApplication = std::make_unique<QApplication>(argc, argv);
}

void Application::adopt(QWidget *form)
{
    m_forms.push_back(form);
    if (!m_mainForm) {
        m_mainForm = form;
        return;
    }
    // Every later window belongs to the main window: window managers and compositors keep it above
    // the main window (on Wayland a click on the main window would otherwise raise it over a modal
    // dialog, hiding what blocks it). Its own place, size and flags stay as its constructor set
    // them. Only the main window ends the run when it closes.
    form->setParent(m_mainForm, form->windowFlags());
    form->setAttribute(Qt::WA_QuitOnClose, false);
}

void Application::run()
{
    if (!m_mainForm)
        return;
    QApplication::setQuitOnLastWindowClosed(true);
    closeOnSessionEnd(m_mainForm);
    m_mainForm->show();
    QApplication::exec();
}

/*
 * Builds the main window with panes whose Navigate does nothing.
 */
#include "bench/benchwindow.h"

#include "browser/browserpane.h"
#include "browser/panefactory.h"
#include "ui/unit1.h"

namespace {

class NullPane : public BrowserPane
{
public:
    using BrowserPane::BrowserPane;
    void Navigate(const QString &, const QVariant &) override {}
};

} // namespace

std::unique_ptr<Application> mainWindowWithoutPages()
{
    // Set before the form is created, so that a pane made during its construction already comes
    // from this factory.
    setPaneFactory([](QWidget *parent) { return new NullPane(parent); });
    auto application = std::make_unique<Application>();
    application->createForm<TForm1>(Form1);
    Form1->setWindowState(Qt::WindowNoState);
    return application;
}

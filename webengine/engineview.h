#pragma once

#include "browser/navigationplan.h"
#include "browser/paneengine.h"

#include <QPointer>
#include <QWebEngineView>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineFrame>
#endif

#include <functional>
#include <memory>

class FindBar;
class FullScreenWindow;
class PageVisibility;
class PanePage;
class QPrintDialog;
class QPrinter;

// A pane's web view over the shared profile. It keeps what the pane needs to know to choose how
// to navigate: whether a web page is loaded and whether its renderer still runs. Navigation always
// wins over the page: a renderer that does not answer (a script that never ends, a page stuck in a
// dialog) is ended, and the page is loaded in a new one.
class EngineView : public QWebEngineView, public PaneEngine
{
    Q_OBJECT
public:
    explicit EngineView(QWidget *parent);
    ~EngineView() override;

    QWidget *widget() override { return this; }
    PaneState state() const override;
    void navigateTo(const QUrl &url) override;
    void replaceEntry(const QUrl &url) override;
    void act(PaneAction action) override;
    void checkPageSteps(StepCheck check) override;
    // A spare's page reads hidden until a pane takes the view.
    void setSpare(bool spare);

protected:
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Navigates once the page's renderer has run probe (which may itself navigate); a renderer that
    // does not answer in time is ended and url loaded in a new one.
    void navigateWhenAnswered(const QUrl &url, const QString &probe, bool probeNavigates);
    void loadNow(const QUrl &url);
    void watchCommit();
    void watchReadiedAnswer(const QUrl &url);
    void restartRendererFor(const QUrl &url);
    void showDeadPage(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void keepPageCollapsed();
    void zoomBy(int steps);
    void userStep(QWebEnginePage::WebAction step);
    void askToPrintPage();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void askToPrintFrame(QWebEngineFrame frame);
#endif
    // The print dialog; printChosen prints on the printer chosen there.
    void askToPrint(const std::function<void(QPrinter *)> &printChosen);
    void leaveFullScreen();
    void sendPane(const QUrl &url);

    PanePage *m_page; // wherever it is shown: full screen, it is not in this view
    PageVisibility *m_visibility;
    PaneState m_state;
    bool m_navigated = false;
    bool m_showsError = false; // the last load failed: the engine shows its error page
    quint64 m_request = 0;     // the latest navigation request; older answers are ignored
    quint64 m_commit = 0;      // the latest load asked of the engine
    quint64 m_committed = 0;   // the latest load whose page was committed (its address shown)
    QUrl m_afterRestart;       // loaded once the ended renderer is gone
    QUrl m_lost;               // the page whose process died, while its notice is shown
    FindBar *m_findBar = nullptr;
    std::unique_ptr<FullScreenWindow> m_fullScreen;
    std::unique_ptr<QPrinter> m_printer; // while a print dialog is open or a page prints
    QPointer<QPrintDialog> m_printDialog;
    bool m_printRefused = false; // the user cancelled the page's print; it may ask no more
    // False once the view is going: the page answers pending scripts while it is destroyed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

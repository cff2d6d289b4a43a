// Opens one address in a real pane, waits for the page, and ends the way the program ends (the
// window, then the application and its web profile). Tests run it twice to see what a restart
// keeps.
#include "browser/webenginepane.h"

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    int result = 1;
    {
        QWidget window;
        auto *pane = new WebEnginePane(&window);
        pane->setGeometry(0, 0, 400, 300);
        window.show();
        pane->Navigate(QString::fromLocal8Bit(argv[1]), QVariant(2));
        auto *view = qobject_cast<QWebEngineView *>(pane->engineView());
        QObject::connect(view->page(), &QWebEnginePage::loadFinished, &app, [&](bool ok) {
            result = ok ? 0 : 1;
            app.quit();
        });
        QTimer::singleShot(30000, &app, &QApplication::quit);
        app.exec();
    }
    return result;
}

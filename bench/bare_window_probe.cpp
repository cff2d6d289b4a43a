// The baseline: a bare Qt window of the main window's size, shown maximised.
#include "bench/benchsupport.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    reportFirstPaintThenQuit();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(789, 556);
    window.showMaximized();
    return app.exec();
}

// Prints where the controls of the main window and of the bookmark editor stand in their windows'
// client areas, from the windows themselves, for the end-to-end scripts and the benchmarks
// (kit/layout.py): {"main": [...], "editor": [...]}, one object a control.
#include "ui/form1layout.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

QJsonObject control(const char *name, const QRect &place)
{
    return {{QStringLiteral("name"), QString::fromLatin1(name)},
            {QStringLiteral("x"), place.x()},
            {QStringLiteral("y"), place.y()},
            {QStringLiteral("width"), place.width()},
            {QStringLiteral("height"), place.height()}};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // The main window's table holds positions as stored, with its content not yet scrolled.
    QJsonArray main;
    for (const ControlDefinition &definition : form1Controls())
        main.append(
            control(definition.name, QRect(definition.left, definition.top + formScrollOffset,
                                           definition.width, definition.height)));
    const TForm2 editor;
    const QJsonArray dialog = {control("Edit1", editor.Edit1->geometry()),
                               control("Button1", editor.Button1->geometry())};

    const QJsonObject layout{{QStringLiteral("main"), main}, {QStringLiteral("editor"), dialog}};
    std::fputs(QJsonDocument(layout).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

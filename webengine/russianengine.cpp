#include "webengine/russianengine.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

void speakRussianInTheEngine()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    // The engine's own pages (errors, certificate warnings) follow the default locale at its start.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Its menus and dialog titles are Qt's texts.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtwebengine"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

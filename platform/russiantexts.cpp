/*
 * Makes Russian the default locale and installs Qt's own translation, at once and at most once per
 * process.
 */
#include "platform/russiantexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

void speakRussian()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // The application owns the translator. If no translation file loads, the locale stays Russian
    // and only Qt's own texts remain untranslated.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

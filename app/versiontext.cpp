/*
 * Builds the version report and looks for the switch that requests it.
 */
#include "app/versiontext.h"

#include "browser/enginemodule.h"
#include "browser/officesites.h"

#include <QtGlobal>

#include <cstring>

QString versionText()
{
    return QStringLiteral("zolanik " ZOLANIK_VERSION
                          "\nQt %1\nДвижок страниц: %2\nСайты конторы: %3\n")
        .arg(QLatin1String(qVersion()), engineVersionText(), OfficeSites::describe());
}

bool asksForVersion(int argc, char **argv)
{
    // Starts past the program's name; an exact match at any position is enough.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}

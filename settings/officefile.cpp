#include "settings/officefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString officeFilePath()
{
    QString folders = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (folders.isEmpty())
        folders = QStringLiteral("/etc/xdg");
    for (const QString &folder : folders.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative folders are ignored, as the base directory rules say.
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString path = folder + QStringLiteral("/zolanik/office.ini");
        // Whatever stands there counts, so that a folder or a file nobody may read is said.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

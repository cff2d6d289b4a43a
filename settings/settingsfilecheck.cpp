/*
 * Finds out why a settings file cannot be read by trying the steps of reading in turn: whether the
 * folder answers, what stands at the path, whether it opens. The first step that fails gives the
 * message.
 */
#include "settings/settingsfilecheck.h"

#include "core/pathprobe.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString settingsFolderSilent(const QString &path)
{
    return QStringLiteral("Файл настроек %1 не читается: его папка не отвечает (общая папка, "
                          "сервер которой не отвечает?). Попробуйте ещё раз, когда она ответит.")
        .arg(path);
}

QString whySettingsUnreadable(const QString &path)
{
    // Reads errno, so it must be called straight after the failed call, before another can change
    // it.
    const auto systemSays = [&path] {
        return QStringLiteral("Файл настроек %1 не читается: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    };
    // Comes first, because stat() and open() could block on a folder that does not answer.
    if (!pathAnswers(path, folderAnswerWaitMs))
        return settingsFolderSilent(path);
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? QString() : systemSays();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("Файл настроек %1 не читается: на его месте папка").arg(path);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("Файл настроек %1 не читается: это не обычный файл, а канал или "
                              "устройство")
            .arg(path);
    // Opened without waiting, as the reader opens it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemSays();
    ::close(fd);
    return {};
}

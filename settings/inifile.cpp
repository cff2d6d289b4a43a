#include "settings/inifile.h"

#include "platform/exception.h"
#include "settings/folderlock.h"
#include "settings/inidocument.h"
#include "settings/initext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a writer waits for another running copy to finish its own write.
constexpr int lockTimeoutMs = 10000;

// A file or folder without its owner's write bit counts as read-only even for root, who could
// otherwise write anything.
bool writable(const QFileInfo &entry)
{
    return entry.exists() && (entry.permissions() & QFileDevice::WriteOwner) &&
           ::access(QFile::encodeName(entry.absoluteFilePath()).constData(), W_OK) == 0;
}

// Writes go to what a symbolic link points at, so that the link itself survives the replacement.
QString resolvedTarget(const QString &path)
{
    QFileInfo entry(path);
    for (int hops = 0; entry.isSymLink() && hops < 40; ++hops)
        entry.setFile(entry.symLinkTarget());
    return entry.absoluteFilePath();
}

// Only a regular file is read. Whatever else stands at the path reads as missing, and opening it
// must not wait: a named pipe without a writer would block the opening for good, a device could be
// read without end.
QByteArray readAll(const QString &path, bool *ok)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *ok = errno == ENOENT;
        return {};
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *ok = true;
        return {};
    }
    QFile file;
    *ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return *ok ? file.readAll() : QByteArray();
}

// A new file renamed over the old one: a crash mid-write leaves the old file whole. Every step is
// checked before the rename, because QSaveFile::commit() renames even when flushing its buffer
// failed (a full disk), which would put an empty file in place of the old one.
bool replaceWhole(const QString &target, const QByteArray &bytes)
{
    QSaveFile file(target);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QByteArray IniFile::readString(const QByteArray &section, const QByteArray &key,
                               const QByteArray &defaultValue) const
{
    bool ok = false;
    const QByteArray bytes = readAll(m_path, &ok);
    return IniText(bytes).value(section, key).value_or(defaultValue);
}

void IniFile::writeString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &value) const
{
    const Exception refused(QStringLiteral("Unable to write to %1").arg(m_path));
    if (!IniDocument::canHold(value))
        throw Exception(QStringLiteral("Значение не может содержать перевод строки"));

    const QString target = resolvedTarget(m_path);
    const QFileInfo targetInfo(target);
    if (!writable(QFileInfo(targetInfo.absolutePath())) ||
        (targetInfo.exists() && (!targetInfo.isFile() || !writable(targetInfo))))
        throw refused;

    // Two running copies may write at once: the read-modify-write happens under one lock.
    FolderLock lock(targetInfo.absolutePath());
    if (!lock.tryLock(lockTimeoutMs))
        throw refused;

    bool ok = false;
    IniText text(readAll(target, &ok));
    if (!ok)
        throw refused;
    text.setValue(section, key, value);

    if (!replaceWhole(target, text.fileBytes()))
        throw refused;
}

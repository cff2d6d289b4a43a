#include "settings/filereading.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening must not wait: a named pipe without a writer would block it for good, and a device could
// be read without end. -1 when there is nothing to read.
int openRegularFile(const QString &path, bool *ok, qsizetype *size = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *ok = errno == ENOENT;
        return -1;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *ok = true;
        return -1;
    }
    *ok = true;
    if (size)
        *size = status.st_size;
    return fd;
}

const char *nextLineBreak(const char *from, const char *end)
{
    const auto *lf = static_cast<const char *>(std::memchr(from, '\n', size_t(end - from)));
    const auto *cr =
        static_cast<const char *>(std::memchr(from, '\r', size_t((lf ? lf : end) - from)));
    return cr ? cr : lf ? lf : end;
}

bool startsCharacter(char byte)
{
    return static_cast<signed char>(byte) >= -64; // not 10xxxxxx
}

qsizetype charactersIn(const char *p, qsizetype size)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++i)
        count += startsCharacter(p[i]);
    return count;
}

// The current line's held part: up to most characters, and never more than four bytes each.
struct HeldLine
{
    qsizetype characters = 0;
    qsizetype bytes = 0;

    // How much of the next run of the line is held.
    qsizetype take(const char *p, qsizetype run, qsizetype most)
    {
        if (characters + run <= most && bytes + run <= 4 * most) {
            characters += charactersIn(p, run);
            bytes += run;
            return run;
        }
        qsizetype taken = 0;
        for (; taken < run && bytes + taken < 4 * most; ++taken) {
            if (startsCharacter(p[taken]) && characters == most)
                break;
            characters += startsCharacter(p[taken]);
        }
        bytes += taken;
        return taken;
    }
};

} // namespace

QByteArray readWholeFile(const QString &path, bool *ok)
{
    const int fd = openRegularFile(path, ok);
    if (fd < 0)
        return {};
    QFile file;
    *ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return *ok ? file.readAll() : QByteArray();
}

HeldFile readHeldFile(const QString &path, qsizetype heldCharacters, bool *ok)
{
    HeldFile file;
    qsizetype size = 0;
    const int fd = openRegularFile(path, ok, &size);
    if (fd < 0)
        return file;
    // Reserved, not touched: a file of one long line needs no growing.
    file.bytes.reserve(std::min(size, 4 * heldCharacters + (1 << 16)));
    constexpr qsizetype chunkBytes = 1 << 20;
    const std::unique_ptr<char[]> chunk(new char[chunkBytes]);
    bool first = true;
    bool utf16 = false; // a UTF-16 file is held whole: it is decoded as one
    HeldLine line;
    qsizetype cutAt = -1; // where the current line's held part ends, once it is cut
    Utf8Scan rest;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.get(), chunkBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *ok = false;
            break;
        }
        if (got == 0)
            break;
        const char *p = chunk.get();
        const char *const end = p + got;
        if (first) {
            utf16 = got >= 2 && p[0] == '\xFF' && p[1] == '\xFE';
            first = false;
        }
        if (utf16) {
            file.bytes.append(p, got);
            continue;
        }
        while (p < end) {
            const char *const lineBreak = nextLineBreak(p, end);
            const qsizetype run = lineBreak - p;
            if (cutAt >= 0) {
                rest.feed(p, run);
            } else if (const qsizetype held = line.take(p, run, heldCharacters); held < run) {
                file.bytes.append(p, held);
                rest = Utf8Scan();
                rest.feed(p + held, run - held);
                cutAt = file.bytes.size();
            } else {
                file.bytes.append(p, run);
            }
            p = lineBreak;
            if (p == end)
                break;
            if (cutAt >= 0)
                file.rests.insert(cutAt, rest);
            cutAt = -1;
            line = HeldLine();
            file.bytes.append(*p++);
        }
    }
    if (cutAt >= 0)
        file.rests.insert(cutAt, rest);
    ::close(fd);
    if (!*ok)
        return {};
    return file;
}

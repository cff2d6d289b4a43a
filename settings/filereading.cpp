#include "settings/filereading.h"

#include "core/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// -1 when there is nothing to read: whatever is not a regular file reads as missing.
int openForReading(const QString &path, bool *ok, qsizetype *size = nullptr)
{
    const int fd = openRegularFile(path, O_RDONLY, size);
    *ok = fd >= 0 || errno == ENOENT || errno == ENODEV;
    return fd;
}

const char *nextLineBreak(const char *from, const char *end)
{
    const auto *lf = static_cast<const char *>(std::memchr(from, '\n', size_t(end - from)));
    const auto *cr =
        static_cast<const char *>(std::memchr(from, '\r', size_t((lf ? lf : end) - from)));
    return cr ? cr : lf ? lf : end;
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
    const int fd = openForReading(path, ok);
    if (fd < 0)
        return {};
    QFile file;
    *ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return *ok ? file.readAll() : QByteArray();
}

namespace {

// The held file, fed the file's bytes in pieces cut anywhere: line by line, each line held up to
// its limit and the rest scanned.
class HeldFileBuilder
{
public:
    HeldFileBuilder(qsizetype heldCharacters, qsizetype fileSize) : m_most(heldCharacters)
    {
        // Reserved, not touched: a file of one long line needs no growing.
        m_file.bytes.reserve(std::min(fileSize, 4 * heldCharacters + (1 << 16)));
    }

    void feed(const char *p, qsizetype size)
    {
        if (m_first) {
            m_utf16 = size >= 2 && p[0] == '\xFF' && p[1] == '\xFE';
            m_first = false;
        }
        if (m_utf16) {
            m_file.bytes.append(p, size); // a UTF-16 file is held whole: it is decoded as one
            return;
        }
        const char *const end = p + size;
        while (p < end) {
            const char *const lineBreak = nextLineBreak(p, end);
            takeRun(p, lineBreak - p);
            if (lineBreak == end)
                return;
            endLine();
            m_file.bytes.append(*lineBreak);
            p = lineBreak + 1;
        }
    }

    HeldFile finish()
    {
        endLine();
        return std::move(m_file);
    }

private:
    // A piece of the current line, without a line break.
    void takeRun(const char *p, qsizetype run)
    {
        if (m_cutAt >= 0) {
            m_rest.feed(p, run);
            return;
        }
        const qsizetype held = m_line.take(p, run, m_most);
        m_file.bytes.append(p, held);
        if (held < run) {
            m_rest = Utf8Scan();
            m_rest.feed(p + held, run - held);
            m_cutAt = m_file.bytes.size();
        }
    }

    void endLine()
    {
        if (m_cutAt >= 0)
            m_file.rests.insert(m_cutAt, m_rest);
        m_cutAt = -1;
        m_line = HeldLine();
    }

    const qsizetype m_most;
    HeldFile m_file;
    bool m_first = true;
    bool m_utf16 = false;
    HeldLine m_line;
    qsizetype m_cutAt = -1; // where the current line's held part ends, once it is cut
    Utf8Scan m_rest;
};

} // namespace

HeldFile readHeldFile(const QString &path, qsizetype heldCharacters, bool *ok)
{
    qsizetype size = 0;
    const int fd = openForReading(path, ok, &size);
    if (fd < 0)
        return {};
    HeldFileBuilder builder(heldCharacters, size);
    constexpr qsizetype chunkBytes = 1 << 20;
    const std::unique_ptr<char[]> chunk(new char[chunkBytes]);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.get(), chunkBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            *ok = got == 0;
            break;
        }
        builder.feed(chunk.get(), got);
    }
    ::close(fd);
    return *ok ? builder.finish() : HeldFile();
}

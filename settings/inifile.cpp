#include "settings/inifile.h"

#include "core/exception.h"
#include "core/filewriting.h"
#include "core/folderlock.h"
#include "core/pathprobe.h"
#include "settings/filereading.h"
#include "settings/filestamp.h"
#include "settings/inidocument.h"
#include "settings/initext.h"
#include "settings/settingsfilecheck.h"
#include "settings/utf8.h"
#include "settings/windows1251.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

// How long a writer waits for another running copy to finish its own write.
constexpr int lockTimeoutMs = 10000;

// Held of a line: more than the longest text, with room for a key and blanks before it.
constexpr qsizetype heldCharacters = IniFile::longestText + 1 + 64 * 1024;

} // namespace

// One reading of the file, and the values asked of it so far.
struct IniFile::Snapshot
{
    explicit Snapshot(HeldFile file) : text(file.bytes), rests(std::move(file.rests)) {}

    struct Text
    {
        QString text;
        qsizetype length;
    };

    std::optional<FileStamp> stamp;
    IniText text;
    QHash<qsizetype, Utf8Scan> rests;
    QHash<QByteArray, std::optional<QByteArray>> values;
    QHash<QByteArray, Text> texts;

    const std::optional<QByteArray> &value(const QByteArray &section, const QByteArray &key)
    {
        return remembered(values, section, key, [&] { return text.value(section, key); });
    }
    const Text &textOf(const QByteArray &section, const QByteArray &key)
    {
        return remembered(texts, section, key, [&] { return textNowOf(section, key); });
    }

private:
    Text textNowOf(const QByteArray &section, const QByteArray &key)
    {
        constexpr qsizetype given = longestText + 1;
        // Looked for only when some line was held in part: finding the key's line is another walk.
        const auto rest = rests.isEmpty()
                              ? rests.cend()
                              : rests.constFind(text.document().lineEndOf(section, key));
        if (rest == rests.cend()) {
            const QString whole = QString::fromUtf8(value(section, key).value_or(QByteArray()));
            return {shortened(whole, given), whole.size()};
        }
        // Held in part: UTF-8 only if the rest is too, as a value read whole would be.
        const QByteArray held = text.document().value(section, key).value_or(QByteArray());
        Utf8Scan scan;
        scan.feed(held.constData(), held.size());
        if (scan.valid() && rest->valid())
            return {beginningOfUtf8(held, given), scan.utf16Length() + rest->utf16Length()};
        return {Windows1251::decode(held.left(given)), held.size() + rest->bytes()};
    }

    // What was worked out for the key before, or now and from then on.
    template <class Value, class Work>
    static const Value &remembered(QHash<QByteArray, Value> &memory, const QByteArray &section,
                                   const QByteArray &key, Work work)
    {
        const QByteArray at = section + '\0' + key;
        auto found = memory.find(at);
        if (found == memory.end())
            found = memory.insert(at, work());
        return *found;
    }
};

IniFile::IniFile(QString path) : m_path(std::move(path)), m_folder(QFileInfo(m_path).absolutePath())
{
}

// Called with m_mutex held.
std::shared_ptr<IniFile::Snapshot> IniFile::snapshot() const
{
    // A folder that does not answer gives what was read last, never a wait of the window's.
    if (!pathAnswers(m_path, folderAnswerWaitMs))
        return m_kept ? m_kept : std::make_shared<Snapshot>(HeldFile{});
    const std::optional<FileStamp> before = settledStampOf(m_path);
    if (before && m_kept && m_kept->stamp == before)
        return m_kept;
    bool ok = false;
    auto fresh = std::make_shared<Snapshot>(readHeldFile(m_path, heldCharacters, &ok));
    // Kept only if nothing changed the file while it was read.
    if (before && settledStampOf(m_path) == before) {
        fresh->stamp = before;
        m_kept = fresh;
    } else {
        m_kept.reset();
    }
    return fresh;
}

QByteArray IniFile::readString(const QByteArray &section, const QByteArray &key,
                               const QByteArray &defaultValue) const
{
    std::lock_guard lock(m_mutex);
    return snapshot()->value(section, key).value_or(defaultValue);
}

QString IniFile::readText(const QByteArray &section, const QByteArray &key, qsizetype *length) const
{
    std::lock_guard lock(m_mutex);
    const std::shared_ptr<Snapshot> reading = snapshot();
    const Snapshot::Text &found = reading->textOf(section, key);
    if (length)
        *length = found.length;
    return found.text;
}

void IniFile::writeString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &value) const
{
    const Exception refused(QStringLiteral("Unable to write to %1").arg(m_path));
    if (!IniDocument::canHold(value))
        throw Exception(QStringLiteral("Значение не может содержать перевод строки"));
    // A file made in the folder that took its place would hide under the share once it is back.
    if (!pathAnswers(m_path, folderAnswerWaitMs))
        throw Exception(settingsFolderSilent(m_path));
    if (const QString replaced = m_folder.replaced(); !replaced.isEmpty())
        throw Exception(QStringLiteral("%1: %2 не изменён, чтобы не создать его в чужой папке. "
                                       "Запустите программу снова, когда папка будет доступна.")
                            .arg(replaced, QFileInfo(m_path).fileName()));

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
    IniText text(readWholeFile(target, &ok));
    if (!ok)
        throw refused;
    text.setValue(section, key, value);

    if (!replaceWhole(target, text.fileBytes()))
        throw refused;
}

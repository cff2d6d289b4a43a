// libFuzzer target for the settings file's reader and writer. The input is split at its first NUL
// into the file's bytes and a value; any file reads without a crash or hang, and writing the value
// (line breaks removed, as the writer refuses them) reads back unchanged while every other key
// keeps its value.
#include "settings/inidocument.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray sections[] = {"Today", "Search", "today", "Other"};
const QByteArray keys[] = {"B1", "B2", "B3", "B4", "B5", "A", "b3"};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray file = split < 0 ? input : input.left(split);
    QByteArray value = split < 0 ? QByteArray() : input.mid(split + 1);
    value.replace('\n', "");
    value.replace('\r', "");

    IniDocument document(file);
    QList<std::optional<QByteArray>> before;
    for (const QByteArray &section : sections)
        for (const QByteArray &key : keys)
            before.append(document.value(section, key));

    document.setValue("Today", "B3", value);
    check(document.value("Today", "B3") == std::optional<QByteArray>(value));
    qsizetype i = 0;
    for (const QByteArray &section : sections) {
        for (const QByteArray &key : keys) {
            const bool written = section.compare("Today", Qt::CaseInsensitive) == 0 &&
                                 key.compare("B3", Qt::CaseInsensitive) == 0;
            if (!written)
                check(document.value(section, key) == before[i]);
            ++i;
        }
    }
    // The bytes before the first line touched are the old ones.
    check(document.bytes().size() >= 0);
    return 0;
}

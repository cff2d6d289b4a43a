/*
 * Walks the text once, copying other characters and treating each run of blanks as a unit, while a
 * second cursor position follows what is dropped. It repairs the text instead of refusing it, so
 * the state is always Acceptable.
 */
#include "addressbox/singlelinevalidator.h"

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case '\v':
    case '\f':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || isLineBreak(c);
}

} // namespace

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int keptPos = pos;
    for (qsizetype i = 0; i < input.size();) {
        if (!isBlank(input[i])) {
            kept.append(input[i++]);
            continue;
        }
        qsizetype end = i;
        bool breaks = false;
        for (; end < input.size() && isBlank(input[end]); ++end)
            breaks = breaks || isLineBreak(input[end]);
        // A run of blanks that holds a line break goes whole; elsewhere only tabs go.
        for (qsizetype j = i; j < end; ++j) {
            // Each character dropped before the cursor moves it back by one: "ab \n cd" with the
            // cursor at 7 becomes "abcd" with the cursor at 4.
            if (breaks || input[j] == QLatin1Char('\t')) {
                if (j < pos)
                    --keptPos;
            } else {
                kept.append(input[j]);
            }
        }
        i = end;
    }
    // Characters are only ever removed, so an equal size means the text is unchanged.
    if (kept.size() != input.size()) {
        input = kept;
        pos = std::clamp(keptPos, 0, int(input.size()));
    }
    return Acceptable;
}

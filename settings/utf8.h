#pragma once

#include <QByteArray>

// Whether the bytes are UTF-8, checked without decoding them: the settings file is read afresh for
// every value and may be megabytes long. Overlong forms, surrogates and code points past U+10FFFF
// are not UTF-8, as for Qt's decoder.
bool isValidUtf8(const QByteArray &bytes);

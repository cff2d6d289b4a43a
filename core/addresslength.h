#pragma once

#include <QtGlobal>

// The longest address the web engine accepts, percent-encoded; a longer one it drops unseen. A
// stored text with more characters than this can never be opened.
constexpr qsizetype maxAddressLength = 2 * 1024 * 1024;

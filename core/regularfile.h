#pragma once

#include <QString>

// Opens the file without waiting (a named pipe without a writer would block an ordinary open for
// good, and a device could be read without end), and keeps it open only if it is a regular file.
// flags as for open(2) (O_CREAT makes it with mode 0600). -1 otherwise, errno saying why: ENODEV
// for something other than a regular file. size, when given, receives the file's size.
int openRegularFile(const QString &path, int flags, qsizetype *size = nullptr);

#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1251 code page, in which settings files written on Russian Windows hold their
// text. Its lower half is ASCII.
namespace Windows1251 {

QString decode(const QByteArray &bytes);
// False when some character has no place in the code page.
bool canEncode(const QString &text);
// Characters with no place in the code page become '?'; check canEncode() first.
QByteArray encode(const QString &text);

} // namespace Windows1251

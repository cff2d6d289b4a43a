/*
 * Ties bookmark numbers to form members and global address slots through one fixed table, and
 * shortens addresses for display.
 */
#include "ui/bookmarks.h"

#include "ui/unit1.h"

#include <array>

const Bookmark &bookmark(int number)
{
    using T = TForm1;
    // Kept apart from the const table so the lengths stay writable; each starts at 0.
    static std::array<qsizetype, bookmarkCount> lengths{};
    static const std::array<Bookmark, bookmarkCount> bookmarks = {{
        {1, &T::Button1, &T::B1, &T::Browser11, &Url1, &lengths[0], "B1"},
        {2, &T::Button2, &T::B2, &T::Browser22, &Url2, &lengths[1], "B2"},
        {3, &T::Button3, &T::B3, &T::Browser33, &Url3, &lengths[2], "B3"},
        {4, &T::Button4, &T::B4, &T::Browser44, &Url4, &lengths[3], "B4"},
        {5, &T::Button5, &T::B5, &T::Browser55, &Url5, &lengths[4], "B5"},
    }};
    Q_ASSERT(number >= 1 && number <= bookmarkCount);
    return bookmarks[number - 1];
}

qsizetype &searchAddressLength()
{
    static qsizetype length = 0;
    return length;
}

QString addressForDisplay(const QString &address, qsizetype length)
{
    // Longer than the longest addresses of real pages (some 2,000 characters).
    constexpr qsizetype shown = 2000;
    // A given length may exceed the text held: with 2,000 characters and length 5000, the text is
    // followed by "… (5000 знаков)".
    if (length < 0)
        length = address.size();
    if (length <= shown)
        return address;
    return QStringLiteral("%1… (%2 знаков)").arg(address.left(shown)).arg(length);
}

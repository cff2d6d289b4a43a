/*
 * Builds ini text that ends with the given server string, unescaped, as UTF-8.
 */
#include "tests/support/serversettings.h"

QByteArray settingsNaming(const QString &server)
{
    return "[Today]\nB1=http://one.example/\n[Search]\nA=http://search.example/\n[Database]\n"
           "Server=" +
           server.toUtf8() + "\n";
}

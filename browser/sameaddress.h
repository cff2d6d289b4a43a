#pragma once

class QUrl;

// Whether two addresses name the same page as the engine sees it. The engine writes an address its
// own way: host in ACE form and lower case, "/" for an empty path, no default port, no trailing dot
// on the host, its own choice of characters to percent-encode.
bool sameAddress(const QUrl &a, const QUrl &b);

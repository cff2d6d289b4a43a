#pragma once

// The state the two windows share, prepared before the entry routine and released after it.
// C++ leaves the order of static initialisation across files open; this makes it explicit:
// the bookmark editor's unit first, then the main window's.
void prepareSharedState();
void releaseSharedState();

// Prepared for as long as it lives: for tests and benchmarks that build the windows themselves.
class SharedStateScope
{
public:
    SharedStateScope() { prepareSharedState(); }
    ~SharedStateScope() { releaseSharedState(); }
    SharedStateScope(const SharedStateScope &) = delete;
    SharedStateScope &operator=(const SharedStateScope &) = delete;
};

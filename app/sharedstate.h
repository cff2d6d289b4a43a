#pragma once

// The state the two windows share, prepared before the entry routine and released after it.
// C++ leaves the order of static initialisation across files open; this makes it explicit:
// the bookmark editor's unit first, then the main window's.
void prepareSharedState();
void releaseSharedState();

/*
 * Keeps an atomic count of abandoned threads, which is only ever raised.
 */
#include "core/threadsleftrunning.h"

#include <atomic>

namespace {
std::atomic<int> leftRunning{0};
}

void noteThreadLeftRunning()
{
    ++leftRunning;
}

bool threadsLeftRunning()
{
    return leftRunning > 0;
}

// Linked into bench_pathprobe_former ahead of the core library: the program's looks are then made
// the former way, a thread for every look, so that a click can be timed both ways.
#include "bench/formerpathprobe.h"
#include "core/pathprobe.h"

bool pathAnswers(const QString &path, int waitMs)
{
    return formerPathAnswers(path, waitMs);
}

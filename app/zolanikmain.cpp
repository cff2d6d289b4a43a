#include "app/zolanikmain.h"

#include "app/entryroutine.h"
#include "app/sharedstate.h"
#include "history/threadsleftrunning.h"

#include <cstdio>
#include <cstdlib>

int zolanikMain(int argc, char **argv)
{
    {
        SharedStateScope shared;
        entryRoutine(argc, argv);
    }
    // Everything the program keeps is on disk by now; a thread still waiting for a server must
    // not meet the static destructors.
    if (threadsLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

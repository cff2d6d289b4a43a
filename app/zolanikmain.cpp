#include "app/zolanikmain.h"

#include "app/entryroutine.h"
#include "app/sharedstate.h"

int zolanikMain(int argc, char **argv)
{
    prepareSharedState();
    entryRoutine(argc, argv);
    releaseSharedState();
    return 0;
}

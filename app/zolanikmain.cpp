#include "app/zolanikmain.h"

#include "app/entryroutine.h"
#include "app/sharedstate.h"

int zolanikMain(int argc, char **argv)
{
    SharedStateScope shared;
    entryRoutine(argc, argv);
    return 0;
}

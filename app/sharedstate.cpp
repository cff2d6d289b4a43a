#include "sharedstate.h"

#include "unit1.h"
#include "unit2.h"

void prepareSharedState()
{
    Unit2::initialization();
    Unit1::initialization();
}

void releaseSharedState()
{
    Unit1::finalization();
}

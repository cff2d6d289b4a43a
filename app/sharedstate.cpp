/*
 * Sets up Unit2 before Unit1; the release step finalizes Unit1 alone.
 */
#include "app/sharedstate.h"

#include "ui/unit1.h"
#include "ui/unit2.h"

void prepareSharedState()
{
    Unit2::initialization();
    Unit1::initialization();
}

void releaseSharedState()
{
    Unit1::finalization();
}

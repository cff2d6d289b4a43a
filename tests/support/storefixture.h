#pragma once

#include "history/adoconnection.h"
#include "history/adoquery.h"
#include "tests/support/workfolder.h"

// The address store's components as the main window sets them up, over db1.mdb in the current
// working folder.
struct StoreComponents
{
    StoreComponents();

    AdoConnection ADOConnection1;
    AdoQuery ADOQ;
    AdoField ADOQAddress;
    AdoQuery ADOQ1;
};

#pragma once

#include "adoconnection.h"
#include "adoquery.h"
#include "workfolder.h"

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

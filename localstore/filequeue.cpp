/*
 * Derives the current and the former queue paths from the same data source path, so both follow
 * db1.mdb.
 */
#include "localstore/filequeue.h"

#include "history/addressqueuefile.h"
#include "localstore/adoconnection.h"

QString fileQueuePath()
{
    return AddressQueueFile::besideDatabase(AdoConnection::dataSourcePath());
}

QStringList fileFormerQueues()
{
    return {AddressQueueFile::formerPathFor(AdoConnection::dataSourcePath())};
}

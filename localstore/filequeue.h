#pragma once

#include <QString>
#include <QStringList>

// The queue of the addresses waiting for db1.mdb in the working folder (AdoConnection::
// dataSourcePath): beside it, so that it goes wherever the file goes.
QString fileQueuePath();
// Where earlier versions kept that queue: taken over at start.
QStringList fileFormerQueues();

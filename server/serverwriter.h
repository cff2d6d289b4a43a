#pragma once

#include "history/addresswriter.h"
#include "server/serversetting.h"

// The writer into the address server: one statement adds an address unless the server holds it.
AddressWriterFactory serverAddressWriter(const ServerSetting &server);

// A writer for a server setting that cannot be used: every address waits on disk, and the
// problem with the setting is what the user is told.
AddressWriterFactory unusableServerWriter(const QString &problem);

#pragma once

#include "history/addresswriter.h"
#include "server/serversetting.h"

// The writer into the address server: one statement adds an address unless the server holds it.
AddressWriterFactory serverAddressWriter(const ServerSetting &server);

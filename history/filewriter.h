#pragma once

#include "history/addresswriter.h"

// The writer into db1.mdb in the working folder; its statements wait at most busyTimeoutMs.
AddressWriterFactory fileAddressWriter(int busyTimeoutMs);

#pragma once

#include "history/addresswriter.h"

// The writer into db1.mdb in the working folder. Its statements wait a quarter of a second at most
// for a lock, so that going is never held longer.
AddressWriterFactory fileAddressWriter();

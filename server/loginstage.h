#pragma once

#include <libpq-fe.h>

// Whether a connection in this state has gone past the socket's connection: libpq has sent its
// first request (the start-up packet, or the question whether SSL or GSS encryption is offered),
// so a handshake that fails from here failed at the far end. libpq keeps no order among these
// states, so each is named.
bool handshakeReachedServer(ConnStatusType status);

/*
 * Sorts libpq's connection states into two groups through a switch with no default, so a state not
 * named here falls out of it and counts as not reached.
 */
#include "server/loginstage.h"

bool handshakeReachedServer(ConnStatusType status)
{
    switch (status) {
    case CONNECTION_AWAITING_RESPONSE:
    case CONNECTION_SSL_STARTUP:
    case CONNECTION_GSS_STARTUP:
    case CONNECTION_AUTH_OK:
    case CONNECTION_SETENV:
    case CONNECTION_CHECK_WRITABLE:
    case CONNECTION_CONSUME:
    case CONNECTION_CHECK_TARGET:
    case CONNECTION_CHECK_STANDBY:
#ifdef LIBPQ_HAS_PROMPT_OAUTH_DEVICE
    case CONNECTION_AUTHENTICATING:
#endif
    case CONNECTION_OK:
        return true;
    // CONNECTION_BAD does not tell how far the handshake got, so pass the last state seen before
    // the failure.
    case CONNECTION_BAD:
    case CONNECTION_STARTED:
    case CONNECTION_MADE:
    case CONNECTION_NEEDED:
#ifdef LIBPQ_HAS_ASYNC_CANCEL
    case CONNECTION_ALLOCATED:
#endif
        break;
    }
    return false;
}

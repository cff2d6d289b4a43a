#pragma once

// A thread that may be blocked on the network (a server that stopped answering) is not waited for
// when the program goes: it is noted here and left, and the process then ends without running the
// static destructors that thread may still be using.
void noteThreadLeftRunning();
bool threadsLeftRunning();

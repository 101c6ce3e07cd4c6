#pragma once

// Called first on every thread that reads or writes the web server's sockets:
// names the thread (for top -H and the load tool) and blocks SIGPIPE on it. A
// client that resets its connection makes the next write fail with EPIPE, and
// OpenSSL writes with plain write(), which would raise the signal and end the
// program; blocked, the write only fails and the connection is closed.
void EnterNetworkThread(const char* name);

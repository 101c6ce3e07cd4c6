/*
 * Blocks SIGPIPE for the calling thread only and gives that thread the given name.
 */
#include "platform/net/NetworkThread.h"

#include <pthread.h>
#include <signal.h>

void EnterNetworkThread(const char* name)
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    ::pthread_setname_np(::pthread_self(), name);
}

/*
 * Holds the program-wide command target and ready flag as atomics, and routes the post and send
 * helpers through whichever sink is installed.
 */
#include "foundation/CommandSink.h"

std::atomic<bool> MainWindowReady{false};

namespace {
std::atomic<ICommandSink*> sinkPtr{nullptr};
}

void SetCommandSink(ICommandSink* sink)
{
    sinkPtr.store(sink, std::memory_order_release);
}

ICommandSink* CommandSink()
{
    return sinkPtr.load(std::memory_order_acquire);
}

bool PostMainCommand(int code, qint64 arg)
{
    // A command posted before the window is ready, or after it stops being ready, is dropped and
    // reported as false.
    if (!MainWindowReady.load(std::memory_order_acquire))
        return false;
    return PostMainMessage(kMsgCommand, code, arg);
}

void SendMainCommand(int code, qint64 arg)
{
    if (ICommandSink* s = CommandSink())
        s->send(kMsgCommand, code, arg);
}

bool PostMainMessage(int kind, int code, qint64 arg)
{
    ICommandSink* s = CommandSink();
    if (!s)
        return false;
    s->post(kind, code, arg);
    return true;
}

/*
 * Runs a thread that waits on the fill event and refills the marked pre-buffer each time it fires,
 * until Terminate sets the stop flag and wakes it.
 */
#include "engine/OutFill.h"

#include "engine/AsioPath.h"

void OutFill::Start()
{
    if (thread_.joinable())
        return;
    stop_ = false;
    thread_ = std::thread([this] {
        while (!stop_.load(std::memory_order_acquire))
            turn();
    });
}

void OutFill::Terminate()
{
    stop_ = true;
    fill_.Set();
    if (thread_.joinable())
        thread_.join();
}

bool OutFill::turn(std::chrono::milliseconds wait)
{
    if (!fill_.Wait(wait) || stop_.load(std::memory_order_acquire))
        return false;
    path_.RefillMarkedPreBuffer();
    return true;
}

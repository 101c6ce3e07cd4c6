/*
 * Runs a thread that waits for the buffer-switch event and converts the stored buffer half, until
 * it is terminated.
 */
#include "engine/TAsioIn.h"

#include "engine/AsioPath.h"

void TAsioIn::Start()
{
    if (thread_.joinable())
        return;
    terminated_ = false;
    thread_ = std::thread([this] {
        while (!terminated_.load(std::memory_order_acquire))
            turn();
    });
}

void TAsioIn::Terminate()
{
    terminated_ = true;
    if (thread_.joinable()) {
        event_.Set();
        thread_.join();
    }
}

bool TAsioIn::turn(std::chrono::milliseconds wait)
{
    // A timeout or termination converts nothing; Terminate sets the event so the wait ends.
    if (!event_.Wait(wait) || terminated_.load(std::memory_order_acquire))
        return false;
    path_.ProcessAsioBuffer(path_.SwitchHalf(), myA96_);
    return true;
}

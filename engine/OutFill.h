#pragma once

#include "platform/audio/RtEvent.h"

#include <atomic>
#include <chrono>
#include <thread>

class AsioPath;

// The output refill thread of the ASIO path: refills the pre-buffer that the buffer
// switch just copied to the driver, while the other one waits to be played.
class OutFill {
public:
    OutFill(AsioPath& path, RtEvent& fill) : path_(path), fill_(fill) {}
    ~OutFill() { Terminate(); }
    OutFill(const OutFill&) = delete;
    OutFill& operator=(const OutFill&) = delete;

    void Start();
    // Sets the fill-stop request, wakes the thread and waits for it.
    void Terminate();

    // One turn: waits up to the time-out; refills only on the fill event.
    bool turn(std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

private:
    AsioPath& path_;
    RtEvent& fill_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

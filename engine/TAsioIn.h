#pragma once

#include "platform/audio/RtEvent.h"

#include <atomic>
#include <chrono>
#include <thread>

class AsioPath;

// The transfer thread of the ASIO path: converts the half the driver's buffer switch
// stored when the driver did not ask for direct processing.
class TAsioIn {
public:
    TAsioIn(AsioPath& path, RtEvent& bufferSwitch) : path_(path), event_(bufferSwitch) {}
    ~TAsioIn() { Terminate(); }
    TAsioIn(const TAsioIn&) = delete;
    TAsioIn& operator=(const TAsioIn&) = delete;

    // Average sample pairs (96000 samples/s); set before Start.
    void SetA96(bool on) { myA96_ = on; }
    bool A96() const { return myA96_; }

    void Start();
    // Asks the thread to end and waits for it (at most one wait of 250 ms).
    void Terminate();

    // One turn: waits for the buffer-switch event; on a signal converts the stored half.
    // Returns whether a half was converted.
    bool turn(std::chrono::milliseconds wait = std::chrono::milliseconds(250));

private:
    AsioPath& path_;
    RtEvent& event_;
    bool myA96_ = false;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

/*
 * Captures every command posted or sent through the global command sink, flagging which of the two
 * it was, so that tests can compare the list with the one they expect.
 */
#pragma once

#include "foundation/CommandSink.h"

#include <mutex>
#include <vector>

// Records every posted or sent message, in place of the main window's command target.
class CommandRecorder : public ICommandSink {
public:
    struct Message {
        int kind;
        int code;
        qint64 arg;
        bool sync;
        bool operator==(const Message&) const = default;
    };

    // Installs itself on construction and clears the sink on destruction, whatever sink is set by
    // then.
    CommandRecorder() { SetCommandSink(this); }
    ~CommandRecorder() override { SetCommandSink(nullptr); }

    void post(int kind, int code, qint64 arg) override
    {
        // The mutex lets commands arrive from several threads.
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back({kind, code, arg, false});
    }
    void send(int kind, int code, qint64 arg) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back({kind, code, arg, true});
    }
    std::vector<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy, so callers can inspect it while recording goes on.
        return messages_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

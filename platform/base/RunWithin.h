#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// Runs work on a thread of its own and waits for it at most timeout: for calls into
// a library that may block without end (a peer that died half-way). True when the
// work finished in time. Otherwise the work is left to finish on its own thread,
// so it must own or outlive everything it touches; false also when no thread could
// be made (the work then does not run at all).
inline bool RunWithin(std::chrono::milliseconds timeout, std::function<void()> work)
{
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    const auto state = std::make_shared<State>();
    std::thread thread;
    try {
        thread = std::thread([state, work = std::move(work)] {
            work();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->finished = true;
            state->done.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        finished = state->done.wait_for(lock, timeout, [&] { return state->finished; });
    }
    if (finished)
        thread.join();
    else
        thread.detach();
    return finished;
}

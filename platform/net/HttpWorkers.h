#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run jobs in the order they were posted.
class HttpWorkers {
public:
    using Job = std::function<void()>;

    explicit HttpWorkers(int count);
    // Drops the jobs not yet begun and waits for the running ones.
    ~HttpWorkers();
    HttpWorkers(const HttpWorkers&) = delete;
    HttpWorkers& operator=(const HttpWorkers&) = delete;

    void Post(Job job);

private:
    void Run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

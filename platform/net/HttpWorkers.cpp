/*
 * Runs posted jobs on a fixed set of threads, taken one at a time from a shared first-in first-out
 * line. Destruction sets the stop flag, drops queued jobs and joins every thread.
 */
#include "platform/net/HttpWorkers.h"

#include "platform/net/NetworkThread.h"

HttpWorkers::HttpWorkers(int count)
{
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] {
            EnterNetworkThread("web-worker");
            Run();
        });
}

HttpWorkers::~HttpWorkers()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        // Queued jobs are dropped unrun; a job already running finishes before its thread joins.
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void HttpWorkers::Post(Job job)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stop_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpWorkers::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
            if (stop_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, so Post and other workers are not held up.
        job();
    }
}

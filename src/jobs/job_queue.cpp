/*
 * Runs posted jobs on worker threads that take them from one deque under a mutex and sleep on a
 * condition variable while it is empty. finish lets the threads drain the deque before they exit,
 * and cancel empties the deque first.
 */
#include "jobs/job_queue.h"

namespace luia {

JobQueue::JobQueue(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

JobQueue::~JobQueue() { finish(); }

void JobQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobQueue::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A job that calls finish on its own thread skips joining that thread, which could never end.
    for (auto& thread : threads_)
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void JobQueue::cancel() {
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
    }
    finish();
}

void JobQueue::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // The deque is empty here only once stopping_ is set, so each thread exits only after
            // no jobs remain.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace luia

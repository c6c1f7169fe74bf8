#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace luia {

// Threads that run posted jobs in the order they were posted. With one
// thread (the command thread) the jobs run strictly one at a time.
class JobQueue {
  public:
    explicit JobQueue(unsigned threads = 1);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    void post(std::function<void()> job);

    // Runs every job already posted, then stops the threads; later posts are dropped.
    void finish();

    // Drops the jobs not yet started, then stops the threads.
    void cancel();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace luia

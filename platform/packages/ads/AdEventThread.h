#pragma once
// The primary network's own thread: the events a real network sends from its background
// thread are delivered from here, in the order they were posted.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tf {

class AdEventThread {
  public:
    AdEventThread();
    /// Delivers what is still queued, then stops the thread.
    ~AdEventThread();
    AdEventThread(const AdEventThread&) = delete;
    AdEventThread& operator=(const AdEventThread&) = delete;

    void post(std::function<void()> call);
    /// Blocks until every call posted so far has run; false when the timeout passed first.
    bool waitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::thread::id threadId() const { return thread_.get_id(); }
    /// Calls run so far.
    uint64_t delivered() const;

  private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    uint64_t delivered_ = 0;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace tf

/*
 * Runs posted calls one at a time on a worker thread that sleeps while the queue is empty. The
 * queue and its flags are shared under mutex_, which is released during each call so that a
 * handler may post more. The destructor sets stop_ and wakes the worker, which returns only once
 * the queue is empty.
 */
#include "platform/packages/ads/AdEventThread.h"

#include "platform/core/Log.h"

#include <exception>

namespace tf {

AdEventThread::AdEventThread() : thread_([this] { run(); }) {}

AdEventThread::~AdEventThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdEventThread::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(call));
    }
    wake_.notify_one();
}

bool AdEventThread::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // busy_ covers the call already taken off the queue. A handler that waits here can only time
    // out, because its own call keeps busy_ set.
    return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
}

uint64_t AdEventThread::delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void AdEventThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping, and nothing left to deliver
        auto call = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        // A handler's fault must not take the game down with the network's thread.
        try {
            call();
        } catch (const std::exception& e) {
            log::error("primary ad network: an event handler failed: ", e.what());
        } catch (...) {
            log::error("primary ad network: an event handler failed");
        }
        lock.lock();
        busy_ = false;
        ++delivered_;
        if (queue_.empty()) idle_.notify_all();
    }
}

} // namespace tf

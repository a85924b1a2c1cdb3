#pragma once
// An advert event with any number of handlers. Emitting may happen on the network's own
// thread, so the handler list is guarded; a handler runs under that guard and must not
// subscribe to or leave the event it is called from.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tf {

/// Keeps a handler subscribed while it lives; safe to outlive the event.
class AdSubscription {
  public:
    AdSubscription() = default;
    explicit AdSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~AdSubscription() { reset(); }
    AdSubscription(AdSubscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    AdSubscription& operator=(AdSubscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    AdSubscription(const AdSubscription&) = delete;
    AdSubscription& operator=(const AdSubscription&) = delete;

    /// Leaves the event now.
    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

  private:
    std::function<void()> cancel_;
};

template <class... A> class AdEvent {
  public:
    using Handler = std::function<void(const A&...)>;

    [[nodiscard]] AdSubscription subscribe(Handler handler) {
        std::lock_guard lock(core_->mutex);
        uint64_t id = core_->next++;
        core_->handlers.emplace_back(id, std::move(handler));
        std::weak_ptr<Core> weak = core_;
        return AdSubscription([weak, id] {
            if (auto core = weak.lock()) {
                std::lock_guard lock(core->mutex);
                std::erase_if(core->handlers, [id](const auto& h) { return h.first == id; });
            }
        });
    }

    /// Calls every handler, in subscription order.
    void emit(const A&... args) const {
        std::lock_guard lock(core_->mutex);
        for (const auto& h : core_->handlers)
            h.second(args...);
    }

    size_t handlerCount() const {
        std::lock_guard lock(core_->mutex);
        return core_->handlers.size();
    }

  private:
    struct Core {
        mutable std::mutex mutex;
        uint64_t next = 1;
        std::vector<std::pair<uint64_t, Handler>> handlers;
    };
    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

} // namespace tf

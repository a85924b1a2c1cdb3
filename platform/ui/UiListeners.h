#pragma once
// Listeners that code adds to a widget's event at run time (the scene's bindings are data on
// the widget itself). Listeners may add or remove listeners while the event runs: a call
// works on the list as it was when the event started.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tf {

template <class... A> class UiListeners {
  public:
    using Listener = std::function<void(A...)>;

    /// Adds a listener; the returned id removes it again.
    int add(Listener fn) {
        int id = ++lastId_;
        entries_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    bool remove(int id) {
        return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void notify(A... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (*e.fn) (*e.fn)(args...);
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn; // shared so a listener removed mid-call stays alive for it
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

} // namespace tf

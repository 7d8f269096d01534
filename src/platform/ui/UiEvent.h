#pragma once
// A list of listeners that code attaches to a control's event (a click, a changed value).
// Listeners run in the order they were added; one added or removed while the event runs takes
// effect from the next invocation.
#include <functional>
#include <vector>

namespace qv {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (e.fn) {
                e.fn(args...);
            }
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace qv

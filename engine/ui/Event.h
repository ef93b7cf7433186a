// A list of handlers raised together: the value-changed event of a slider, the click of a button,
// the class-wide pressed event of the level-select control. Handlers are called in the order they
// were added; a handler may add or remove handlers while the event is raised. A handler added for
// a subscriber component is dropped when that component is removed, so it never outlives what it
// captured; a class-wide event therefore loses the handlers of a world's components when the
// world ends.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace hw {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns an id for Remove.
    int Add(Handler handler) {
        state_->handlers.emplace_back(++state_->lastId, std::move(handler));
        return state_->lastId;
    }
    // The same, the handler living no longer than `subscriber`.
    int Add(Component& subscriber, Handler handler) {
        const int id = Add(std::move(handler));
        subscriber.WhenRemoved([state = std::weak_ptr<State>(state_), id] {
            if (const auto s = state.lock()) s->Remove(id);
        });
        return id;
    }
    void Remove(int id) { state_->Remove(id); }
    void Clear() { state_->handlers.clear(); }
    size_t Count() const { return state_->handlers.size(); }
    void Raise(Args... args) const {
        const auto snapshot = state_->handlers;
        for (const auto& [id, handler] : snapshot) handler(args...);
    }

  private:
    // Shared with the subscribers' removal actions, which may run after the event is gone.
    struct State {
        std::vector<std::pair<int, Handler>> handlers;
        int lastId = 0;
        void Remove(int id) {
            std::erase_if(handlers, [id](const auto& h) { return h.first == id; });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace hw

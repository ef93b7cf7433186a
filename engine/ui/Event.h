// A list of handlers raised together: the value-changed event of a slider, the click of a button,
// the level-select control's pressed event of a world. Handlers are called in the order they were
// added; a handler may add or drop handlers while the event is raised. Every handler has an owner
// that decides how long it lives: a subscriber component (the handler is dropped when that
// component is removed, so it never outlives what it captured) or the Subscription that Add
// returns (the handler is dropped when the subscription ends).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace hw {

// The hold of one handler on its event: moved, not copied; ending it (or Cancel) drops the
// handler. An event that has gone first leaves nothing to drop.
class Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

  private:
    template <class... Args>
    friend class Event;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    std::function<void()> cancel_;
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The handler living no longer than `subscriber`.
    void Add(Component& subscriber, Handler handler) {
        subscriber.WhenRemoved([state = std::weak_ptr<State>(state_), id = AddHandler(handler)] {
            if (const auto s = state.lock()) s->Remove(id);
        });
    }
    // The handler living as long as the returned subscription.
    [[nodiscard]] Subscription Add(Handler handler) {
        return Subscription([state = std::weak_ptr<State>(state_), id = AddHandler(handler)] {
            if (const auto s = state.lock()) s->Remove(id);
        });
    }
    size_t Count() const { return state_->handlers.size(); }
    void Raise(Args... args) const {
        const auto snapshot = state_->handlers;
        for (const auto& [id, handler] : snapshot) handler(args...);
    }

  private:
    // Shared with the handlers' owners, which may drop their handler after the event is gone.
    struct State {
        std::vector<std::pair<int, Handler>> handlers;
        int lastId = 0;
        void Remove(int id) {
            std::erase_if(handlers, [id](const auto& h) { return h.first == id; });
        }
    };
    int AddHandler(Handler& handler) {
        state_->handlers.emplace_back(++state_->lastId, std::move(handler));
        return state_->lastId;
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace hw

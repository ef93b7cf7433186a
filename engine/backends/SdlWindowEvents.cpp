// The window's events: a handler for each SDL event type, the pointer that the mouse or the
// first finger feeds, the lifecycle events, and events put into the queue as a system sends them.
#include <utility>

#include "engine/backends/SdlWindowImpl.h"

namespace hw {

namespace {

// The game's input source in a window: the pointer and the back key as the events left them.
class WindowInput : public InputSource {
  public:
    explicit WindowInput(std::shared_ptr<PointerFeed> feed) : feed_(std::move(feed)) {}
    // Held and position are states and stay as they are; pressed, released and back are events,
    // cleared once read so that each is reported to one poll only. Several back presses between
    // two polls count as one.
    void Poll(InputState& state, int64_t, Micros) override {
        state.pointer.held = feed_->held;
        state.pointer.pressed = feed_->went_down;
        state.pointer.released = feed_->went_up;
        state.pointer.position = feed_->position;
        state.back = feed_->back;
        feed_->went_down = feed_->went_up = feed_->back = false;
    }

  private:
    // Shared with the window, whose PumpEvents() writes it, so the feed lives as long as either of
    // them.
    std::shared_ptr<PointerFeed> feed_;
};

// The reverse of ToAppEvent(), for injected events. Low memory leaves the switch and takes the
// return at the end, which also gives every path a value.
Uint32 ToSdlType(AppEvent event) {
    switch (event) {
        case AppEvent::willEnterBackground:
            return SDL_APP_WILLENTERBACKGROUND;
        case AppEvent::didEnterBackground:
            return SDL_APP_DIDENTERBACKGROUND;
        case AppEvent::didEnterForeground:
            return SDL_APP_DIDENTERFOREGROUND;
        case AppEvent::terminating:
            return SDL_APP_TERMINATING;
        case AppEvent::lowMemory:
            break;
    }
    return SDL_APP_LOWMEMORY;
}

}  // namespace

// The result means something only when `known` comes back true; for other types lowMemory is just
// a filler.
AppEvent ToAppEvent(Uint32 type, bool& known) {
    known = true;
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return AppEvent::willEnterBackground;
        case SDL_APP_DIDENTERBACKGROUND:
            return AppEvent::didEnterBackground;
        case SDL_APP_DIDENTERFOREGROUND:
            return AppEvent::didEnterForeground;
        case SDL_APP_TERMINATING:
            return AppEvent::terminating;
        case SDL_APP_LOWMEMORY:
            return AppEvent::lowMemory;
        default:
            known = false;
            return AppEvent::lowMemory;
    }
}

// Each event type has its handler; an event of a type not listed changes nothing.
Window::Impl::Handler Window::Impl::HandlerOf(Uint32 type) {
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr; all they work on comes through the Pump. A trip to the background can bring both
    // the "will" and the "did" event, so ToBackground() must bear being called twice in a row.
    static constexpr std::pair<Uint32, Handler> kHandlers[] = {
        {SDL_QUIT, [](Pump& p, const SDL_Event&) { p.window.closeRequested_ = true; }},
        {SDL_APP_TERMINATING, [](Pump& p, const SDL_Event&) { p.window.closeRequested_ = true; }},
        {SDL_WINDOWEVENT, [](Pump& p, const SDL_Event& e) { OnWindowEvent(p, e.window.event); }},
        {SDL_APP_WILLENTERBACKGROUND, [](Pump& p, const SDL_Event&) { p.ToBackground(); }},
        {SDL_APP_DIDENTERBACKGROUND, [](Pump& p, const SDL_Event&) { p.ToBackground(); }},
        {SDL_APP_DIDENTERFOREGROUND,
         [](Pump& p, const SDL_Event&) {
             p.window.background_ = false;
             // The picture may not have outlived the background, so the next frame is drawn even
             // if nothing in it changed.
             p.impl.redraw = true;
         }},
        {SDL_KEYDOWN,
         [](Pump& p, const SDL_Event& e) {
             // Escape on the desktop, the back button on a phone.
             if (!e.key.repeat &&
                 (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                 p.feed.back = true;
         }},
        {SDL_MOUSEBUTTONDOWN,
         [](Pump& p, const SDL_Event& e) { p.feed.MouseDown(e.button, p.scale); }},
        {SDL_MOUSEBUTTONUP, [](Pump& p, const SDL_Event& e) { p.feed.MouseUp(e.button, p.scale); }},
        {SDL_MOUSEMOTION, [](Pump& p, const SDL_Event& e) { p.feed.MouseMove(e.motion, p.scale); }},
        {SDL_FINGERDOWN,
         [](Pump& p, const SDL_Event& e) { p.feed.FingerDown(e.tfinger, p.drawable); }},
        {SDL_FINGERMOTION,
         [](Pump& p, const SDL_Event& e) { p.feed.FingerMove(e.tfinger, p.drawable); }},
        {SDL_FINGERUP, [](Pump& p, const SDL_Event& e) { p.feed.FingerUp(e.tfinger, p.drawable); }},
    };
    for (const auto& [t, handler] : kHandlers)
        if (t == type) return handler;
    // PumpEvents() tests for this before calling.
    return nullptr;
}

void Window::Impl::OnWindowEvent(Pump& p, Uint8 event) {
    // What each window event means: whether the picture on screen may be gone or stale (the next
    // frame is then drawn anew), and what it says of focus and visibility.
    struct Rule {
        Uint8 event;
        bool redraw;
        // Null where the event says nothing of focus or visibility.
        void (*apply)(Pump&);
    };
    // A hidden window counts as minimised, and shown, restored or maximised each undo that. Where
    // a rule calls GoAway(), the flag is set first, so that GoAway() already finds the new state.
    // An event without a rule changes nothing.
    static constexpr Rule kRules[] = {
        {SDL_WINDOWEVENT_EXPOSED, true, nullptr},
        {SDL_WINDOWEVENT_SIZE_CHANGED, true, nullptr},
        {SDL_WINDOWEVENT_SHOWN, true, [](Pump& p) { p.window.minimised_ = false; }},
        {SDL_WINDOWEVENT_RESTORED, true, [](Pump& p) { p.window.minimised_ = false; }},
        {SDL_WINDOWEVENT_MAXIMIZED, false, [](Pump& p) { p.window.minimised_ = false; }},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, [](Pump& p) { p.window.focused_ = true; }},
        {SDL_WINDOWEVENT_FOCUS_LOST, false,
         [](Pump& p) {
             p.window.focused_ = false;
             p.GoAway();
         }},
        {SDL_WINDOWEVENT_MINIMIZED, false,
         [](Pump& p) {
             p.window.minimised_ = true;
             p.GoAway();
         }},
        {SDL_WINDOWEVENT_HIDDEN, false,
         [](Pump& p) {
             p.window.minimised_ = true;
             p.GoAway();
         }},
    };
    for (const Rule& rule : kRules) {
        if (rule.event != event) continue;
        if (rule.redraw) p.impl.redraw = true;
        if (rule.apply) rule.apply(p);
        return;
    }
}

// Drains SDL's queue. The drawable size and pixel scale are read once, before the loop, and serve
// every event of the batch, even those that follow a change of size in it.
void Window::PumpEvents() {
    Impl& impl = *impl_;
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(impl.window, &pw, &ph);
    Impl::Pump pump{*this, impl, *impl.feed, impl.PixelScale(), Vec2(pw, ph)};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool lifecycle = false;
        const AppEvent app = ToAppEvent(e.type, lifecycle);
        // Lifecycle events go two ways: they are kept here in order for TakeAppEvents(), and those
        // with a handler also run it. Terminating, for example, is both listed and sets
        // closeRequested_; low memory is only listed.
        if (lifecycle) impl.appEvents.push_back(app);
        if (const Impl::Handler handler = Impl::HandlerOf(e.type)) handler(pump, e);
    }
}

// The flag remembers an absence that began and ended between two calls, and is reported once.
// While the window is not in front, each call returns true whatever the flag says.
bool Window::TakeWentAway() {
    const bool away = wentAway_ || !InFront();
    wentAway_ = false;
    return away;
}

void Window::SetAppEventHandler(std::function<void(AppEvent)> handler) {
    impl_->appHandler = std::move(handler);
}

std::vector<AppEvent> Window::TakeAppEvents() {
    // Leaves an empty list behind, so each event is handed out once.
    return std::exchange(impl_->appEvents, {});
}

// Builds the event SDL would send and queues it, so it passes through the same handlers as a real
// one. They see it at the next PumpEvents(), not during this call; SDL's event watches, however,
// run inside SDL_PushEvent.
void Window::Inject(const InjectedEvent& event) {
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(impl_->window);
    auto fingerEvent = [&](Uint32 type) {
        e.type = type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = event.finger;
        // Finger positions are fractions of the window, as SDL sends them: (0.5, 0.5) is the
        // middle. The handlers get the drawable size to turn them into pixels.
        e.tfinger.x = event.position.x;
        e.tfinger.y = event.position.y;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        e.tfinger.windowID = id;
    };
    auto buttonEvent = [&](Uint32 type) {
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        // Mouse positions are in window units, not fractions, and lose their decimals: 10.7
        // becomes 10.
        e.button.x = static_cast<Sint32>(event.position.x);
        e.button.y = static_cast<Sint32>(event.position.y);
    };
    auto windowEvent = [&](Uint8 what) {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
    };
    switch (event.kind) {
        case InjectedEvent::fingerDown:
            fingerEvent(SDL_FINGERDOWN);
            break;
        case InjectedEvent::fingerMove:
            fingerEvent(SDL_FINGERMOTION);
            break;
        case InjectedEvent::fingerUp:
            fingerEvent(SDL_FINGERUP);
            break;
        case InjectedEvent::mouseDown:
            buttonEvent(SDL_MOUSEBUTTONDOWN);
            break;
        case InjectedEvent::mouseUp:
            buttonEvent(SDL_MOUSEBUTTONUP);
            break;
        case InjectedEvent::mouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            // Motion carries the buttons held during it, so a drag needs leftHeld set on each
            // move.
            e.motion.state = event.leftHeld ? SDL_BUTTON_LMASK : 0;
            e.motion.x = static_cast<Sint32>(event.position.x);
            e.motion.y = static_cast<Sint32>(event.position.y);
            break;
        case InjectedEvent::focusLost:
            windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            break;
        case InjectedEvent::focusGained:
            windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case InjectedEvent::minimised:
            windowEvent(SDL_WINDOWEVENT_MINIMIZED);
            break;
        case InjectedEvent::restored:
            windowEvent(SDL_WINDOWEVENT_RESTORED);
            break;
        case InjectedEvent::exposed:
            windowEvent(SDL_WINDOWEVENT_EXPOSED);
            break;
        case InjectedEvent::appEvent:
            // The type is enough here and for quit, since the handlers of these events do not read
            // the rest.
            e.type = ToSdlType(event.app);
            break;
        case InjectedEvent::quit:
            e.type = SDL_QUIT;
            break;
    }
    // SDL copies the event into its queue, so the local one may go.
    SDL_PushEvent(&e);
}

std::unique_ptr<InputSource> Window::MakeInputSource() {
    // Every source made here shares the one feed, and a poll clears its events, so with two
    // sources a press would reach only the one that polls first.
    return std::make_unique<WindowInput>(impl_->feed);
}

}  // namespace hw

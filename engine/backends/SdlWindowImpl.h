// What the window's two files share: the pointer the window's events feed and the window's
// state. SdlWindow.cpp opens the window and its context and shows its frames; SdlWindowEvents.cpp
// handles its events, feeds the pointer and injects events for tests.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/GlRenderer.h"
#include "engine/backends/RenderThread.h"
#include "engine/backends/Window.h"

namespace hw {

// The pointer as the window's events left it, read by the input source once per frame.
struct PointerFeed {
    bool held = false;
    bool went_down = false;
    bool went_up = false;
    Vec2 position{0, 0};
    SDL_FingerID finger = 0;
    bool fingerDown = false;  // the press is the finger's
    bool mouseDown = false;   // the press is the mouse's
    bool back = false;        // the back key went down since the last poll

    // Ends the press where the pointer is, as a lift would: the game sees a release, so nothing
    // goes on steering from a button or a finger whose release the window never received.
    void EndPress() {
        if (held) went_up = true;
        held = fingerDown = mouseDown = false;
    }

    // The left button of the mouse (not a touch SDL turned into one) presses while no finger does.
    void MouseDown(const SDL_MouseButtonEvent& b, Vec2 scale) {
        if (b.button != SDL_BUTTON_LEFT || b.which == SDL_TOUCH_MOUSEID || fingerDown) return;
        held = went_down = mouseDown = true;
        position = Vec2(b.x, b.y) * scale;
    }
    void MouseUp(const SDL_MouseButtonEvent& b, Vec2 scale) {
        if (b.button != SDL_BUTTON_LEFT || b.which == SDL_TOUCH_MOUSEID || !mouseDown) return;
        position = Vec2(b.x, b.y) * scale;
        EndPress();
    }
    void MouseMove(const SDL_MouseMotionEvent& m, Vec2 scale) {
        if (m.which == SDL_TOUCH_MOUSEID || fingerDown) return;
        position = Vec2(m.x, m.y) * scale;
        // The button came up where the window did not see it.
        if (mouseDown && !(m.state & SDL_BUTTON_LMASK)) EndPress();
    }
    // One finger presses while nothing else does; the others are ignored. Finger positions come
    // as fractions of the drawable area.
    void FingerDown(const SDL_TouchFingerEvent& t, Vec2 drawable) {
        if (held) return;
        fingerDown = true;
        finger = t.fingerId;
        held = went_down = true;
        position = Vec2(t.x, t.y) * drawable;
    }
    void FingerMove(const SDL_TouchFingerEvent& t, Vec2 drawable) {
        if (fingerDown && t.fingerId == finger) position = Vec2(t.x, t.y) * drawable;
    }
    void FingerUp(const SDL_TouchFingerEvent& t, Vec2 drawable) {
        if (!fingerDown || t.fingerId != finger) return;
        position = Vec2(t.x, t.y) * drawable;
        EndPress();
    }
};

// The lifecycle event an SDL event type is, with `known` false for any other type.
AppEvent ToAppEvent(Uint32 type, bool& known);

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;  // made once the context is current
    std::shared_ptr<PointerFeed> feed = std::make_shared<PointerFeed>();
    GLsync previousFrame = nullptr;  // the fence after the last frame shown (render thread)
    // Once open, all GL calls run on this thread.
    std::unique_ptr<RenderThread> thread;
    int nextFrame = 0;                    // the renderer's frame that Draw gathers next
    std::array<uint64_t, 2> submitted{};  // the job that draws each frame
    uint64_t presented = 0;               // the job that shows the frame before
    bool skipUnchanged = false;
    bool redraw = true;    // the next frame is drawn even if unchanged (nothing shown yet, exposed)
    bool skipped = false;  // the last Draw drew nothing, so there is nothing to show
    uint64_t framesShown = 0;
    bool es = false;
    std::string glVersion;
    bool vsync = false;
    int displayRate = 60;
    std::function<void(AppEvent)> appHandler;  // called from the event watch
    std::vector<AppEvent> appEvents;           // seen by PumpEvents, not yet taken

    // Lifecycle events must be answered before the system suspends the app, which may be before
    // the main loop polls again: SDL calls this as each event is sent.
    static int Watch(void* data, SDL_Event* e) {
        auto* impl = static_cast<Impl*>(data);
        bool known = false;
        const AppEvent event = ToAppEvent(e->type, known);
        if (known && impl->appHandler) impl->appHandler(event);
        return 1;
    }

    bool threadAttached = false;  // the render thread made the context current

    void ReleaseGl() {
        if (!renderer) return;  // no GL call was ever made
        if (previousFrame) glDeleteSync(previousFrame);
        previousFrame = nullptr;
        renderer.reset();  // its GL objects go while the context is still there
    }
    ~Impl() {
        if (thread) {
            thread->Run([this] { ReleaseGl(); });
            thread.reset();
        } else {
            ReleaseGl();
        }
        SDL_DelEventWatch(&Impl::Watch, this);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // What the event handlers of one PumpEvents work on.
    struct Pump {
        Window& window;
        Impl& impl;
        PointerFeed& feed;
        Vec2 scale;     // window points to drawable pixels
        Vec2 drawable;  // pixels

        // Away from the front the window may never hear of the release (the button let go over
        // another window, the finger lifted after the system took the screen): the press ends.
        void GoAway() {
            window.wentAway_ = true;
            feed.EndPress();
        }
        void ToBackground() {
            window.background_ = true;
            GoAway();
        }
    };
    using Handler = void (*)(Pump&, const SDL_Event&);
    static Handler HandlerOf(Uint32 type);
    static void OnWindowEvent(Pump& p, Uint8 event);

    // Window points to drawable pixels.
    Vec2 PixelScale() const {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        return Vec2(w > 0 ? static_cast<float>(pw) / w : 1.0f,
                    h > 0 ? static_cast<float>(ph) / h : 1.0f);
    }
};

}  // namespace hw

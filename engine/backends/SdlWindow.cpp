#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/backends/GlRenderer.h"
#include "engine/backends/RenderThread.h"
#include "engine/backends/Window.h"
#include "engine/core/AssetSource.h"
#include "engine/core/World.h"

namespace hw {

namespace {

constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";
constexpr size_t kMaxFontBytes = 16 << 20;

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

class WindowInput : public InputSource {
  public:
    explicit WindowInput(std::shared_ptr<PointerFeed> feed) : feed_(std::move(feed)) {}
    void Poll(InputState& state, int64_t, Micros) override {
        state.pointer.held = feed_->held;
        state.pointer.pressed = feed_->went_down;
        state.pointer.released = feed_->went_up;
        state.pointer.position = feed_->position;
        state.back = feed_->back;
        feed_->went_down = feed_->went_up = feed_->back = false;
    }

  private:
    std::shared_ptr<PointerFeed> feed_;
};

// Keeps Mesa's driver loaded until the process ends: unloaded with the context, it leaves
// allocations that leak checkers report.
void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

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

class WindowRenderer : public Renderer {
  public:
    explicit WindowRenderer(Window& window) : window_(window) {}
    void Render(World& world) override { window_.Draw(world); }

  private:
    Window& window_;
};

}  // namespace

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

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    // Touch and mouse each feed the pointer themselves: no synthesised duplicates.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Impl& impl = *w->impl_;
    const auto failed = [&](const char* what) {
        error = std::string(what) + " (" + std::to_string(config.width) + "x" +
                std::to_string(config.height) + "): " + SDL_GetError();
        return nullptr;
    };
    if (SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) != 0 ||
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24) != 0)
        return failed("cannot set up OpenGL");
#ifdef __ANDROID__
    const bool onlyEs = true;
#else
    const bool onlyEs = config.gles;
#endif
    bool es = false;
    for (int attempt = onlyEs ? 1 : 0; attempt < 2 && !impl.context; ++attempt) {
        es = attempt == 1;
        if (SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE) !=
                0 ||
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3) != 0 ||
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3) != 0)
            return failed("cannot set up OpenGL");
        if (impl.window) SDL_DestroyWindow(impl.window);
        impl.window = SDL_CreateWindow(
            config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
            config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!impl.window) return failed("cannot open a window");
        impl.context = SDL_GL_CreateContext(impl.window);
    }
    if (!impl.context) return failed("cannot create an OpenGL context");
    // A context that cannot be made current (a size the driver refuses) has no GL to call.
    if (SDL_GL_MakeCurrent(impl.window, impl.context) != 0)
        return failed("cannot use the OpenGL context");
    impl.es = !epoxy_is_desktop_gl();
    if (const GLubyte* version = glGetString(GL_VERSION))
        impl.glVersion = reinterpret_cast<const char*>(version);
    // Without vsync from the driver a window still works; the loop then caps its frames.
    // Without a display (the offscreen driver) there is nothing to wait for, whatever the driver
    // accepts.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onDisplay = !driver || std::string(driver) != "offscreen";
    impl.vsync = config.vsync && onDisplay && SDL_GL_SetSwapInterval(1) == 0;
    if (!impl.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(impl.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        impl.displayRate = mode.refresh_rate;
    KeepGlDriverLoaded();
    impl.renderer = std::make_unique<GlRenderer>();
    std::string font;
    if (const std::string problem = DefaultAssetSource()->Read(kFontFile, kMaxFontBytes, font);
        !problem.empty())
        std::fprintf(stderr, "hatchway: %s: %s\n", kFontFile, problem.c_str());
    impl.renderer->Init(es, font, config.programCache);
    // From here on the context belongs to the render thread.
    if (SDL_GL_MakeCurrent(impl.window, nullptr) != 0)
        return failed("cannot hand the OpenGL context over");
    SDL_Window* window = impl.window;
    SDL_GLContext context = impl.context;
    bool* attached = &impl.threadAttached;
    impl.thread = std::make_unique<RenderThread>(
        [window, context, attached] { *attached = SDL_GL_MakeCurrent(window, context) == 0; },
        [window] {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_TLSCleanup();  // SDL's memory for this thread, which SDL did not start
        });
    impl.thread->Run([] {});  // the thread has attached (or failed to) before its first job
    if (!impl.threadAttached) {
        impl.thread.reset();
        // The renderer's GL objects go with the context on this thread.
        if (SDL_GL_MakeCurrent(impl.window, impl.context) != 0) impl.renderer.release();
        return failed("cannot use the OpenGL context on the render thread");
    }
    SDL_AddEventWatch(&Impl::Watch, &impl);
    return w;
}

// Each event type has its handler; an event of a type not listed changes nothing.
Window::Impl::Handler Window::Impl::HandlerOf(Uint32 type) {
    static constexpr std::pair<Uint32, Handler> kHandlers[] = {
        {SDL_QUIT, [](Pump& p, const SDL_Event&) { p.window.closeRequested_ = true; }},
        {SDL_APP_TERMINATING, [](Pump& p, const SDL_Event&) { p.window.closeRequested_ = true; }},
        {SDL_WINDOWEVENT, [](Pump& p, const SDL_Event& e) { OnWindowEvent(p, e.window.event); }},
        {SDL_APP_WILLENTERBACKGROUND, [](Pump& p, const SDL_Event&) { p.ToBackground(); }},
        {SDL_APP_DIDENTERBACKGROUND, [](Pump& p, const SDL_Event&) { p.ToBackground(); }},
        {SDL_APP_DIDENTERFOREGROUND,
         [](Pump& p, const SDL_Event&) {
             p.window.background_ = false;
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
    return nullptr;
}

void Window::Impl::OnWindowEvent(Pump& p, Uint8 event) {
    // What each window event means: whether the picture on screen may be gone or stale (the next
    // frame is then drawn anew), and what it says of focus and visibility.
    struct Rule {
        Uint8 event;
        bool redraw;
        void (*apply)(Pump&);
    };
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

void Window::PumpEvents() {
    Impl& impl = *impl_;
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(impl.window, &pw, &ph);
    Impl::Pump pump{*this, impl, *impl.feed, impl.PixelScale(), Vec2(pw, ph)};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool lifecycle = false;
        const AppEvent app = ToAppEvent(e.type, lifecycle);
        if (lifecycle) impl.appEvents.push_back(app);
        if (const Impl::Handler handler = Impl::HandlerOf(e.type)) handler(pump, e);
    }
}

bool Window::TakeWentAway() {
    const bool away = wentAway_ || !InFront();
    wentAway_ = false;
    return away;
}

void Window::SetAppEventHandler(std::function<void(AppEvent)> handler) {
    impl_->appHandler = std::move(handler);
}

std::vector<AppEvent> Window::TakeAppEvents() {
    return std::exchange(impl_->appEvents, {});
}

void Window::Inject(const InjectedEvent& event) {
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(impl_->window);
    auto fingerEvent = [&](Uint32 type) {
        e.type = type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = event.finger;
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
            e.type = ToSdlType(event.app);
            break;
        case InjectedEvent::quit:
            e.type = SDL_QUIT;
            break;
    }
    SDL_PushEvent(&e);
}

bool Window::IsEs() const {
    return impl_->es;
}

const std::string& Window::GlVersion() const {
    return impl_->glVersion;
}

bool Window::Vsync() const {
    return impl_->vsync;
}

int Window::DisplayRate() const {
    return impl_->displayRate;
}

std::string PreferenceFolder() {
    char* path = SDL_GetPrefPath("", "hatchway");
    if (!path) return "";
    std::string folder = path;
    SDL_free(path);
    return folder;
}

Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return Vec2(w, h);
}

std::unique_ptr<InputSource> Window::MakeInputSource() {
    return std::make_unique<WindowInput>(impl_->feed);
}

std::unique_ptr<Renderer> Window::MakeRenderer() {
    return std::make_unique<WindowRenderer>(*this);
}

void Window::Draw(World& world) {
    // The world is read here; the render thread draws what was gathered while the game goes on.
    Impl& impl = *impl_;
    const Vec2 size = DrawableSize();
    world.SetScreenSize(size);
    const int frame = impl.nextFrame;
    impl.nextFrame = 1 - frame;
    impl.thread->Wait(impl.submitted[static_cast<size_t>(frame)]);  // done with this frame
    impl.renderer->Prepare(world, static_cast<int>(size.x), static_cast<int>(size.y), frame);
    // The other frame is the one shown last.
    impl.skipped = impl.skipUnchanged && !impl.redraw && impl.renderer->SamePicture();
    impl.redraw = false;
    if (impl.skipped) return;
    ++impl.framesShown;
    GlRenderer* renderer = impl.renderer.get();
    impl.submitted[static_cast<size_t>(frame)] =
        impl.thread->Post([renderer, frame] { renderer->Submit(frame); });
}

void Window::Present() {
    // The render thread shows each frame after drawing it, and waits there for the software
    // renderer to finish the frame before; the game waits for the frame before to be shown. So
    // the game makes a frame while the render thread draws the last one and the renderer's
    // threads finish the one before that; without a display nothing else holds the game back,
    // and the software renderer would queue frame after frame in memory.
    Impl& impl = *impl_;
    if (impl.skipped) return;  // the picture shown is still the frame's
    const uint64_t before = impl.presented;
    impl.presented = impl.thread->Post([&impl] {
        GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (impl.previousFrame) {
            glClientWaitSync(impl.previousFrame, 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(impl.previousFrame);
        }
        impl.previousFrame = done;
        SDL_GL_SwapWindow(impl.window);
    });
    impl.thread->Wait(before);
}

void Window::SetSkipUnchangedFrames(bool skip) {
    impl_->skipUnchanged = skip;
    impl_->redraw = true;
}

uint64_t Window::FramesShown() const {
    return impl_->framesShown;
}

bool Window::WarmedUp() const {
    bool warm = false;
    impl_->thread->Run([&] { warm = impl_->renderer->WarmedUp(); });
    return warm;
}

Window::LinkedPrograms Window::Linked() const {
    GlRenderer::LinkedPrograms linked;
    impl_->thread->Run([&] { linked = impl_->renderer->Linked(); });
    return {linked.loaded, linked.compiled};
}

void Window::Finish() {
    impl_->thread->Finish();
}

double Window::RenderThreadCpuMs() const {
    return impl_->thread->CpuMs();
}

std::vector<unsigned char> Window::ReadPixels() const {
    const Vec2 size = DrawableSize();
    std::vector<unsigned char> pixels;
    impl_->thread->Run([&] {
        pixels = impl_->renderer->ReadPixels(static_cast<int>(size.x), static_cast<int>(size.y));
    });
    return pixels;
}

bool Window::SaveScreenshot(const std::string& path) const {
    const Vec2 size = DrawableSize();
    bool saved = false;
    impl_->thread->Run([&] {
        saved = impl_->renderer->SavePng(path, static_cast<int>(size.x), static_cast<int>(size.y));
    });
    return saved;
}

}  // namespace hw

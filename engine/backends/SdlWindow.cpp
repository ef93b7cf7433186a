#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/backends/GlRenderer.h"
#include "engine/backends/RenderThread.h"
#include "engine/backends/Window.h"
#include "engine/core/World.h"

namespace hw {

namespace {

// The pointer as the window's events left it, read by the input source once per frame.
struct PointerFeed {
    bool held = false;
    bool went_down = false;
    bool went_up = false;
    Vec2 position{0, 0};
    SDL_FingerID finger = 0;
    bool fingerDown = false;
};

class WindowInput : public InputSource {
  public:
    explicit WindowInput(std::shared_ptr<PointerFeed> feed) : feed_(std::move(feed)) {}
    void Poll(InputState& state, int64_t, Micros) override {
        state.pointer.held = feed_->held;
        state.pointer.pressed = feed_->went_down;
        state.pointer.released = feed_->went_up;
        state.pointer.position = feed_->position;
        feed_->went_down = feed_->went_up = false;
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
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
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
    bool es = false;
    for (int attempt = 0; attempt < 2 && !impl.context; ++attempt) {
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
    // Without vsync from the driver a window still works; it only draws more often.
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
        SDL_GL_SetSwapInterval(0);
    KeepGlDriverLoaded();
    impl.renderer = std::make_unique<GlRenderer>();
    const std::string font = std::string(HATCHWAY_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf";
    if (!impl.renderer->Init(es, font, error)) return nullptr;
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
    return w;
}

void Window::PumpEvents() {
    Impl& impl = *impl_;
    PointerFeed& feed = *impl.feed;
    const Vec2 scale = impl.PixelScale();
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(impl.window, &pw, &ph);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                minimised_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                minimised_ = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    feed.held = feed.went_down = true;
                    feed.position = Vec2(e.button.x, e.button.y) * scale;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                    feed.held) {
                    feed.held = false;
                    feed.went_up = true;
                    feed.position = Vec2(e.button.x, e.button.y) * scale;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && !feed.fingerDown)
                    feed.position = Vec2(e.motion.x, e.motion.y) * scale;
                break;
            case SDL_FINGERDOWN:
                if (!feed.fingerDown) {
                    feed.fingerDown = true;
                    feed.finger = e.tfinger.fingerId;
                    feed.held = feed.went_down = true;
                    feed.position = Vec2(e.tfinger.x * pw, e.tfinger.y * ph);
                }
                break;
            case SDL_FINGERMOTION:
                if (feed.fingerDown && e.tfinger.fingerId == feed.finger)
                    feed.position = Vec2(e.tfinger.x * pw, e.tfinger.y * ph);
                break;
            case SDL_FINGERUP:
                if (feed.fingerDown && e.tfinger.fingerId == feed.finger) {
                    feed.fingerDown = false;
                    feed.held = false;
                    feed.went_up = true;
                    feed.position = Vec2(e.tfinger.x * pw, e.tfinger.y * ph);
                }
                break;
            default:
                break;
        }
    }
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

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/backends/SdlWindowImpl.h"
#include "engine/core/AssetSource.h"
#include "engine/core/World.h"

namespace hw {

namespace {

constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";
constexpr size_t kMaxFontBytes = 16 << 20;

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

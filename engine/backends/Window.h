// The game's window: an SDL window with an OpenGL 3.3 core or OpenGL ES 3.0 context, portrait
// 540x960 by default, resizable and high-DPI aware. It turns mouse and touch events into the one
// pointer of the input state, tracks whether the game is in front (focused, not minimised, not in
// the background), reports the app's lifecycle events, and draws the world through the GL
// renderer. Also opens SDL audio. Only this library includes SDL or GL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/render/ToneClip.h"

namespace hw {

class World;

struct WindowConfig {
    int width = 540;  // window size in screen points
    int height = 960;
    std::string title = "Hatchway";
    bool vsync = true;
    // OpenGL ES 3.0 instead of desktop OpenGL 3.3 core (always on Android). Without it a
    // machine that has no desktop context still gets an ES one.
    bool gles = false;
    // The file that keeps the renderer's linked programs between runs, so that a start loads them
    // instead of compiling them ("": none is kept).
    std::string programCache;
};

// The app's lifecycle as the system reports it (on a phone: sent to the background, brought
// back, about to be killed, short of memory).
enum class AppEvent {
    willEnterBackground,
    didEnterBackground,
    didEnterForeground,
    terminating,
    lowMemory
};

// An event handed to the window's event queue as the system would send it: what tests use to
// drive the real loop without a touch screen or a window manager. Finger positions are 0..1 of
// the window (outside it when the finger is), mouse positions are window points.
struct InjectedEvent {
    enum Kind {
        fingerDown,
        fingerMove,
        fingerUp,
        mouseDown,
        mouseUp,
        mouseMove,
        focusLost,
        focusGained,
        minimised,
        restored,
        exposed,
        appEvent,
        quit
    };
    Kind kind;
    Vec2 position{0, 0};
    int64_t finger = 0;
    bool leftHeld = false;  // mouseMove: whether the left button is down during the move
    AppEvent app = AppEvent::lowMemory;  // appEvent: which one
};

class Window {
  public:
    // Opens the window; nullptr with `error` set when no window or GL context can be had.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending window events; call once per pass of the loop, before the frame.
    void PumpEvents();
    bool CloseRequested() const { return closeRequested_; }
    // Whether the game is in front: focused (or never told otherwise), not minimised and not in
    // the background.
    bool InFront() const { return focused_ && !minimised_ && !background_; }
    // Whether the game has been away (out of front) at any moment since the last call: a phone
    // may send it to the background and bring it back between two passes of the loop.
    bool TakeWentAway();
    // Called at once for each lifecycle event, on the thread that sends it (on Android the
    // system's, before the app is suspended), so it must only do what is safe from any thread.
    // The events also reach PumpEvents.
    void SetAppEventHandler(std::function<void(AppEvent)> handler);
    // Lifecycle events PumpEvents has seen since the last call, in order.
    std::vector<AppEvent> TakeAppEvents();
    // Puts an event into the window's queue; the next PumpEvents handles it.
    void Inject(const InjectedEvent& event);

    // Whether the context is OpenGL ES, and its version string.
    bool IsEs() const;
    const std::string& GlVersion() const;
    // Whether the swap waits for the display (vsync was asked for and the driver accepted it).
    bool Vsync() const;
    // The display's refresh rate in frames per second (60 when the display does not say).
    int DisplayRate() const;
    // Size of the drawable area in pixels (larger than the window size on high-DPI screens).
    Vec2 DrawableSize() const;

    // The pointer fed by this window's mouse and touch events.
    std::unique_ptr<InputSource> MakeInputSource();
    // Draws the world into this window (the world's renderer).
    std::unique_ptr<Renderer> MakeRenderer();
    // Shows the frame drawn last. The drawing runs on the window's render thread while the game
    // makes the next frame; this waits for the frame before to be shown.
    void Present();
    // Waits until every frame given so far has been drawn and shown.
    void Finish();
    // Processor time the render thread has used, in milliseconds.
    double RenderThreadCpuMs() const;
    // The frame drawn last as RGB bytes, rows from the top (DrawableSize() pixels).
    std::vector<unsigned char> ReadPixels() const;
    // Writes the frame drawn last as a PNG file.
    bool SaveScreenshot(const std::string& path) const;
    // Gathers what the world shows now and has the render thread draw it (used by the renderer
    // and when paused).
    void Draw(World& world);
    // When on, a frame that would draw the same picture as the one shown is neither drawn nor
    // shown (a still panel then costs next to nothing); the window still redraws when it is
    // exposed, resized or shown again. Off by default: pixel reads and screenshots need every
    // frame drawn.
    void SetSkipUnchangedFrames(bool skip);
    // Frames drawn and shown so far.
    uint64_t FramesShown() const;
    // Whether the renderer has warmed the driver up with every program and state it draws
    // with: spread over the frames after the first, one piece a frame, unseen.
    bool WarmedUp() const;
    // How many of the renderer's programs came from the program cache, and how many were
    // compiled from their sources, so far.
    struct LinkedPrograms {
        int loaded = 0, compiled = 0;
    };
    LinkedPrograms Linked() const;

  private:
    struct Impl;
    Window();
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool background_ = false;
    bool wentAway_ = false;
};

// SDL audio playing the given clips, synthesised when it opens; nullptr (with `error`) when no
// device opens.
std::unique_ptr<AudioOutput> OpenSdlAudio(const std::vector<ToneClip>& clips, std::string& error);

// SDL's per-app folder for files the game writes (ends with '/'), created if needed; "" when
// the system has none.
std::string PreferenceFolder();

}  // namespace hw

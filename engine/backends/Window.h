// The game's window: an SDL window with an OpenGL context, portrait 540x960 by default,
// resizable and high-DPI aware. It turns mouse and touch events into the one pointer of the input
// state, tracks whether the game is in front (focused and not minimised), and draws the world
// through the GL renderer. Also opens SDL audio. Only this library includes SDL or GL.
#pragma once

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
    // Whether the game is in front: focused (or never told otherwise) and not minimised.
    bool InFront() const { return focused_ && !minimised_; }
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

  private:
    struct Impl;
    Window();
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    bool focused_ = true;
    bool minimised_ = false;
};

// SDL audio playing the given clips, synthesised when it opens; nullptr (with `error`) when no
// device opens.
std::unique_ptr<AudioOutput> OpenSdlAudio(const std::vector<ToneClip>& clips, std::string& error);

}  // namespace hw

// Draws a world with OpenGL: the scene's meshes in one call per shape (round shapes ray-cast
// exactly in the screen rectangle that holds them, tiny ones as dots, out-of-view ones skipped),
// outlines, blob shadows, particles, then the interface quads and texts in one batch. The window
// gathers a frame from the world in the render phase (Prepare) and its render thread draws it
// (Submit), which needs a current GL 3.3 core or GL ES 3.0 context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hw {

class World;

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders, builds the meshes and the font atlas from the bytes of a TrueType
    // font file (without one, texts do not show). `es` selects GLSL ES.
    bool Init(bool es, const std::string& font, std::string& error);
    // Draws one frame into the current framebuffer of the given size in pixels: Prepare, then
    // Submit.
    void Draw(World& world, int width, int height);
    // Gathers what the world shows now into `frame` (0 or 1) without any GL call, on the thread
    // that runs the world: one frame can be gathered while the other is being drawn.
    void Prepare(World& world, int width, int height, int frame);
    // Draws a prepared frame (the thread that holds the GL context). From the second frame on,
    // each also warms the driver up with one piece of a set that uses every program in every
    // state, before its own drawing wipes it.
    void Submit(int frame);
    // Whether every piece of the warm-up has been drawn.
    bool WarmedUp() const;
    // Whether the two prepared frames draw the same picture (same size, view, meshes, outlines,
    // shadows, particles and interface).
    bool SamePicture() const;
    // The current framebuffer as RGB bytes, rows from the top.
    std::vector<unsigned char> ReadPixels(int width, int height) const;
    // Writes the current framebuffer as a PNG file.
    bool SavePng(const std::string& path, int width, int height) const;

    // The two sources of one program, whole, as the renderer hands them to the driver.
    struct ProgramSource {
        std::string name;  // "mesh", "ui", "shape 1", ...
        std::string vertex;
        std::string fragment;
    };
    // Every program Init links, for GLSL ES (`es`) or desktop GLSL; needs no GL context.
    static std::vector<ProgramSource> ProgramSources(bool es);

    struct Stats {
        size_t instances = 0;  // mesh instances drawn (after culling)
        size_t drawCalls = 0;
    };
    Stats LastStats() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hw

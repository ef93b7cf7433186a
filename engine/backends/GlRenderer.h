// Draws a world with OpenGL: the scene's meshes in one call per shape (round shapes ray-cast
// exactly in the screen rectangle that holds them, tiny ones as dots, out-of-view ones skipped),
// outlines, blob shadows, particles, then the interface's quads and texts (a program per kind of
// sprite). The window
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

    // Builds the meshes and the font atlas from the bytes of a TrueType font file (without one,
    // texts do not show). `es` selects GLSL ES. Each program is linked the first time a frame
    // draws with it, from its binary in `programFile` when that holds one ("": none is kept);
    // the file is written again once every program has been linked, and when the renderer goes.
    void Init(bool es, const std::string& font, const std::string& programFile);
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
    // How many programs came from the program file, and how many were compiled from their
    // sources.
    struct LinkedPrograms {
        int loaded = 0, compiled = 0;
    };
    LinkedPrograms Linked() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hw

// The renderer's programs, each linked the first time a frame draws with it, and a file that
// keeps the driver's linked programs between runs (glGetProgramBinary / glProgramBinary), so that
// a later start loads them instead of compiling their shaders. Every call needs the current GL
// context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/backends/GlRenderer.h"

namespace hw::gl {

using ProgramSource = GlRenderer::ProgramSource;

// The file (in the preference folder) holds one binary per program, keyed by the driver's vendor,
// renderer and version strings and the program's two sources. A file that is damaged (cut short,
// a wrong checksum) or stale (another driver, other sources) is ignored, and rebuilt as the
// programs are linked from their sources; a binary the driver refuses is linked anew too.
class ProgramCache {
  public:
    // Reads the file at `path` ("": nothing is kept) for the driver of the current context; only
    // the binaries of `programs`, the programs there are, count.
    void Open(const std::string& path, const std::vector<ProgramSource>& programs);
    // A program of `source` (from its binary when the file holds one the driver takes), or 0 with
    // `error` set if its shaders do not compile or it does not link.
    GLuint Link(const ProgramSource& source, std::string& error);
    // Writes the file again when a program has been linked from its sources since it was read;
    // false if it cannot be written (the programs work all the same).
    bool Save();
    // How many programs came from the file, and how many were compiled from their sources.
    int Loaded() const { return loaded_; }
    int Compiled() const { return compiled_; }

  private:
    struct Binary {
        GLenum format = 0;
        std::string bytes;
    };
    uint64_t Key(const ProgramSource& source) const;

    std::string path_;
    std::string driver_;        // vendor, renderer and version
    bool retrievable_ = false;  // the driver hands out programs' binaries
    std::map<uint64_t, Binary> binaries_;
    bool changed_ = false;
    int loaded_ = 0, compiled_ = 0;
};

// A program linked the first time it is used.
class Program {
  public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // What the program is made of, and the cache that links it.
    void Assign(ProgramSource source, ProgramCache& cache);
    // Makes the program the current one, linking it first if it is not yet, and returns it; 0 if
    // it does not link (reported once; nothing is drawn with it).
    GLuint Use();
    // Deletes the linked program, and with it the code the driver built for it; the next Use
    // links it again.
    void Release();

  private:
    ProgramSource source_;
    ProgramCache* cache_ = nullptr;
    GLuint id_ = 0;
    bool failed_ = false;
};

}  // namespace hw::gl

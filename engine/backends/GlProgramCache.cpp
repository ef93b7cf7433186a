/*
 * Keeps linked GL programs in memory and in a file, and hands them out on demand. Open reads the
 * file into a map of binaries, Link looks there first and falls back to compiling the sources, and
 * Save writes the map back when a compile has added to it. A Program holds one set of sources and
 * goes through Link on its first Use. Open has to come before Link, because the driver strings it
 * stores are part of the keys.
 */
#include "engine/backends/GlProgramCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "engine/core/TextFile.h"

namespace hw::gl {

namespace {

// The file: its first line, the driver's strings' hash, the number of programs, then for each
// its key, the binary's format, size and checksum, and the binary's bytes.
constexpr std::string_view kMagic = "hatchway programs 1\n";
constexpr size_t kMaxFileBytes = 64u << 20;

// 64-bit FNV-1a. Passing an earlier result as `h` continues it, so hashing "a" and then "b" equals
// hashing "ab". The cast keeps bytes from 0x80 up from being sign-extended into the high bits. Any
// change here makes existing files' driver hashes mismatch, so they are ignored.
uint64_t Hash(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

template <class T>
void Put(std::string& out, T value) {
    // The bytes go out in the machine's own order and at the width of T, so the types Save passes
    // must match those Open reads.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Reads what `data` holds from `at`, moving past it; false when the file ends first.
template <class T>
bool Get(std::string_view data, size_t& at, T& value) {
    // `at` must not be past the end, or the unsigned subtraction wraps; Open ensures this by
    // matching the first line before it reads on.
    if (data.size() - at < sizeof(T)) return false;
    std::memcpy(&value, data.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

std::string String(GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkSources(const ProgramSource& source, bool retrievable, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, source.vertex, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, source.fragment, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // The hint only takes effect at the next link, so it has to come before glLinkProgram.
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // Detached, the shaders go at once with what the compiler kept of them: the linked program
    // holds all it needs.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

void ProgramCache::Open(const std::string& path, const std::vector<ProgramSource>& programs) {
    path_ = path;
    driver_ = String(GL_VENDOR) + '\n' + String(GL_RENDERER) + '\n' + String(GL_VERSION);
    // Program binaries are in OpenGL 4.1 and OpenGL ES 3.0; a driver may still offer no format
    // to keep them in (Mesa's, with its own shader cache off).
    GLint formats = 0;
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 ||
        epoxy_has_gl_extension("GL_ARB_get_program_binary"))
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    retrievable_ = formats > 0;
    binaries_.clear();
    if (path_.empty() || !retrievable_) return;
    std::string file;
    // A non-empty result counts as failure: the map stays empty and every program is compiled.
    if (!ReadTextFile(path_, kMaxFileBytes, file).empty()) return;
    std::set<uint64_t> current;
    for (const ProgramSource& p : programs) current.insert(Key(p));
    const std::string_view data = file;
    size_t at = kMagic.size();
    uint64_t driver = 0;
    uint32_t count = 0;
    if (data.substr(0, kMagic.size()) != kMagic || !Get(data, at, driver) ||
        driver != Hash(driver_) || !Get(data, at, count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t key = 0, checksum = 0;
        uint32_t format = 0, size = 0;
        // The size is compared with what is left rather than added to `at`. A cut entry ends the
        // loop, but the entries before it stay usable.
        if (!Get(data, at, key) || !Get(data, at, format) || !Get(data, at, size) ||
            !Get(data, at, checksum) || data.size() - at < size)
            break;
        const std::string_view bytes = data.substr(at, size);
        // Moving on before the checks means a wrong checksum or an unknown key drops just this
        // entry.
        at += size;
        if (Hash(bytes) == checksum && current.count(key))
            binaries_[key] = {static_cast<GLenum>(format), std::string(bytes)};
    }
}

uint64_t ProgramCache::Key(const ProgramSource& source) const {
    const uint64_t h = Hash(source.vertex, Hash(driver_));
    // The zero byte marks where the vertex source ends: without it, "ab" with "c" and "a" with
    // "bc" would share a key. Its length is given because the literal alone would make an empty
    // view.
    return Hash(source.fragment, Hash(std::string_view("\0", 1), h));
}

GLuint ProgramCache::Link(const ProgramSource& source, std::string& error) {
    const uint64_t key = Key(source);
    if (auto found = binaries_.find(key); found != binaries_.end()) {
        const Binary& b = found->second;
        GLuint p = glCreateProgram();
        glProgramBinary(p, b.format, b.bytes.data(), static_cast<GLsizei>(b.bytes.size()));
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            ++loaded_;
            return p;
        }
        // The driver refuses it (damaged, or made by another build of the driver).
        glDeleteProgram(p);
        // `b` refers into this entry and is not valid after the erase.
        binaries_.erase(found);
    }
    GLuint p = LinkSources(source, retrievable_, error);
    if (!p) return 0;
    ++compiled_;
    // With no path, `changed_` stays false, so Save returns before it touches a file.
    if (retrievable_ && !path_.empty()) {
        GLint length = 0;
        glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
        Binary b;
        b.bytes.resize(static_cast<size_t>(length));
        GLsizei written = 0;
        if (length > 0) glGetProgramBinary(p, length, &written, &b.format, b.bytes.data());
        if (written > 0) {
            // Cut to what the driver wrote, so that the saved size and checksum cover only real
            // bytes.
            b.bytes.resize(static_cast<size_t>(written));
            binaries_[key] = std::move(b);
            changed_ = true;
        }
    }
    return p;
}

bool ProgramCache::Save() {
    if (!changed_) return true;
    // Cleared before writing, so a failed save is tried again only after another program is
    // compiled.
    changed_ = false;
    std::string out(kMagic);
    Put(out, Hash(driver_));
    Put(out, static_cast<uint32_t>(binaries_.size()));
    for (const auto& [key, b] : binaries_) {
        Put(out, key);
        Put(out, static_cast<uint32_t>(b.format));
        Put(out, static_cast<uint32_t>(b.bytes.size()));
        Put(out, Hash(b.bytes));
        out += b.bytes;
    }
    // Written beside it and renamed over it: a game killed meanwhile, or another one saving at
    // the same time, leaves a whole file.
    const std::string temporary = path_ + "." + std::to_string(getpid());
    if (!WriteWholeFile(temporary, out).empty() ||
        std::rename(temporary.c_str(), path_.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

Program::~Program() {
    // A program never linked makes no GL call here.
    if (id_) glDeleteProgram(id_);
}

// The cache is not owned and must outlive every Use; Assign comes before the first Use, which
// follows the pointer.
void Program::Assign(ProgramSource source, ProgramCache& cache) {
    source_ = std::move(source);
    cache_ = &cache;
}

GLuint Program::Use() {
    // `failed_` stops a broken program from being compiled and reported again each frame; program
    // 0 is then made current.
    if (!id_ && !failed_) {
        std::string error;
        id_ = cache_->Link(source_, error);
        if (!id_) {
            failed_ = true;
            std::fprintf(stderr, "hatchway: %s %s\n", source_.name.c_str(), error.c_str());
        }
    }
    glUseProgram(id_);
    return id_;
}

void Program::Release() {
    if (id_) glDeleteProgram(id_);
    // Zero makes the next Use go through Link again, which can take the binary kept in the cache.
    id_ = 0;
}

}  // namespace hw::gl

// What the renderer's passes share: assembling programs (GlProgramCache.h links them), vertex
// arrays and their float attributes, streaming a frame's vertices, uniforms set by name, and the
// one index buffer that draws quads. Every call needs the current GL context.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/backends/GlProgramCache.h"
#include "engine/core/Math.h"

namespace hw::gl {

// A program's two shaders whole: each is the version line, `defines`, the shared lighting and
// its body. Needs no GL context.
ProgramSource Assemble(std::string name, bool es, const char* vertex, const char* fragment,
                       const std::string& defines = "");

// Makes a vertex array and an array buffer for it, and leaves both bound.
void MakeVertexArray(GLuint& vao, GLuint& vbo);
// Attribute `index` of the bound vertex array: `size` floats at `offset` bytes into each vertex
// of `stride` bytes of the bound array buffer.
void FloatAttribute(GLuint index, GLint size, size_t stride, size_t offset);

// Replaces what the bound buffer at `target` holds with this frame's `data`.
template <class T>
void Stream(GLenum target, const std::vector<T>& data) {
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
                 GL_STREAM_DRAW);
}

// The uniform `name` of `program`, which is in use.
void SetUniform(GLuint program, const char* name, const Mat4& value);
void SetUniform(GLuint program, const char* name, Vec2 value);
void SetUniform(GLuint program, const char* name, Vec3 value);
void SetUniform(GLuint program, const char* name, Vec4 value);
void SetUniform(GLuint program, const char* name, float value);
void SetUniform(GLuint program, const char* name, int value);

// Two triangles a quad, for every quad drawn, shared by every vertex array that draws quads.
// Quads are drawn as plain triangles, not instances: the software renderer pays for each instance.
class QuadIndices {
  public:
    QuadIndices() = default;
    ~QuadIndices();
    QuadIndices(const QuadIndices&) = delete;
    QuadIndices& operator=(const QuadIndices&) = delete;

    void Create();
    // Makes the buffer the element buffer of the bound vertex array.
    void Attach() const;
    // Grows the buffer to hold `quads` quads; a vertex array it is attached to is bound.
    void Reserve(size_t quads);

  private:
    GLuint buffer_ = 0;
    size_t capacity_ = 0;  // quads the buffer holds
};

}  // namespace hw::gl

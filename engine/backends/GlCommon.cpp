/*
 * Wraps the OpenGL steps that drawing passes repeat, mostly working on whatever is bound at the
 * time. MakeVertexArray leaves its pair bound, and FloatAttribute then describes that pair. A
 * QuadIndices is used in order: Create, Attach with a vertex array bound, then Reserve before
 * drawing.
 */
#include "engine/backends/GlCommon.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/backends/GlShaders.h"

namespace hw::gl {

namespace {

// The version line, `defines`, the shared lighting and `body`: one shader's whole source.
std::string Whole(bool es, const std::string& defines, const char* body) {
    // GLSL wants the version line before any other code, so the defines can only follow it.
    const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    return header + defines + shaders::kShade + body;
}

}  // namespace

ProgramSource Assemble(std::string name, bool es, const char* vertex, const char* fragment,
                       const std::string& defines) {
    return {std::move(name), Whole(es, defines, vertex), Whole(es, defines, fragment)};
}

void MakeVertexArray(GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

void FloatAttribute(GLuint index, GLint size, size_t stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

void SetUniform(GLuint program, const char* name, const Mat4& value) {
    // The matrix is stored by columns, as OpenGL reads it, hence no transpose. A name the program
    // lacks gives location -1, which OpenGL silently ignores.
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, &value[0][0]);
}
void SetUniform(GLuint program, const char* name, Vec2 value) {
    glUniform2f(glGetUniformLocation(program, name), value.x, value.y);
}
void SetUniform(GLuint program, const char* name, Vec3 value) {
    glUniform3fv(glGetUniformLocation(program, name), 1, &value[0]);
}
void SetUniform(GLuint program, const char* name, Vec4 value) {
    glUniform4fv(glGetUniformLocation(program, name), 1, &value[0]);
}
void SetUniform(GLuint program, const char* name, float value) {
    glUniform1f(glGetUniformLocation(program, name), value);
}
void SetUniform(GLuint program, const char* name, int value) {
    glUniform1i(glGetUniformLocation(program, name), value);
}

QuadIndices::~QuadIndices() {
    glDeleteBuffers(1, &buffer_);
}

void QuadIndices::Create() {
    glGenBuffers(1, &buffer_);
}

void QuadIndices::Attach() const {
    // The vertex array remembers this binding, so attaching once is enough.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer_);
}

void QuadIndices::Reserve(size_t quads) {
    if (quads <= capacity_) return;
    // At least doubles, so slow growth seldom refills the buffer: from 100 quads, asking for 101
    // makes room for 200.
    capacity_ = std::max(quads, 2 * capacity_);
    std::vector<uint32_t> indices;
    indices.reserve(6 * capacity_);
    // Quad 2 gets 8, 9, 10 and 8, 10, 11, so each quad's four vertices must be stored in order
    // around its edge.
    for (uint32_t q = 0; q < capacity_; ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(4 * q + k);
    // Refills the same buffer object, so other vertex arrays attached to it see the larger list
    // too.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

}  // namespace hw::gl

// Every program the renderer builds for an OpenGL ES context, compiled and linked by the Khronos
// reference compiler (glslangValidator, from glslang-tools) as GLSL ES 3.00. Mesa takes sources
// that phone drivers refuse (a missing precision, an implicit int-to-float conversion, a desktop
// built-in); the reference compiler holds them to the letter of the ES language.
#if HATCHWAY_HAS_WINDOW

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/backends/GlRenderer.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// Runs a shell command, with its standard error joined to its output.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "could not start: " + command};
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    return {pclose(pipe), output};
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(WindowShaderEs, EveryProgramIsStrictGlslEs300) {
    ASSERT_EQ(Shell("command -v glslangValidator").first, 0)
        << "glslangValidator is missing: scripts/setup installs glslang-tools";
    const fs::path dir = test::TestFolder();
    const auto programs = GlRenderer::ProgramSources(true);
    ASSERT_GE(programs.size(), 9u);  // five programs and one per round shape
    for (const GlRenderer::ProgramSource& program : programs) {
        SCOPED_TRACE(program.name);
        ASSERT_EQ(program.vertex.rfind("#version 300 es\n", 0), 0u);
        ASSERT_EQ(program.fragment.rfind("#version 300 es\n", 0), 0u);
        std::string file = program.name;
        for (char& c : file)
            if (c == ' ') c = '_';
        // The file's extension names the stage; -l links the two, so that what the vertex
        // shader hands on has the type the fragment shader takes.
        const fs::path vertex = dir / (file + ".vert");
        const fs::path fragment = dir / (file + ".frag");
        Write(vertex, program.vertex);
        Write(fragment, program.fragment);
        const auto [status, output] =
            Shell("glslangValidator -l '" + vertex.string() + "' '" + fragment.string() + "'");
        EXPECT_EQ(status, 0) << output;
    }
}

}  // namespace
}  // namespace hw

#endif

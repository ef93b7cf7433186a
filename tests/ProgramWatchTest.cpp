// `hatchway --watch` in the program's real loop: a scene file saved broken leaves the running
// scene as it was and says why, the next good save reloads it, and the program runs on; with
// `--watch=keep` a reload goes on at the same game time, the camera where it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/TestFolder.h"

namespace hw {
namespace {

// Reads the program's lines until one holds `text`; false at the end of its output.
bool ReadUntil(std::FILE* program, const std::string& text, std::string& seen) {
    char line[4096];
    while (std::fgets(line, sizeof line, program)) {
        seen += line;
        if (std::string(line).find(text) != std::string::npos) return true;
    }
    return false;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The placement of the main camera in a world's dump: its position and its rotation, six numbers.
std::vector<double> CameraIn(const std::string& dump) {
    std::vector<double> numbers;
    size_t at = dump.find("\"name\": \"Main Camera\"");
    const size_t end = dump.find("\"scale\"", at);
    if (at == std::string::npos || end == std::string::npos) return numbers;
    for (const char* key : {"\"position\": [", "\"rotation\": ["}) {
        at = dump.find(key, at);
        if (at > end) return {};
        std::istringstream values(dump.substr(at + std::strlen(key)));
        double v;
        for (int i = 0; i < 3 && values >> v; ++i) {
            numbers.push_back(v);
            values.ignore(1);  // the comma
        }
    }
    return numbers;
}

class ProgramWatch : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramWatch, ABrokenSaveKeepsTheSceneAndAGoodOneReloadsIt) {
    const std::filesystem::path assets = test::TestFolder() / "assets";
    std::filesystem::copy(std::string(HATCHWAY_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive);
    const std::string level = (assets / "scenes" / "level1.json").string();
    const std::string good = ReadAll(level);
    const std::string trace = test::TestFile("watch.jsonl");
    // Paced at 60 frames a second, the run lasts four seconds whatever the saves do.
    const std::string command =
        "HATCHWAY_ASSETS=" + assets.string() + " timeout 60 " + HATCHWAY_BINARY + " " + GetParam() +
        " --watch --scene 3 --store :memory: --frames 240 --trace " + trace + " 2>&1";
    std::FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string seen;
    ASSERT_TRUE(ReadUntil(program, "hatchway: watching scenes/level1.json", seen)) << seen;

    // Half saved: the file ends in the middle of an object.
    std::ofstream(level) << good.substr(0, good.size() / 2);
    EXPECT_TRUE(ReadUntil(program, "scenes/level1.json does not load, the scene runs on", seen))
        << seen;
    EXPECT_TRUE(ReadUntil(program, "syntax error", seen)) << seen;  // where it is broken
    // Saved as most editors save: a new file renamed over the old one.
    const std::string saved = level + ".new";
    std::ofstream(saved) << good;
    std::filesystem::rename(saved, level);
    EXPECT_TRUE(ReadUntil(program, "scenes/level1.json reloaded", seen)) << seen;
    while (ReadUntil(program, "\n", seen)) {
    }
    const int status = pclose(program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;

    std::vector<std::string> reloads;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"scene-reloaded\"") != std::string::npos) reloads.push_back(line);
    ASSERT_EQ(reloads.size(), 2u) << ReadAll(trace);
    EXPECT_NE(reloads[0].find("\"ok\":false"), std::string::npos) << reloads[0];
    EXPECT_NE(reloads[1].find("\"ok\":true"), std::string::npos) << reloads[1];
    for (const std::string& line : reloads)
        EXPECT_NE(line.find("\"file\":\"scenes/level1.json\""), std::string::npos) << line;
}

TEST_P(ProgramWatch, AReloadThatKeepsTheTimeEndsWhereARunWithoutOneEnds) {
    const std::filesystem::path assets = test::TestFolder() / "assets";
    std::filesystem::copy(std::string(HATCHWAY_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive);
    const std::string level = (assets / "scenes" / "level1.json").string();
    const std::string good = ReadAll(level);
    // The save comes about a second in, when the group and the camera have left their starting
    // places; the reload falls between two of the 240 frames.
    const auto command = [&](const std::string& dump) {
        return "HATCHWAY_ASSETS=" + assets.string() + " timeout 60 " + HATCHWAY_BINARY + " " +
               GetParam() + " --watch=keep --scene 3 --store :memory: --frames 240 --dump 2>&1 >" +
               dump;
    };
    const std::string reloaded = test::TestFile("reloaded.json");
    std::FILE* program = popen(command(reloaded).c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string seen;
    ASSERT_TRUE(ReadUntil(program, "hatchway: watching scenes/level1.json", seen)) << seen;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::ofstream(level) << good;
    EXPECT_TRUE(ReadUntil(program, "scenes/level1.json reloaded at the same time", seen)) << seen;
    while (ReadUntil(program, "\n", seen)) {
    }
    int status = pclose(program);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;

    const std::string unreloaded = test::TestFile("unreloaded.json");
    status = std::system(command(unreloaded).c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The camera follows the group: where it ends shows that the run went on from the same
    // game time with the camera where it was (restarted, it would end about a second behind).
    // The group's move is eased by game time, which has run on further in the reloaded world:
    // the last digits of a float may differ.
    const std::vector<double> with = CameraIn(ReadAll(reloaded)),
                              without = CameraIn(ReadAll(unreloaded));
    ASSERT_EQ(without.size(), 6u) << ReadAll(unreloaded).substr(0, 2000);
    ASSERT_EQ(with.size(), 6u) << ReadAll(reloaded).substr(0, 2000);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(with[i], without[i], 1e-3) << i;
}

// Headless, and in a window (the offscreen driver without a display).
INSTANTIATE_TEST_SUITE_P(Loops, ProgramWatch, ::testing::Values("--headless", "--size 270x480"),
                         [](const auto& info) { return info.index == 0 ? "Headless" : "Window"; });

}  // namespace
}  // namespace hw

// Files and options a hostile tester would give the program: each is refused with one clear line
// and exit code 1, without a crash and without running out of time or memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/ProgramRun.h"
#include "tests/TestFolder.h"

namespace {

#ifdef HATCHWAY_BINARY

namespace fs = std::filesystem;
using hw::test::ProgramRun;
using hw::test::ProgramSetup;

// Runs the program; a run that hangs is stopped after a generous while, and fails.
ProgramRun RunProgram(const std::string& assets, const std::string& arguments) {
    return hw::test::RunProgram(arguments,
                                ProgramSetup().Assets(assets).CollectErrors().Timeout(60));
}

// Plain loops build the text, so a depth of 100,000 costs the test no stack: Nested(2, "[", "",
// "]") gives "[[]]". With one side and inner empty it only repeats, so Nested(33, "/A", "", "") is
// the path of the 33rd object in a chain of children named A.
std::string Nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// An asset folder of its own for each test (and each run of the tests): a prefab "Egg", and what
// the case writes.
class HostileInput : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = hw::test::TestFolder();
        // Leftovers such as layers.json would change what the program reads, and fs::copy_file
        // would throw on a font that is already there.
        fs::remove_all(dir_);  // a repeated run starts afresh
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        Write("prefabs/Egg.json", R"({"children": [{"name": "Shell"}]})");
    }

    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes as given, which the expected columns and size limits rely
        // on. The unnamed stream closes at the end of the statement, so the file is complete
        // before the program starts. A missing folder goes unnoticed here, so it has to be made
        // first.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // An empty name gives the folder itself with a separator at the end, used both as the asset
    // folder and as an input that is not a regular file.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    ProgramRun Lint(const std::string& sceneText) {
        // One file name serves every case, each write replacing the last. The program gets the
        // full path, but the expected lines name the file relative to the test's folder.
        Write("scenes/f.json", sceneText);
        return RunProgram("", "lint " + Path("scenes/f.json"));
    }

    fs::path dir_;
};

struct Case {
    const char* name;
    // Built when the case runs, so a large text such as the 5 MiB one lives only that long. The
    // lambdas refer to the local `objects`, which therefore has to outlive the table.
    std::function<std::string()> scene;  // the scene file's text
    std::string line;                    // the one line printed
};

TEST_F(HostileInput, BadSceneFilesAreRefusedWithOneLine) {
    // These 31 characters leave an object and its list open, two levels deep; a case that uses
    // them adds its objects and closes with "]}".
    const std::string objects = R"({"buildIndex": 40, "objects": [)";
    // In the 5,000 deep case each opening is 14 characters and two levels, so 49 of them reach
    // level 100 at column 31 + 49 * 14 = 717, and the brace at 718 is one too deep. Forty nested
    // objects make only 2 + 80 + 1 = 83 levels of text, so there the objects' own limit of 32
    // answers, at the 33rd. 4294967299 and 4294967297 are 2^32 + 3 and 2^32 + 1, which cut to 32
    // bits would pass as 3 and 1.
    const Case cases[] = {
        {"number too big for a double",
         [] { return std::string(R"({"buildIndex": 3, "objects": [], "x": 1e400})"); },
         "scenes/f.json:1:43: number overflow parsing '1e400'"},
        {"override of the wrong type",
         [&] { return objects + R"({"prefab": "Egg", "overrides": {"position": "x"}}]})"; },
         "scenes/f.json: /Egg: position: expected an array of 3 numbers, got \"x\""},
        {"children nested 5,000 deep",
         [&] { return objects + Nested(5000, R"({"children": [)", "{}", "]}") + "]}"; },
         "scenes/f.json:1:718: lists and objects are nested more than 100 deep"},
        {"children nested past the objects' limit",
         [&] { return objects + Nested(40, R"({"name": "A", "children": [)", "{}", "]}") + "]}"; },
         "scenes/f.json: " + Nested(33, "/A", "", "") +
             ": objects are nested more than 32 deep (children of children, prefab contents "
             "included)"},
        {"wrong-typed value nested 100,000 deep",
         [&] {
             // The text before the brackets is 31 + 26 = 57 characters and three levels deep, so
             // 97 brackets reach level 100 at column 154 and the one at 155 is refused.
             return objects + R"({"name": "A", "position": )" + Nested(100000, "[", "", "]") +
                    "}]}";
         },
         "scenes/f.json:1:155: lists and objects are nested more than 100 deep"},
        {"long wrong-typed value",
         [&] {
             // Nested gives "1, " 20,000 times and the final 1 makes 20,001 numbers. The message
             // cuts the value short, so a long one cannot flood the line.
             return objects + R"({"name": "A", "position": [)" + Nested(20000, "", "", "1, ") +
                    "1]}]}";
         },
         "scenes/f.json: /A: position: expected an array of 3 numbers, got "
         "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,..."},
        {"a billion copies",
         [&] { return objects + R"({"name": "A", "repeat": {"count": 1000000000}}]})"; },
         "scenes/f.json: /A: repeat.count: expected a whole number from 0 to 100000, got "
         "1000000000"},
        {"repeats within repeats",
         [&] {
             // Each count is within 0 to 100000 by itself; only together, as 1000 copies of A with
             // 1000 of B in each, do they make 1,001,000 objects and pass the scene's limit.
             return objects + R"({"name": "A", "repeat": {"count": 1000}, "children": [)" +
                    R"({"name": "B", "repeat": {"count": 1000}}]}]})";
         },
         "scenes/f.json: objects: the scene makes more than 100000 objects (every copy of a "
         "repeat and every object of a prefab counted)"},
        {"build index past 32 bits",
         [] { return std::string(R"({"buildIndex": 4294967299, "objects": []})"); },
         "scenes/f.json: buildIndex: expected a whole number >= 0, got 4294967299"},
        {"repeat count past 32 bits",
         [&] { return objects + R"({"name": "A", "repeat": {"count": 4294967297}}]})"; },
         "scenes/f.json: /A: repeat.count: expected a whole number from 0 to 100000, got "
         "4294967297"},
        {"int field past 32 bits",
         [&] {
             // This is 2^32 + 5, which cut to 32 bits would read as a believable 5.
             return objects +
                    R"({"name": "A", "components": {"GameManager": {"levelGoalAmount": 4294967301}}}]})";
         },
         "scenes/f.json: /A: GameManager.levelGoalAmount: expected an integer from -2147483648 "
         "to 2147483647, got 4294967301"},
        {"file too large",
         [&] { return objects + R"({"name": ")" + std::string(5 << 20, 'a') + R"("}]})"; },
         "scenes/f.json: the file is larger than 4194304 bytes"},
        {"NUL in a name", [&] { return objects + R"({"name": "a\u0000b", "layer": "Water"}]})"; },
         "scenes/f.json: /a\\x00b: layer: unknown layer \"Water\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun o = Lint(c.scene());
        // The whole output is compared, so a second message fails the case as surely as a wrong
        // line.
        EXPECT_EQ(o.output, c.line + "\n");
        EXPECT_EQ(o.ExitCode(), 1);
    }
}

// Both files ask for 1000 copies, which is allowed. Expanded, they make 1,000,000 Eggs before any
// Shell is counted, so the limit has to reach through prefabs and not stop at the scene's own
// list.
TEST_F(HostileInput, PrefabFanOutCountsEveryObject) {
    Write("prefabs/Flock.json", R"({"children": [{"prefab": "Egg", "repeat": {"count": 1000}}]})");
    const ProgramRun o =
        Lint(R"({"buildIndex": 40, "objects": [{"prefab": "Flock", "repeat": {"count": 1000}}]})");
    EXPECT_EQ(o.output,
              "scenes/f.json"
              ": objects: the scene makes more than 100000 objects (every copy of a "
              "repeat and every object of a prefab counted)\n");
    EXPECT_EQ(o.ExitCode(), 1);
}

TEST_F(HostileInput, TooManyLayersAreOneLine) {
    std::string names = "[";
    // Default and Ground take two of the 32 places, so L0 to L29 fill the other 30 and L30 is the
    // first without one. Only that name is reported, not the thousands after it.
    for (int i = 0; i < 100000; ++i) names += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    Write("layers.json", names + "]");
    const ProgramRun o = Lint(R"({"buildIndex": 40, "objects": []})");
    EXPECT_EQ(o.output,
              "layers.json: \"L30\" is one layer too many: there are at most 32 layers, "
              "\"Default\" and \"Ground\" included\n");
    EXPECT_EQ(o.ExitCode(), 1);
}

TEST_F(HostileInput, BadInputScriptsAndOptionsStopTheProgram) {
    Write("late.txt", "1e300 down 270 450\n");
    // In microseconds this glide is 9223372036854700000, just within a signed 64-bit number, but
    // added to its start at 0.1 s it would pass the largest, 9223372036854775807.
    Write("glide.txt", "0.1 move 1 1 9223372036854.7\n");
    const std::string headless = "--headless --store :memory: --frames 2 --input ";
    // Reading /dev/zero never comes to an end, so it has to be turned away by its kind and not by
    // its size. The last two cases leave out --headless because they are about the window.
    const std::pair<std::string, std::string> cases[] = {
        {headless + Path("late.txt"),
         "hatchway: " + Path("late.txt") +
             ": line 1: expected a time in seconds from 0 to 1000000 or @frame\n"},
        {headless + Path("glide.txt"),
         "hatchway: " + Path("glide.txt") + ": line 1: a glide lasts from 0 to 1000000 s\n"},
        {headless + Path(""), "hatchway: " + Path("") + ": not a regular file\n"},
        {headless + "/dev/zero", "hatchway: /dev/zero: not a regular file\n"},
        {"--store :memory: --frames 2 --size 16385x100",
         "hatchway: cannot open a window (16385x100): Window is too large.\n"},
        {"--store :memory: --frames 2 --screenshot " + Path("none/shot.png"),
         "hatchway: cannot write " + Path("none/shot.png") + "\n"},
    };
    // The window reads its font from the asset folder too.
    fs::create_directories(Path("fonts"));
    fs::copy_file(HATCHWAY_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf",
                  Path("fonts/DejaVuSans-Bold.ttf"));
    for (const auto& [arguments, line] : cases) {
        SCOPED_TRACE(arguments);
        const ProgramRun o = RunProgram(Path(""), arguments);
        EXPECT_EQ(o.output, line);
        EXPECT_EQ(o.ExitCode(), 1);
    }
}

// The configuration supplied with the game is checked before anything runs, and its values are
// not shown.
TEST_F(HostileInput, AConfigurationOfTheWrongShapeStopsTheProgram) {
    std::ifstream shipped(HATCHWAY_SOURCE_DIR "/assets/config/game.cfg");
    std::string text((std::istreambuf_iterator<char>(shipped)), {});
    // This has to match the shipped file exactly: if find gave npos, replace would throw
    // out_of_range. The second case keeps 40 of the 48 characters, all still hexadecimal, so only
    // the length is wrong.
    const std::string key = "0f3c6a9e21d84b57a0c2e9f61b3d7a58c4e0f2a6b9d13c75";
    const std::pair<std::string, std::string> cases[] = {
        {"",
         "hatchway: config/game.cfg: the file holds no settings (it needs APP_KEY and the ad "
         "unit ids)\n"},
        {std::string(text).replace(text.find(key), key.size(), key.substr(0, 40)),
         "hatchway: config/game.cfg: line 5: APP_KEY: expected 48 lowercase hexadecimal "
         "characters\n"},
    };
    // SetUp does not make this folder, and Write would fail silently without it.
    fs::create_directories(Path("config"));
    for (const auto& [config, line] : cases) {
        Write("config/game.cfg", config);
        const ProgramRun o = RunProgram(Path(""), "--headless --store :memory: --frames 2");
        // Comparing the whole output also proves that no part of the key is printed.
        EXPECT_EQ(o.output, line);
        EXPECT_EQ(o.ExitCode(), 1);
    }
}

// Every output is closed with its errors checked: a trace, a recording, a screenshot or a dump
// that did not reach its file fails the run with one line that says so.
TEST_F(HostileInput, OutputsThatCannotBeWrittenFailTheRun) {
    const std::string level1 = "--headless --store :memory: --scene 3 --frames 200 --input " +
                               std::string(HATCHWAY_SOURCE_DIR) + "/assets/input/level1_win.txt";
    // /dev/full opens like any file but refuses every write, so with buffered output the failure
    // may not show before a flush or the close.
    const std::string full = "/dev/full: No space left on device\n";
    const std::pair<std::string, std::string> cases[] = {
        {level1 + " --trace /dev/full", "hatchway: cannot write the trace to " + full},
        {level1 + " --record /dev/full", "hatchway: cannot write the recording to " + full},
        {"autoplay 1 --trace /dev/full", "hatchway: cannot write the trace to " + full},
        {"autoplay 1 --record /dev/full", "hatchway: cannot write the recording to " + full},
        {"--store :memory: --scene 3 --frames 2 --screenshot /dev/full",
         "hatchway: cannot write /dev/full\n"},
    };
    for (const auto& [arguments, line] : cases) {
        SCOPED_TRACE(arguments);
        const ProgramRun o = RunProgram("", arguments);
        // Searched for, not compared whole, since a run that got as far as playing may print other
        // lines too.
        EXPECT_NE(o.output.find(line), std::string::npos) << o.output;
        EXPECT_EQ(o.ExitCode(), 1) << o.output;
    }
    // The standard output sent where nothing can be written; its errors still reach the pipe.
    FILE* pipe = popen(HATCHWAY_BINARY
                       " --headless --frames 2 --store :memory: --dump 2>&1 "
                       ">/dev/full",
                       "r");
    ASSERT_NE(pipe, nullptr);
    std::string errors;
    // Redirections apply from left to right: 2>&1 points the errors at the pipe before the
    // standard output moves to /dev/full. An int keeps EOF apart from the byte 255.
    for (int c; (c = std::fgetc(pipe)) != EOF;) errors += static_cast<char>(c);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
    EXPECT_NE(errors.find("hatchway: cannot write the output: "), std::string::npos) << errors;
}

// Level numbers are checked against the levels there are before anything is played or opened: a
// refused run leaves no store, recording or trace behind.
TEST_F(HostileInput, AutoplayRefusesLevelsThereAreNot) {
    const std::string outputs =
        " --store " + Path("s.db") + " --record " + Path("r.txt") + " --trace " + Path("t.txt");
    // 11 is the first number past the last level; 2147483646 is one below the largest 32-bit int,
    // so adding even 2 to it would overflow.
    for (const char* level : {"11", "2147483646"}) {
        const ProgramRun o = RunProgram("", std::string("autoplay ") + level + outputs);
        // rfind with position 0 can match only at the start, so the output must begin with this
        // text while the rest of the usage may vary.
        EXPECT_EQ(o.output.rfind("hatchway: autoplay plays levels 1 to 10, got " +
                                     std::string(level) + "\nusage: hatchway autoplay [LEVEL...]",
                                 0),
                  0u)
            << o.output;
        EXPECT_EQ(o.ExitCode(), 2);
        // SetUp emptied the folder, so a file found here was made by one of these runs.
        for (const char* file : {"s.db", "r.txt", "t.txt"})
            EXPECT_FALSE(fs::exists(dir_ / file)) << file;
    }
}

#endif

}  // namespace

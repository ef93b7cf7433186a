// The hatchway program's options, its headless and windowed runs and the seeded random numbers
// it runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#if HATCHWAY_HAS_WINDOW
#include <stb_image.h>
#endif

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Store.h"
#include "tests/PictureCompare.h"
#include "tests/ProgramRun.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "hatchway");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(ProgramOptions, ParsesTheFlagsAndRejectsBadValues) {
    std::string error;
    auto o = Parse({"--headless", "--frames", "120", "--seed", "7", "--store", ":memory:"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->store, ":memory:");
    EXPECT_TRUE(Parse({"--version"}, error)->version);
    o = Parse({"--gles", "--fps-cap", "30"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->gles);
    EXPECT_EQ(o->fpsCap, 30);
    EXPECT_EQ(Parse({}, error)->fpsCap, -1);  // the display's rate

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames takes a whole number, got \"-1\""},
        {{"--seed", "12x"}, "--seed takes a whole number, got \"12x\""},
        {{"--size", "540"}, "--size takes WxH, got \"540\""},
        {{"--fps-cap", "-5"}, "--fps-cap takes a whole number, got \"-5\""},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--dump-at", "60,0"},
         "--dump-at takes frame numbers from 1 up, as F1,F2,..., got \"60,0\""},
        {{"--dump-at", "60,,90"},
         "--dump-at takes frame numbers from 1 up, as F1,F2,..., got \"60,,90\""},
    };
    for (const auto& [args, message] : bad) {
        error.clear();
        EXPECT_FALSE(Parse(args, error));
        EXPECT_EQ(error, message);
    }
}

// A flag a command does not take is refused rather than ignored: autoplay takes only its own,
// a headless run none that only a window uses, and a screenshot is of a counted run's last frame.
TEST(ProgramOptions, RefusesFlagsTheCommandDoesNotTake) {
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"autoplay", "1", "--dump"}, "autoplay does not take --dump"},
        {{"autoplay", "--frames", "60"}, "autoplay does not take --frames"},
        {{"autoplay", "--scene", "3"}, "autoplay does not take --scene"},
        {{"autoplay", "--input", "a.txt"}, "autoplay does not take --input"},
        {{"autoplay", "--size", "10x10"}, "autoplay does not take --size"},
        {{"autoplay", "--headless"}, "autoplay does not take --headless"},
        {{"--headless", "--frames", "2", "--screenshot", "a.png"},
         "--screenshot needs a window; a --headless run does not take it"},
        {{"--headless", "--fps"}, "--fps needs a window; a --headless run does not take it"},
        {{"--screenshot", "a.png"},
         "--screenshot needs --frames N: the picture is of the last of them"},
    };
    for (const auto& [args, message] : refused) {
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args.back();
        EXPECT_EQ(error, message);
    }
    std::string error;
    auto o = Parse({"autoplay", "2", "--lose", "--seed", "4", "--store", "s.db", "--trace",
                    "t.jsonl", "--record", "r.txt"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->autoplayLevels, std::vector<int>{2});
    EXPECT_TRUE(Parse({"--frames", "2", "--screenshot", "a.png", "--fps", "--gles"}, error))
        << error;

    const test::ProgramRun run =
        test::RunProgram("autoplay --dump", test::ProgramSetup().CollectErrors());
    EXPECT_EQ(run.ExitCode(), 2);
    EXPECT_EQ(run.output,
              std::string("hatchway: autoplay does not take --dump\n") + AutoplayUsageText());
}

TEST(Program, PrintsItsVersionAndRunsHeadlessFrames) {
    const test::ProgramSetup withErrors = test::ProgramSetup().CollectErrors();
    const test::ProgramRun version = test::RunProgram("--version", withErrors);
    EXPECT_EQ(version.output, "hatchway " HATCHWAY_VERSION "\n");
    EXPECT_TRUE(version.Succeeded());
    const test::ProgramRun frames =
        test::RunProgram("--headless --frames 30 --seed 3 --store :memory:", withErrors);
    // The start scene logs the start of its loading bar.
    EXPECT_EQ(frames.output, "[info] SPL\n");
    EXPECT_TRUE(frames.Succeeded());
    const test::ProgramRun bad = test::RunProgram("--frames nine", withErrors);
    EXPECT_EQ(bad.ExitCode(), 2);
    EXPECT_NE(bad.output.find("--frames takes a whole number, got \"nine\""), std::string::npos)
        << bad.output;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One run of level 1 gives a whole record of what happened (--trace) and the state at several
// frames (--dump-at), so a designer needs no second run.
TEST(Program, TracesGameEventsAndDumpsAtSeveralFrames) {
    const std::string trace = test::TestFile("level1.trace");
    const test::ProgramRun run = test::RunProgram(
        "--headless --scene 3 --store :memory: --frames 950 --input " HATCHWAY_SOURCE_DIR
        "/assets/input/level1_win.txt --trace " +
        trace + " --dump-at 950,300");
    ASSERT_TRUE(run.Succeeded());

    std::istringstream dumpLines(run.output);
    std::vector<int64_t> frames;
    for (std::string line; std::getline(dumpLines, line);)
        if (!line.empty() && line[0] == '{') frames.push_back(nlohmann::json::parse(line)["frame"]);
    EXPECT_EQ(frames, (std::vector<int64_t>{300, 950}));

    std::ifstream traceLines(trace);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(traceLines, line);)
        events.push_back(nlohmann::json::parse(line));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["event"], "scene-loaded");
    EXPECT_EQ(events.front()["scene"], 3);
    std::map<std::string, int> count;
    int64_t lastFrame = 0;
    for (const auto& e : events) {
        ++count[e["event"].get<std::string>()];
        EXPECT_GE(e["frame"].get<int64_t>(), lastFrame);
        lastFrame = e["frame"];
    }
    for (const char* what : {"egg-joined", "egg-left", "doorway", "formation", "range", "stage",
                             "sound", "effect", "phase"})
        EXPECT_GT(count[what], 0) << what;
    EXPECT_EQ(events.back()["event"], "phase");
    EXPECT_EQ(events.back()["phase2"], true);
}

// A game played in the window with --record replays headless to exactly the same state: the
// window runs fixed frames while recording, and the script names frames, not seconds.
TEST(Program, AGameRecordedInTheWindowReplaysHeadlessToTheSameDump) {
    const std::string record = test::TestFile("played.txt");
    const std::string common = "--scene 3 --store :memory: --size 180x320 --frames 400 --dump";
    // The window's player is the committed script here, so that the test needs no hands.
    const test::ProgramRun window = test::RunProgram(
        common + " --input " HATCHWAY_SOURCE_DIR "/assets/input/level1_win.txt --record " + record,
        test::ProgramSetup().Set("SDL_VIDEODRIVER=offscreen"));
    ASSERT_TRUE(window.Succeeded());
    const test::ProgramRun replay = test::RunProgram(common + " --headless --input " + record);
    ASSERT_TRUE(replay.Succeeded());
    EXPECT_GT(window.output.size(), 1000u);
    EXPECT_EQ(window.output, replay.output);
    EXPECT_NE(ReadFile(record).find("@6 down"), std::string::npos);
}

#if HATCHWAY_HAS_WINDOW
// Level 1 after a second, as `--screenshot` writes it from the desktop and the ES context: the
// same picture, but for the odd far pixel Mesa rounds one level apart between GLSL and GLSL ES.
TEST(Program, ScreenshotsOfTheDesktopAndTheEsContextAgree) {
    std::vector<unsigned char> pictures[2];
    int width = 0, height = 0;
    for (const bool es : {false, true}) {
        const std::string file = test::TestFile(es ? "level1_es.png" : "level1_gl.png");
        const test::ProgramRun run =
            test::RunProgram(std::string("--scene 3 --frames 60 --store :memory: ") +
                                 (es ? "--gles " : "") + "--screenshot " + file,
                             test::ProgramSetup().CollectErrors());
        ASSERT_TRUE(run.Succeeded()) << run.output;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
        ASSERT_TRUE(data) << run.output;
        pictures[es].assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        std::remove(file.c_str());
    }
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    test::ExpectPicturesAgree(pictures[0], pictures[1]);
}
#endif

// The bot plays through the input a person has and nothing else: what it did, recorded, wins
// the level again when replayed as a plain input script.
TEST(Program, TheBotsRecordedPlayWinsTheLevelOnReplay) {
    const std::string record = test::TestFile("bot-level2.txt");
    const test::ProgramRun bot = test::RunProgram("autoplay 2 --record " + record);
    ASSERT_TRUE(bot.Succeeded()) << bot.output;
    EXPECT_NE(bot.output.find("1 of 1 levels won"), std::string::npos) << bot.output;
    const test::ProgramRun replay = test::RunProgram(
        "--headless --scene 4 --store :memory: --frames 4200 --dump --input " + record);
    const auto dump = test::DumpOf(replay);
    ASSERT_TRUE(dump) << replay.output;
    const nlohmann::json* panel = test::FindObject(*dump, "/Canvas/WinPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE((*panel)["activeInHierarchy"].get<bool>());
}

// The dump of a headless run with --dump, or an empty document when the run failed.
nlohmann::json RunForDump(const std::string& args) {
    const auto dump = test::DumpOf(test::RunProgram("--headless --dump " + args));
    return dump ? *dump : nlohmann::json();
}

std::string WriteScript(const std::string& name, const std::string& lines) {
    const std::string path = test::TestFile(name);
    std::ofstream(path) << lines;
    return path;
}

bool LogHas(const nlohmann::json& dump, const std::string& text) {
    for (const auto& line : dump["log"])
        if (line["text"] == text) return true;
    return false;
}

TEST(Program, LevelProgressSurvivesARestartOfTheGame) {
    const std::string store = test::TestFile("frontend_progress.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    {
        Log log;
        auto settings = OpenSqliteStore(store, log);
        settings->SetInt("Coins", 10);  // enough to skip a level
        // An age given before, a child's: the age screen stays away and no advert starts.
        settings->SetInt("UserAge", 10);
    }
    // Level 2's button on the level-select screen, pressed after the start of a run there.
    const std::string pressLevel2 =
        WriteScript("frontend_level2.txt", "0.30 down 270 265\n0.35 up\n");
    auto level2Opens = [&](const nlohmann::json& dump) {
        return dump["scene"] == 4 || LogHas(dump, "no scene with build index 4");
    };
    const nlohmann::json locked =
        RunForDump("--frames 40 --scene 2 --store " + store + " --input " + pressLevel2);
    ASSERT_TRUE(locked.is_object());
    EXPECT_EQ(locked["scene"], 2);
    EXPECT_FALSE(level2Opens(locked)) << "level 2 starts locked";

    // The whole road: the splash, PLAY, level 1, SKIP (10 coins) and back to the level select.
    const std::string road = WriteScript("frontend_road.txt",
                                         "1.20 down 270 620\n1.25 up\n"
                                         "1.70 down 110 265\n1.75 up\n"
                                         "2.40 down 460 124\n2.45 up\n");
    const nlohmann::json first = RunForDump("--frames 180 --store " + store + " --input " + road);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["scene"], 2);
    EXPECT_TRUE(LogHas(first, "SPL1"));

    const nlohmann::json second =
        RunForDump("--frames 40 --scene 2 --store " + store + " --input " + pressLevel2);
    ASSERT_TRUE(second.is_object());
    EXPECT_TRUE(level2Opens(second)) << "level 2 stays unlocked in the next run";
}

// A level played on its own (as a designer starts it) records its win like one reached through
// the menus: after the win, NEXT LEVEL opens the level select, where level 2 is open.
TEST(Program, ALevelStartedOnItsOwnUnlocksTheNextOne) {
    std::ifstream win(HATCHWAY_SOURCE_DIR "/assets/input/level1_win.txt");
    std::stringstream script;
    script << win.rdbuf() << "46.0 down 270 497\n46.05 up\n47.5 down 270 265\n47.55 up\n";
    const std::string next = WriteScript("frontend_next.txt", script.str());
    const nlohmann::json dump =
        RunForDump("--frames 2950 --scene 3 --store :memory: --input " + next);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["scene"], 4) << "level 2's button opens level 2";
}

TEST(Program, TheBackKeyPausesALevelAndGoesBackAScreenInTheFrontEnd) {
    // In a level: the first press pauses (time stops once the panel is up), the second resumes.
    const std::string once = WriteScript("frontend_back1.txt", "0.50 back\n");
    const nlohmann::json paused =
        RunForDump("--frames 60 --scene 3 --store :memory: --input " + once);
    ASSERT_TRUE(paused.is_object());
    const nlohmann::json* panel = test::FindObject(paused, "/Canvas/PausePanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE((*panel)["activeInHierarchy"].get<bool>());
    EXPECT_LT(paused["time"].get<double>(), 0.7);
    const std::string twice = WriteScript("frontend_back2.txt", "0.50 back\n0.90 back\n");
    const nlohmann::json resumed =
        RunForDump("--frames 60 --scene 3 --store :memory: --input " + twice);
    ASSERT_TRUE(resumed.is_object());
    EXPECT_FALSE(
        (*test::FindObject(resumed, "/Canvas/PausePanel"))["activeInHierarchy"].get<bool>());
    EXPECT_GT(resumed["time"].get<double>(), 0.7) << "time runs again after the second press";

    // The level select goes back to the main menu, whose back key asks before the game ends:
    // "Quit?" stays up and the game goes on until YES is pressed.
    const std::string menu = WriteScript("frontend_back3.txt", "0.30 back\n1.20 back\n");
    const nlohmann::json asked =
        RunForDump("--frames 300 --scene 2 --store :memory: --input " + menu);
    ASSERT_TRUE(asked.is_object());
    EXPECT_EQ(asked["scene"], 1);
    EXPECT_EQ(asked["frame"], 300);
    const nlohmann::json* dialog = test::FindObject(asked, "/QuitDialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE((*dialog)["activeInHierarchy"].get<bool>());
    const std::string yes =
        WriteScript("frontend_back4.txt", "0.30 back\n1.20 back\n2.00 down 173 537\n2.05 up\n");
    const nlohmann::json left =
        RunForDump("--frames 300 --scene 2 --store :memory: --input " + yes);
    ASSERT_TRUE(left.is_object());
    EXPECT_LT(left["frame"].get<int>(), 150);
}

TEST(Program, QuitFromTheMainMenuEndsAHeadlessRun) {
    // A returning player's store: the age screen, which takes every press over the menu, stays
    // away.
    const std::string store = test::TestFile("frontend_quit.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    {
        Log log;
        OpenSqliteStore(store, log)->SetInt("UserAge", 10);
    }
    const std::string quit = WriteScript("frontend_quit.txt", "0.30 down 270 760\n0.35 up\n");
    const nlohmann::json dump =
        RunForDump("--frames 600 --scene 1 --store " + store + " --input " + quit);
    ASSERT_TRUE(dump.is_object());
    EXPECT_LT(dump["frame"], 30);
}

// The answer about personalised adverts, given in one run of the game, holds in the next on the
// same store: the question is not asked again and both networks are told it from the start.
TEST(Program, TheConsentAnswerSurvivesARelaunchAndReachesBothNetworks) {
    const std::string store = test::TestFile("frontend_consent.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    {
        Log log;
        OpenSqliteStore(store, log)->SetInt("UserAge", 30);
    }
    auto asked = [](const nlohmann::json& dump) {
        const nlohmann::json* dialog = test::FindObject(dump, "/Consent/Dialog");
        return dialog && (*dialog)["activeInHierarchy"].get<bool>();
    };
    auto logged = [](const nlohmann::json& dump, const std::string& line) {
        for (const nlohmann::json& entry : dump["log"])
            if (entry.dump().find(line) != std::string::npos) return true;
        return false;
    };
    const nlohmann::json waiting = RunForDump("--frames 10 --scene 1 --store " + store);
    ASSERT_TRUE(waiting.is_object());
    EXPECT_TRUE(asked(waiting)) << "an adult without an answer is asked";
    EXPECT_TRUE(logged(waiting, "Mediation consent: False"));
    // YES, once the opening advert has gone: the card's left button, over the banner's strip
    // (540x960, the card 330 units high in the middle of the screen above the banner).
    const std::string yes = WriteScript("frontend_consent.txt", "3.00 down 170 540\n3.05 up\n");
    const nlohmann::json answered =
        RunForDump("--frames 200 --scene 1 --store " + store + " --input " + yes);
    ASSERT_TRUE(answered.is_object());
    EXPECT_FALSE(asked(answered));
    EXPECT_TRUE(logged(answered, "Mediation consent: True"));
    EXPECT_TRUE(logged(answered, "User consent: True"));

    const nlohmann::json relaunched = RunForDump("--frames 10 --scene 1 --store " + store);
    ASSERT_TRUE(relaunched.is_object());
    EXPECT_FALSE(asked(relaunched)) << "asked once";
    EXPECT_TRUE(logged(relaunched, "Mediation consent: True"));
    EXPECT_TRUE(logged(relaunched, "User consent: True"));
    EXPECT_FALSE(logged(relaunched, "Mediation consent: False"));
}

// The sound switch of the main menu, turned off in one run of the game, is still off in the
// next on the same store: its mark shows and the level plays no sound.
TEST(Program, TheSoundSwitchSurvivesARelaunch) {
    const std::string store = test::TestFile("frontend_sound.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    {
        Log log;
        OpenSqliteStore(store, log)->SetInt("UserAge", 10);
    }
    auto offMarkShows = [](const nlohmann::json& dump) {
        const nlohmann::json* mark = test::FindObject(dump, "/Canvas/SoundToggle/OffMark");
        return mark && (*mark)["activeInHierarchy"].get<bool>();
    };
    // The switch sits in the menu's top right corner, 76 units across, 20 in from the edges.
    const std::string tap = WriteScript("frontend_sound.txt", "0.30 down 482 58\n0.35 up\n");
    const nlohmann::json turnedOff =
        RunForDump("--frames 40 --scene 1 --store " + store + " --input " + tap);
    ASSERT_TRUE(turnedOff.is_object());
    EXPECT_TRUE(offMarkShows(turnedOff));
    const nlohmann::json relaunched = RunForDump("--frames 10 --scene 1 --store " + store);
    ASSERT_TRUE(relaunched.is_object());
    EXPECT_TRUE(offMarkShows(relaunched));

    const std::string trace = test::TestFile("frontend_sound.trace");
    ASSERT_TRUE(
        test::RunProgram("--headless --frames 960 --scene 3 --store " + store + " --trace " + trace)
            .Succeeded());
    std::ifstream events(trace);
    int sounds = 0, panels = 0;
    for (std::string line; std::getline(events, line);) {
        sounds += line.find("\"event\":\"sound\"") != std::string::npos;
        panels += line.find("\"event\":\"panel\"") != std::string::npos;
    }
    EXPECT_EQ(panels, 1) << "the run is lost";
    EXPECT_EQ(sounds, 0) << "without a sound";
}

TEST(RandomNumbers, RangeIsHalfOpenUniformAndRepeatsForASeed) {
    Random a(42), b(42);
    std::set<int> seen;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int x = a.Range(-1, 2);
        ASSERT_EQ(x, b.Range(-1, 2));
        seen.insert(x);
        ++counts[x + 1];
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its start
    Random c(43);
    EXPECT_NE(Random(42).Next(), c.Next());
}

}  // namespace
}  // namespace hw

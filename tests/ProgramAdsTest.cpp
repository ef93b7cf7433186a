/*
 * Runs the real program with --ads pointing at a settings file and judges it by its exit code and
 * its printed text. Each case passes a path, mostly to a file written just before into the test
 * folder, and asks for two headless frames on an in-memory store. Standard error is collected with
 * the output, because the expected messages are searched for there. The first test mixes an
 * accepted file with refused ones; the second takes only refusals and also checks their form.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/SettingsFile.h"
#include "tests/ProgramRun.h"
#include "tests/TestFolder.h"

namespace {

// The stream is a temporary, so the text is flushed and the file closed before the path is
// returned and a program opens it. Writing to a name again replaces the earlier content.
std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = hw::test::TestFile(name);
    std::ofstream(path) << text;
    return path;
}

TEST(ProgramAds, AnAdsSettingsFileIsCheckedBeforeTheGameStarts) {
    struct Case {
        const char* text;
        bool runs;
        const char* message;
    };
    for (const Case& c :
         {Case{"# AdMob never fills\nadmob.interstitial.fill = false\ndelivery = main\n", true, ""},
          Case{"admob.interstitial.fil = false\n", false,
               "unknown ads setting \"admob.interstitial.fil\""},
          Case{"appodeal.rewarded.close = sometimes\n", false,
               "expected once, missing, doubled or late"},
          Case{"delivery\n", false, "ads.cfg: line 1: expected key = value, got \"delivery\""}}) {
        SCOPED_TRACE(c.text);
        const std::string file = WriteFile("ads.cfg", c.text);
        const auto run =
            hw::test::RunProgram("--headless --frames 2 --store :memory: --ads " + file,
                                 hw::test::ProgramSetup().CollectErrors());
        EXPECT_EQ(run.Succeeded(), c.runs) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// Whatever is named, the answer is one short line that names the file (and the line), and the
// program stops before the game starts.
TEST(ProgramAds, AnAdsFileThatIsNoSettingsFileIsRefusedInOneLine) {
    // With the lines around it this key makes a file of 60021 bytes, below the limit of 65536, so
    // the refusal comes from the key and not from the size.
    const std::string longKey(60000, 'k');
    // One byte over the limit, and all of it a comment, so nothing but the size can be refused.
    const std::string tooLarge(hw::SettingsFile::kMaxBytes + 1, '#');
    const std::string bad = WriteFile("bad.cfg", "# fine\n\nadmob.banner.fill = maybe\n");
    struct Case {
        std::string file, message;
    };
    for (const Case& c : {Case{hw::test::TestFolder().string(), ": not a regular file"},
                          Case{"/dev/zero", "/dev/zero: not a regular file"},
                          Case{WriteFile("large.cfg", tooLarge), "larger than 65536 bytes"},
                          Case{WriteFile("long.cfg", "delivery = main\n" + longKey + " = 1\n"),
                               "long.cfg: line 2: unknown ads setting \"kkkk"},
                          Case{bad,
                               "bad.cfg: line 3: ads setting \"admob.banner.fill\": "
                               "expected true or false, got \"maybe\""}}) {
        SCOPED_TRACE(c.file);
        const auto run =
            hw::test::RunProgram("--headless --frames 2 --store :memory: --ads " + c.file,
                                 hw::test::ProgramSetup().CollectErrors());
        // Exactly 1: a run stopped by the timeout would give 124, and one ended by a signal -1.
        EXPECT_EQ(run.ExitCode(), 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // The first line break must be the last character. Empty output would pass here, as both
        // sides wrap to the same value, but the message check before it fails then.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
        // Short, whatever the file holds: the line is the file's name and under 200 more.
        EXPECT_LT(run.output.size(), c.file.size() + 200) << run.output;
    }
}

}  // namespace

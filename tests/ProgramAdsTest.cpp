/*
 * Writes small ads settings files, starts the real program with each through RunProgram, and
 * judges from its exit code and output whether the file was accepted.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRun.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(path) << text;
    return path;
}

TEST(ProgramAds, AnAdsSettingsFileIsCheckedBeforeTheGameStarts) {
    struct Case {
        const char* text;
        bool runs;
        const char* message;
    };
    // One accepted file, then three refused ones: a misspelt key, an unlisted value, a line
    // without an equals sign.
    for (const Case& c :
         {Case{"# AdMob never fills\nadmob.interstitial.fill = false\ndelivery = main\n", true, ""},
          Case{"admob.interstitial.fil = false\n", false,
               "unknown ads setting \"admob.interstitial.fil\""},
          Case{"appodeal.rewarded.close = sometimes\n", false,
               "expected once, missing, doubled or late"},
          Case{"delivery\n", false, "expected key = value"}}) {
        SCOPED_TRACE(c.text);
        const std::string file = WriteFile("ads.cfg", c.text);
        const auto run =
            hw::test::RunProgram("--headless --frames 2 --store :memory: --ads " + file,
                                 hw::test::ProgramSetup().CollectErrors());
        EXPECT_EQ(run.Succeeded(), c.runs) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace

// The scene linter: the rules a game registers, run on tiny broken and clean fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/scene/Lint.h"
#include "tests/SceneTestSupport.h"

namespace hw::test {
namespace {

// Conventions of a made-up game, registered as a game registers its own.
const LintRuleRegistrar kParts("test parts",
                               RequireComponents("TestManager",
                                                 {"TestProbe", "TestPaint|TestMover"}));
// These registrars stand at namespace scope, so the rules are in place before the tests run and
// stay for the whole process. A rule added here therefore also runs on each scene file this
// program lints.
const LintRuleRegistrar kOne("test one manager", AtMostOneActive("TestManager"));
const LintRuleRegistrar kName("test manager name", TagRequiresName("TestManager", "Manager"));
// One object on the layer anywhere in the scene is enough. When there is none, the finding is
// placed on the object that carries TestMover.
const LintRuleRegistrar kGround("test ground", LayerRequiredWith("TestMover", "Ground"));
const LintRuleRegistrar kBody("test body", RequireChildren("TestGroup", 1));
// Both ends of the range count, so 90 to 90 means the one build index 90. A null object makes the
// finding one of the whole scene: its line has no object path after the file name.
const LintRuleRegistrar kLevels("test levels", ForScenes(90, 90, [](LintContext& c) {
                                    c.Report(nullptr, "buildIndex", "checked as a level");
                                }));

std::vector<std::string> Findings(const std::string& file) {
    Assets assets(FixtureDir("lint"));
    std::vector<std::string> lines;
    for (const auto& e : LintSceneFile(FixtureDir("lint") + "/scenes/" + file, assets))
        lines.push_back(e.Format());
    // Sorting frees the expected lists from the order in which the rules run. It goes by bytes:
    // "/Boss" comes before "buildIndex" because a slash sorts before letters, and "TestPaint"
    // before "name" because capitals sort before small letters.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(SceneLint, BrokenSceneGivesOneLinePerFinding) {
    // One object can break several rules and gets a line for each, as /Boss does. /Spare bears the
    // manager's tag as well, yet only /Boss is reported as a second active one.
    EXPECT_EQ(Findings("broken.json"),
              (std::vector<std::string>{
                  "scenes/broken.json: /Boss: TestPaint|TestMover: an object tagged "
                  "\"TestManager\" must carry TestPaint|TestMover",
                  "scenes/broken.json: /Boss: name: an object tagged \"TestManager\" must be "
                  "named \"Manager\"",
                  "scenes/broken.json: /Boss: tag: a second active object tagged "
                  "\"TestManager\" (the first is /Manager)",
                  "scenes/broken.json: /Runner: children: an object tagged \"TestGroup\" needs "
                  "at least 1 children, has 0",
                  "scenes/broken.json: /Spare: TestMover: no object is on the layer "
                  "\"Ground\", which TestMover needs",
                  "scenes/broken.json: /Spare: name: an object tagged \"TestManager\" must be "
                  "named \"Manager\"",
                  "scenes/broken.json: buildIndex: checked as a level",
              }));
}

TEST(SceneLint, CleanSceneHasNoFindingsAndBadFieldsStopTheRules) {
    EXPECT_TRUE(Findings("clean.json").empty());
    // A scene that does not load is reported as a load would report it; rules do not run on it.
    EXPECT_EQ(Findings("unreadable.json"),
              (std::vector<std::string>{
                  "scenes/unreadable.json: /Manager: TestProbe.count: expected an integer, got 1.5",
                  "scenes/unreadable.json: /Runner: TestMovr: unknown component \"TestMovr\""}));

    std::FILE* out = std::tmpfile();
    EXPECT_EQ(RunLint({FixtureDir("lint") + "/scenes/clean.json"}, out), 0);
    // The result tells whether there were findings, not how many: unreadable.json has two and the
    // result is still 1. A clean file before it does not hide them.
    EXPECT_EQ(RunLint({FixtureDir("lint") + "/scenes/clean.json",
                       FixtureDir("lint") + "/scenes/unreadable.json"},
                      out),
              1);
    // A stream that was written must be repositioned before it is read, and the reading has to
    // start at the first line.
    std::rewind(out);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    // The first line already belongs to unreadable.json, so neither pass over clean.json printed a
    // thing. fgets keeps the newline, hence the one expected here. Lines are printed as they are
    // found, not sorted: /Manager's finding would otherwise come first.
    EXPECT_STREQ(line,
                 "scenes/unreadable.json: /Runner: TestMovr: unknown component \"TestMovr\"\n");
    std::fclose(out);
}

}  // namespace
}  // namespace hw::test

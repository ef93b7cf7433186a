// `hatchway autoplay --report`: how hard each level is, one CSV row per level, and the flags a
// report refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/ProgramRun.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    return cells;
}

// Level 1 and 2 with one seed each: a header and a row per level, each row's numbers agreeing
// with one another and with the levels' own goals.
TEST(ProgramReport, WritesOneRowPerLevelWithItsGoalMarginAndWinShares) {
    const std::string csv = test::TestFile("report.csv");
    const test::ProgramRun run = test::RunProgram("autoplay 2 1 --report " + csv + " --runs 1",
                                                  test::ProgramSetup().CollectErrors());
    ASSERT_TRUE(run.Succeeded()) << run.output;
    std::ifstream file(csv);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    const std::vector<std::string> header = Cells(line);
    const std::vector<std::string> expected = {
        "level",     "goal",           "best_birds", "median_birds",  "margin",
        "best_wins", "weak_win_share", "late_wins",  "unsteady_wins", "heedless_wins",
        "run_s",     "phase2_s",       "coins",      "no_outcome"};
    ASSERT_EQ(header, expected);
    std::vector<std::map<std::string, double>> rows;
    while (std::getline(file, line)) {
        const std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), header.size()) << line;
        std::map<std::string, double> row;
        for (size_t i = 0; i < cells.size(); ++i) row[header[i]] = std::stod(cells[i]);
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 2u);
    // In the order asked for; level 1 asks for 3 chickens, level 2 for 4 ducks.
    EXPECT_EQ(rows[0]["level"], 2);
    EXPECT_EQ(rows[0]["goal"], 4);
    EXPECT_EQ(rows[1]["level"], 1);
    EXPECT_EQ(rows[1]["goal"], 3);
    for (auto& row : rows) {
        SCOPED_TRACE(row["level"]);
        EXPECT_EQ(row["best_wins"], 1);
        EXPECT_GE(row["best_birds"], row["goal"]);
        EXPECT_EQ(row["margin"], row["median_birds"] - row["goal"]);
        EXPECT_EQ(row["weak_win_share"],
                  (row["late_wins"] + row["unsteady_wins"] + row["heedless_wins"]) / 3);
        EXPECT_GT(row["run_s"], 10);
        EXPECT_GT(row["phase2_s"], 5);
        EXPECT_EQ(row["no_outcome"], 0);
    }
    // The rows also go to the standard output as they are measured.
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
}

TEST(ProgramReport, RefusesWhatAReportDoesNotTakeAndAFileItCannotWrite) {
    const std::pair<std::string, std::string> refused[] = {
        {"autoplay --report r.csv --lose",
         "hatchway: autoplay --report does not take --lose: it plays to win\n"},
        {"autoplay --report r.csv --trace t.jsonl",
         "hatchway: autoplay --report does not take --trace\n"},
        {"autoplay --report r.csv --store s.db",
         "hatchway: autoplay --report does not take --store\n"},
        {"autoplay --runs 3", "hatchway: --runs needs --report FILE\n"},
        {"autoplay --report r.csv --runs 0",
         "hatchway: --runs takes a whole number from 1 to 1000, got \"0\"\n"},
        {"--headless --report r.csv",
         "hatchway: --report belongs to autoplay: hatchway autoplay --report FILE\n"},
        {"autoplay 1 --runs 1 --report /dev/full",
         "hatchway: cannot write the report to /dev/full: No space left on device\n"},
    };
    for (const auto& [arguments, message] : refused) {
        SCOPED_TRACE(arguments);
        const test::ProgramRun run =
            test::RunProgram(arguments, test::ProgramSetup().CollectErrors());
        EXPECT_EQ(run.output.rfind(message, 0), 0u) << run.output;
        EXPECT_EQ(run.ExitCode(), arguments.find("/dev/full") == std::string::npos ? 2 : 1);
    }
}

// An egg picked up onto a slot beyond the range is dropped a second later: the track never hands
// the bot such an egg (a line of eggs straight ahead longer than the range holds, say).
TEST(ProgramReport, NoLevelDropsAnEggWithinASecondOfPickingItUp) {
    const std::string trace = test::TestFile("levels.jsonl");
    const test::ProgramRun run = test::RunProgram("autoplay --trace " + trace);
    ASSERT_TRUE(run.Succeeded()) << run.output;
    std::ifstream in(trace);
    int scene = -1;
    std::map<std::string, std::vector<double>> joined;  // the times each name joined, this level
    int joins = 0;
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string event = e["event"];
        if (event == "scene-loaded") {
            scene = e["scene"];
            joined.clear();
        } else if (event == "egg-joined") {
            joined[e["egg"]].push_back(e["time"]);
            ++joins;
        } else if (event == "egg-left" && e["reason"] == "straggler") {
            const auto& times = joined[e["egg"]];
            // Eggs of one row may share a name; only an egg of its own name is told apart.
            if (times.size() == 1) {
                EXPECT_GT(e["time"].get<double>() - times[0], 1.5)
                    << "scene " << scene << ": " << e["egg"] << " dropped soon after it joined";
            }
        }
    }
    EXPECT_GT(joins, 100) << "every level was played";
}

}  // namespace
}  // namespace hw

// Reading the data files beside the scenes: tone clips and level databases, and what a bad entry
// reports, and the clips' budget.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/DataFiles.h"

namespace hw {
namespace {

using nlohmann::json;

// Seven entries go in: the first is sound and each of the other six has one fault, so one clip and
// six errors must come out. A bad entry costs only itself, and reading goes on to the end of the
// list.
TEST(SceneDataFiles, ClipsReadWithDefaultsAndBadEntriesAreLeftOut) {
    const json doc = json::parse(R"([
        {"name": "blip", "seconds": 0.2, "tones": [
            {"length": 0.1, "from": 440, "gain": 0.5},
            {"start": 0.1, "length": 0.1, "from": 440, "to": 880, "gain": 0.5, "wave": "noise",
             "decay": 3, "vibrato": 0.1}]},
        {"name": "long", "seconds": 1e30, "tones": []},
        {"name": "backwards", "seconds": 0.2, "tones": [{"start": -1, "length": 0.1, "gain": 1}]},
        {"name": "hum", "seconds": 0.2, "tones": [{"length": 0.1, "gain": 1, "wave": "hum"}]},
        {"name": "typo", "seconds": 0.2, "tones": [], "loop": true},
        {"seconds": 0.2, "tones": []},
        "blip"
    ])");
    std::vector<ToneClip> clips;
    SceneErrors errors;
    CompileToneClips(doc, "sounds.json", clips, errors);
    ASSERT_EQ(clips.size(), 1u);
    const ToneClip& blip = clips[0];
    EXPECT_EQ(blip.name, "blip");
    ASSERT_EQ(blip.tones.size(), 2u);
    EXPECT_EQ(blip.tones[0].to, 440);  // a steady pitch unless told otherwise
    // The first tone gives neither a wave nor a decay, so this line and the next pin the defaults;
    // the second tone sets both.
    EXPECT_EQ(blip.tones[0].wave, ToneWave::sine);
    EXPECT_EQ(blip.tones[0].decay, 6);
    EXPECT_EQ(blip.tones[1].wave, ToneWave::noise);
    EXPECT_FLOAT_EQ(blip.tones[1].vibrato, 0.1f);
    std::vector<std::string> fields;
    for (const SceneError& e : errors) {
        EXPECT_EQ(e.file, "sounds.json");
        fields.push_back(e.field);
    }
    // Comparing the whole list pins the order and the count too: one error for each bad entry, in
    // the order of the document. The index is the place in the file, not among the clips kept. A
    // missing name is reported at the field that should hold it, and an entry that is no object by
    // its index alone.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"[1].seconds", "[2].tones[0].start", "[3].tones[0].wave",
                                        "[4].loop", "[5].name", "[6]"}));
}

// The sounds are held to a budget: a clip's length and tones, the number of clips and the
// seconds of all of them together.
TEST(SceneDataFiles, ClipsBeyondTheBudgetAreRefused) {
    // Builds a valid clip with as many equal tones as asked for, so that a case breaks only the
    // limit it is about. Going through a vector makes the tones a JSON array.
    const auto clip = [](const std::string& name, double seconds, size_t tones = 1) {
        return json{{"name", name},
                    {"seconds", seconds},
                    {"tones", json(std::vector<json>(tones, {{"length", 0.1}, {"gain", 0.5}}))}};
    };
    struct Case {
        json doc;
        // How many clips are still delivered beside the one error.
        size_t read;
        std::string field, message;
    };
    // All 65 clips share a name, yet the case expects one error and no clips: the count is checked
    // first and refuses the whole list, before repeated names could be reported.
    std::vector<json> many(65, clip("a", 0.1)), minute;
    // Seven clips of 9 s: six add up to 54 s and fit, the seventh would make 63 s and is refused,
    // so six are read.
    for (int i = 0; i < 7; ++i) minute.push_back(clip("c" + std::to_string(i), 9));
    // The braces around a single clip make a list of one, hence the [0] in the expected fields.
    for (const Case& c :
         {Case{many, 0, "", "the sounds hold at most 64 clips, got 65"},
          Case{json{clip("long", 10.5)}, 0, "[0].seconds",
               "expected a number from 0 to 10, got 10.5"},
          Case{json{clip("busy", 1, 17)}, 0, "[0].tones", "a clip has at most 16 tones, got 17"},
          Case{minute, 6, "[6].seconds", "the clips would last more than 60 s in all"},
          Case{json{clip("twice", 1), clip("twice", 2)}, 1, "[1].name",
               "a clip named \"twice\" comes before"}}) {
        SCOPED_TRACE(c.message);
        std::vector<ToneClip> clips;
        SceneErrors errors;
        CompileToneClips(c.doc, "sounds.json", clips, errors);
        EXPECT_EQ(clips.size(), c.read);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_EQ(errors[0].message, c.message);
    }
}

TEST(SceneDataFiles, LevelDatabasesReadWithDefaultsAndABadEntryDropsItsDatabase) {
    const json doc = json::parse(R"({
        "levels": [{"levelNumber": 1, "locked": false}, {"levelNumber": 2, "score": 9}],
        "broken": [{"levelNumber": 1.5}],
        "shape": {"levelNumber": 1}
    })");
    std::map<std::string, LevelDatabase, std::less<>> dbs;
    SceneErrors errors;
    CompileLevelDatabases(doc, "levels.json", dbs, errors);
    ASSERT_EQ(dbs.size(), 1u);
    // The brackets would add an empty database if the name were missing; the size check on the
    // next line would then fail.
    const auto& entries = dbs["levels"].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].locked);
    // The second entry does not say whether it is locked, so it gets the default.
    EXPECT_TRUE(entries[1].locked);
    EXPECT_EQ(entries[1].score, 1);  // kept within the maximum score, 1 unless given
    ASSERT_EQ(errors.size(), 2u);
    // The JSON library keeps an object's keys sorted, so "broken" is reported before "shape".
    EXPECT_EQ(errors[0].field, "broken[0].levelNumber");
    EXPECT_EQ(errors[1].field, "shape");
}

// Level n is the n-th entry: a number that is not its place (zero, negative, repeated, beyond
// what an int holds) is refused, quoted as written.
TEST(SceneDataFiles, ALevelNumberMustBeItsEntrysPlace) {
    struct Case {
        const char* list;
        const char* message;  // of the one error
    };
    // Places count from 1, so the entry at index 1 must say 2. The first number is the largest an
    // unsigned 64-bit integer holds; narrowed to an int it would usually turn into -1, and the
    // message would no longer show what was written. The last case has the right digits but as a
    // string, which is refused and quoted with its quotes.
    for (const Case& c :
         {Case{R"([{"levelNumber": 18446744073709551615}])",
               "expected 1, got 18446744073709551615"},
          Case{R"([{"levelNumber": 0}])", "expected 1, got 0"},
          Case{R"([{"levelNumber": 1}, {"levelNumber": -2}])", "expected 2, got -2"},
          Case{R"([{"levelNumber": 1}, {"levelNumber": 1}])", "expected 2, got 1"},
          Case{R"([{"levelNumber": 1}, {"levelNumber": 3}])", "expected 2, got 3"},
          Case{R"([{"levelNumber": 1}, {"levelNumber": "2"}])", "expected 2, got \"2\""}}) {
        SCOPED_TRACE(c.list);
        std::map<std::string, LevelDatabase, std::less<>> dbs;
        SceneErrors errors;
        CompileLevelDatabases(json{{"levels", json::parse(c.list)}}, "levels.json", dbs, errors);
        EXPECT_TRUE(dbs.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, c.message);
        // The index differs between the cases, 0 or 1, so only the end of the path is compared.
        EXPECT_NE(errors[0].field.find("].levelNumber"), std::string::npos) << errors[0].field;
    }
    std::map<std::string, LevelDatabase, std::less<>> dbs;
    SceneErrors errors;
    // An empty list is a valid database and is the one that remains. The 1001 zeros are not even
    // objects, yet only the length is reported: the limit is checked before the entries.
    CompileLevelDatabases(json{{"levels", json::array()}, {"many", json(std::vector<int>(1001))}},
                          "levels.json", dbs, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "a level list holds at most 1000 levels, got 1001");
    EXPECT_EQ(dbs.size(), 1u);
}

}  // namespace
}  // namespace hw

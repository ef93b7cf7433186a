/*
 * Turns parsed JSON documents of sound clips and level lists into ToneClip and LevelDatabase
 * values, checking keys and values on the way. Both compile functions first test the document's
 * shape and size, then put an EntryReader around an entry, read its keys over a default-made
 * object and end with Finish, which says whether the entry had a problem. Reading goes on after a
 * bad value, so that one run reports as many mistakes as it can. Errors go to the caller's list,
 * and only data that passed is added to out.
 */
#include "engine/scene/DataFiles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonValue.h"

namespace hw {

namespace {

using nlohmann::json;

// A number as a designer writes it: "0.5", "60".
std::string Format(float v) {
    // std::to_string writes six decimals, so 0.5 arrives as "0.500000" and is cut to "0.5". 60
    // becomes "60." and then loses its point; until then the point keeps the zero of 60 itself
    // from being erased.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Reads the keys of one object entry of a data file, each by its own reader; an unknown key, a
// missing required key or a value of the wrong kind is an error.
class EntryReader {
  public:
    // Keeps references to the entry and the error list, so both must outlive the reader. An entry
    // that is not an object is reported once here; Find then returns null without adding a
    // "missing" for each required key.
    EntryReader(const json& entry, std::string file, std::string where, SceneErrors& errors)
        : entry_(entry), file_(std::move(file)), where_(std::move(where)), errors_(errors) {
        if (!entry.is_object()) Fail("", "expected an object, got " + JsonExcerpt(entry));
    }

    // A number within [lo, hi].
    void Number(const char* key, float& out, bool required, float lo, float hi) {
        const json* v = Find(key, required);
        if (!v) return;
        // The range is tested on the double, before the value is narrowed to float. On failure out
        // keeps what the caller put there, so a default survives and reading can go on.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo ||
            v->get<double>() > hi) {
            Fail(key, "expected a number from " + Format(lo) + " to " + Format(hi) + ", got " +
                          JsonExcerpt(*v));
            return;
        }
        out = v->get<float>();
    }
    // A whole number within [lo, hi].
    void Integer(const char* key, int& out, bool required, int lo, int hi) {
        const json* v = Find(key, required);
        if (!v) return;
        const std::optional<int> n = IntValue(*v);
        // No result from IntValue is reported like a number out of range. Equal limits allow a
        // single value, and the message then names just that number.
        if (!n || *n < lo || *n > hi)
            Fail(key, "expected " +
                          (lo == hi ? std::to_string(lo)
                                    : "a whole number from " + std::to_string(lo) + " to " +
                                          std::to_string(hi)) +
                          ", got " + JsonExcerpt(*v));
        else
            out = *n;
    }
    void Bool(const char* key, bool& out) {
        const json* v = Find(key, false);
        if (!v) return;
        if (!v->is_boolean())
            Fail(key, "expected true or false, got " + JsonExcerpt(*v));
        else
            out = v->get<bool>();
    }
    void String(const char* key, std::string& out, bool required) {
        const json* v = Find(key, required);
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty())
            Fail(key, "expected a name, got " + JsonExcerpt(*v));
        else
            out = v->get<std::string>();
    }
    const json* Find(const char* key, bool required) {
        // Noted before the lookup, so a key counts as known whether or not the entry has it. A key
        // that an entry may hold must be asked for here before Finish runs, or Finish reports it
        // as unknown.
        seen_.emplace_back(key);
        if (!entry_.is_object()) return nullptr;
        const auto it = entry_.find(key);
        if (it != entry_.end()) return &*it;
        if (required) Fail(key, "missing");
        return nullptr;
    }
    // Reports the keys no reader asked for; true when the entry had no problem.
    bool Finish() {
        // An entry that is not an object has no keys to check, and the constructor has already set
        // ok_ to false for it.
        if (entry_.is_object())
            for (const auto& [key, value] : entry_.items())
                if (std::find(seen_.begin(), seen_.end(), key) == seen_.end())
                    Fail(key, "unknown key");
        return ok_;
    }
    void Fail(const std::string& key, const std::string& message) {
        // The place is where_ joined with the key: "[2]" and "seconds" give "[2].seconds". An
        // empty key blames the entry as a whole.
        AddError(errors_, {file_, "", key.empty() ? where_ : where_ + "." + key, message});
        ok_ = false;
    }

  private:
    const json& entry_;
    std::string file_, where_;
    SceneErrors& errors_;
    std::vector<std::string> seen_;
    bool ok_ = true;
};

constexpr float kHighestPitch = 100000;
// A level list is a screen of buttons, not a database of millions.
constexpr size_t kMaxLevels = 1000;

// A missing key leaves wave as it was and counts as success. A value that is not a string equals
// none of the names, so it ends in the same error as a misspelt one.
bool ReadWave(EntryReader& r, ToneWave& wave) {
    const json* v = r.Find("wave", false);
    if (!v) return true;
    static const std::pair<const char*, ToneWave> kWaves[] = {{"sine", ToneWave::sine},
                                                              {"square", ToneWave::square},
                                                              {"saw", ToneWave::saw},
                                                              {"noise", ToneWave::noise}};
    for (const auto& [name, value] : kWaves)
        if (*v == name) {
            wave = value;
            return true;
        }
    r.Fail("wave", "expected \"sine\", \"square\", \"saw\" or \"noise\", got " + JsonExcerpt(*v));
    return false;
}

}  // namespace

void CompileToneClips(const json& doc, const std::string& file, std::vector<ToneClip>& out,
                      SceneErrors& errors) {
    if (!doc.is_array()) {
        AddError(errors, {file, "", "", "expected a list of clips"});
        return;
    }
    // Too long a list is refused as a whole, before its first entry is read.
    if (doc.size() > kMaxClips) {
        AddError(errors, {file, "", "",
                          "the sounds hold at most " + std::to_string(kMaxClips) + " clips, got " +
                              std::to_string(doc.size())});
        return;
    }
    double seconds = 0;  // of the clips read so far
    for (size_t i = 0; i < doc.size(); ++i) {
        const std::string where = "[" + std::to_string(i) + "]";
        EntryReader r(doc[i], file, where, errors);
        ToneClip clip;
        r.String("name", clip.name, true);
        r.Number("seconds", clip.seconds, true, 0, kMaxClipSeconds);
        bool ok = true;
        // Compares with the clips already kept in out, so a repeated name costs the later clip,
        // not the first. A clip that was itself rejected does not reserve its name.
        if (std::any_of(out.begin(), out.end(),
                        [&](const ToneClip& c) { return c.name == clip.name; })) {
            r.Fail("name", "a clip named " + JsonExcerpt(clip.name) + " comes before");
            ok = false;
        }
        // Only kept clips count: after clips of 2 and 3 s, one of 4 s is tested as 9 s. A rejected
        // clip uses up no time, so a shorter one after it can still fit.
        if (seconds + clip.seconds > kMaxSoundSeconds) {
            r.Fail("seconds",
                   "the clips would last more than " + Format(kMaxSoundSeconds) + " s in all");
            ok = false;
        }
        if (const json* tones = r.Find("tones", true)) {
            if (!tones->is_array()) {
                r.Fail("tones", "expected a list of tones");
                ok = false;
            } else if (tones->size() > kMaxTonesPerClip) {
                r.Fail("tones", "a clip has at most " + std::to_string(kMaxTonesPerClip) +
                                    " tones, got " + std::to_string(tones->size()));
                ok = false;
            } else {
                // One bad tone drops the whole clip, yet the remaining tones are still read to
                // report their problems too.
                for (size_t k = 0; k < tones->size(); ++k) {
                    EntryReader t((*tones)[k], file, where + ".tones[" + std::to_string(k) + "]",
                                  errors);
                    Tone tone;
                    t.Number("start", tone.start, false, 0, kMaxClipSeconds);
                    t.Number("length", tone.length, true, 0, kMaxClipSeconds);
                    t.Number("from", tone.from, false, 0, kHighestPitch);
                    // Must stand between the reading of "from" and "to": it makes "from" the
                    // default of "to", so "from": 440 alone gives a tone from 440 to 440.
                    tone.to = tone.from;
                    t.Number("to", tone.to, false, 0, kHighestPitch);
                    t.Number("gain", tone.gain, true, 0, 1);
                    // ReadWave stands first in the && so that it runs even when an earlier problem
                    // has cleared ok; the other way round, a bad wave name would go unreported.
                    ok = ReadWave(t, tone.wave) && ok;
                    t.Number("decay", tone.decay, false, 0, 1000);
                    t.Number("vibrato", tone.vibrato, false, 0, 1);
                    if (t.Finish())
                        clip.tones.push_back(tone);
                    else
                        ok = false;
                }
            }
        }
        // Finish stands first so that unknown keys are reported even for a clip that ok has
        // already ruled out.
        if (r.Finish() && ok) {
            seconds += clip.seconds;
            out.push_back(std::move(clip));
        }
    }
}

void CompileLevelDatabases(const json& doc, const std::string& file,
                           std::map<std::string, LevelDatabase, std::less<>>& out,
                           SceneErrors& errors) {
    if (!doc.is_object()) {
        AddError(errors, {file, "", "", "expected an object of level lists by database name"});
        return;
    }
    // Databases are judged separately: one that is not a list, or is too long, is skipped and the
    // others are still read.
    for (const auto& [name, list] : doc.items()) {
        if (!list.is_array()) {
            AddError(errors, {file, "", name, "expected a list of level entries"});
            continue;
        }
        if (list.size() > kMaxLevels) {
            AddError(errors, {file, "", name,
                              "a level list holds at most " + std::to_string(kMaxLevels) +
                                  " levels, got " + std::to_string(list.size())});
            continue;
        }
        LevelDatabase db;
        bool ok = true;
        for (size_t i = 0; i < list.size(); ++i) {
            EntryReader r(list[i], file, name + "[" + std::to_string(i) + "]", errors);
            LevelEntry entry;
            // Level n is the n-th entry: its number says which button and which scene it is.
            const int number = static_cast<int>(i + 1);
            // Equal limits make Integer accept just this number: at i = 2 the entry must say 3,
            // and a 4 there gives "expected 3, got 4".
            r.Integer("levelNumber", entry.levelNumber, true, number, number);
            r.Number("maxScore", entry.maxScore, false, 0, 1e9f);
            r.Bool("locked", entry.locked);
            // Read into a local because the score is handed over through SetScore, after maxScore
            // and locked are filled in. Without a valid "score" SetScore gets 0.
            float score = 0;
            r.Number("score", score, false, 0, 1e9f);
            entry.SetScore(score);
            ok = r.Finish() && ok;
            db.entries.push_back(entry);
        }
        // One bad entry discards the whole database; dropping just that entry would shift the
        // later ones away from their numbers. An empty list passes and gives an empty database. A
        // database already in out under this name is replaced.
        if (ok) out[name] = std::move(db);
    }
}

}  // namespace hw

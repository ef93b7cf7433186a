/*
 * Turns argv into an Options in one pass from left to right, then checks the flags against each
 * other. The first word can pick a command: lint keeps the remaining words as file names and
 * returns at once, while autoplay switches headless on before any flag is read. Values are checked
 * for form and range as they are met, but whether a flag fits the command is judged only after the
 * pass, since a later word can decide it. A failure of either kind gives no Options and a message
 * in error.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace hw {

namespace {
template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    // Requiring p == end refuses text with anything left over: "12x" reads 12 and stops at the x.
    // An empty text fails too, as does a leading plus sign or space.
    return ec == std::errc() && p == end;
}

// "120,60,600" -> 60, 120, 600 (each at least 1; repeats fold).
bool ParseFrameList(const std::string& text, std::vector<int64_t>& out) {
    out.clear();
    size_t start = 0;
    // The <= lets an empty last piece reach ParseNumber, which refuses it: for "5," the comma is
    // at 1, start becomes 2, equal to the size, and the piece is empty. After a good last piece
    // start is size + 1 and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        int64_t frame = 0;
        if (!ParseNumber(text.substr(start, comma - start).c_str(), frame) || frame < 1)
            return false;
        out.push_back(frame);
        start = comma + 1;
    }
    // AfterFrame looks frames up with binary_search, which needs this order; unique also folds
    // only neighbours, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}
}  // namespace

namespace {
constexpr const char* kRunUsage =
    "usage: hatchway [--headless] [--frames N] [--seed S] [--scene N] [--input FILE]\n"
    "                [--dump] [--dump-at F1,F2,...] [--trace FILE] [--screenshot FILE]\n"
    "                [--record FILE] [--fps] [--size WxH] [--store FILE] [--gles]\n"
    "                [--fps-cap N] [--ads FILE] [--watch[=keep]]\n";
constexpr const char* kLintUsage = "       hatchway lint [FILES...]\n";
constexpr const char* kAutoplayUsage =
    "       hatchway autoplay [LEVEL...] [--lose] [--seed S] [--store FILE] [--trace FILE]\n"
    "                [--record FILE]\n"
    "       hatchway autoplay [LEVEL...] --report FILE [--runs N] [--seed S]\n";
constexpr const char* kVersionUsage = "       hatchway --version\n";

// The flags autoplay takes (besides its level numbers and --lose), and those only a window uses.
constexpr std::string_view kAutoplayFlags[] = {"--seed",   "--store", "--trace", "--record",
                                               "--report", "--runs",  "--help",  "-h"};
// The flags a report takes: it plays many games, each with a memory store and a seed of its own.
constexpr std::string_view kReportFlags[] = {"--seed", "--report", "--runs", "--help", "-h"};
constexpr std::string_view kWindowFlags[] = {"--screenshot", "--fps", "--gles", "--fps-cap"};

template <size_t N>
bool Listed(const std::string_view (&list)[N], std::string_view flag) {
    return std::find(std::begin(list), std::end(list), flag) != std::end(list);
}

// Why the command does not take a flag that was given, or "".
std::string Misplaced(const Options& o, const std::vector<std::string>& given) {
    if (o.autoplayLose && !o.reportFile.empty())
        return "autoplay --report does not take --lose: it plays to win";
    for (const std::string& flag : given) {
        if (o.autoplay && !Listed(kAutoplayFlags, flag)) return "autoplay does not take " + flag;
        if (o.autoplay && !o.reportFile.empty() && !Listed(kReportFlags, flag))
            return "autoplay --report does not take " + flag;
        if (!o.autoplay && (flag == "--report" || flag == "--runs"))
            return flag + " belongs to autoplay: hatchway autoplay --report FILE";
        if (flag == "--runs" && o.reportFile.empty()) return "--runs needs --report FILE";
        // Autoplay is left out because it sets headless itself; the first test in the loop has
        // already refused these flags for it.
        if (!o.autoplay && o.headless && Listed(kWindowFlags, flag))
            return flag + " needs a window; a --headless run does not take it";
    }
    if (o.watch != Options::Watch::off && !o.recordFile.empty())
        return "--watch does not take --record: a reload would break the recording";
    if (o.watch != Options::Watch::off && !o.screenshot.empty())
        return "--watch does not take --screenshot";
    if (!o.autoplay && !o.headless && !o.screenshot.empty() && o.frames < 0)
        return "--screenshot needs --frames N: the picture is of the last of them";
    return "";
}
}  // namespace

const char* UsageText() {
    // The static string outlives the call, so the returned pointer stays valid.
    static const std::string text =
        std::string(kRunUsage) + kLintUsage + kAutoplayUsage + kVersionUsage;
    return text.c_str();
}

const char* AutoplayUsageText() {
    // Skips six of the seven leading spaces, the width of "usage:", so the first line reads
    // "usage: hatchway autoplay" and lines up with the rest.
    static const std::string text = std::string("usage:") + (kAutoplayUsage + 6);
    return text.c_str();
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    int i = 1;
    if (argc > 1 && std::strcmp(argv[1], "lint") == 0) {
        o.lint = true;
        for (i = 2; i < argc; ++i) o.lintFiles.emplace_back(argv[i]);
        return o;
    }
    if (argc > 1 && std::strcmp(argv[1], "autoplay") == 0) {
        o.autoplay = true;
        o.headless = true;
        i = 2;
    }
    std::vector<std::string> given;  // the flags, to be checked against the command's own
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // --lose skips the given list, so it needs no entry in kAutoplayFlags; without autoplay it
        // falls through to the unknown option error.
        if (o.autoplay && a == "--lose") {
            o.autoplayLose = true;
            continue;
        }
        // Tried before the flags, so "-3" is refused as a level number rather than as an unknown
        // option, while "3x" does not parse and ends as unknown.
        if (int level = 0; o.autoplay && ParseNumber(a.c_str(), level)) {
            if (level < 1) {
                error = "autoplay takes level numbers from 1, got \"" + a + "\"";
                return std::nullopt;
            }
            o.autoplayLevels.push_back(level);
            continue;
        }
        if (a.starts_with("-")) given.push_back(a);
        // Steps i past the value, so the loop does not read it as a flag, even when it starts with
        // a dash.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--watch" || a == "--watch=keep") {
            o.watch = a == "--watch" ? Options::Watch::restart : Options::Watch::keep;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--frames" || a == "--seed" || a == "--scene" || a == "--fps-cap" ||
                   a == "--runs") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            // The last arm takes whatever name is left, here --runs; a flag added to the condition
            // above needs an arm of its own, or its number lands in reportRuns.
            bool ok = a == "--frames"    ? ParseNumber(v, o.frames)
                      : a == "--seed"    ? ParseNumber(v, o.seed)
                      : a == "--scene"   ? ParseNumber(v, o.scene)
                      : a == "--fps-cap" ? ParseNumber(v, o.fpsCap)
                                         : ParseNumber(v, o.reportRuns);
            // With negatives refused, -1 in frames, scene or fpsCap can only mean that the flag
            // was not given. A negative seed already fails to parse, since from_chars takes no
            // minus sign for an unsigned type.
            if (!ok || (a == "--frames" && o.frames < 0) || (a == "--scene" && o.scene < 0) ||
                (a == "--fps-cap" && o.fpsCap < 0) ||
                (a == "--runs" && (o.reportRuns < 1 || o.reportRuns > 1000))) {
                error = a +
                        (a == "--runs" ? " takes a whole number from 1 to 1000"
                                       : " takes a whole number") +
                        ", got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--input" || a == "--screenshot" || a == "--store" || a == "--trace" ||
                   a == "--record" || a == "--ads" || a == "--report") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            (a == "--input"        ? o.inputFile
             : a == "--screenshot" ? o.screenshot
             : a == "--store"      ? o.store
             : a == "--trace"      ? o.traceFile
             : a == "--ads"        ? o.adsFile
             : a == "--report"     ? o.reportFile
                                   : o.recordFile) = v;
        } else if (a == "--dump-at") {
            const char* v = value("--dump-at");
            if (!v) return std::nullopt;
            if (!ParseFrameList(v, o.dumpAt)) {
                error =
                    std::string("--dump-at takes frame numbers from 1 up, as F1,F2,..., got \"") +
                    v + "\"";
                return std::nullopt;
            }
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return std::nullopt;
            const std::string s = v;
            const auto x = s.find('x');
            // "540x960" splits at 3 into "540" and "960". In "540x960x2" the second half is
            // "960x2", which ParseNumber refuses.
            if (x == std::string::npos || !ParseNumber(s.substr(0, x).c_str(), o.width) ||
                !ParseNumber(s.substr(x + 1).c_str(), o.height) || o.width <= 0 || o.height <= 0) {
                error = "--size takes WxH, got \"" + s + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // The assignment also clears error when nothing is misplaced.
    if (error = Misplaced(o, given); !error.empty()) return std::nullopt;
    return o;
}

}  // namespace hw

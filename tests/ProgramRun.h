// Runs of the real program, the `hatchway` binary built beside the tests, through a pipe, and
// the dump such a run prints.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace hw::test {

// How a run is started: ProgramSetup().Assets(folder).CollectErrors().Timeout(60).
struct ProgramSetup {
    std::string assets;          // the asset folder (HATCHWAY_ASSETS); empty: the program's own
    std::string environment;     // further settings for the run, "NAME=value ..."
    bool collectErrors = false;  // stderr joins stdout in the output; otherwise it is dropped
    int timeoutSeconds = 300;    // a run that takes longer is stopped, and has failed

    ProgramSetup& Assets(std::string folder) {
        assets = std::move(folder);
        return *this;
    }
    ProgramSetup& Set(const std::string& setting) {
        environment += (environment.empty() ? "" : " ") + setting;
        return *this;
    }
    ProgramSetup& CollectErrors() {
        collectErrors = true;
        return *this;
    }
    ProgramSetup& Timeout(int seconds) {
        timeoutSeconds = seconds;
        return *this;
    }
};

struct ProgramRun {
    std::string output;
    int status = -1;  // the wait status; -1 when the program could not be started

    bool Succeeded() const { return ExitCode() == 0; }
    // The exit code (124 when the run ran out of time), or -1 when the program did not exit by
    // itself (a signal ended it).
    int ExitCode() const;
};

// Runs `hatchway ARGUMENTS` (arguments as a shell would split them) and waits for it to end.
ProgramRun RunProgram(const std::string& arguments, const ProgramSetup& setup = {});

// The dump that a successful run with --dump printed; nothing when the run failed or its output
// is not one JSON document.
std::optional<nlohmann::json> DumpOf(const ProgramRun& run);

// The object of a dump at `path` ("/Canvas/GameOverPanel"), or nullptr.
const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path);

}  // namespace hw::test

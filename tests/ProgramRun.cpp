/*
 * Builds a shell command for the game's binary, gathers what it prints and decodes how it ended.
 * RunProgram fills a ProgramRun, DumpOf parses the output of a successful one, and FindObject
 * searches the parsed dump. FindObject's pointer leads into that dump, so the dump must outlive
 * it.
 */
#include "tests/ProgramRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hw::test {

int ProgramRun::ExitCode() const {
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun RunProgram(const std::string& arguments, const ProgramSetup& setup) {
    std::string command;
    if (!setup.assets.empty()) command += "HATCHWAY_ASSETS=" + setup.assets + " ";
    if (!setup.environment.empty()) command += setup.environment + " ";
    // A program that hangs is sent SIGTERM, and SIGKILL if it is still there 10 s later. Under an
    // emulator everything runs slower: HATCHWAY_TEST_SLOWDOWN=N gives it N times as long.
    int slowdown = 1;
    // Text that is no number counts as 0 and is raised to 1; "3" turns 300 s into 900 s.
    if (const char* factor = std::getenv("HATCHWAY_TEST_SLOWDOWN"))
        slowdown = std::clamp(std::atoi(factor), 1, 100);
    command += "timeout -k 10 " + std::to_string(setup.timeoutSeconds * slowdown) + " ";
    command += std::string(HATCHWAY_BINARY) + " " + arguments;
    command += setup.collectErrors ? " 2>&1" : " 2>/dev/null";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // The status is still -1 here, so the run counts as failed.
    if (!pipe) return run;
    char buffer[4096];
    // Reads to the end before pclose waits, since a program facing a full pipe would block.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

std::optional<nlohmann::json> DumpOf(const ProgramRun& run) {
    if (!run.Succeeded()) return std::nullopt;
    // The false makes a parse error yield a discarded value instead of an exception.
    nlohmann::json dump = nlohmann::json::parse(run.output, nullptr, false);
    if (dump.is_discarded()) return std::nullopt;
    return dump;
}

const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path) {
    if (!dump.contains("objects")) return nullptr;
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

}  // namespace hw::test

// The journal and the moments of the test probe.
#include <gtest/gtest.h>

#include "tests/CoreProbe.h"

namespace hw::test {

// Builds one text record, in time order, shared by the probes and the fakes, so a test can compare
// the order of events across objects. Each probe moment writes its line first and then runs its
// hook, so whatever the hook causes is written after it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

std::vector<std::string> JournalOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : Journal())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

std::function<void(Probe&)> Probe::onCreateAll;

void Probe::OnCreate() {
    Write("create");
    if (onCreateAll) onCreateAll(*this);
}
void Probe::OnFirstFrame() {
    Write("first");
    if (onFirstFrame) onFirstFrame(*this);
}
void Probe::OnFrame() {
    Write("frame");
    if (onFrame) onFrame(*this);
}
void Probe::OnPhysicsStep() {
    Write("step");
    if (onStep) onStep(*this);
}
void Probe::OnRemove() {
    Write("remove");
    if (onRemove) onRemove(*this);
}

Routine Probe::CountFrames(int frames) {
    for (int i = 1; i <= frames; ++i) {
        // The wait comes before the write, so starting the routine writes nothing by itself.
        co_await NextFrame{};
        Write("routine " + std::to_string(i));
    }
}

Routine Probe::After(double seconds, std::string what) {
    co_await WaitSeconds{seconds};
    Write(what);
}

}  // namespace hw::test

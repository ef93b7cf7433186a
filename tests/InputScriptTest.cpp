#include <gtest/gtest.h>

#include <string>

#include "engine/input/ScriptedInput.h"

namespace {

using hw::InputState;
using hw::ScriptedInput;

// Polls like the loop does with headless frames of 1/60 s, up to and including `frame`.
void PollTo(ScriptedInput& input, InputState& state, int64_t& frame, int64_t until) {
    for (; frame <= until; ++frame) input.Poll(state, frame, frame * 1'000'000 / 60);
}

TEST(InputScript, ReplaysTouchesGlidesAndJoystick) {
    std::string error;
    auto input = ScriptedInput::Parse(
        "# steer right\n"
        "0.1 down 100 800\n"
        "\n"
        "0.5 move 300 800 0.5   # glide\n"
        "1.5 up\n"
        "1.6 joystick 0.5 -1\n"
        "1.7 joystick off\n",
        error);
    ASSERT_TRUE(input) << error;
    InputState s;
    int64_t frame = 1;
    PollTo(*input, s, frame, 5);  // 0.083 s
    EXPECT_FALSE(s.pointer.held);
    PollTo(*input, s, frame, 6);  // 0.1 s
    EXPECT_TRUE(s.pointer.held && s.pointer.pressed);
    EXPECT_EQ(s.pointer.position, hw::Vec2(100, 800));
    PollTo(*input, s, frame, 7);
    EXPECT_FALSE(s.pointer.pressed);
    PollTo(*input, s, frame, 45);  // 0.75 s: half way through the glide
    EXPECT_NEAR(s.pointer.position.x, 200, 0.01);
    PollTo(*input, s, frame, 70);
    EXPECT_EQ(s.pointer.position, hw::Vec2(300, 800));
    PollTo(*input, s, frame, 90);  // 1.5 s
    EXPECT_TRUE(s.pointer.released);
    EXPECT_FALSE(s.pointer.held);
    PollTo(*input, s, frame, 96);
    EXPECT_TRUE(s.joystickScripted);
    EXPECT_EQ(s.joystick, hw::Vec2(0.5f, -1));
    PollTo(*input, s, frame, 102);
    EXPECT_FALSE(s.joystickScripted);
}

TEST(InputScript, BadLinesAreReportedWithTheirNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0.1 down 1\n", "line 1: expected a pixel position x y"},
        {"0.1 down 1 2\nsoon up\n", "line 2: expected a time in seconds"},
        {"0.5 up\n0.1 up\n", "line 2: events must be in time order"},
        {"0.1 tap 1 2\n", "line 1: unknown event \"tap\""},
        {"0.1 up now\n", "line 1: unexpected \"now\""},
        {"0.1 joystick 1\n", "line 1: expected two axis values"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace

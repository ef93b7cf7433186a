/*
 * Checks that input scripts play back on the right frames, that bad ones are refused with an exact
 * message, and that recorded input survives the trip through a file. ScriptedInput::Parse turns
 * text into a source or fills in an error; Poll is then called once per frame, in rising order,
 * with the frame number and a clock in microseconds. The caller keeps one InputState across those
 * calls, and Poll updates it. InputRecorder wraps another source and writes what it delivers as a
 * script, which the round trip parses and polls again. Load adds the checks on the file itself.
 */
#include <gtest/gtest.h>
#include <fstream>

#include <string>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "tests/TestFolder.h"

namespace {

using hw::InputState;
using hw::ScriptedInput;

// Polls like the loop does with headless frames of 1/60 s, up to and including `frame`.
void PollTo(ScriptedInput& input, InputState& state, int64_t& frame, int64_t until) {
    // `frame` is the caller's counter and ends at until + 1, so the next call goes on without
    // polling a frame twice or skipping one. Skipped frames could hide flags that last a single
    // frame, such as pressed.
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
    // Frame 6 is at 6 * 1000000 / 60 = 100000 microseconds, exactly the event's time, so an event
    // is due at its own time and not only after it.
    PollTo(*input, s, frame, 6);  // 0.1 s
    EXPECT_TRUE(s.pointer.held && s.pointer.pressed);
    EXPECT_EQ(s.pointer.position, hw::Vec2(100, 800));
    PollTo(*input, s, frame, 7);
    EXPECT_FALSE(s.pointer.pressed);
    // The glide runs from 0.5 s to 1.0 s, so at 0.75 s x is 100 + (300 - 100) * 0.5 = 200.
    PollTo(*input, s, frame, 45);  // 0.75 s: half way through the glide
    EXPECT_NEAR(s.pointer.position.x, 200, 0.01);
    // Frame 70 is at about 1.17 s, after the glide's end, where the position has to rest exactly
    // on the target.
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
        {"0.1 down 1 2\nsoon up\n",
         "line 2: expected a time in seconds from 0 to 1000000 or @frame"},
        {"@0 up\n", "line 1: expected a frame number from 1 up"},
        {"@9 up\n@8 up\n", "line 2: events must be in time order"},
        {"@9 up\n0.5 up\n", "line 2: a script stamps all its events by time or all by frame"},
        {"@9 move 1 2 0.5\n",
         "line 1: a move stamped by frame cannot glide (a glide runs in seconds)"},
        // Times and glides past the clock's range would wrap, or fire at once.
        {"1e300 down 270 450\n", "line 1: expected a time in seconds from 0 to 1000000 or @frame"},
        {"-1 up\n", "line 1: expected a time in seconds from 0 to 1000000 or @frame"},
        {"0.1 move 1 1 9223372036854.7\n", "line 1: a glide lasts from 0 to 1000000 s"},
        {"0.1 move 1 1 -0.5\n", "line 1: a glide lasts from 0 to 1000000 s"},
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

// Plays back a list of input states, one per frame, as a window would deliver them.
class StatesSource : public hw::InputSource {
  public:
    explicit StatesSource(std::vector<InputState> states) : states_(std::move(states)) {}
    // Frames count from 1, so frame 1 delivers states_[0]. Nothing checks the range: polling past
    // the end of the list would read outside it. The clock is ignored.
    void Poll(InputState& state, int64_t frame, hw::Micros) override {
        state = states_[static_cast<size_t>(frame - 1)];
    }

  private:
    std::vector<InputState> states_;
};

InputState Pointer(bool held, bool pressed, bool released, float x, float y) {
    InputState s;
    s.pointer = {held, pressed, released, {x, y}};
    return s;
}

// What a player did in the window, recorded by frame, replays frame for frame from the script,
// however long the window's frames were.
TEST(InputScript, RecordedInputReplaysFrameForFrame) {
    // played[i] is frame i + 1. Pressed and released together mean two things, told apart by held:
    // false is a tap that ended within the frame, true is a lift followed by a new press, so the
    // recording has to keep their order.
    std::vector<InputState> played = {
        Pointer(false, false, false, 10, 10),      // hovering: nothing to record
        Pointer(true, true, false, 100.25f, 800),  // down
        Pointer(true, false, false, 131.7f, 790.1f), Pointer(true, false, false, 131.7f, 790.1f),
        Pointer(false, false, true, 140, 780),  // moved and lifted
        Pointer(false, true, true, 200, 300),   // a tap within one frame
        Pointer(true, true, false, 50, 60),     // down again
        Pointer(true, true, true, 400, 500),    // lifted and pressed again in one frame
        Pointer(false, false, true, 400, 500),
    };
    // In frame 4 the pointer stays as it was in frame 3, so only the joystick changes; frame 5 has
    // none, so the recording must also switch it off. Frame 7 has a joystick and a press together.
    played[3].joystick = {0.5f, -1};
    played[3].joystickScripted = true;
    played[6].joystick = {0.25f, 1};
    played[6].joystickScripted = true;
    const std::string path = hw::test::TestFile("recorded.txt");
    std::string error;
    {
        auto recorder = hw::InputRecorder::Open(path, std::make_unique<StatesSource>(played),
                                                "# header", error);
        ASSERT_TRUE(recorder) << error;
        InputState s;
        // The clock runs unevenly here (7919, 31676, 71271 microseconds), while the replay below
        // uses even steps of 16667. Events stamped by time would land on other frames; only frame
        // stamps can match.
        for (size_t f = 1; f <= played.size(); ++f)
            recorder->Poll(s, static_cast<int64_t>(f), static_cast<hw::Micros>(f * f * 7919));
        EXPECT_TRUE(recorder->Good());
    }
    // The recorder was destroyed at the end of the block above, before its file is read back.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto replay = ScriptedInput::Parse(text.str(), error);
    ASSERT_TRUE(replay) << error << "\n" << text.str();
    InputState s;
    for (size_t f = 1; f <= played.size(); ++f) {
        replay->Poll(s, static_cast<int64_t>(f), static_cast<hw::Micros>(f * 16'667));
        const auto& want = played[f - 1];
        EXPECT_EQ(s.pointer.held, want.pointer.held) << "frame " << f << "\n" << text.str();
        EXPECT_EQ(s.pointer.pressed, want.pointer.pressed) << "frame " << f;
        EXPECT_EQ(s.pointer.released, want.pointer.released) << "frame " << f;
        // A hovering pointer is not recorded, so its position is compared only when held or
        // released. The comparison is exact, so the script must write values like 131.7f with
        // enough digits to read back as the same float.
        if (want.pointer.held || want.pointer.released) {
            EXPECT_EQ(s.pointer.position, want.pointer.position) << "frame " << f;
        }
        EXPECT_EQ(s.joystickScripted, want.joystickScripted) << "frame " << f;
        if (want.joystickScripted) {
            EXPECT_EQ(s.joystick, want.joystick) << "frame " << f;
        }
    }
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::string big = hw::test::TestFile("big_script.txt");
    const std::string folder = hw::test::TestFolder().string();
    {
        std::ofstream out(big);
        // A line of nothing but # is a valid comment, so one byte over the limit is the only
        // reason to refuse this file.
        out << std::string(ScriptedInput::kMaxScriptBytes + 1, '#');
    }
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {folder, folder + ": not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {big, big + ": the file is larger than 1048576 bytes"},
        {"/no/such/script", "/no/such/script: cannot read the file: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Load(c.path, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace

// The clips' samples, made once each when first asked for or by a thread that works ahead.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/render/ToneClip.h"

namespace hw {
namespace {

// A clip is synthesised when it is first asked for, once, also while another thread works
// through the others.
TEST(ThreadsClipBank, ABankSynthesisesEachClipOnceWhenFirstAskedFor) {
    std::vector<ToneClip> clips;
    for (int i = 0; i < 8; ++i)
        clips.push_back({"c" + std::to_string(i), 0.05f, {{0, 0.05f, 200.0f + 50 * i, 300, 0.5f}}});
    ClipBank bank(clips, 8000);
    EXPECT_EQ(bank.Synthesized(), 0u);
    const std::vector<float>* three = bank.Samples("c3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(*three, SynthesizeToneClip(clips[3], 8000));
    EXPECT_EQ(bank.Samples("c3"), three);
    EXPECT_EQ(bank.Synthesized(), 1u);
    EXPECT_EQ(bank.Samples("none"), nullptr);

    std::atomic<bool> stop{false};
    std::thread background([&] { bank.SynthesizeAll(stop); });
    for (int i = 7; i >= 0; --i)
        EXPECT_EQ(*bank.Samples("c" + std::to_string(i)), SynthesizeToneClip(clips[i], 8000)) << i;
    background.join();
    EXPECT_EQ(bank.Synthesized(), 8u);
    EXPECT_EQ(bank.Samples("c3"), three) << "samples handed out stay where they are";
}

}  // namespace
}  // namespace hw

/*
 * Checks how a played name is passed on: to each listener and to the single output, or to nobody
 * while muted. Muted names are dropped, not kept for later, and playing with no receiver is
 * allowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/audio.h"

namespace haul::test {
namespace {

class RecordingOutput : public engine::ISoundOutput {
public:
    // Copies the name, since a view need not outlive the call.
    void Play(std::string_view name) override { played.emplace_back(name); }
    std::vector<std::string> played;
};

TEST(AudioTest, SoundsGoToTheListenersAndTheOutputUnlessMuted) {
    using Names = std::vector<std::string>;
    engine::Audio audio;
    audio.Play("before anyone listens");
    RecordingOutput output;
    Names heard;
    audio.SetOutput(&output);
    const int id = audio.AddListener([&](std::string_view name) { heard.emplace_back(name); });
    audio.Play("hook");
    audio.SetMuted(true);
    audio.Play("muted");
    audio.SetMuted(false);
    audio.Play("win");
    audio.RemoveListener(id);
    audio.Play("after");
    // The listener left before "after" was played, while the output stayed.
    EXPECT_EQ(heard, (Names{"hook", "win"}));
    EXPECT_EQ(output.played, (Names{"hook", "win", "after"}));
    audio.SetOutput(nullptr);
    audio.Play("nowhere");
    EXPECT_EQ(output.played.size(), 3u);
}

}  // namespace
}  // namespace haul::test

/*
 * Checks the path of a sound from file bytes to mixed samples: WAV writing and parsing, the mixer
 * that adds playing clips together, and the player that finds clips by name and hands them to a
 * device. The mixer is tested on literal samples whose sums can be worked out by hand. The player
 * gets a temporary directory, a recording device and a captured log, so no sound hardware is
 * needed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_player.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using audio::Mixer;
using audio::SoundClip;

// The clip is shared and const, so whoever plays it can hold on to it without copying the samples.
std::shared_ptr<const SoundClip> Clip(std::vector<int16_t> samples, int rate = 44100) {
    return std::make_shared<const SoundClip>(SoundClip{rate, std::move(samples)});
}

std::vector<int16_t> Mix(Mixer& mixer, size_t n) {
    // The buffer starts out filled with a value that is not silence, so a sample that Mix failed
    // to write would show up in the comparison.
    std::vector<int16_t> out(n, 12345);
    mixer.Mix(out);
    return out;
}

// Both ends of the 16-bit range are included, as well as the small values around zero. The size is
// a 44-byte header plus two bytes a sample, here 44 + 12 = 56.
TEST(WavTest, AClipComesBackAsItWasWritten) {
    const SoundClip clip{22050, {0, 1, -1, 32767, -32768, 1000}};
    const std::vector<uint8_t> bytes = audio::WavBytes(clip);
    EXPECT_EQ(bytes.size(), 44u + 2 * clip.samples.size());
    const SoundClip back = audio::ParseWav(bytes, "x.wav");
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.samples, clip.samples);
    EXPECT_DOUBLE_EQ(back.Seconds(), 6.0 / 22050);
}

TEST(WavTest, UnknownChunksAreSkippedOddOnesWithTheirPadding) {
    std::vector<uint8_t> bytes = audio::WavBytes(SoundClip{44100, {7, -7}});
    // A three-byte "LIST" chunk and its pad byte between the format and the samples.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of the 12-byte RIFF header and the 24-byte format chunk. The inserted
    // chunk declares three bytes but takes up four, so a reader that ignores the padding would
    // look for the next chunk one byte too early.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    EXPECT_EQ(audio::ParseWav(bytes, "x.wav").samples, (std::vector<int16_t>{7, -7}));
}

TEST(WavTest, FilesThatAreNotMono16BitPcmAreRefusedNamingTheFileAndTheProblem) {
    const std::vector<uint8_t> good = audio::WavBytes(SoundClip{44100, {1, 2, 3}});
    // Overwrites bytes of a valid file in place without changing its length, so each case has a
    // single thing wrong. The offsets belong to the 44-byte header: 20 is the format tag, 22 the
    // channel count, 24 the sample rate, 34 the bits a sample and 40 the size of the sample data.
    // Numbers are little-endian, so the size in the "past the end" case reads as 65535 where six
    // bytes follow.
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        std::vector<uint8_t> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;
    } cases[] = {
        {"empty", {}, "not a WAV file"},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), "not a WAV file"},
        {"floating point", with(20, {3, 0}), "not PCM"},
        {"stereo", with(22, {2, 0}), "not one channel"},
        {"8-bit", with(34, {8, 0}), "not 16 bits"},
        {"no sample rate", with(24, {0, 0, 0, 0}), "sample rate"},
        {"a chunk past the end", with(40, {0xFF, 0xFF, 0, 0}), "past the end"},
        {"no samples", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no samples"},
        {"samples before the format", with(12, {'d', 'a', 't', 'a'}), "before their format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            audio::ParseWav(c.bytes, "sounds/bad.wav");
            // Reached only when the parser did not throw; an exception of another type is not
            // caught here and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.File(), "sounds/bad.wav");
            EXPECT_NE(e.Message().find(c.problem), std::string::npos) << e.Message();
        }
    }
}

TEST(MixerTest, ClipsAddUpAtTheirVolumesAndEndInSilence) {
    Mixer mixer(44100);
    mixer.Play(Clip({100, 200, 300}));
    mixer.Play(Clip({1000, 1000}), 0.5f);
    // The second clip is halved before it is added: 100 + 500 = 600 and 200 + 500 = 700. The first
    // clip has one sample left, which the next call plays before it pads with zeros.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{600, 700}));
    EXPECT_EQ(mixer.ActiveVoices(), 1u) << "the two-sample clip is done";
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{300, 0, 0}));
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{0, 0})) << "silence with nothing playing";
}

TEST(MixerTest, TheSumIsClippedToTheSampleRange) {
    Mixer mixer(44100);
    mixer.Play(Clip({30000, -30000}));
    mixer.Play(Clip({30000, -30000}));
    // The sums are 60000 and -60000. They have to be held at the limits, because wrapping round in
    // 16 bits would turn a loud sound into noise.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{32767, -32768}));
}

TEST(MixerTest, WithEveryVoiceBusyTheLongestPlayingGivesWay) {
    Mixer mixer(44100, 2);
    mixer.Play(Clip({1, 1, 1, 1}));
    // Moves the first clip one sample on, which makes it the one that has played longest when the
    // third clip needs a voice. What remains is 10 + 100 = 110.
    Mix(mixer, 1);
    mixer.Play(Clip({10, 10, 10, 10}));
    mixer.Play(Clip({100, 100, 100, 100}));
    EXPECT_EQ(mixer.ActiveVoices(), 2u);
    EXPECT_EQ(Mix(mixer, 1), (std::vector<int16_t>{110}));
}

TEST(MixerTest, AClipOfAnotherRateIsSteppedAtTheRatio) {
    Mixer mixer(44100);
    mixer.Play(Clip({100, 200}, 22050));
    // The step is 22050 / 44100 = 0.5, so the source positions are 0, 0.5, 1 and 1.5. Each takes
    // the sample at its whole part, without blending: an interpolated second value would be 150.
    EXPECT_EQ(Mix(mixer, 5), (std::vector<int16_t>{100, 100, 200, 200, 0}));
    mixer.Play(Clip({}));
    mixer.Play(nullptr);
    EXPECT_EQ(mixer.ActiveVoices(), 0u) << "nothing to play is not a voice";
}

// Keeps what it was asked to play.
class RecordingDevice : public audio::AudioDevice {
public:
    void Play(std::shared_ptr<const SoundClip> clip, float volume) override {
        // Holding the pointer itself lets a test see whether two plays shared one clip.
        played.push_back(clip);
        volumes.push_back(volume);
    }
    std::vector<std::shared_ptr<const SoundClip>> played;
    std::vector<float> volumes;
};

TEST(SoundPlayerTest, PlaysNamedFilesOnceReadAndReportsAMissingOrBrokenOneOnce) {
    TempDir dir;
    const std::vector<uint8_t> hook = audio::WavBytes(SoundClip{44100, {5, 6, 7}});
    WriteFile(dir / "hook.wav", std::string(hook.begin(), hook.end()));
    // Starts like a WAV file but holds no usable chunks, so it is found and opened and then fails
    // in parsing, unlike the missing one.
    WriteFile(dir / "broken.wav", "RIFF....WAVEnonsense");
    engine::Log target;
    target.SetStderrEnabled(false);
    engine::LogCapture log(target);
    RecordingDevice device;
    audio::SoundPlayer player(dir.Path(), device, target, 0.5f);
    // Each name is asked for twice, so the second round shows what the player remembers of both a
    // success and a failure.
    for (const char* name : {"hook", "missing", "broken", "hook", "missing", "broken"})
        player.Play(name);
    ASSERT_EQ(device.played.size(), 2u);
    EXPECT_EQ(device.played[0]->samples, (std::vector<int16_t>{5, 6, 7}));
    // Compares the pointers, not the samples: a second read of the file would give an equal clip
    // at another address.
    EXPECT_EQ(device.played[0], device.played[1]) << "read once, kept";
    EXPECT_EQ(device.volumes, (std::vector<float>{0.5f, 0.5f}));
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "one warning a sound, not one a play";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "missing.wav"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "broken.wav"));
}

TEST(SoundPlayerTest, AProvidedClipPlaysWithoutItsFileAndOverridesOne) {
    TempDir dir;
    const std::vector<uint8_t> hook = audio::WavBytes(SoundClip{44100, {5, 6, 7}});
    WriteFile(dir / "hook.wav", std::string(hook.begin(), hook.end()));
    engine::Log target;
    target.SetStderrEnabled(false);
    engine::LogCapture log(target);
    RecordingDevice device;
    audio::SoundPlayer player(dir.Path(), device, target);
    player.Provide("made", SoundClip{22050, {1, 2}});
    // A file of the same name exists with other samples, so hearing 9 shows that the provided clip
    // wins.
    player.Provide("hook", SoundClip{44100, {9}});
    player.Play("made");
    player.Play("hook");
    ASSERT_EQ(device.played.size(), 2u);
    EXPECT_EQ(device.played[0]->samples, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(device.played[0]->sampleRate, 22050);
    EXPECT_EQ(device.played[1]->samples, (std::vector<int16_t>{9}));
    // Looking for made.wav would have left a warning, so none means that the missing file was not
    // reported.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace haul::test

// The synthesised sounds: every sound the game, its framework and its buttons play has one (in a browser,
// where no sound files are downloaded, a name without one would be silent), and a name the game does not
// play is refused.

#include "game/sounds/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "framework/flow/finish_level.h"
#include "framework/flow/start_menu.h"
#include "game/common/content_names.h"
#include "platform/ui/button.h"

namespace haul::test {
namespace {

TEST(SoundEffectsTest, EverySoundTheGamePlaysIsMadeAudibleAndBrief) {
    const std::string button = ui::Button().ClickSound;
    const std::string_view played[] = {
        game::sounds::Hook,
        game::sounds::GateGrow,
        game::sounds::GateShrink,
        game::sounds::Clash,
        framework::FinishLevelHandler::kWinSound,
        framework::FinishLevelHandler::kLoseSound,
        framework::StartMenu::kTapSound,
        button,
    };
    for (std::string_view name : played) {
        SCOPED_TRACE(std::string(name));
        const auto& names = game::SoundEffectNames();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        const audio::SoundClip clip = game::SynthesizeSound(name);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_GT(clip.Seconds(), 0.02);
        EXPECT_LT(clip.Seconds(), 2.0);
        int peak = 0;
        for (int16_t s : clip.samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_NEAR(peak, 16384, 2) << "half of full scale: room for several at once";
    }
    EXPECT_THROW(game::SynthesizeSound("fanfare"), std::invalid_argument);
}

}  // namespace
}  // namespace haul::test

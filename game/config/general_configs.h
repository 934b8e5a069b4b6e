#pragma once
// The shared tuning record of every level, authored once as the content asset "GeneralConfigs". Readers take
// values from Configs.GeneralConfigs at the moment of use, so they always see the asset's current values.

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/engine/resources/asset.h"

namespace haul::game {

class GeneralConfigs : public engine::Asset {
public:
    // RopeHead
    float ResetRopeSpeed = 10;
    float RopeHeadSpeed = 50;
    // Rope
    float ElongationSpeed = 10;
    float PullRopeSpeed = 10;
    float ElongationSrain = 1.11f;
    float ShorteningSpeed = 40;
    float ShorteningSrain = 1.05f;
    // Bot
    float BotRopeMoveTime = 5;
    float SecondCharactersOffset = 1;
    float InstantiateScaleTime = 3;
    float BotRunSeedFinal = 4;
    float KillDistance = 0.7f;
    int NewPositionCount = 7;
    // Camera
    float Cam1Time = 1;
    float Cam2Time = 3;

    template <class B>
    static void Reflect(B& type) {
        type.Field("ResetRopeSpeed", &GeneralConfigs::ResetRopeSpeed)
            .Field("RopeHeadSpeed", &GeneralConfigs::RopeHeadSpeed)
            .Field("ElongationSpeed", &GeneralConfigs::ElongationSpeed)
            .Field("PullRopeSpeed", &GeneralConfigs::PullRopeSpeed)
            .Field("ElongationSrain", &GeneralConfigs::ElongationSrain)
            .Field("ShorteningSpeed", &GeneralConfigs::ShorteningSpeed)
            .Field("ShorteningSrain", &GeneralConfigs::ShorteningSrain)
            .Field("BotRopeMoveTime", &GeneralConfigs::BotRopeMoveTime)
            .Field("SecondCharactersOffset", &GeneralConfigs::SecondCharactersOffset)
            .Field("InstantiateScaleTime", &GeneralConfigs::InstantiateScaleTime)
            .Field("BotRunSeedFinal", &GeneralConfigs::BotRunSeedFinal)
            .Field("KillDistance", &GeneralConfigs::KillDistance)
            .Field("NewPositionCount", &GeneralConfigs::NewPositionCount)
            .Field("Cam1Time", &GeneralConfigs::Cam1Time)
            .Field("Cam2Time", &GeneralConfigs::Cam2Time);
    }
};

// The scene's tuning holder: the shared record, the level's starting crowd size, and the level's own values for
// any of the record's fields ("Tuning": {"BotRopeMoveTime": 3.5}), which the level reads in place of the shared
// ones. A name the record does not have changes nothing (the validator names it).
class Configs : public framework::InjectedMono {
    HAUL_COMPONENT(Configs, framework::InjectedMono);

public:
    std::shared_ptr<game::GeneralConfigs> GeneralConfigs;
    int StartCharacters = 0;
    std::map<std::string, float> Tuning;

    template <class B>
    static void Reflect(B& type) {
        type.Field("GeneralConfigs", &Configs::GeneralConfigs)
            .Field("StartCharacters", &Configs::StartCharacters)
            .Limit(-std::numeric_limits<double>::infinity(), kMaxFollowers)
            .Field("Tuning", &Configs::Tuning);
    }

    // The level's record: the shared one (or the defaults without one) as it is now, with the level's values.
    const game::GeneralConfigs& LevelTuning() const;
    // The names in Tuning that are no field of the record.
    std::vector<std::string> UnknownTuning() const;

private:
    mutable game::GeneralConfigs _levelTuning;
};

// The tuning record the level reads: its Configs' LevelTuning, or the record's own defaults when there is no
// Configs (a component tried out on its own): the one place those defaults are read from.
const GeneralConfigs& TuningOf(const Configs* configs);

}  // namespace haul::game

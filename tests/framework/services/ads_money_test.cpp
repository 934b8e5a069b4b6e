/*
 * Checks who answers an ad request and how a money balance is stored and bounded. CountingAds
 * installs a CountingProvider from its Init, so the static counter shows how often a provider was
 * chosen. Loading a second scene in the same engine shows that the provider outlives the scene,
 * and building a second engine shows that each engine holds its own. The money test runs on the
 * plain fixture and reads the balance both from the component and from the engine's prefs.
 */
#include <gtest/gtest.h>

#include "framework/services/ads.h"
#include "framework/services/money.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

class CountingProvider : public framework::IAdsProvider {
public:
    // Shared by the providers of both engines, so the test that reads it must first set it back to
    // 0.
    static inline int inits = 0;
    void Init() override { ++inits; }
    bool IsAvailable() override { return available; }
    void ShowAds(std::function<void(bool)> onFinish) override { onFinish(true); }
    bool available = true;
};

class CountingAds : public framework::AdsSystem {
    HAUL_COMPONENT(CountingAds, framework::AdsSystem);

protected:
    void Init() override {
        SetProvider(std::make_unique<CountingProvider>());
        Provider(engine())->Init();
    }
};

class AdsTest : public FrameworkTest {};

TEST_F(AdsTest, TheFakeProviderFinishesInsideTheCallAndANullCallbackIsFine) {
    EmptyScene();
    auto* ads = ActiveScene().CreateObject("Ads")->AddComponent<framework::AdsSystem>();
    std::vector<bool> results;
    ads->ShowAds([&](bool watched) { results.push_back(watched); });
    EXPECT_EQ(results, std::vector<bool>{true});
    ads->ShowAds();
    EXPECT_TRUE(ads->IsAvailable());
}

TEST_F(AdsTest, TheProviderIsChosenOncePerEngineAndAnUnavailableAdReportsFalse) {
    CountingProvider::inits = 0;
    EmptyScene();
    ActiveScene().CreateObject("Ads")->AddComponent<CountingAds>();
    EmptyScene();
    auto* second = ActiveScene().CreateObject("Ads")->AddComponent<CountingAds>();
    EXPECT_EQ(CountingProvider::inits, 1) << "a later scene reuses the first provider";

    // Another engine chooses its own.
    engine::EngineOptions options;
    options.dataDir = _dir / "other-data";
    options.logToStderr = false;
    engine::Engine other(options);
    EXPECT_EQ(framework::AdsSystem::Provider(other), nullptr);
    other.LoadSceneFile(_dir / "content" / "scenes" / "empty.json");
    other.Frame();
    other.ActiveScene()->CreateObject("Ads")->AddComponent<CountingAds>();
    EXPECT_EQ(CountingProvider::inits, 2);
    EXPECT_NE(framework::AdsSystem::Provider(other), framework::AdsSystem::Provider(Eng()));

    // The cast holds because CountingAds installed this engine's provider.
    // CountingProvider::ShowAds reports true whatever the flag says, so the false expected below
    // has to come from AdsSystem itself.
    static_cast<CountingProvider*>(framework::AdsSystem::Provider(Eng()))->available = false;
    std::vector<bool> results;
    second->ShowAds([&](bool watched) { results.push_back(watched); });
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(AdsTest, AnInactiveAdsSystemStillAnswersWithFalse) {
    EmptyScene();
    auto* ads = ActiveScene().CreateObject("Ads")->AddComponent<framework::AdsSystem>();
    ads->object().SetActive(false);
    std::vector<bool> results;
    ads->ShowAds([&](bool watched) { results.push_back(watched); });
    EXPECT_EQ(results, std::vector<bool>{false});
    ads->ShowAds();  // no callback: nothing to tell
}

TEST_F(FrameworkTest, MoneyIsStoredAtOnceAndNeverGoesBelowZero) {
    EmptyScene();
    auto* money = ActiveScene().CreateObject("Money")->AddComponent<framework::MoneySystem>();
    EXPECT_EQ(money->PlayerMoney(), 0);
    EXPECT_TRUE(money->IsPurchasable(0));
    EXPECT_FALSE(money->Add(0));
    EXPECT_TRUE(money->Add(100));
    EXPECT_TRUE(money->Add(22));
    EXPECT_EQ(Eng().prefs().GetInt("PlayerMoney"), 122);
    // 122 - 200 would be negative, so the whole withdrawal is refused; the balance is not cut down
    // to 0.
    EXPECT_FALSE(money->Decrement(200));
    EXPECT_EQ(money->PlayerMoney(), 122);
    EXPECT_TRUE(money->Decrement(122));
    EXPECT_EQ(Eng().prefs().GetInt("PlayerMoney"), 0);
    // The balance is 0 here, so this Add fills it exactly to the 32-bit maximum. The next one
    // still returns true although the balance can't grow.
    EXPECT_TRUE(money->Add(2147483647));
    EXPECT_TRUE(money->Add(5));
    EXPECT_EQ(money->PlayerMoney(), 2147483647) << "a sum past the 32-bit balance stays at its largest value";
}

}  // namespace
}  // namespace haul::test

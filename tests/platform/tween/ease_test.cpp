/*
 * Samples the easing curves at chosen progress values and holds them against exact end values,
 * known values in the middle, mirrored partners and range limits. The first test walks the whole
 * enum by index, so a new curve gets the end checks as soon as kEaseCount covers it. Its shape is
 * checked only once it has a row in the tables of the later tests.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace haul::test {
namespace {

using tween::Ease;
using tween::Evaluate;

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < tween::kEaseCount; ++i) {
        // The cast relies on the enum values running from 0 to kEaseCount - 1 without gaps.
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(tween::EaseName(ease)));
        // Exact equality, not a tolerance: a finished tween must land on its target with no
        // rounding left over.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        // Progress outside the tween's time is clamped, so a late or early sample never runs off the curve.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        // The curves are continuous at their ends (the circular ones are steep there).
        EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.0f, 0.02f);
        // InCirc sets the tolerance: 1 - sqrt(1 - t * t) is about 0.986 here, 0.014 short of the
        // end.
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.02f);
    }
}

TEST(EaseTest, CurvesHaveTheirKnownShapes) {
    // The values follow from the closed forms: InExpo at 0.5 is 2^(10 * (0.5 - 1)) = 2^-5 =
    // 0.03125, and InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875.
    const struct {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 0.1339746f},   {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.5f, 0.5f},      {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},      {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(tween::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // In/out pairs mirror each other.
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},    {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic},  {Ease::InExpo, Ease::OutExpo},
                             {Ease::InBack, Ease::OutBack},    {Ease::InElastic, Ease::OutElastic},
                             {Ease::InBounce, Ease::OutBounce}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(tween::EaseName(p[0])));
        // For InQuad at 0.1 both sides give 0.01, as OutQuad at 0.9 is 0.99.
        for (float t : {0.1f, 0.35f, 0.8f})
            EXPECT_NEAR(Evaluate(p[0], t), 1 - Evaluate(p[1], 1 - t), 1e-5f);
    }
}

TEST(EaseTest, BackAndElasticOvershootTheOthersStayInRange) {
    // Each extreme starts at the far side of its threshold, so the checks at the end pass only if
    // a sample really overshoots.
    float backMin = 1, outBackMax = 0, elasticMax = 0;
    for (int k = 1; k < 100; ++k) {
        const float t = static_cast<float>(k) / 100.0f;
        backMin = std::min(backMin, Evaluate(Ease::InBack, t));
        outBackMax = std::max(outBackMax, Evaluate(Ease::OutBack, t));
        elasticMax = std::max(elasticMax, Evaluate(Ease::OutElastic, t));
        // OutBounce belongs here although it reverses direction, since its bounces stay below 1.
        for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutBounce, Ease::InOutCirc}) {
            EXPECT_GE(Evaluate(e, t), 0.0f) << tween::EaseName(e);
            EXPECT_LE(Evaluate(e, t), 1.0f) << tween::EaseName(e);
        }
    }
    EXPECT_LT(backMin, -0.05f);
    EXPECT_GT(outBackMax, 1.05f);
    EXPECT_GT(elasticMax, 1.1f);
}

}  // namespace
}  // namespace haul::test

/*
 * Checks vector and quaternion wrappers that convert to and from the glm types and print as
 * bracketed text. Components are copied, not recomputed, so the tests compare them exactly.
 */
#include "framework/utils/serializable_utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace haul::framework {
namespace {

using SerializableUtils::FormatComponent;
using SerializableUtils::SerializableQuaternion;
using SerializableUtils::SerializableVector3;

TEST(SerializableUtilsTest, ConvertComponentByComponent) {
    const SerializableVector3 v(glm::vec3(1, 2, 3));
    EXPECT_EQ(SerializableVector3(1, 2, 3), v);
    EXPECT_EQ(glm::vec3(1, 2, 3), static_cast<glm::vec3>(v));

    glm::quat q = glm::angleAxis(0.5f, glm::normalize(glm::vec3(1, 2, 3)));
    const SerializableQuaternion s(q);
    EXPECT_EQ(q.x, s.x);
    EXPECT_EQ(q.y, s.y);
    EXPECT_EQ(q.z, s.z);
    EXPECT_EQ(q.w, s.w);
    // The wrapper takes x, y, z, w, whereas glm's own quaternion constructor by default takes w
    // first. Unequal values make a mix-up show: 0.1 must arrive in x and 0.9 in w.
    const glm::quat back = SerializableQuaternion(0.1f, 0.2f, 0.3f, 0.9f);
    EXPECT_EQ(0.1f, back.x);
    EXPECT_EQ(0.9f, back.w);
}

TEST(SerializableUtilsTest, TextForm) {
    EXPECT_EQ("[1, 2.5, -3]", SerializableVector3(1, 2.5f, -3).ToString());
    EXPECT_EQ("[0.1, 0, 0, 1]", SerializableQuaternion(0.1f, 0, 0, 1).ToString());
    // Numbers use the fewest digits that still identify the float, so 0.1f is not printed as
    // 0.100000001. 0.0001 is still plain, 0.00001 switches to an exponent of at least two digits,
    // and negative zero keeps its sign.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0, "0"},
                 {-0.0f, "-0"},
                 {100000, "100000"},
                 {123.456f, "123.456"},
                 {0.0001f, "0.0001"},
                 {0.00001f, "1E-05"},
                 {1e20f, "1E+20"},
                 {1.5e15f, "1.5E+15"},
                 {3.4028235e38f, "3.4028235E+38"},
                 {16777216, "16777216"},
                 {std::numeric_limits<float>::quiet_NaN(), "NaN"},
                 {-std::numeric_limits<float>::infinity(), "-Infinity"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatComponent(c.value)) << c.text;
}

}  // namespace
}  // namespace haul::framework

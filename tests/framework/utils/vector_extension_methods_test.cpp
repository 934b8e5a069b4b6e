/*
 * Checks small glm vector helpers that pick the nearest point, change one component, convert
 * between 2D and 3D and measure distance. Most comparisons are exact, which works because the
 * values are small whole numbers that floats hold without error.
 */
#include "framework/utils/vector_extension_methods.h"

#include <gtest/gtest.h>

#include <vector>

namespace haul::framework {
namespace {

namespace V = VectorExtensionMethods;

TEST(VectorExtensionMethodsTest, GetClosestPrefersTheFirstOfEquallyNearPoints) {
    const glm::vec3 origin(0, 0, 0);
    // An empty list gives the zero vector. The query point is (5, 5, 5) so that a result echoing
    // the input would be noticed.
    EXPECT_EQ(glm::vec3(0), V::GetClosest(glm::vec3(5, 5, 5), {}));
    const std::vector<glm::vec3> points{{3, 0, 0}, {0, -2, 0}, {2, 0, 0}, {0, 0, 2}};
    // The distances are 3, 2, 2 and 2, so three points tie and the one listed first wins.
    EXPECT_EQ(glm::vec3(0, -2, 0), V::GetClosest(origin, points));
    // From (10, 0, 0) the distances are 7, about 10.2, 8 and about 10.2, so the first point wins
    // by distance here.
    EXPECT_EQ(glm::vec3(3, 0, 0), V::GetClosest(glm::vec3(10, 0, 0), points));
}

TEST(VectorExtensionMethodsTest, CopyAndChangeHelpers) {
    const glm::vec3 v(1, 2, 3);
    const glm::vec2 w(1, 2);
    EXPECT_EQ(glm::vec3(9, 2, 3), V::SetX(v, 9));
    EXPECT_EQ(glm::vec3(1, 9, 3), V::SetY(v, 9));
    EXPECT_EQ(glm::vec3(1, 2, 9), V::SetZ(v, 9));
    EXPECT_EQ(glm::vec3(2, 2, 3), V::AddX(v, 1));
    EXPECT_EQ(glm::vec3(1, 3, 3), V::AddY(v, 1));
    EXPECT_EQ(glm::vec3(1, 2, 4), V::AddZ(v, 1));
    EXPECT_EQ(glm::vec2(9, 2), V::SetX(w, 9));
    EXPECT_EQ(glm::vec2(1, 9), V::SetY(w, 9));
    EXPECT_EQ(glm::vec3(1, 2, 9), V::SetZ(w, 9));  // a 2D vector with a z becomes 3D
    EXPECT_EQ(glm::vec2(0, 2), V::AddX(w, -1));
    EXPECT_EQ(glm::vec2(1, 0), V::AddY(w, -2));
    EXPECT_EQ(glm::vec3(1, 2, 3), v);  // the argument is left alone
}

TEST(VectorExtensionMethodsTest, ConversionsAndDistances) {
    EXPECT_EQ(glm::vec2(1, 2), V::ToVector2(glm::vec3(1, 2, 3)));
    // The second argument supplies the z that a 2D vector lacks.
    EXPECT_EQ(glm::vec3(1, 2, 7), V::ToVector3(glm::vec2(1, 2), 7));
    EXPECT_EQ(glm::vec3(1, 1, 1), V::GetMidPoint(glm::vec3(0, 0, 0), glm::vec3(2, 2, 2)));
    EXPECT_FLOAT_EQ(5.0f, V::GetDistanceTo(glm::vec3(0, 0, 0), glm::vec3(3, 4, 0)));
}

}  // namespace
}  // namespace haul::framework

/*
 * Offers bool negation and bool-to-int conversion as constexpr functions.
 */
#pragma once

namespace haul::framework::BoolExtensionMethods {

constexpr bool Invert(bool b) {
    return !b;
}
constexpr int ToInt(bool b) {
    return b ? 1 : 0;
}

}  // namespace haul::framework::BoolExtensionMethods

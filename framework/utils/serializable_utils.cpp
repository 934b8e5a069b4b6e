/*
 * Turns vector and quaternion records into bracketed text. Both ToString methods hand their
 * components to Bracketed, which formats each with FormatComponent; that splits a number into
 * sign, digits and decimal exponent and lays them out again in plain or exponent notation.
 */
#include "framework/utils/serializable_utils.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "framework/utils/float_chars.h"

namespace haul::framework {

std::string SerializableUtils::FormatComponent(float value) {
    // Handled first because the parsing below relies on digits and an exponent, which these values
    // don't have.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    // Shortest round-trip digits and the decimal exponent, from the scientific form "d.ddde+XX".
    char buffer[32];
    const auto result = ScientificChars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits.push_back(c);
    // The view isn't null-terminated, so atoi gets a std::string copy; it accepts the sign and
    // leading zeros.
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string out;
    if (negative) out.push_back('-');
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out.append("0.");
            // 0.00125 has digits 125 and exponent -3, so two zeros go between the point and the
            // digits.
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out.append(digits);
        } else {
            // 1234.5 has digits 12345 and exponent 3, so the point follows the fourth digit; 1500
            // has digits 15 and gets two zeros appended.
            const size_t integerDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                out.append(digits);
                out.append(integerDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, integerDigits);
                out.push_back('.');
                out.append(digits, integerDigits, std::string::npos);
            }
        }
    } else {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.append(exponent < 0 ? "E-" : "E+");
        const int magnitude = std::abs(exponent);
        // Keeps at least two exponent digits: 0.00001 becomes 1E-05.
        if (magnitude < 10) out.push_back('0');
        out.append(std::to_string(magnitude));
    }
    return out;
}

SerializableUtils::SerializableQuaternion::operator glm::quat() const {
    // Set by name because glm::quat's constructor conventionally takes w first, unlike this
    // record.
    glm::quat q;
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
    return q;
}

namespace {

std::string Bracketed(std::initializer_list<float> components) {
    std::string text(1, '[');
    bool first = true;
    for (float c : components) {
        if (!first) text.append(", ");
        text.append(SerializableUtils::FormatComponent(c));
        first = false;
    }
    text.push_back(']');
    return text;
}

}  // namespace

std::string SerializableUtils::SerializableVector3::ToString() const {
    return Bracketed({x, y, z});
}

std::string SerializableUtils::SerializableQuaternion::ToString() const {
    return Bracketed({x, y, z, w});
}

}  // namespace haul::framework

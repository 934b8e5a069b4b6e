#pragma once

namespace haul::framework::MathUtils {

// r = remainder of angle / 360; r - 360 when r > 180, else r (values below -180 stay as they are).
float WrapAngle(float angle);
// angle when it is >= 0, else 360 - (remainder of -angle / 360).
float UnwrapAngle(float angle);

}  // namespace haul::framework::MathUtils

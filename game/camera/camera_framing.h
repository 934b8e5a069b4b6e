#pragma once
// How wide the camera looks on a screen of any shape. The stations' poses are authored for a 9:16 portrait
// screen, with the camera's own field of view: there the field's width fills the screen's width, and its
// length from the near leader to the far one fits the height with room to spare. On a narrower screen (a tall
// phone) the same vertical field of view would cut the field's sides, so the camera keeps the horizontal field
// of view of the 9:16 screen and sees more above and below; on a wider one (a square window, landscape) it
// keeps the vertical field of view, and sees more at the sides. Either way the whole field is in the picture
// at every station, and a 9:16 screen sees exactly what it was authored to see.

namespace haul::game {

// The screen shape the stations were framed for.
inline constexpr float kFramedAspect = 9.0f / 16.0f;

// The vertical field of view, in degrees, for a screen of `aspect` (width / height), when the camera was
// authored with `authoredDegrees` for a 9:16 screen.
float FieldOfViewFor(float authoredDegrees, float aspect);

}  // namespace haul::game

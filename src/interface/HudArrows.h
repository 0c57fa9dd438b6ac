#pragma once
#include <array>
#include <cstddef>
#include <span>

#include "math/PMatrix.h"
#include "math/PVector2.h"
#include "math/PVector3.h"

// Where the HUD's arrows sit: those to off-screen targets on the screen's border, a little
// inside, turned toward the target; those to targets in view over them or, where a plate hides a
// target, beside the plate, turned toward the target's point of the screen. Wherever a plate of the
// HUD (a panel, a text, the minimap), the glow of a lamp in view or an arrow placed before stands,
// the arrow moves toward the screen's middle until it is clear of it: of a plate or a glow by a few
// pixels, of an arrow by half an arrow's width, so that two side by side read as two shapes. An
// arrow that points at a lamp stands clear of the lamp's glow and of the body that holds the lamp
// up (a beacon's pole and frame, a tower's shaft and plinth).

// How far inside the screen's edges the arrows stay, in pixels.
constexpr float kHudArrowInset = 20.0f;

// The point where the ray from the screen's centre toward (px, py) (screen pixels) leaves the
// screen, moved kHudArrowInset pixels back toward the centre. False (no arrow) when (px, py) is the centre
// or the ray meets no edge.
bool BorderPoint(float px, float py, int screenWidth, int screenHeight, float& x, float& y);

// The arrow for a target seen from the car, in the horizontal plane of the view that looks along
// viewHeading (radians about z from +x; ViewFrame.h): its place on the border and its angle
// (radians, 0 pointing up, clockwise). A target ahead of the view gets an arrow at the top, one
// behind at the bottom. False (no arrow) when the target stands where the car stands.
bool ArrowToward(const PVector3& target, const PVector3& car, float viewHeading, int screenWidth, int screenHeight,
                 float& x, float& y, float& angle);

// The angle of an arrow pointing along (dx, dy) on the screen (x to the right, y down): radians, 0
// pointing up, clockwise.
float AngleAlong(float dx, float dy);

// The screen point (pixels from the top left) where the view of viewProjection (Direct3D's clip
// space) shows the world point. False when the point lies behind the eye or is not finite.
bool ScreenPoint(const PVector3& point, const PMatrix& viewProjection, int screenWidth, int screenHeight, float& x,
                 float& y);

// A rectangle of the screen in pixels, right and bottom excluded.
struct ScreenBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// How far the arrows keep from the HUD's plates, in pixels.
constexpr float kHudPlateGap = 4.0f;

// The box that a w x h window covers, centred at (x, y) and turned by angle (radians).
ScreenBox TurnedBox(float x, float y, float w, float h, float angle);

// How far a w x h window reaches from its centre along either axis, however it is turned.
float TurningReach(float w, float h);

// What an arrow arrowWidth pixels wide (its window's width, unturned) keeps clear of: the HUD's
// plates and the glows of the lamps in view (but the one it points at) by kHudPlateGap, and the
// boxes of the arrows placed before it by half its width (and by kHudPlateGap at least).
struct ArrowSurroundings {
    std::span<const ScreenBox> plates;
    std::span<const ScreenBox> glows;
    std::span<const ScreenBox> arrows;
    float arrowWidth = 0.0f;
};

// Moves the centre (x, y) of an arrow whose box reaches halfWidth and halfHeight from it: onto the
// screen, then along the line toward the screen's middle just as far as it takes for the box to
// keep clear of its surroundings. At the middle it stops, whatever lies there.
void KeepClear(float& x, float& y, float halfWidth, float halfHeight, const ArrowSurroundings& around, int screenWidth,
               int screenHeight);

// A lamp as the screen shows it: its middle and the radius of its glow, in pixels.
struct ScreenLamp {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
};

// The box round a lamp's glow.
ScreenBox GlowBox(const ScreenLamp& lamp);

// A convex shape of the screen in pixels: its corners in turn round it (two for a line).
struct ScreenShape {
    static constexpr size_t kMostCorners = 8;
    std::array<PVector2, kMostCorners> corners{};
    size_t count = 0;
};

// The convex hull of the points (the first kMostCorners of them).
ScreenShape HullOf(std::span<const PVector2> points);

// Whether a w x h window centred at (x, y) and turned by angle (radians) comes nearer to the
// shape than gap.
bool Touches(const ScreenShape& shape, float x, float y, float w, float h, float angle, float gap);

// What an arrow toward a lamp in view points at: the lamp, the shapes of the body that holds it up,
// and the way from the lamp toward where the arrow is first to stand (a check point's marker over
// its beacon; none, (0, 0), for an arrow that starts at the lamp).
struct LampTarget {
    ScreenLamp lamp;
    std::span<const ScreenShape> body;
    PVector2 side{};
};

// Whether an arrow centred at (x, y) and pointing at the lamp, its tip halfLength ahead of its
// centre, comes nearer to the lamp's glow than kHudPlateGap.
bool CoversLamp(float x, float y, float halfLength, const ScreenLamp& lamp);

// Moves the centre (x, y) of an arrow pointing at the target's lamp, its window around.arrowWidth
// wide and 2 halfLength long (its tip halfLength ahead of its centre) and its box reaching halfWidth
// and halfHeight from it, where it covers none of the lamp's glow (CoversLamp) and, turned toward
// the lamp, stands kHudPlateGap clear of the target's body: it stays where it stands when it does;
// else it goes round the lamp, just far enough from it, starting on the target's side of it (or
// straight away from it) and turning either way by steps of 15 degrees, to the first place from
// which keeping clear of its surroundings (KeepClear) leaves it so. Where no place keeps clear of
// the body, the first that leaves the glow uncovered. False, and (x, y) as it was, where there is
// none.
bool StandClearOfLamp(float& x, float& y, float halfLength, float halfWidth, float halfHeight, const LampTarget& target,
                      const ArrowSurroundings& around, int screenWidth, int screenHeight);

// Whether the lamp's glow lies whole on the screen and no plate (within kHudPlateGap) hides any of
// it.
bool InPlainView(const ScreenLamp& lamp, std::span<const ScreenBox> plates, int screenWidth, int screenHeight);

/*
 * Places the HUD's arrows in screen pixels. BorderPoint and ArrowToward put an arrow for an
 * off-screen target on the inset border, and ScreenPoint projects world points to pixels.
 * KeepClear slides a placed arrow toward the screen's middle past plates, glows and earlier
 * arrows. StandClearOfLamp circles a lamp, testing each spot with CoversLamp and with Touches
 * against hulls built by HullOf, while InPlainView decides whether a lamp's glow is wholly
 * visible. The private helpers describe blockers as ranges of a path parameter t, so each blocker
 * is passed in one jump rather than pixel by pixel.
 */
#include "interface/HudArrows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/PMathConstants.h"
#include "math/ViewFrame.h"

namespace {

// Length in pixels of the probe ray from the screen's centre; Cross only finds an edge that the
// ray reaches within this length.
constexpr float kReach = 2048.0f;

struct Point {
    float x, y;
};

// The point where segment a-b crosses segment c-d, both parameters within [0, 1].
bool Cross(Point a, Point b, Point c, Point d, Point& crossing) {
    const float rx = b.x - a.x, ry = b.y - a.y;
    const float sx = d.x - c.x, sy = d.y - c.y;
    // The 2D cross product of the two directions; zero means parallel or zero-length segments,
    // which count as not crossing.
    const float denominator = rx * sy - ry * sx;
    if (denominator == 0.0f) return false;
    const float t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    // t is the fraction along a-b and u the fraction along c-d: for a=(0,0), b=(2,0), c=(1,-1),
    // d=(1,1) the denominator is 4, t and u are both 0.5, and the crossing is (1,0).
    const float u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    crossing = {a.x + t * rx, a.y + t * ry};
    return true;
}

// An open range of the parameter t of a path.
struct Range {
    float low, high;

    // Open at both ends, so a t exactly at a bound is outside; kNever, with equal bounds, contains
    // nothing.
    bool Contains(float t) const { return low < t && t < high; }
};

constexpr Range kAlways{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
constexpr Range kNever{0.0f, 0.0f};

// Where one coordinate, from + t * step, lies strictly between low and high.
Range WhereBetween(float from, float step, float low, float high) {
    // A coordinate that does not move is either always or never between the bounds.
    if (step == 0.0f) return low < from && from < high ? kAlways : kNever;
    const float atLow = (low - from) / step, atHigh = (high - from) / step;
    // From 0 with step 10 toward bounds 20 and 40 gives 2..4; with step -10 the two values come
    // out as -2 and -4, hence the min and max.
    return {std::min(atLow, atHigh), std::max(atLow, atHigh)};
}

// The lowest and highest of the corners along the axis.
Range Along(std::span<const PVector2> corners, const PVector2& axis) {
    // Starts inverted so that the first corner sets both ends; with no corners the range stays
    // empty.
    Range extent{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const PVector2& corner : corners) {
        extent.low = std::min(extent.low, Vec2Dot(corner, axis));
        extent.high = std::max(extent.high, Vec2Dot(corner, axis));
    }
    return extent;
}

// The overlap of two ranges; when low ends up at or above high, it contains no t.
Range Both(Range a, Range b) { return {std::max(a.low, b.low), std::min(a.high, b.high)}; }

// Where along the path (x + t dx, y + t dy) a box reaching halfWidth and halfHeight from its centre
// comes nearer to the plate than gap.
Range BlockedRange(const ScreenBox& plate, float gap, float x, float y, float dx, float dy, float halfWidth,
                   float halfHeight) {
    // Wherever the box's centre lies inside the plate grown by the box's reach and the gap.
    const float growX = halfWidth + gap, growY = halfHeight + gap;
    // Growing the plate by the box's half-size and the gap reduces the question to whether the
    // box's centre point lies inside.
    const ScreenBox keepOut{plate.left - growX, plate.top - growY, plate.right + growX, plate.bottom + growY};
    return Both(WhereBetween(x, dx, keepOut.left, keepOut.right), WhereBetween(y, dy, keepOut.top, keepOut.bottom));
}

}  // namespace

bool BorderPoint(float px, float py, int screenWidth, int screenHeight, float& x, float& y) {
    // Half sizes are floored, so a 1025-pixel-wide screen has its centre at 512, matching
    // ArrowToward's centre.
    const float hw = std::floor(static_cast<float>(screenWidth) / 2.0f);
    const float hh = std::floor(static_cast<float>(screenHeight) / 2.0f);
    const float dx = px - hw, dy = py - hh;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Fails for a point at the centre (zero length) and for infinite or NaN input, which the
    // negated comparison also catches.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    const Point u{dx / length, dy / length};
    // Corners relative to the centre, in order around the screen, so edge i runs from corner i to
    // corner i+1: top, right, bottom, left.
    const Point corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int edge = 0; edge < 4; ++edge) {
        Point crossing{};
        // A ray through a corner meets two edges; the first in that order is used, and both give
        // the same point.
        if (!Cross({0.0f, 0.0f}, {kReach * u.x, kReach * u.y}, corners[edge], corners[(edge + 1) % 4], crossing)) {
            continue;
        }
        // Back from the edge along the ray by the inset, then from centre-relative coordinates to
        // screen pixels.
        x = crossing.x + hw - kHudArrowInset * u.x;
        y = crossing.y + hh - kHudArrowInset * u.y;
        return true;
    }
    return false;
}

bool ArrowToward(const PVector3& target, const PVector3& car, float viewHeading, int screenWidth, int screenHeight,
                 float& x, float& y, float& angle) {
    // The offset in screen terms, x to the right and y down, so the view's ahead is up.
    const PVector2 offset = ViewFrameOffset(target - car, viewHeading);
    const float length = Vec2Length(offset);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    const float dx = offset.x / length, dy = offset.y / length;
    angle = AngleAlong(dx, dy);
    const float cx = std::floor(static_cast<float>(screenWidth) / 2.0f);
    const float cy = std::floor(static_cast<float>(screenHeight) / 2.0f);
    // A point kReach away along the unit direction stands in for the target, so the border point
    // depends only on the direction and not on how far the target is.
    return BorderPoint(cx + kReach * dx, cy + kReach * dy, screenWidth, screenHeight, x, y);
}

bool ScreenPoint(const PVector3& point, const PMatrix& viewProjection, int screenWidth, int screenHeight, float& x,
                 float& y) {
    const PVector4 clip = Vec3Transform(point, viewProjection);
    // A w at or below zero is at or behind the eye; the negated test also rejects NaN.
    if (!(clip.w > 0.0f)) return false;
    x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(screenWidth);
    // Normalised -1..1 to pixels, with y flipped because clip-space y points up and screen y down:
    // an NDC of (0, 0) lands at the screen's centre.
    y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(screenHeight);
    return std::isfinite(x) && std::isfinite(y);
}

// Up (0, -1) gives 0 and right (1, 0) gives pi/2, so the angle grows clockwise on screen.
float AngleAlong(float dx, float dy) { return std::atan2(dx, -dy); }

ScreenBox TurnedBox(float x, float y, float w, float h, float angle) {
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    // The axis-aligned bounds of the turned window: a 40 x 20 window turned by 90 degrees gets a
    // halfWidth of 10 and a halfHeight of 20.
    const float halfWidth = (w * c + h * s) / 2.0f, halfHeight = (w * s + h * c) / 2.0f;
    return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

// Half the diagonal, the farthest a corner can be from the centre at any angle.
float TurningReach(float w, float h) { return std::hypot(w, h) / 2.0f; }

void KeepClear(float& x, float& y, float halfWidth, float halfHeight, const ArrowSurroundings& around, int screenWidth,
               int screenHeight) {
    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    // A box wider than the screen cannot fit between the clamp bounds, so it is centred instead;
    // the same holds for height on the next line.
    x = halfWidth * 2.0f < width ? std::clamp(x, halfWidth, width - halfWidth) : width / 2.0f;
    y = halfHeight * 2.0f < height ? std::clamp(y, halfHeight, height - halfHeight) : height / 2.0f;
    // The box's path from where it stands (t = 0) to the middle (t = 1): t steps past every
    // plate's and arrow's blocked range it falls in. A range once passed never blocks again, so
    // this ends after as many steps as there are plates and arrows.
    const float dx = width / 2.0f - x, dy = height / 2.0f - y;
    // Half an arrow's width from other arrows, but never less than the plate gap.
    const float arrowGap = std::max(around.arrowWidth / 2.0f, kHudPlateGap);
    float t = 0.0f;
    const auto stepPast = [&](std::span<const ScreenBox> boxes, float gap) {
        bool moved = false;
        for (const ScreenBox& box : boxes) {
            const Range blocked = BlockedRange(box, gap, x, y, dx, dy, halfWidth, halfHeight);
            if (blocked.Contains(t)) {
                // Jumps to the far end of the blocked range, where the box no longer overlaps that
                // blocker.
                t = blocked.high;
                moved = true;
            }
        }
        return moved;
    };
    // Repeats the passes, because a jump past one blocker can land inside another that was already
    // checked in the same pass.
    for (bool moved = true; moved && t < 1.0f;) {
        const bool pastPlates = stepPast(around.plates, kHudPlateGap);
        const bool pastGlows = stepPast(around.glows, kHudPlateGap);
        const bool pastArrows = stepPast(around.arrows, arrowGap);
        moved = pastPlates || pastGlows || pastArrows;
    }
    // A t past 1 means the blockers reach beyond the middle; the arrow then stops at the middle.
    t = std::min(t, 1.0f);
    x += t * dx;
    y += t * dy;
}

bool CoversLamp(float x, float y, float halfLength, const ScreenLamp& lamp) {
    // Treats the arrow as a circle of radius halfLength about its centre, since the tip can point
    // any way around it.
    return std::hypot(x - lamp.x, y - lamp.y) < halfLength + lamp.radius + kHudPlateGap;
}

ScreenBox GlowBox(const ScreenLamp& lamp) {
    return {lamp.x - lamp.radius, lamp.y - lamp.radius, lamp.x + lamp.radius, lamp.y + lamp.radius};
}

ScreenShape HullOf(std::span<const PVector2> points) {
    ScreenShape hull;
    std::array<PVector2, ScreenShape::kMostCorners> sorted{};
    // Points beyond kMostCorners are ignored, not merged into the hull.
    const size_t count = std::min(points.size(), sorted.size());
    if (count == 0) return hull;
    std::copy_n(points.begin(), count, sorted.begin());
    // Sorted by x, then by y for equal x, as the monotone chain requires.
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count),
              [](const PVector2& a, const PVector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The lower chain left to right, then the upper one back, each dropping the corners where it
    // does not turn the same way (Andrew's monotone chain); the chain ends where it began.
    std::array<PVector2, 2 * ScreenShape::kMostCorners> chain{};
    size_t length = 0;
    const auto add = [&](const PVector2& point, size_t floor) {
        while (length >= floor + 2) {
            const PVector2 a = chain[length - 1] - chain[length - 2], b = point - chain[length - 2];
            // Only a strictly positive cross product keeps the middle point; a zero (collinear or
            // duplicate points) or the opposite turn pops it.
            if (a.x * b.y - a.y * b.x > 0.0f) break;
            --length;
        }
        chain[length++] = point;
    };
    for (size_t i = 0; i < count; ++i) add(sorted[i], 0);
    // The upper chain may pop back to the lower chain's last point but never into it, which is
    // what floor guards.
    const size_t lower = length - 1;
    // Walks back from the second-to-last point, since the last one already ends the lower chain.
    for (size_t i = count - 1; i-- > 0;) add(sorted[i], lower);
    // The chain's last point repeats its first, so it is dropped; a single point, or points that
    // are all equal, leave one corner, and two distinct points leave two.
    hull.count = std::max<size_t>(length - 1, 1);
    std::copy_n(chain.begin(), hull.count, hull.corners.begin());
    return hull;
}

bool Touches(const ScreenShape& shape, float x, float y, float w, float h, float angle, float gap) {
    // An empty shape is never touched.
    if (shape.count == 0) return false;
    // across runs along the window's width and along runs along its length, both unit vectors
    // turned by angle.
    const PVector2 across{std::cos(angle), std::sin(angle)}, along{-std::sin(angle), std::cos(angle)};
    const PVector2 middle{x, y};
    const std::array<PVector2, 4> window{middle + across * (w / 2.0f) + along * (h / 2.0f),
                                         middle - across * (w / 2.0f) + along * (h / 2.0f),
                                         middle - across * (w / 2.0f) - along * (h / 2.0f),
                                         middle + across * (w / 2.0f) - along * (h / 2.0f)};
    const std::span<const PVector2> corners(shape.corners.data(), shape.count);
    // Two convex shapes lie gap apart where, along some axis, their extents do: the window's axes
    // and the normals of the shape's sides are enough to find one (separating axes).
    const auto apart = [&](const PVector2& axis) {
        const Range a = Along(window, axis), b = Along(corners, axis);
        return b.low - a.high >= gap || a.low - b.high >= gap;
    };
    if (apart(across) || apart(along)) return false;
    // A line of two corners has one side and a single point has none; only shapes of three or more
    // corners wrap around.
    const size_t sides = shape.count < 3 ? shape.count - 1 : shape.count;
    for (size_t i = 0; i < sides; ++i) {
        const PVector2 side = corners[(i + 1) % shape.count] - corners[i];
        const float length = Vec2Length(side);
        // Zero-length sides from repeated corners are skipped; unit normals keep the extents in
        // pixels, so they compare directly with gap.
        if (length > 0.0f && apart({-side.y / length, side.x / length})) return false;
    }
    return true;
}

bool StandClearOfLamp(float& x, float& y, float halfLength, float halfWidth, float halfHeight, const LampTarget& target,
                      const ArrowSurroundings& around, int screenWidth, int screenHeight) {
    const ScreenLamp& lamp = target.lamp;
    const auto clearOfBody = [&](float px, float py) {
        // The angle the arrow would take at (px, py) when it points at the lamp.
        const float angle = AngleAlong(lamp.x - px, lamp.y - py);
        return std::none_of(target.body.begin(), target.body.end(), [&](const ScreenShape& shape) {
            // The window is arrowWidth across and 2 halfLength along its pointing axis.
            return Touches(shape, px, py, around.arrowWidth, 2.0f * halfLength, angle, kHudPlateGap);
        });
    };
    const auto clear = [&](float px, float py, bool ofBody) {
        return !CoversLamp(px, py, halfLength, lamp) && (!ofBody || clearOfBody(px, py));
    };
    // A hair beyond the least distance, so that rounding never leaves the arrow covering the glow.
    const float distance = (halfLength + lamp.radius + kHudPlateGap) * 1.001f + 0.01f;
    PVector2 side = target.side;
    // Without a given side, the current offset from the lamp is used, then the way toward the
    // screen's middle.
    if (!(Vec2Length(side) > 0.0f)) side = {x - lamp.x, y - lamp.y};
    if (!(Vec2Length(side) > 0.0f)) {
        side = {static_cast<float>(screenWidth) / 2.0f - lamp.x, static_cast<float>(screenHeight) / 2.0f - lamp.y};
    }
    // When every fallback is zero, the angle pi/2 starts straight below the lamp, since screen y
    // points down.
    const float away = Vec2Length(side) > 0.0f ? std::atan2(side.y, side.x) : kHalfPi;
    constexpr int kSteps = 12;  // of 15 degrees, either way: once round
    constexpr float kStep = kPi / static_cast<float>(kSteps);
    // The first pass insists on clearing the body as well; only when no spot does, the second pass
    // settles for leaving the glow uncovered.
    for (const bool ofBody : {true, false}) {
        if (clear(x, y, ofBody)) return true;
        for (int step = 0; step <= kSteps; ++step) {
            for (const float turn : {1.0f, -1.0f}) {
                // Step 0 yields the same angle for both turns, and step 12 yields the spot
                // opposite the start from either side.
                const float angle = away + turn * static_cast<float>(step) * kStep;
                float px = lamp.x + distance * std::cos(angle), py = lamp.y + distance * std::sin(angle);
                // KeepClear can move the spot, so the clear test runs after it, on where the arrow
                // actually ends up.
                KeepClear(px, py, halfWidth, halfHeight, around, screenWidth, screenHeight);
                if (clear(px, py, ofBody)) {
                    x = px;
                    y = py;
                    return true;
                }
            }
        }
    }
    return false;
}

bool InPlainView(const ScreenLamp& lamp, std::span<const ScreenBox> plates, int screenWidth, int screenHeight) {
    // The glow must fit whole on the screen; touching an edge exactly still counts as inside.
    if (lamp.x - lamp.radius < 0.0f || lamp.y - lamp.radius < 0.0f ||
        lamp.x + lamp.radius > static_cast<float>(screenWidth) ||
        lamp.y + lamp.radius > static_cast<float>(screenHeight)) {
        return false;
    }
    return std::none_of(plates.begin(), plates.end(), [&lamp](const ScreenBox& plate) {
        const float dx = std::max({plate.left - kHudPlateGap - lamp.x, 0.0f, lamp.x - plate.right - kHudPlateGap});
        const float dy = std::max({plate.top - kHudPlateGap - lamp.y, 0.0f, lamp.y - plate.bottom - kHudPlateGap});
        // The distance from the lamp's centre to the plate grown by the gap; anything under the
        // glow's radius means the plate covers part of the glow.
        return std::hypot(dx, dy) < lamp.radius;
    });
}

#include "interface/HudArrows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/PMathConstants.h"
#include "math/ViewFrame.h"

namespace {

constexpr float kReach = 2048.0f;

struct Point {
    float x, y;
};

// The point where segment a-b crosses segment c-d, both parameters within [0, 1].
bool Cross(Point a, Point b, Point c, Point d, Point& crossing) {
    const float rx = b.x - a.x, ry = b.y - a.y;
    const float sx = d.x - c.x, sy = d.y - c.y;
    const float denominator = rx * sy - ry * sx;
    if (denominator == 0.0f) return false;
    const float t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    const float u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    crossing = {a.x + t * rx, a.y + t * ry};
    return true;
}

// An open range of the parameter t of a path.
struct Range {
    float low, high;

    bool Contains(float t) const { return low < t && t < high; }
};

constexpr Range kAlways{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
constexpr Range kNever{0.0f, 0.0f};

// Where one coordinate, from + t * step, lies strictly between low and high.
Range WhereBetween(float from, float step, float low, float high) {
    if (step == 0.0f) return low < from && from < high ? kAlways : kNever;
    const float atLow = (low - from) / step, atHigh = (high - from) / step;
    return {std::min(atLow, atHigh), std::max(atLow, atHigh)};
}

Range Both(Range a, Range b) { return {std::max(a.low, b.low), std::min(a.high, b.high)}; }

// Where along the path (x + t dx, y + t dy) a box reaching halfWidth and halfHeight from its centre
// comes nearer to the plate than gap.
Range BlockedRange(const ScreenBox& plate, float gap, float x, float y, float dx, float dy, float halfWidth,
                   float halfHeight) {
    // Wherever the box's centre lies inside the plate grown by the box's reach and the gap.
    const float growX = halfWidth + gap, growY = halfHeight + gap;
    const ScreenBox keepOut{plate.left - growX, plate.top - growY, plate.right + growX, plate.bottom + growY};
    return Both(WhereBetween(x, dx, keepOut.left, keepOut.right), WhereBetween(y, dy, keepOut.top, keepOut.bottom));
}

}  // namespace

bool BorderPoint(float px, float py, int screenWidth, int screenHeight, float& x, float& y) {
    const float hw = std::floor(static_cast<float>(screenWidth) / 2.0f);
    const float hh = std::floor(static_cast<float>(screenHeight) / 2.0f);
    const float dx = px - hw, dy = py - hh;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    const Point u{dx / length, dy / length};
    const Point corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int edge = 0; edge < 4; ++edge) {
        Point crossing{};
        if (!Cross({0.0f, 0.0f}, {kReach * u.x, kReach * u.y}, corners[edge], corners[(edge + 1) % 4], crossing)) {
            continue;
        }
        x = crossing.x + hw - kHudArrowInset * u.x;
        y = crossing.y + hh - kHudArrowInset * u.y;
        return true;
    }
    return false;
}

bool ArrowToward(const PVector3& target, const PVector3& car, float viewHeading, int screenWidth, int screenHeight,
                 float& x, float& y, float& angle) {
    const PVector2 offset = ViewFrameOffset(target - car, viewHeading);
    const float length = Vec2Length(offset);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    const float dx = offset.x / length, dy = offset.y / length;
    angle = AngleAlong(dx, dy);
    const float cx = std::floor(static_cast<float>(screenWidth) / 2.0f);
    const float cy = std::floor(static_cast<float>(screenHeight) / 2.0f);
    return BorderPoint(cx + kReach * dx, cy + kReach * dy, screenWidth, screenHeight, x, y);
}

bool ScreenPoint(const PVector3& point, const PMatrix& viewProjection, int screenWidth, int screenHeight, float& x,
                 float& y) {
    const PVector4 clip = Vec3Transform(point, viewProjection);
    if (!(clip.w > 0.0f)) return false;
    x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(screenWidth);
    y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(screenHeight);
    return std::isfinite(x) && std::isfinite(y);
}

float AngleAlong(float dx, float dy) { return std::atan2(dx, -dy); }

ScreenBox TurnedBox(float x, float y, float w, float h, float angle) {
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const float halfWidth = (w * c + h * s) / 2.0f, halfHeight = (w * s + h * c) / 2.0f;
    return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

float TurningReach(float w, float h) { return std::hypot(w, h) / 2.0f; }

void KeepClear(float& x, float& y, float halfWidth, float halfHeight, const ArrowSurroundings& around, int screenWidth,
               int screenHeight) {
    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    x = halfWidth * 2.0f < width ? std::clamp(x, halfWidth, width - halfWidth) : width / 2.0f;
    y = halfHeight * 2.0f < height ? std::clamp(y, halfHeight, height - halfHeight) : height / 2.0f;
    // The box's path from where it stands (t = 0) to the middle (t = 1): t steps past every
    // plate's and arrow's blocked range it falls in. A range once passed never blocks again, so
    // this ends after as many steps as there are plates and arrows.
    const float dx = width / 2.0f - x, dy = height / 2.0f - y;
    const float arrowGap = std::max(around.arrowWidth / 2.0f, kHudPlateGap);
    float t = 0.0f;
    const auto stepPast = [&](std::span<const ScreenBox> boxes, float gap) {
        bool moved = false;
        for (const ScreenBox& box : boxes) {
            const Range blocked = BlockedRange(box, gap, x, y, dx, dy, halfWidth, halfHeight);
            if (blocked.Contains(t)) {
                t = blocked.high;
                moved = true;
            }
        }
        return moved;
    };
    for (bool moved = true; moved && t < 1.0f;) {
        const bool pastPlates = stepPast(around.plates, kHudPlateGap);
        const bool pastArrows = stepPast(around.arrows, arrowGap);
        moved = pastPlates || pastArrows;
    }
    t = std::min(t, 1.0f);
    x += t * dx;
    y += t * dy;
}

bool CoversLamp(float x, float y, float halfLength, const ScreenLamp& lamp) {
    return std::hypot(x - lamp.x, y - lamp.y) < halfLength + lamp.radius + kHudPlateGap;
}

bool StandClearOfLamp(float& x, float& y, float halfLength, float halfWidth, float halfHeight, const ScreenLamp& lamp,
                      const ArrowSurroundings& around, int screenWidth, int screenHeight) {
    if (!CoversLamp(x, y, halfLength, lamp)) return true;
    // A hair beyond the least distance, so that rounding never leaves the arrow covering the glow.
    const float distance = (halfLength + lamp.radius + kHudPlateGap) * 1.001f + 0.01f;
    float awayX = x - lamp.x, awayY = y - lamp.y;
    if (!(std::hypot(awayX, awayY) > 0.0f)) {
        awayX = static_cast<float>(screenWidth) / 2.0f - lamp.x;
        awayY = static_cast<float>(screenHeight) / 2.0f - lamp.y;
    }
    const float away = std::hypot(awayX, awayY) > 0.0f ? std::atan2(awayY, awayX) : kHalfPi;
    constexpr int kSteps = 12;  // of 15 degrees, either way: once round
    constexpr float kStep = kPi / static_cast<float>(kSteps);
    for (int step = 0; step <= kSteps; ++step) {
        for (const float side : {1.0f, -1.0f}) {
            const float angle = away + side * static_cast<float>(step) * kStep;
            float px = lamp.x + distance * std::cos(angle), py = lamp.y + distance * std::sin(angle);
            KeepClear(px, py, halfWidth, halfHeight, around, screenWidth, screenHeight);
            if (!CoversLamp(px, py, halfLength, lamp)) {
                x = px;
                y = py;
                return true;
            }
        }
    }
    return false;
}

bool InPlainView(const ScreenLamp& lamp, std::span<const ScreenBox> plates, int screenWidth, int screenHeight) {
    if (lamp.x - lamp.radius < 0.0f || lamp.y - lamp.radius < 0.0f ||
        lamp.x + lamp.radius > static_cast<float>(screenWidth) ||
        lamp.y + lamp.radius > static_cast<float>(screenHeight)) {
        return false;
    }
    return std::none_of(plates.begin(), plates.end(), [&lamp](const ScreenBox& plate) {
        const float dx = std::max({plate.left - kHudPlateGap - lamp.x, 0.0f, lamp.x - plate.right - kHudPlateGap});
        const float dy = std::max({plate.top - kHudPlateGap - lamp.y, 0.0f, lamp.y - plate.bottom - kHudPlateGap});
        return std::hypot(dx, dy) < lamp.radius;
    });
}

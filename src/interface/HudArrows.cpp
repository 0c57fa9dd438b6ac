#include "interface/HudArrows.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Narrows the open range (low, high) of t to where a + b t > 0.
void NarrowToPositive(float a, float b, float& low, float& high) {
    if (b == 0.0f) {
        if (!(a > 0.0f)) high = low;
        return;
    }
    const float root = -a / b;
    if (b > 0.0f) {
        low = std::max(low, root);
    } else {
        high = std::min(high, root);
    }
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
    angle = std::atan2(dx, -dy);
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

ScreenBox TurnedBox(float x, float y, float w, float h, float angle) {
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const float halfWidth = (w * c + h * s) / 2.0f, halfHeight = (w * s + h * c) / 2.0f;
    return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

void KeepClearOfPlates(float& x, float& y, float halfWidth, float halfHeight, std::span<const ScreenBox> plates,
                       int screenWidth, int screenHeight) {
    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    x = halfWidth * 2.0f < width ? std::clamp(x, halfWidth, width - halfWidth) : width / 2.0f;
    y = halfHeight * 2.0f < height ? std::clamp(y, halfHeight, height - halfHeight) : height / 2.0f;
    // The box at x + t dx, y + t dy for t from 0 (where it stands) to 1 (the middle): each plate
    // blocks an open range of t; t steps past every range it falls in. A range once passed never
    // blocks again, so this ends after as many steps as there are plates.
    const float dx = width / 2.0f - x, dy = height / 2.0f - y;
    float t = 0.0f;
    for (bool moved = true; moved && t < 1.0f;) {
        moved = false;
        for (const ScreenBox& plate : plates) {
            float low = -std::numeric_limits<float>::infinity(), high = std::numeric_limits<float>::infinity();
            NarrowToPositive(x + halfWidth - plate.left + kHudPlateGap, dx, low, high);
            NarrowToPositive(plate.right + kHudPlateGap - x + halfWidth, -dx, low, high);
            NarrowToPositive(y + halfHeight - plate.top + kHudPlateGap, dy, low, high);
            NarrowToPositive(plate.bottom + kHudPlateGap - y + halfHeight, -dy, low, high);
            if (low < t && t < high) {
                t = high;
                moved = true;
            }
        }
    }
    t = std::min(t, 1.0f);
    x += t * dx;
    y += t * dy;
}

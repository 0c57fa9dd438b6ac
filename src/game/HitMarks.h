#pragma once
#include <array>
#include <cstdint>

#include "math/PVector3.h"

// The marks the HUD shows at the screen's edges toward the car's attackers: each holds the flat
// unit direction toward where an attacker's hits come from and shows while that attacker keeps
// hitting and kSeconds after its last hit. A hit within kSameAttackerAngle of a shown mark's way
// is that attacker's again and renews its mark (turned to the new way); any other hit takes the
// mark with the least time left.
class HitMarks {
public:
    struct Mark {
        PVector3 from{0.0f, 0.0f, 0.0f};
        float timeLeft = 0.0f;
    };
    static constexpr int32_t kCount = 4;
    static constexpr float kSeconds = 1.5f;
    static constexpr float kSameAttackerAngle = 0.5f;  // radians

    // A hit from the flat unit direction from.
    void Hit(const PVector3& from);
    // Runs the marks' time on by a frame.
    void Update(float frameDelta);
    const std::array<Mark, kCount>& Marks() const { return m_marks; }

private:
    std::array<Mark, kCount> m_marks{};
};

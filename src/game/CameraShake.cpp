/*
 * Runs a shake's clock and cooldown on each frame and turns the elapsed time into a sideways sine
 * swing that shrinks to nothing.
 */
#include "game/CameraShake.h"

#include <algorithm>
#include <cmath>

void CameraShake::Start(float added, float maxStrength, float cooldown) {
    m_time = 0.0f;
    m_cooldown = cooldown;
    // The strength builds on what is left, which an ended shake has set to 0.
    m_strength = std::max(0.0f, std::min(maxStrength, m_strength + added));
}

void CameraShake::Set(float time, float cooldown, float strength) {
    m_time = time;
    m_cooldown = cooldown;
    m_strength = strength;
}

void CameraShake::Update(float frameDelta) {
    if (m_time >= 0.0f) {
        m_time += frameDelta;
        if (m_time >= kLength) {
            // -1 marks that no shake runs.
            m_time = -1.0f;
            m_strength = 0.0f;
        }
    }
    if (m_cooldown > 0.0f) {
        m_cooldown -= frameDelta;
        if (m_cooldown < 0.0f) m_cooldown = 0.0f;
    }
}

float CameraShake::Offset() const {
    if (m_time < 0.0f) return 0.0f;
    // The amplitude 0.1 - 0.25 t falls to 0 at t = 0.4, kLength; at t = 0.2 it is 0.05 × strength.
    return std::sin(m_time * 60.0f) * (0.1f - m_time * 0.25f) * m_strength;
}

#pragma once

// The chase camera's shake after a heavy blast: for kLength seconds the camera swings sideways,
// ever less, by an amount that grows with the shake's strength. Blasts add to the strength; a
// new shake starts only once the cooldown of the last one has run out. A shake that ends leaves
// no strength.
class CameraShake {
public:
    static constexpr float kLength = 0.4f;

    // Whether a blast may start a shake now.
    bool CanStart() const { return m_cooldown == 0.0f; }
    // Starts a shake: the strength grows by added, held within 0..maxStrength, and no other
    // starts for cooldown seconds.
    void Start(float added, float maxStrength, float cooldown);
    // Sets the shake as it stands (the tests set up one this way).
    void Set(float time, float cooldown, float strength);
    // Runs the shake and the cooldown on by a frame.
    void Update(float frameDelta);
    // The camera's sideways offset now; 0 while no shake runs.
    float Offset() const;

    // Seconds since the shake began, -1 while none runs; seconds before one may start; its
    // strength.
    float Time() const { return m_time; }
    float Cooldown() const { return m_cooldown; }
    float Strength() const { return m_strength; }

private:
    float m_time = -1.0f;
    float m_cooldown = 0.0f;
    float m_strength = 3.0f;
};

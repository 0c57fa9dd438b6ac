/*
 * Runs the super weapon's timed sequence after launch. Update advances one clock that drives both
 * the volleys and a full-screen white quad. The volleys leave the player's car at the level's
 * interval until the level's limit, and the quad's alpha follows a rise, hold and fall state
 * machine; Update answers false when the fall ends. SetParams builds the quad once on the
 * prototype, clones copy it and take it as their own, and Launch resets the clock, flash and
 * volley count.
 */
#include "weapons/PSuper.h"

#include <algorithm>

#include "core/PGlobalTimer.h"
#include "core/SettingsVariables.h"
#include "Render/PMaterialManager.h"
#include "Render/PRenderObject.h"
#include "script/PScriptManager.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"
#include "weapons/PWeaponsSystem.h"
#include "weapons/WeaponMath.h"
#include "weapons/WeaponQuad.h"
#include "weapons/WeaponWorld.h"

namespace {

// Per level: limit, interval in seconds, shots per volley, turn in radians and shot name. Eighteen
// turns of 0.349 rad, or twenty-four of 0.262 rad, each make one full turn, so those volleys form
// rings.
constexpr CPSuper::SPVolley kVolleys[] = {
    {2, 0.15f, 18, 0.34906587f, "trasser14_1"},
    {12, 0.1f, 24, 0.2617994f, "trasser15_1"},
    {12, 0.2f, 3, 3.6651917f, "srocket4"},
};

// The flash: rises at 1000 a second to full within kRiseEnd, holds until kHoldEnd, falls at 255
// a second and is over by kFallEnd (seconds since launch).
constexpr float kFullFlash = 255.0f;
constexpr float kRiseRate = 1000.0f;
constexpr float kFallRate = 255.0f;
constexpr float kRiseEnd = 0.2f;
constexpr float kHoldEnd = 1.0f;
constexpr float kFallEnd = 2.0f;

}  // namespace

// A level outside the table uses its nearest entry: -1 gives level 0 and 5 gives level 2.
const CPSuper::SPVolley& CPSuper::VolleyOf(int32_t level) {
    return kVolleys[std::clamp(level, 0, static_cast<int32_t>(std::size(kVolleys)) - 1)];
}

bool CPSuper::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    definition->registeredSound = fields[0];
    m_definition = std::move(definition);
    CPRenderObject& quad = *GetRenderObject();
    if (CPMaterialManager* materials = GetMaterialManager()) {
        quad.SetMaterial(materials->GetMaterial(kFlashLayer, "super.fx", {}));
    }
    BuildQuad(quad, {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}});
    const float w = static_cast<float>(g_screenWidth);
    const float h = static_cast<float>(g_screenHeight);
    // The quad spans the screen in pixels, from corner (0,0) to (width,height), with texture
    // corners 0 to 1.
    PlaceQuad(quad, *this, {PVector3{0.0f, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {w, h, 0.0f}, {0.0f, h, 0.0f}});
    // Starts fully transparent, since m_flash is still 0 here.
    ShowFlash();
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPSuper::Clone() {
    TPtr<CPSuper> clone(new CPSuper(GetName(), m_level));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    clone->m_definition = m_definition;
    return clone;
}

void CPSuper::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer, void*, bool) {
    CPWeaponObject::Launch(position, direction, damage, nullptr, nullptr, false);
    // The flash covers the screen as it is: the object stays at the origin, unturned.
    ResetQuadOwner(*this);
    UpdateTransform();
    m_clock = 0.0f;
    m_flashState = kRising;
    m_flash = 0.0f;
    m_volleysFired = 0;
    ShowFlash();
    PlayRegisteredSound();
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByCategory("main", "say_super", "");
}

void CPSuper::PlayRegisteredSound() const {
    CNAudio* audio = GetAudio();
    const TPtr<CNSound> sound = audio ? audio->GetSound(m_definition->registeredSound) : nullptr;
    if (!sound) return;
    // A sound still playing is stopped and rewound, so each launch starts it from the beginning.
    if (sound->IsPlaying()) {
        sound->Stop();
        sound->Rewind();
    }
    sound->Play(0, 0);
}

bool CPSuper::Update() {
    const float dt = g_frameDelta;
    // The clock moves before volleys and flash, so their time limits see this frame's time.
    m_clock += dt;
    FireVolleys(dt);
    const bool lasting = Flash(dt);
    ShowFlash();
    return lasting;
}

void CPSuper::FireVolleys(float dt) {
    const SPVolley& volley = VolleyOf(m_level);
    m_volleyTimer += dt;
    // At most one volley leaves per frame. Resetting the timer to 0 drops the overshoot, so with
    // an interval of 0.1 and frames of 0.016 s a volley leaves every 7 frames.
    if (m_volleysFired >= volley.limit || m_volleyTimer < volley.interval) return;
    m_volleyTimer = 0.0f;
    FireVolley(volley);
    ++m_volleysFired;
}

void CPSuper::FireVolley(const SPVolley& volley) {
    CPWeaponsSystem* weapons = GetWeaponsSystem();
    CPGameObject* car = GetWeaponWorld().GetPlayerCar();
    if (!weapons || !car) return;
    const TPtr<CPGameObject> source(car);
    for (int32_t i = 0; i < volley.shots; ++i) {
        // Each shot first turns the kept direction, which carries on into the next volley.
        m_volleyDirection = TurnAboutZ(m_volleyDirection, volley.turn);
        weapons->Spawn(volley.shot, car->GetPosition(), m_volleyDirection, kShotDamage, source, nullptr, true);
    }
}

bool CPSuper::Flash(float dt) {
    switch (m_flashState) {
        case kRising:
            m_flash += dt * kRiseRate;
            // Full at 255 or at 0.2 s, whichever comes first: with 0.016 s frames m_flash is 192
            // at 0.192 s and snaps to 255 on the next frame.
            if (m_flash >= kFullFlash || m_clock >= kRiseEnd) {
                m_flash = kFullFlash;
                m_flashState = kHolding;
            }
            return true;
        case kHolding:
            if (m_clock >= kHoldEnd) m_flashState = kFalling;
            return true;
        case kFalling:
            m_flash -= dt * kFallRate;
            // The fall ends when the alpha reaches 0 or the clock reaches 2 s, whichever comes
            // first.
            if (m_flash > 0.0f && m_clock < kFallEnd) return true;
            m_flash = 0.0f;
            m_flashState = kOver;
            return false;
        case kOver: break;
    }
    return true;
}

void CPSuper::ShowFlash() {
    // Alpha goes in the top byte over white: m_flash 127.5 gives 0x7FFFFFFF.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(m_flash, 0.0f, kFullFlash));
    const uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
    CPRenderObject& quad = *GetRenderObject();
    for (SPVertex& vertex : quad.GetVertices()) vertex.diffuse = colour;
    quad.GeometryChanged();
}

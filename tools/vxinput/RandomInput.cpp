/*
 * Generates a seeded random input recording for a soak run. A RandomPlayer walks one pass per
 * frame, toggling keys and mouse buttons, moving the mouse, scrolling, typing letters, and losing
 * and regaining window focus, each decided by a per-frame chance drawn from a mean duration. Every
 * event is appended to the shared InputRecording, tagged with the current pass number.
 * MakeRandomInput seeds the generator, runs the passes, releases whatever is still held, and
 * closes the window in one extra pass. The held-key and held-button flags change together with the
 * events written, so each release follows its press.
 */
#include "RandomInput.h"

#include <array>
#include <cmath>

#include "platform/Random.h"

namespace {

using platform::InputEvent;
using platform::MessageType;

// A key and how long it stays down and up on average, in seconds.
struct RandomKey {
    // The code passed to InputEvent::KeyChange for this entry.
    uint8_t code;
    // meanDown is the mean time a held key stays down before PressKeys lets it go; meanUp is the
    // mean wait before it is pressed again.
    float meanDown;
    float meanUp;
};

// Up, Down, Left, Right, Space, LCtrl, LShift, then Tab, Enter, A, 1 and F1.
constexpr std::array<RandomKey, 12> kKeys = {{
    {0xC8, 3.0f, 0.7f},
    {0xD0, 0.6f, 4.0f},
    {0xCB, 0.5f, 1.5f},
    {0xCD, 0.5f, 1.5f},
    {0x39, 0.8f, 1.0f},
    {0x1D, 0.2f, 4.0f},
    {0x2A, 0.2f, 8.0f},
    {0x0F, 0.1f, 20.0f},
    {0x1C, 0.1f, 15.0f},
    {0x1E, 0.1f, 10.0f},
    {0x02, 0.1f, 10.0f},
    {0x3B, 0.1f, 30.0f},
}};

// True with the chance that something lasting meanSeconds on average ends within the frame.
bool Happens(float frameTime, float meanSeconds) { return platform::RandUnit() * meanSeconds < frameTime; }

// The remainder picks one of high - low + 1 values; for -40 and 40 that is 81, so a Rand() of 100
// gives -40 + 19 = -21.
int32_t RandomBetween(int32_t low, int32_t high) { return low + platform::Rand() % (high - low + 1); }

// Keeps which keys and buttons are down and whether the window is out of focus, so each toggle
// writes the opposite event to the last one.
class RandomPlayer {
public:
    RandomPlayer(platform::InputRecording& recording, float frameTime) : recording_(recording), frameTime_(frameTime) {}

    // pass_ is set first because every event added during this pass is stamped with it.
    void PlayPass(uint32_t pass) {
        pass_ = pass;
        // While out of focus, a pass only tries to regain it, with a mean of 0.5 s.
        if (focusLost_) {
            if (Happens(frameTime_, 0.5f)) Regain();
            return;  // an inactive window gets no input
        }
        PressKeys();
        MoveMouse();
        // A mean of 6 s between typed characters; Rand() % 26 picks the offset from 'a', so only
        // lowercase letters are typed.
        if (Happens(frameTime_, 6.0f)) Type(static_cast<int32_t>('a' + platform::Rand() % 26));
        // A mean of 25 s to a focus loss; one draw in four (Rand() % 4 == 0) makes it a minimise
        // instead of a deactivation.
        if (Happens(frameTime_, 25.0f)) Lose(platform::Rand() % 4 == 0);
    }

    // Lets go of everything that is down.
    void ReleaseAll() {
        // An up event is written only for a key that is down, so no release appears without its
        // press; the flag is cleared either way.
        for (size_t i = 0; i < kKeys.size(); ++i) {
            if (keyDown_[i]) Add(InputEvent::KeyChange(kKeys[i].code, false));
            keyDown_[i] = false;
        }
        for (uint8_t button = 0; button < 3; ++button) {
            if (buttonDown_[button]) Add(InputEvent::MouseButton(button, false));
            buttonDown_[button] = false;
        }
    }

private:
    // Events are kept in the order added, each with the pass it happened in.
    void Add(const InputEvent& event) { recording_.events.push_back({pass_, event}); }

    void PressKeys() {
        for (size_t i = 0; i < kKeys.size(); ++i) {
            const RandomKey& key = kKeys[i];
            // The mean depends on the key's state. A held Up key with a 0.05 s frame is released
            // when RandUnit() < 0.05 / 3, about 0.0167. Once up, it tests against 0.7 s instead.
            if (!Happens(frameTime_, keyDown_[i] ? key.meanDown : key.meanUp)) continue;
            keyDown_[i] = !keyDown_[i];
            Add(InputEvent::KeyChange(key.code, keyDown_[i]));
            // Pressing the Tab or Enter entry also sends a Char message (9 or 13), as a window
            // receives for those keys.
            if (keyDown_[i] && (key.code == 0x0F || key.code == 0x1C)) Type(key.code == 0x0F ? 9 : 13);
        }
    }

    void MoveMouse() {
        // Relative motion up to 40 horizontally and 30 vertically, with a mean of 0.3 s between
        // moves; the wheel turns one step either way, with a mean of 3 s.
        if (Happens(frameTime_, 0.3f)) Add(InputEvent::Motion(RandomBetween(-40, 40), RandomBetween(-30, 30)));
        if (Happens(frameTime_, 3.0f)) Add(InputEvent::WheelSteps(platform::Rand() % 2 == 0 ? 1 : -1));
        for (uint8_t button = 0; button < 3; ++button) {
            // Buttons 0 to 2 stay down for a mean of 0.3 s and up for 5 s.
            if (!Happens(frameTime_, buttonDown_[button] ? 0.3f : 5.0f)) continue;
            buttonDown_[button] = !buttonDown_[button];
            Add(InputEvent::MouseButton(button, buttonDown_[button]));
        }
    }

    void Type(int32_t character) { Add(InputEvent::WindowEvent({MessageType::Char, character})); }

    // The window loses the focus, or is minimised; what was held is let go first.
    void Lose(bool minimise) {
        // Releasing first keeps the recording from holding a key while the window is inactive.
        // PlayPass then sends nothing until Regain.
        ReleaseAll();
        // Remembered so that Regain answers with the matching message.
        minimised_ = minimise;
        Add(minimise ? InputEvent::WindowEvent({MessageType::Size, platform::SizeMinimized})
                     : InputEvent::WindowEvent({MessageType::Activate, platform::ActivateInactive}));
        focusLost_ = true;
    }

    // A minimise is undone by a restore to 640 by 480, a deactivation by reactivation.
    void Regain() {
        Add(minimised_ ? InputEvent::WindowEvent({MessageType::Size, platform::SizeRestored, 640, 480})
                       : InputEvent::WindowEvent({MessageType::Activate, platform::ActivateActive}));
        focusLost_ = false;
    }

    platform::InputRecording& recording_;
    float frameTime_;
    uint32_t pass_ = 0;
    // Indexed like kKeys, one flag per table entry.
    std::array<bool, kKeys.size()> keyDown_{};
    std::array<bool, 3> buttonDown_{};
    bool focusLost_ = false;
    bool minimised_ = false;
};

}  // namespace

// The recording is a function of the plan once the generator is seeded, since every draw goes
// through platform::Rand and RandUnit after Srand.
platform::InputRecording MakeRandomInput(const SPRandomInputPlan& plan) {
    // Seeding comes before any draw, and the seed is stored in the recording.
    platform::Srand(plan.seed);
    platform::InputRecording recording;
    recording.seed = plan.seed;
    // Rounded up, so a partial frame still gets a pass. For example, 10 s at 0.0667 gives 149.9,
    // so 150 passes numbered 0 to 149. With 0 seconds there are none.
    const uint32_t frames = static_cast<uint32_t>(std::ceil(plan.seconds / plan.frameTime));
    RandomPlayer player(recording, plan.frameTime);
    for (uint32_t pass = 0; pass < frames; ++pass) player.PlayPass(pass);
    // The release events carry the last pass's number, so the recording ends with nothing held.
    player.ReleaseAll();
    // Close goes in its own pass after the last played one.
    recording.events.push_back({frames, InputEvent::WindowEvent({MessageType::Close})});
    // The extra pass for Close makes passCount and the number of frame times frames + 1, each
    // frame as long as the plan's frame time.
    recording.passCount = frames + 1;
    recording.frameTimes.assign(frames + 1, plan.frameTime);
    return recording;
}

#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

#include "math/SaturatingAdd.h"

namespace platform {

// Keyboard and mouse as a polled device: the event pump accumulates into it, the input task
// takes the keys and the mouse once per frame.
struct MouseState {
    int32_t dx = 0, dy = 0;            // relative motion since the last take
    int32_t wheel = 0;                 // wheel steps since the last take (positive away from the user)
    std::array<uint8_t, 3> buttons{};  // 0 left, 1 right, 2 middle; 0x80 while held
};

// How a latch shows several edges of one key between two takes.
enum class EdgeRule : uint8_t {
    // A take shows the key held while it is held, and when it was pressed since the last take: a
    // press and release between two takes show as held in one take and released in the next. So
    // a key shows as it is no later than one take after its last edge and the takes never run
    // behind the key; in exchange, a release that a press follows before the next take shows
    // nowhere (the key shows held through it). A held key let go and pressed again between two
    // takes shows held; several taps between two takes show as one press; two taps in successive
    // frames show as one press two takes long (down, down, up, up), and a tap followed by a held
    // press as one long press.
    Prompt,
    // The latch of recordings of version 3 (InputRecording.h): every state the key was in shows
    // in a take of its own, in order: a press and release between two takes show as held in one
    // take and released in the next; a second tap, or a press held on, follows in the takes
    // after, each state lasting as many takes as it was held (one at least). The takes then run
    // behind the key until it has stayed up for a take.
    Queued,
    // The latch of recordings of versions 1 and 2 (InputRecording.h): each edge since the last
    // take shows at least once, but a state reached again before the take shows only once (two
    // taps show as one press, a release and a press again as one release).
    Merged,
};

// One key or mouse button between takes.
class KeyLatch {
public:
    void Set(bool down) {
        (down ? pressed_ : released_) = true;
        if (down == held_) return;   // a key's repeat, or a release while up
        if (changed_) Queue(held_);  // the state it leaves began since the last take
        held_ = down;
        changed_ = true;
    }
    // 0x80 when the take shows it held, else 0; the edges start again. States the queued rule
    // left waiting show first, by that rule, whatever the rule now (a replay of a queued
    // recording that ends with the takes behind the key hands over as its run went on).
    uint8_t Take(EdgeRule rule) {
        if (behind_) rule = EdgeRule::Queued;
        switch (rule) {
            case EdgeRule::Prompt: shown_ = held_ || pressed_; break;
            case EdgeRule::Queued: shown_ = TakeQueued(); break;
            case EdgeRule::Merged: shown_ = shown_ ? held_ && !released_ : held_ || pressed_; break;
        }
        if (rule != EdgeRule::Queued) {
            queued_ = 0;
            count_ = 0;
        }
        behind_ = count_ > 0;
        changed_ = pressed_ = released_ = false;
        return shown_ ? 0x80 : 0;
    }

private:
    // The states waiting for a take, the oldest in the lowest bit. Past kMaxQueued a state is
    // dropped (the key changed that often before the takes caught up).
    static constexpr uint8_t kMaxQueued = 64;
    void Queue(bool down) {
        if (count_ == kMaxQueued) return;
        queued_ |= uint64_t{down} << count_;
        ++count_;
    }
    // The oldest state waiting, after the key's state now joins them unless it stayed up: a key
    // that stayed up adds no take behind states still waiting, so the takes catch up.
    bool TakeQueued() {
        if (changed_ || held_ || count_ == 0) Queue(held_);
        const bool oldest = (queued_ & 1u) != 0;
        queued_ >>= 1;
        --count_;
        return oldest;
    }

    uint64_t queued_ = 0;
    uint8_t count_ = 0;
    bool held_ = false;
    bool changed_ = false;   // held_ changed since the last take
    bool behind_ = false;    // the last take left states waiting
    bool shown_ = false;     // what the last take showed
    bool pressed_ = false;   // a press since the last take
    bool released_ = false;  // a release since the last take
};

class InputState {
public:
    // Keys are indexed by the original keyboard scan codes.
    void SetKey(uint8_t scanCode, bool down) { keys_[scanCode].Set(down); }
    // Motion and wheel steps add up (held at the ends of the int32_t range).
    void AddMouseMotion(int32_t dx, int32_t dy) {
        mouse_.dx = SaturatingAdd(mouse_.dx, dx);
        mouse_.dy = SaturatingAdd(mouse_.dy, dy);
    }
    void AddWheel(int32_t steps) { mouse_.wheel = SaturatingAdd(mouse_.wheel, steps); }
    void SetButton(int button, bool down) {
        if (button >= 0 && button < 3) buttons_[static_cast<size_t>(button)].Set(down);
    }
    // How the takes show several edges between two takes (Prompt unless a replay says so).
    void SetEdgeRule(EdgeRule rule) { rule_ = rule; }
    // 256 entries, 0x80 for a key the take shows held (see KeyLatch).
    std::array<uint8_t, 256> TakeKeys() {
        std::array<uint8_t, 256> shown{};
        for (size_t code = 0; code < shown.size(); ++code) shown[code] = keys_[code].Take(rule_);
        return shown;
    }
    // The motion and wheel since the last take, which start again from 0, and the buttons as
    // the take shows them (see KeyLatch).
    MouseState TakeMouse() {
        MouseState taken = mouse_;
        for (size_t button = 0; button < buttons_.size(); ++button)
            taken.buttons[button] = buttons_[button].Take(rule_);
        DropMotion();
        return taken;
    }
    // Forgets the motion and wheel gathered so far.
    void DropMotion() { mouse_ = MouseState{}; }
    void Clear() {
        keys_.fill(KeyLatch{});
        buttons_.fill(KeyLatch{});
        DropMotion();
    }

private:
    std::array<KeyLatch, 256> keys_{};
    std::array<KeyLatch, 3> buttons_{};
    MouseState mouse_;  // motion and wheel; the buttons live in their latches
    EdgeRule rule_ = EdgeRule::Prompt;
};

// The program's one input state, filled by the event pump.
InputState& GetInputState();

}  // namespace platform

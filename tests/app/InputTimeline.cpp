/*
 * Collects timed input events from key, mouse and video steps and encodes them as an input
 * recording. Each step appends events tagged with a main-loop pass, in any order of passes. Encode
 * stable-sorts them by pass, so events of one pass keep the order they were added in. Only Click
 * depends on earlier calls, since it keeps the cursor position from one click to the next.
 */
#include "InputTimeline.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ScanCodes.h"

namespace apptest {
namespace {

using platform::InputEvent;
using platform::MessageType;

// What a key types when pressed, as the event pump turns a key-down or text input into a
// character; 0 for keys that type nothing.
int32_t TypedCharacter(std::string_view key) {
    if (key == "Tab") return 9;
    if (key == "Enter") return 13;
    if (key == "Esc") return 27;
    if (key == "Space") return ' ';
    // Letters are named by capitals and type the small letter: 'S' gives 'S' - 'A' + 'a', which is
    // 's'.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0] - 'A' + 'a';
    return 0;
}

uint8_t KeyCode(std::string_view key) {
    const uint8_t code = platform::FindKeyCode(key);
    // An unknown key name throws at once instead of being recorded as key code 0.
    if (code == 0) throw std::invalid_argument("no key is named " + std::string(key));
    return code;
}

}  // namespace

InputTimeline& InputTimeline::Hold(uint32_t pass, std::string_view key, uint32_t passes) {
    KeyDown(pass, key);
    // The max keeps a hold of 0 passes from putting the release on the press's own pass; Hold(5,
    // "Up", 3) releases on pass 8.
    Add(pass + std::max(passes, 1u), InputEvent::KeyChange(KeyCode(key), false));
    return *this;
}

InputTimeline& InputTimeline::Tap(uint32_t pass, std::string_view key) {
    KeyDown(pass, key);
    // Down and up land on the same pass, and the stable sort keeps the down first.
    Add(pass, InputEvent::KeyChange(KeyCode(key), false));
    return *this;
}

InputTimeline& InputTimeline::Repeat(uint32_t pass, std::string_view key, uint32_t times) {
    // Each repeat is another key-down with no key-up between them, each with its typed character
    // where the key types one.
    for (uint32_t repeat = 0; repeat < times; ++repeat) KeyDown(pass, key);
    return *this;
}

void InputTimeline::KeyDown(uint32_t pass, std::string_view key) {
    Add(pass, InputEvent::KeyChange(KeyCode(key), true));
    if (const int32_t character = TypedCharacter(key))
        Add(pass, InputEvent::WindowEvent({MessageType::Char, character}));
}

InputTimeline& InputTimeline::Click(uint32_t pass, int32_t x, int32_t y) {
    // Motion is relative: it is the change from the previous click's position, or from (0, 0)
    // before any click. This is why clicks must be added in the order they happen.
    Add(pass, InputEvent::Motion(x - cursorX_, y - cursorY_));
    cursorX_ = x;
    cursorY_ = y;
    Add(pass + 1, InputEvent::MouseButton(0, true));
    Add(pass + 2, InputEvent::MouseButton(0, false));
    return *this;
}

InputTimeline& InputTimeline::Wheel(uint32_t pass, int32_t steps) {
    Add(pass, InputEvent::WheelSteps(steps));
    return *this;
}

InputTimeline& InputTimeline::EndVideo(uint32_t pass) {
    Add(pass, InputEvent::VideoEnded());
    return *this;
}

void InputTimeline::Add(uint32_t pass, const InputEvent& event) { events_.push_back({pass, event}); }

std::string InputTimeline::Encode() const {
    platform::InputRecording recording;
    recording.events = events_;
    // By pass; within a pass in the order the steps gave them.
    std::stable_sort(
        recording.events.begin(), recording.events.end(),
        [](const platform::RecordedEvent& a, const platform::RecordedEvent& b) { return a.pass < b.pass; });
    // An empty timeline gives 0 passes; events ending on pass 7 give 8 passes.
    recording.passCount = recording.events.empty() ? 0 : recording.events.back().pass + 1;
    const std::vector<uint8_t> bytes = platform::EncodeInputRecording(recording);
    return {bytes.begin(), bytes.end()};
}

}  // namespace apptest

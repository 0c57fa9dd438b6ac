/*
 * Sits between the kernel's event pump and the input state. PumpPass runs once per main-loop pass
 * and, by mode, passes device events through, records them while applying them, or drains them and
 * applies the events recorded for that pass instead. The frame timer and the video code ask
 * FrameTime and VideoEnds, so recorded frame lengths and video ends return in the same pass on
 * replay. The recording, pass count and written mark last until Stop, which both starts call
 * first. With a sink, the blocks past the written mark go out about once a second and on
 * FlushRecording.
 */
#include "platform/InputTape.h"

#include <algorithm>
#include <utility>

#include "platform/EventPump.h"
#include "platform/InputState.h"
#include "platform/WindowMessage.h"

namespace platform {

InputTape& GetInputTape() {
    static InputTape tape;
    return tape;
}

void PumpTapedEvents() { GetInputTape().PumpPass(); }

namespace {

// The devices steer again: the input state and the kernel follow the game's own rules.
void SteerByTheDevices() {
    GetInputState().SetEdgeRule(EdgeRule::Prompt);
    GetMessageQueue().SetRule(MessageRule::AllWaiting);
}

}  // namespace

void InputTape::StartRecording(uint32_t seed, RecordingSink* sink) {
    // Stop resets the counters and the rules, so the new run counts from pass 0 and keeps nothing
    // of the last one.
    Stop();
    mode_ = Mode::Recording;
    recording_.seed = seed;
    sink_ = sink;
    nextFlush_ = std::chrono::steady_clock::now() + kFlushInterval;
}

void InputTape::StartReplay(InputRecording recording) {
    Stop();
    mode_ = Mode::Replaying;
    recording_ = std::move(recording);
    GetInputState().SetEdgeRule(recording_.edges);
    GetMessageQueue().SetRule(recording_.messages);
}

void InputTape::Stop() {
    mode_ = Mode::Off;
    SteerByTheDevices();
    recording_ = InputRecording{};
    pass_ = 0;
    nextEvent_ = 0;
    nextFrame_ = 0;
    videoEndsDue_ = 0;
    sink_ = nullptr;
    written_ = RecordingMark{};
}

void InputTape::FlushRecording() {
    // Before the first pass nothing is written, so a run that ends that early leaves no file.
    if (mode_ != Mode::Recording || !sink_ || recording_.passCount == 0) return;
    if (written_.passes == recording_.passCount && written_.frames == recording_.frameTimes.size() &&
        written_.events == recording_.events.size()) {
        return;
    }
    std::vector<uint8_t> bytes;
    // written_.passes stays 0 only until the first block is written (passCount is above 0 here),
    // so the header goes out once, in front of that block.
    if (written_.passes == 0) bytes = EncodeRecordingStart(recording_);
    AppendRecordingBlock(recording_, written_, bytes);
    sink_->Write(bytes);
    nextFlush_ = std::chrono::steady_clock::now() + kFlushInterval;
}

void InputTape::PumpPass() {
    // With passCount 3, calls one to three replay; the fourth finds pass_ at 3 and turns Off
    // first, so that same pass already pumps the devices.
    if (mode_ == Mode::Replaying && pass_ >= recording_.passCount) {
        mode_ = Mode::Off;
        SteerByTheDevices();
    }
    switch (mode_) {
        case Mode::Off: PumpEvents(); break;
        case Mode::Recording:
            // Every pass begun so far is over: none of them changes any more.
            if (sink_ && pass_ > 0 && std::chrono::steady_clock::now() >= nextFlush_) FlushRecording();
            // pass_ is advanced before the pump, so the events it records carry this pass, and a
            // pass without events still counts in passCount.
            ++pass_;
            recording_.passCount = pass_;
            PumpEvents(RecordAndApply);
            break;
        case Mode::Replaying:
            ++pass_;
            // The devices are still drained so their events do not pile up; only a close gets
            // through.
            PumpEvents(ApplyCloseOnly);
            ReplayPass();
            break;
    }
}

void InputTape::RecordAndApply(const InputEvent& event) {
    GetInputTape().Record(event);
    ApplyInputEvent(event);
}

void InputTape::ApplyCloseOnly(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Message && event.message.type == MessageType::Close) ApplyInputEvent(event);
}

void InputTape::Record(const InputEvent& event) {
    const uint32_t pass = CurrentPass();
    std::vector<RecordedEvent>& events = recording_.events;
    // Motion within a pass adds up before the input task reads it: one event keeps the sum.
    if (event.kind == InputEvent::Kind::MouseMotion && !events.empty() && events.back().pass == pass &&
        events.back().event.kind == InputEvent::Kind::MouseMotion) {
        InputEvent& sum = events.back().event;
        sum.dx = SaturatingAdd(sum.dx, event.dx);
        sum.dy = SaturatingAdd(sum.dy, event.dy);
        return;
    }
    events.push_back({pass, event});
    // Keeps passCount past every event's pass, also for an event recorded before the first
    // PumpPass, which goes in pass 0.
    recording_.passCount = std::max(recording_.passCount, pass + 1);
}

void InputTape::ReplayPass() {
    const uint32_t pass = CurrentPass();
    // Video ends from an earlier pass that were never asked for are dropped.
    videoEndsDue_ = 0;
    const std::vector<RecordedEvent>& events = recording_.events;
    // Events are ordered by pass, so the loop stops at the first event of a later pass, and
    // nextEvent_ resumes there next time.
    for (; nextEvent_ < events.size() && events[nextEvent_].pass == pass; ++nextEvent_) {
        const InputEvent& event = events[nextEvent_].event;
        if (event.kind == InputEvent::Kind::VideoEnd) {
            ++videoEndsDue_;
        } else {
            ApplyInputEvent(event);
        }
    }
}

float InputTape::FrameTime(float measured) {
    if (mode_ == Mode::Recording) {
        recording_.frameTimes.push_back(measured);
    } else if (mode_ == Mode::Replaying && nextFrame_ < recording_.frameTimes.size()) {
        return recording_.frameTimes[nextFrame_++];
    }
    return measured;
}

bool InputTape::VideoEnds(bool streamEnded) {
    if (mode_ == Mode::Recording && streamEnded) Record(InputEvent::VideoEnded());
    if (mode_ != Mode::Replaying) return streamEnded;
    // While replaying, the stream's own state is ignored. With two ends recorded in this pass, two
    // calls return true and the third false.
    if (videoEndsDue_ == 0) return false;
    --videoEndsDue_;
    return true;
}

}  // namespace platform

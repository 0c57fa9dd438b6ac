#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/InputState.h"
#include "platform/LongestFrame.h"
#include "platform/WindowMessage.h"

namespace platform {

// A run's input, enough to play the run again (InputTape.h): the seed the game's generator
// started from, the number of main-loop passes, the length of every frame the frame timer
// measured (one per timer update, in order), every input event with the pass it came in and how
// the input state showed several edges of a key between two takes in that run.
struct RecordedEvent {
    uint32_t pass = 0;
    InputEvent event;
};

struct InputRecording {
    uint32_t seed = 0;
    uint32_t passCount = 0;
    std::vector<float> frameTimes;
    std::vector<RecordedEvent> events;  // by pass, in the order they came
    EdgeRule edges = EdgeRule::Prompt;
    // How many of the window messages waiting at a pass the run's kernel took in it.
    MessageRule messages = MessageRule::AllWaiting;
};

// The longest frame a recording of version 1 to 3 may hold, in seconds (their builds played any
// frame the file held); a file of version 4 or 5 holds none longer than kLongestGameFrame.
constexpr float kLongestRecordedFrame = 3600.0f;

// The version that two kinds of builds wrote, which its header does not tell apart: first those
// whose keys queued their edges (EdgeRule::Queued), then those whose keys showed them by the
// prompt rule (EdgeRule::Prompt), until the prompt rule wrote version 4.
constexpr uint32_t kVersionOfTwoEdgeRules = 3;

// How much of a recording is in its file: the passes, frame times and events written.
struct RecordingMark {
    uint32_t passes = 0;
    size_t frames = 0;
    size_t events = 0;
};

// The file, little-endian throughout, written as the run goes:
//   "VXIN", version (u32: 5, or by the run's rules 4, 3 or 2, below), seed (u32), then
//   blocks to the end of the file, each:
//     block length (u32, the bytes after it), pass count (u32, the passes the block adds),
//     frame count (u32), then each frame time (IEEE float, seconds),
//     event count (u32), then each event: pass (u32, counted from the run's first pass), kind
//     (u8: 0 key, 1 mouse motion, 2 wheel, 3 button, 4 window message, 5 video end) and its fields:
//       key: scan code (u8), down (u8: 0 or 1)      motion: dx, dy (i32)      wheel: steps (i32)
//       button: 0 left, 1 right, 2 middle (u8), down (u8: 0 or 1)
//       window message: type (u8: 1 close, 2 size, 3 activate, 4 character), param, width,
//         height (i32)                              video end: nothing
// Each block is written in one piece, so the file of a run that was killed ends after a whole
// block or inside the last one; after a power loss the bytes the system had not written yet can
// read as zero bytes to the end of the file. Version 5 files hold runs whose keys showed their
// edges by EdgeRule::Prompt and whose kernel took every window message waiting at a pass
// (MessageRule::AllWaiting); the older versions runs whose kernel took one a pass
// (MessageRule::OnePerPass): version 4 files runs whose keys showed their
// edges by EdgeRule::Prompt, version 3 files runs whose keys queued them (EdgeRule::Queued) or,
// from a later build, showed them by the prompt rule (kVersionOfTwoEdgeRules), and files of
// versions 1 and 2 runs whose keys merged them (EdgeRule::Merged); version 1 files (one block's
// fields after the seed, with the pass count before the frames and without a block length) are
// still read.

// The version in the header of a recording's file; 0 when the bytes do not begin with a
// recording's signature and a version.
uint32_t RecordingVersion(const uint8_t* data, size_t size);

// The start of the recording's file: signature, version (by its edge and message rules) and seed.
std::vector<uint8_t> EncodeRecordingStart(const InputRecording& recording);
// Appends to bytes the block of what the recording holds past the mark (the passes from
// mark.passes to its pass count, the frame times and events from the mark's on) and moves the
// mark to the recording's end.
void AppendRecordingBlock(const InputRecording& recording, RecordingMark& mark, std::vector<uint8_t>& bytes);
// The whole file of a recording, in one block.
std::vector<uint8_t> EncodeInputRecording(const InputRecording& recording);

// Reads a recording from untrusted bytes. A file that ends inside its last block (fewer bytes
// than the block's length) is the file of a run that was killed: it reads up to the block before.
// So does a file whose bytes from inside a block to its end are zero bytes, when the block does
// not read but its bytes before those read without fault as far as they go (what a power loss
// leaves): it reads up to the block before that one.
// False, with the reason in error and out unspecified, for anything else that is not a
// well-formed recording: a wrong signature or version, a block whose fields do not fill its
// length, a count larger than what remains, a frame time that is no number of seconds from 0 to
// kLongestGameFrame (versions 4 and 5) or kLongestRecordedFrame (older versions), an event out of pass
// order or past the last pass of its block, an unknown kind or a field outside its values, or
// (version 1) bytes left over. The keys of a version 3 file show by version3Edges (Queued or
// Prompt, the rule of the build that wrote it); those of other versions by their version's rule.
bool DecodeInputRecording(const uint8_t* data, size_t size, InputRecording& out, std::string& error,
                          EdgeRule version3Edges = EdgeRule::Queued);

}  // namespace platform

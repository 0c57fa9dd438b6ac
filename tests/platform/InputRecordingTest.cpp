// The input recording's file: what is written reads back the same, and a damaged or hostile
// file is refused with a reason instead of being played.
#include "platform/InputRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::InputEvent;
using platform::MessageType;

// Its file ends in a video's end, as do the first and last blocks of WrittenInThreeBlocks (the
// second ends in one already): zero bytes in place of a block's bytes that were not zero leave a
// block that does not read, and a file that ends in zero bytes could be one a power loss cut.
platform::InputRecording EveryKindOfEvent() {
    platform::InputRecording recording;
    recording.seed = 0xDEADBEEF;
    recording.passCount = 9;
    recording.frameTimes = {0.05f, 0.0f, 0.016666668f, platform::kLongestGameFrame};
    recording.events = {
        {0, InputEvent::WindowEvent({MessageType::Size, platform::SizeRestored, 640, 480})},
        {0, InputEvent::WindowEvent({MessageType::Activate, platform::ActivateActive})},
        {1, InputEvent::KeyChange(0xC8, true)},
        {1, InputEvent::Motion(-7, std::numeric_limits<int32_t>::max())},
        {2, InputEvent::VideoEnded()},
        {3, InputEvent::WheelSteps(-2)},
        {3, InputEvent::MouseButton(2, true)},
        {4, InputEvent::KeyChange(0xC8, false)},
        {4, InputEvent::WindowEvent({MessageType::Char, 0xC6})},
        {5, InputEvent::VideoEnded()},
        {8, InputEvent::WindowEvent({MessageType::Close})},
        {8, InputEvent::VideoEnded()},
    };
    return recording;
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.code == b.code && a.down == b.down && a.dx == b.dx && a.dy == b.dy &&
           a.message.type == b.message.type && a.message.param == b.message.param &&
           a.message.width == b.message.width && a.message.height == b.message.height;
}

TEST(InputRecording, EveryKindOfEventReadsBackAsWritten) {
    const platform::InputRecording written = EveryKindOfEvent();
    const std::vector<uint8_t> bytes = platform::EncodeInputRecording(written);
    platform::InputRecording read;
    std::string error;
    ASSERT_TRUE(platform::DecodeInputRecording(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.passCount, written.passCount);
    EXPECT_EQ(read.frameTimes, written.frameTimes);
    ASSERT_EQ(read.events.size(), written.events.size());
    for (size_t i = 0; i < read.events.size(); ++i) {
        EXPECT_EQ(read.events[i].pass, written.events[i].pass) << i;
        EXPECT_TRUE(SameEvent(read.events[i].event, written.events[i].event)) << i;
    }
    EXPECT_EQ(platform::EncodeInputRecording(read), bytes);
}

// The version says how the run's keys showed several edges between two takes, and how many of
// the window messages waiting at a pass its kernel took: 5 the prompt rule and all of them, 4 the
// prompt rule and one, 2 (and 1) merged the edges, and 3 queued them or, written by a later build,
// showed them by the prompt rule: the player says which (queued unless told otherwise). Every
// version before 5 took one message a pass.
TEST(InputRecording, TheEdgeAndMessageRulesReadBackAsTheirVersionAndVersion3AsThePlayerSays) {
    using platform::EdgeRule;
    using platform::MessageRule;
    const struct {
        EdgeRule written;
        MessageRule messages;
        EdgeRule version3Edges;
        uint32_t version;
        EdgeRule read;
    } cases[] = {
        {EdgeRule::Prompt, MessageRule::AllWaiting, EdgeRule::Queued, 5, EdgeRule::Prompt},
        {EdgeRule::Prompt, MessageRule::OnePerPass, EdgeRule::Queued, 4, EdgeRule::Prompt},
        {EdgeRule::Queued, MessageRule::OnePerPass, EdgeRule::Queued, 3, EdgeRule::Queued},
        {EdgeRule::Queued, MessageRule::OnePerPass, EdgeRule::Prompt, 3, EdgeRule::Prompt},
        {EdgeRule::Merged, MessageRule::OnePerPass, EdgeRule::Prompt, 2, EdgeRule::Merged},
    };
    for (const auto& c : cases) {
        platform::InputRecording written = EveryKindOfEvent();
        written.edges = c.written;
        written.messages = c.messages;
        const std::vector<uint8_t> bytes = platform::EncodeInputRecording(written);
        EXPECT_EQ(platform::RecordingVersion(bytes.data(), bytes.size()), c.version);
        platform::InputRecording read;
        std::string error;
        ASSERT_TRUE(platform::DecodeInputRecording(bytes.data(), bytes.size(), read, error, c.version3Edges)) << error;
        EXPECT_EQ(read.edges, c.read) << c.version;
        EXPECT_EQ(read.messages, c.messages) << c.version;
    }
    platform::InputRecording read;
    std::string error;
    const std::vector<uint8_t> version3 = [] {
        platform::InputRecording written = EveryKindOfEvent();
        written.edges = EdgeRule::Queued;
        return platform::EncodeInputRecording(written);
    }();
    ASSERT_TRUE(platform::DecodeInputRecording(version3.data(), version3.size(), read, error)) << error;
    EXPECT_EQ(read.edges, EdgeRule::Queued) << "by default";
    EXPECT_EQ(platform::RecordingVersion(version3.data(), 7), 0u) << "cut inside the version";
}

// A file of version 4 or 5 holds no frame longer than the game counts, as the game writes none;
// the builds that wrote the older versions played every frame the file held, and such files still
// read, with frames of up to an hour.
TEST(InputRecording, AFrameLongerThanTheGameCountsIsRefusedInVersions4And5Only) {
    using platform::EdgeRule;
    using platform::MessageRule;
    const float justLonger = std::nextafter(platform::kLongestGameFrame, 1.0f);
    const float pastAnHour = std::nextafter(platform::kLongestRecordedFrame, 4000.0f);
    const struct {
        EdgeRule edges;
        MessageRule messages;
        float frame;
        bool readable;
    } cases[] = {
        {EdgeRule::Prompt, MessageRule::AllWaiting, platform::kLongestGameFrame, true},
        {EdgeRule::Prompt, MessageRule::AllWaiting, justLonger, false},
        {EdgeRule::Prompt, MessageRule::AllWaiting, 3000.0f, false},
        {EdgeRule::Prompt, MessageRule::OnePerPass, justLonger, false},
        {EdgeRule::Queued, MessageRule::OnePerPass, 3000.0f, true},
        {EdgeRule::Queued, MessageRule::OnePerPass, platform::kLongestRecordedFrame, true},
        {EdgeRule::Queued, MessageRule::OnePerPass, pastAnHour, false},
        {EdgeRule::Merged, MessageRule::OnePerPass, 3000.0f, true},
    };
    for (const auto& c : cases) {
        platform::InputRecording written = EveryKindOfEvent();
        written.edges = c.edges;
        written.messages = c.messages;
        written.frameTimes[1] = c.frame;
        const std::vector<uint8_t> bytes = platform::EncodeInputRecording(written);
        platform::InputRecording read;
        std::string error;
        const std::string label = "version " + std::to_string(bytes[4]) + ", a frame of " + std::to_string(c.frame);
        ASSERT_EQ(platform::DecodeInputRecording(bytes.data(), bytes.size(), read, error), c.readable) << label;
        if (c.readable) {
            EXPECT_EQ(read.frameTimes, written.frameTimes) << label;
        } else {
            const char* bound = c.edges == EdgeRule::Prompt ? "1/15 s" : "3600";
            EXPECT_NE(error.find("a frame time is no number of seconds from 0 to " + std::string(bound)),
                      std::string::npos)
                << label << ": " << error;
        }
    }
}

// Offsets in the file of EveryKindOfEvent: the start, the block's head, the frame times, the events.
constexpr size_t kVersionAt = 4;
constexpr size_t kSeedAt = 8;
constexpr size_t kBlockLengthAt = 12;
constexpr size_t kPassCountAt = 16;
constexpr size_t kFrameCountAt = 20;
constexpr size_t kFirstFrameAt = 24;
constexpr size_t kEventCountAt = kFirstFrameAt + 4 * 4;
constexpr size_t kFirstEventAt = kEventCountAt + 4;     // a size message: pass, kind, type, 3 × i32
constexpr size_t kKeyEventAt = kFirstEventAt + 2 * 18;  // pass 1, kind 0, code, down

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* reason;  // a part of the error
};

TEST(InputRecording, ADamagedFileIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = platform::EncodeInputRecording(EveryKindOfEvent());
    ASSERT_EQ(Get32(good, kBlockLengthAt), good.size() - kPassCountAt);
    const Damage damages[] = {
        {"empty", [](auto& b) { b.clear(); }, "VXIN"},
        {"another signature", [](auto& b) { b[0] = 'X'; }, "VXIN"},
        {"another version", [](auto& b) { Put32(b, kVersionAt, 6); }, "version"},
        {"version 0", [](auto& b) { Put32(b, kVersionAt, 0); }, "version"},
        {"cut in the header", [](auto& b) { b.resize(kSeedAt + 2); }, "header"},
        {"more frames than bytes", [](auto& b) { Put32(b, kFrameCountAt, 0xFFFFFFFFu); }, "frame times"},
        {"a frame of NaN seconds", [](auto& b) { Put32(b, kFirstFrameAt, std::bit_cast<uint32_t>(std::nanf(""))); },
         "frame time"},
        {"a negative frame", [](auto& b) { Put32(b, kFirstFrameAt, std::bit_cast<uint32_t>(-0.5f)); }, "frame time"},
        {"an endless frame",
         [](auto& b) { Put32(b, kFirstFrameAt, std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity())); },
         "frame time"},
        {"more events than bytes", [](auto& b) { Put32(b, kEventCountAt, 0x40000000u); }, "events"},
        {"an event past the last pass", [](auto& b) { Put32(b, kPassCountAt, 8); }, "pass 8"},
        {"events out of pass order",
         [](auto& b) {
             Put32(b, kKeyEventAt, 0);
             Put32(b, kFirstEventAt, 1);
         },
         "order"},
        {"an unknown kind", [](auto& b) { b[kKeyEventAt + 4] = 6; }, "kind 6"},
        {"a key neither down nor up", [](auto& b) { b[kKeyEventAt + 6] = 2; }, "range"},
        {"a message the devices never send", [](auto& b) { b[kFirstEventAt + 5] = 0; }, "range"},
        {"a size of no kind", [](auto& b) { b[kFirstEventAt + 6] = 3; }, "range"},
        {"a negative width", [](auto& b) { Put32(b, kFirstEventAt + 10, 0xFFFFFFFFu); }, "range"},
        {"a block shorter than its fields", [](auto& b) { Put32(b, kBlockLengthAt, Get32(b, kBlockLengthAt) - 3); },
         "inside an event"},
        {"a block longer than its fields",
         [](auto& b) {
             Put32(b, kBlockLengthAt, Get32(b, kBlockLengthAt) + 1);
             b.push_back(0);
         },
         "1 bytes follow"},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = good;
        damage.apply(bytes);
        platform::InputRecording read;
        std::string error;
        EXPECT_FALSE(platform::DecodeInputRecording(bytes.data(), bytes.size(), read, error)) << damage.what;
        EXPECT_NE(error.find(damage.reason), std::string::npos) << damage.what << ": " << error;
    }
}

// The file of EveryKindOfEvent written as a run writes it, in three blocks: passes 0-2, 3-5 and
// 6-8, each with the frames and events recorded by then.
struct BlockFile {
    std::vector<uint8_t> bytes;
    std::vector<size_t> blockEnds;
    std::vector<uint32_t> blockPasses;  // the passes read up to the end of each block
};

BlockFile WrittenInThreeBlocks(const platform::InputRecording& whole) {
    BlockFile file{platform::EncodeRecordingStart(whole), {}, {}};
    platform::RecordingMark mark;
    platform::InputRecording sofar;
    sofar.seed = whole.seed;
    for (const uint32_t passes : {3u, 6u, 9u}) {
        sofar.passCount = passes;
        sofar.frameTimes.assign(whole.frameTimes.begin(), whole.frameTimes.begin() + passes / 3 + 1);
        sofar.events.clear();
        for (const platform::RecordedEvent& event : whole.events) {
            if (event.pass < passes) sofar.events.push_back(event);
        }
        platform::AppendRecordingBlock(sofar, mark, file.bytes);
        file.blockEnds.push_back(file.bytes.size());
        file.blockPasses.push_back(passes);
    }
    EXPECT_EQ(mark.passes, 9u);
    return file;
}

// The bytes read back as the recording of the first passes of whole.
void ExpectFirstPasses(const std::vector<uint8_t>& bytes, const platform::InputRecording& whole, uint32_t passes,
                       const std::string& label) {
    platform::InputRecording read;
    std::string error;
    ASSERT_TRUE(platform::DecodeInputRecording(bytes.data(), bytes.size(), read, error)) << label << ": " << error;
    size_t events = 0;
    for (const platform::RecordedEvent& event : whole.events) events += event.pass < passes ? 1 : 0;
    EXPECT_EQ(read.seed, whole.seed) << label;
    EXPECT_EQ(read.passCount, passes) << label;
    EXPECT_EQ(read.events.size(), events) << label;
    EXPECT_EQ(read.frameTimes.size(), passes == 0 ? 0 : passes / 3 + 1) << label;
}

// A run's file is written block by block; one killed while it wrote ends anywhere after the start.
TEST(InputRecording, AFileCutShortReadsUpToItsLastWholeBlock) {
    const platform::InputRecording whole = EveryKindOfEvent();
    const BlockFile file = WrittenInThreeBlocks(whole);
    for (size_t size = 12; size <= file.bytes.size(); ++size) {
        uint32_t passes = 0;
        for (size_t block = 0; block < file.blockEnds.size() && file.blockEnds[block] <= size; ++block)
            passes = file.blockPasses[block];
        ExpectFirstPasses({file.bytes.begin(), file.bytes.begin() + size}, whole, passes, std::to_string(size));
    }
    platform::InputRecording read;
    std::string error;
    ASSERT_TRUE(platform::DecodeInputRecording(file.bytes.data(), file.bytes.size(), read, error));
    EXPECT_EQ(platform::EncodeInputRecording(read), platform::EncodeInputRecording(whole)) << "the blocks add up";
}

// After a power loss the bytes not yet written can read as zero bytes, from anywhere after the
// start to the end of the file, which may have grown past the last block.
TEST(InputRecording, AFileWhoseTailIsZeroBytesReadsUpToItsLastWholeBlock) {
    const platform::InputRecording whole = EveryKindOfEvent();
    const BlockFile file = WrittenInThreeBlocks(whole);
    for (size_t zeroFrom = 12; zeroFrom <= file.bytes.size(); ++zeroFrom) {
        for (const size_t grownBy : {size_t{0}, size_t{4096}}) {
            std::vector<uint8_t> bytes = file.bytes;
            std::fill(bytes.begin() + zeroFrom, bytes.end(), 0);
            bytes.resize(bytes.size() + grownBy, 0);
            // The blocks whose bytes all came through (zero bytes where zero bytes were written).
            uint32_t passes = 0;
            for (size_t block = 0; block < file.blockEnds.size(); ++block) {
                if (!std::equal(file.bytes.begin(), file.bytes.begin() + file.blockEnds[block], bytes.begin())) break;
                passes = file.blockPasses[block];
            }
            ExpectFirstPasses(bytes, whole, passes,
                              "zero from " + std::to_string(zeroFrom) + ", grown by " + std::to_string(grownBy));
        }
    }
}

// The first version's files, made before recordings were written as the run goes, still play.
TEST(InputRecording, AFileOfTheFirstVersionStillReads) {
    const std::vector<uint8_t> first = {
        'V', 'X', 'I', 'N', 1,    0,    0,    0,    7, 0,    0, 0,  // version 1, seed 7
        2,   0,   0,   0,                                           // two passes
        1,   0,   0,   0,   0xCD, 0xCC, 0x4C, 0x3D,                 // one frame of 0.05 s
        1,   0,   0,   0,   1,    0,    0,    0,    0, 0x1C, 1,     // one event: pass 1, key 0x1C down
    };
    platform::InputRecording read;
    std::string error;
    ASSERT_TRUE(platform::DecodeInputRecording(first.data(), first.size(), read, error)) << error;
    EXPECT_EQ(read.seed, 7u);
    EXPECT_EQ(read.edges, platform::EdgeRule::Merged);
    EXPECT_EQ(read.passCount, 2u);
    EXPECT_EQ(read.frameTimes, std::vector<float>{0.05f});
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].pass, 1u);
    EXPECT_TRUE(SameEvent(read.events[0].event, InputEvent::KeyChange(0x1C, true)));

    std::vector<uint8_t> damaged = first;
    damaged.push_back(0);
    EXPECT_FALSE(platform::DecodeInputRecording(damaged.data(), damaged.size(), read, error));
    EXPECT_NE(error.find("1 bytes follow"), std::string::npos) << error;
    damaged.resize(first.size() - 1);
    EXPECT_FALSE(platform::DecodeInputRecording(damaged.data(), damaged.size(), read, error)) << "no blocks to cut";
}

TEST(InputRecording, OnlyButtonsZeroToTwoAndCharactersOneTo255AreRead) {
    struct Case {
        InputEvent event;
        bool readable;
    };
    const Case cases[] = {
        {InputEvent::MouseButton(2, false), true},
        {InputEvent::MouseButton(3, false), false},
        {InputEvent::WindowEvent({MessageType::Char, 255}), true},
        {InputEvent::WindowEvent({MessageType::Char, 256}), false},
        {InputEvent::WindowEvent({MessageType::Char, 0}), false},
        {InputEvent::WindowEvent({MessageType::Activate, platform::ActivateClick}), true},
        {InputEvent::WindowEvent({MessageType::Activate, 3}), false},
    };
    for (const Case& c : cases) {
        platform::InputRecording recording;
        recording.passCount = 1;
        recording.events = {{0, c.event}, {0, InputEvent::VideoEnded()}};  // the file ends in a byte not zero
        const std::vector<uint8_t> bytes = platform::EncodeInputRecording(recording);
        platform::InputRecording read;
        std::string error;
        EXPECT_EQ(platform::DecodeInputRecording(bytes.data(), bytes.size(), read, error), c.readable)
            << int(c.event.kind) << " " << int(c.event.code) << " " << c.event.message.param;
    }
}

}  // namespace

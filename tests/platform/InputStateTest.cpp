// The polled keys and buttons: each take shows every press since the last one, and a key as it is
// no later than one take after its last edge, unless a replay of an old recording queues or
// merges them.
#include "platform/InputState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KeyLatch, EveryEdgeBetweenTwoTakesShowsInATake) {
    // Each step gives the edges before one take ('d' a press, 'u' a release); prompt, queued and
    // merged are what the takes show under each edge rule, 1 for held. The key starts released.
    const struct {
        const char* label;
        std::vector<std::string> steps;
        std::string prompt;
        std::string queued;
        std::string merged;
    } cases[] = {
        {"tap", {"du", "", ""}, "100", "100", "100"},
        {"hold", {"d", "", "u", ""}, "1100", "1100", "1100"},
        {"auto-repeat while held", {"d", "d", "d", "u"}, "1110", "1110", "1110"},
        {"a release while up", {"u", ""}, "00", "00", "00"},
        {"two taps", {"du", "du", "", ""}, "1100", "1010", "1000"},
        {"a tap, then a press held for two takes", {"du", "d", "", "u", ""}, "11100", "10110", "11100"},
        {"released and pressed again", {"d", "ud", "", "u", ""}, "11100", "10110", "10100"},
        {"pressed, released, pressed", {"dud", "", "u", "", ""}, "11000", "10110", "11000"},
        // Queued, the takes run behind after the two taps and catch up while the key stays up.
        {"two taps, a pause, a tap", {"du", "du", "", "", "du", ""}, "110010", "101010", "100010"},
        {"let go and pressed again each take, then released",
         {"d", "ud", "ud", "ud", "u", ""},
         "111100",
         "101010",
         "101000"},
        {"released and tapped between two takes", {"d", "", "udu", "", ""}, "11100", "11010", "11000"},
    };
    for (const auto& c : cases) {
        const struct {
            platform::EdgeRule rule;
            const char* name;
            const std::string& shown;
        } rules[] = {{platform::EdgeRule::Prompt, "prompt", c.prompt},
                     {platform::EdgeRule::Queued, "queued", c.queued},
                     {platform::EdgeRule::Merged, "merged", c.merged}};
        for (const auto& rule : rules) {
            platform::InputState input;
            input.SetEdgeRule(rule.rule);
            std::string keys, buttons;
            for (const std::string& step : c.steps) {
                for (const char edge : step) {
                    input.SetKey(0x10, edge == 'd');
                    input.SetButton(2, edge == 'd');
                }
                keys += input.TakeKeys()[0x10] == 0x80 ? '1' : '0';
                buttons += input.TakeMouse().buttons[2] == 0x80 ? '1' : '0';
            }
            EXPECT_EQ(keys, rule.shown) << c.label << ", " << rule.name;
            EXPECT_EQ(buttons, rule.shown) << c.label << ", " << rule.name;
        }
    }
}

// A replay by the queued rule that ends with the takes behind the key: the states still waiting
// show first, as its run went on, before the takes show the key by the prompt rule.
TEST(KeyLatch, StatesTheQueuedRuleLeftWaitingShowBeforeAnotherRule) {
    platform::InputState input;
    const auto take = [&input](platform::EdgeRule rule, const std::vector<std::string>& steps) {
        input.SetEdgeRule(rule);
        std::string shown;
        for (const std::string& step : steps) {
            for (const char edge : step) input.SetKey(0x10, edge == 'd');
            shown += input.TakeKeys()[0x10] == 0x80 ? '1' : '0';
        }
        return shown;
    };
    EXPECT_EQ(take(platform::EdgeRule::Queued, {"d", "ud", "ud"}), "101");
    EXPECT_EQ(take(platform::EdgeRule::Prompt, {"u", "", "", "du", ""}), "01010")
        << "by the prompt rule alone the states waiting are lost: 00010";
}

// A key's edges in time (microseconds, true for a press), the key released at the start.
using Edges = std::vector<std::pair<int64_t, bool>>;

// Held for seconds, let go for a moment (gapMs) every everyMs, then released.
Edges RegrippedHold(int seconds, int everyMs, int gapMs) {
    constexpr int64_t kStart = 7000;  // off the takes' times
    Edges edges{{kStart, true}};
    for (int64_t at = everyMs * 1000; at < seconds * 1000000LL; at += everyMs * 1000) {
        edges.emplace_back(kStart + at, false);
        edges.emplace_back(kStart + at + gapMs * 1000, true);
    }
    edges.emplace_back(kStart + seconds * 1000000LL, false);
    return edges;
}

// Taps of pressMs at a rate (a second) for seconds.
Edges Taps(int perSecond, int pressMs, int seconds) {
    constexpr int64_t kStart = 7000;
    Edges edges;
    for (int tap = 0; tap < perSecond * seconds; ++tap) {
        const int64_t at = kStart + tap * 1000000LL / perSecond;
        edges.emplace_back(at, true);
        edges.emplace_back(at + pressMs * 1000, false);
    }
    return edges;
}

struct Taken {
    int64_t heldAfterRelease = 0;  // microseconds from the last release to the last take showing the key held
    int pressesLate = 0;           // presses the take after them does not show held
};

// The edges played into a latch taken at a frame rate until two seconds after the last edge.
Taken TakeAtFrameRate(const Edges& edges, int framesPerSecond) {
    platform::InputState input;
    Taken taken;
    size_t next = 0;
    int64_t lastShownHeld = 0;
    const int64_t end = edges.back().first + 2000000;
    for (int64_t frame = 1; frame * 1000000 / framesPerSecond <= end; ++frame) {
        const int64_t at = frame * 1000000 / framesPerSecond;
        bool pressed = false;
        for (; next < edges.size() && edges[next].first < at; ++next) {
            input.SetKey(0x48, edges[next].second);
            pressed = pressed || edges[next].second;
        }
        const bool shown = input.TakeKeys()[0x48] == 0x80;
        if (shown) lastShownHeld = at;
        taken.pressesLate += pressed && !shown;
    }
    taken.heldAfterRelease = std::max<int64_t>(0, lastShownHeld - edges.back().first);
    return taken;
}

// A key is never shown held later than one take after its release, however often it was re-gripped
// or tapped before, and every press shows in the take after it.
TEST(KeyLatch, AReleasedKeyShowsUpWithinOneTakeAndEveryPressShowsInTheNext) {
    const struct {
        const char* label;
        Edges edges;
        int framesPerSecond;
    } cases[] = {
        {"held 30 s, let go 10 ms every 0.3 s, 20 fps", RegrippedHold(30, 300, 10), 20},
        {"held 30 s, let go 10 ms every 0.3 s, 30 fps", RegrippedHold(30, 300, 10), 30},
        {"held 30 s, let go 10 ms every 0.3 s, 60 fps", RegrippedHold(30, 300, 10), 60},
        {"30 ms taps at 12 a second for 60 s, 20 fps", Taps(12, 30, 60), 20},
        {"30 ms taps at 6 a second for 60 s, 10 fps", Taps(6, 30, 60), 10},
        {"30 ms taps at 25 a second for 10 s, 20 fps", Taps(25, 30, 10), 20},
    };
    for (const auto& c : cases) {
        const Taken taken = TakeAtFrameRate(c.edges, c.framesPerSecond);
        EXPECT_LE(taken.heldAfterRelease, 1000000 / c.framesPerSecond)
            << c.label << ": microseconds held after release";
        EXPECT_EQ(taken.pressesLate, 0) << c.label;
    }
}

TEST(KeyLatch, ClearForgetsHeldKeysAndPendingEdges) {
    platform::InputState input;
    input.SetKey(0x1E, true);
    input.SetKey(0x1F, true);
    input.SetKey(0x1F, false);
    input.SetButton(0, true);
    input.AddMouseMotion(3, 4);
    input.Clear();
    EXPECT_EQ(input.TakeKeys(), (std::array<uint8_t, 256>{}));
    const platform::MouseState mouse = input.TakeMouse();
    EXPECT_EQ(mouse.buttons, (std::array<uint8_t, 3>{}));
    EXPECT_EQ(mouse.dx, 0);
}

}  // namespace

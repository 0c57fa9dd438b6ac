// The polled keys and buttons: each take shows every edge since the last one at least once, each
// press as a press of its own unless a replay of an old recording merges them.
#include "platform/InputState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KeyLatch, EveryEdgeBetweenTwoTakesShowsInATake) {
    // Each step gives the edges before one take ('d' a press, 'u' a release); queued and merged
    // are what the takes show under each edge rule, 1 for held. The key starts released.
    const struct {
        const char* label;
        std::vector<std::string> steps;
        std::string queued;
        std::string merged;
    } cases[] = {
        {"tap", {"du", "", ""}, "100", "100"},
        {"hold", {"d", "", "u", ""}, "1100", "1100"},
        {"auto-repeat while held", {"d", "d", "d", "u"}, "1110", "1110"},
        {"a release while up", {"u", ""}, "00", "00"},
        {"two taps", {"du", "du", "", ""}, "1010", "1000"},
        {"a tap, then a press held for two takes", {"du", "d", "", "u", ""}, "10110", "11100"},
        {"released and pressed again", {"d", "ud", "", "u", ""}, "10110", "10100"},
        {"pressed, released, pressed", {"dud", "", "u", "", ""}, "10110", "11000"},
        // The takes run behind after the two taps and catch up while the key stays up.
        {"two taps, a pause, a tap", {"du", "du", "", "", "du", ""}, "101010", "100010"},
    };
    for (const auto& c : cases) {
        for (const platform::EdgeRule rule : {platform::EdgeRule::Queued, platform::EdgeRule::Merged}) {
            platform::InputState input;
            input.SetEdgeRule(rule);
            std::string keys, buttons;
            for (const std::string& step : c.steps) {
                for (const char edge : step) {
                    input.SetKey(0x10, edge == 'd');
                    input.SetButton(2, edge == 'd');
                }
                keys += input.TakeKeys()[0x10] == 0x80 ? '1' : '0';
                buttons += input.TakeMouse().buttons[2] == 0x80 ? '1' : '0';
            }
            const std::string& shown = rule == platform::EdgeRule::Queued ? c.queued : c.merged;
            EXPECT_EQ(keys, shown) << c.label << (rule == platform::EdgeRule::Queued ? ", queued" : ", merged");
            EXPECT_EQ(buttons, shown) << c.label << (rule == platform::EdgeRule::Queued ? ", queued" : ", merged");
        }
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

/*
 * Tests that PumpEvents drains the synthetic events pushed through testsupport and turns them into
 * WindowMessages in the global message queue, and into key and mouse state in the input state.
 * Each test pushes events, pumps once or more, and then reads back the results. Messages come back
 * one per Take until Take returns false. Keys and mouse come back through TakeKeys and TakeMouse:
 * motion and wheel add up between takes, while a held key or button keeps showing as 0x80.
 */
#include "platform/EventPump.h"

#include "platform/InputState.h"
#include "platform/WindowMessage.h"
#include "support/SyntheticEvents.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using platform::MessageType;
using platform::WindowMessage;
using testsupport::WindowEvent;

// Takes every queued message, one per take.
std::vector<WindowMessage> TakeAll() {
    // Each message is copied into the vector before the next Take overwrites it, and the loop ends
    // once Take reports that the queue is empty.
    std::vector<WindowMessage> taken;
    WindowMessage message;
    while (platform::GetMessageQueue().Take(message)) taken.push_back(message);
    return taken;
}

// Any message that is not a Char fails the test but is still recorded, so it also shows up as an
// extra entry in the vector that is compared.
std::vector<int> TakeChars() {
    std::vector<int> chars;
    for (const WindowMessage& message : TakeAll()) {
        EXPECT_EQ(message.type, MessageType::Char);
        chars.push_back(message.param);
    }
    return chars;
}

// Every TEST_F below gets its own EventScope, constructed before the test body runs and destroyed
// after it.
class EventPump : public ::testing::Test {
protected:
    testsupport::EventScope events;
};

TEST_F(EventPump, WindowMessagesComeOutInOrderOnePerTake) {
    testsupport::PushQuit();
    testsupport::PushWindowEvent(WindowEvent::Minimized);
    testsupport::PushWindowEvent(WindowEvent::Restored);
    testsupport::PushText("A");
    // The quit, the two window events and the text are pumped together; the checks below expect
    // one message per event in push order, and then an empty queue.
    platform::PumpEvents();

    platform::MessageQueue& queue = platform::GetMessageQueue();
    WindowMessage message;
    ASSERT_TRUE(queue.Take(message));
    EXPECT_EQ(message.type, MessageType::Close);
    ASSERT_TRUE(queue.Take(message));
    EXPECT_EQ(message.type, MessageType::Size);
    EXPECT_EQ(message.param, platform::SizeMinimized);
    ASSERT_TRUE(queue.Take(message));
    EXPECT_EQ(message.type, MessageType::Size);
    EXPECT_EQ(message.param, platform::SizeRestored);
    ASSERT_TRUE(queue.Take(message));
    EXPECT_EQ(message.type, MessageType::Char);
    EXPECT_EQ(message.param, 'A');
    EXPECT_FALSE(queue.Take(message));
}

TEST_F(EventPump, OnePumpDrainsEverythingQueued) {
    // These are fifty separate one-character text events: a single pump must turn all of them into
    // Chars, and a second pump with nothing pushed must add nothing.
    for (int i = 0; i < 50; ++i) testsupport::PushText("x");
    platform::PumpEvents();
    EXPECT_EQ(TakeAll().size(), 50u);
    platform::PumpEvents();
    EXPECT_TRUE(platform::GetMessageQueue().Empty());
}

TEST_F(EventPump, WindowEventsMapToSizeAndActivateKinds) {
    struct Case {
        WindowEvent event;
        MessageType type;
        int32_t param;
    };
    const Case cases[] = {
        {WindowEvent::Shown, MessageType::Size, platform::SizeRestored},
        {WindowEvent::Hidden, MessageType::Size, platform::SizeHidden},
        {WindowEvent::Minimized, MessageType::Size, platform::SizeMinimized},
        {WindowEvent::Maximized, MessageType::Size, platform::SizeMaximized},
        {WindowEvent::Restored, MessageType::Size, platform::SizeRestored},
        {WindowEvent::Resized, MessageType::Size, platform::SizeRestored},
        {WindowEvent::FocusGained, MessageType::Activate, platform::ActivateActive},
        {WindowEvent::FocusLost, MessageType::Activate, platform::ActivateInactive},
    };
    // Each event is pumped and drained on its own, so a wrong mapping shows up as exactly one
    // message with the wrong type or param. Shown and Resized both give SizeRestored, just as
    // Restored does.
    for (const Case& c : cases) {
        testsupport::PushWindowEvent(c.event);
        platform::PumpEvents();
        const auto taken = TakeAll();
        ASSERT_EQ(taken.size(), 1u) << int(c.event);
        EXPECT_EQ(taken[0].type, c.type) << int(c.event);
        EXPECT_EQ(taken[0].param, c.param) << int(c.event);
    }
}

TEST_F(EventPump, ClosingTheWindowPostsOneClose) {
    // SDL reports closing the only window as a window event followed by a quit event.
    testsupport::PushWindowEvent(WindowEvent::Close);
    testsupport::PushQuit();
    platform::PumpEvents();
    const auto taken = TakeAll();
    // The window's close event and the quit that follows it must produce one Close between them,
    // not two.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].type, MessageType::Close);
}

TEST_F(EventPump, TextArrivesInTheGameCodePage) {
    testsupport::PushText("\xD0\x96\xD1\x91z");  // Жёz
    testsupport::PushText("\xC3\xA9");           // é has no byte: dropped
    platform::PumpEvents();
    // The é push adds no Char at all, so only the three characters of the first push arrive, in
    // order.
    EXPECT_EQ(TakeChars(), (std::vector<int>{0xC6, 0xB8, 'z'}));
}

TEST_F(EventPump, EditingKeysTypeControlCharactersWithRepeat) {
    struct Case {
        uint8_t scanCode;
        int character;
    };
    const Case cases[] = {{0x0E, 8}, {0x0F, 9}, {0x1C, 13}, {0x9C, 13}, {0x01, 27}};
    // For each scan code, a press and a repeat press (third argument true) each type the
    // character, and the release types nothing, hence exactly two Chars per case. Both 0x1C and
    // 0x9C give 13.
    for (const Case& c : cases) {
        testsupport::PushKey(c.scanCode, true);
        testsupport::PushKey(c.scanCode, true, true);
        testsupport::PushKey(c.scanCode, false);
        platform::PumpEvents();
        EXPECT_EQ(TakeChars(), (std::vector<int>{c.character, c.character})) << int(c.scanCode);
    }
    testsupport::PushKey(0x1E, true);  // A: its character comes from text input only
    platform::PumpEvents();
    EXPECT_TRUE(platform::GetMessageQueue().Empty());
}

TEST_F(EventPump, KeysShowUnderTheirScanCodes) {
    std::array<uint8_t, 256> keys{};
    // The keys array is indexed by scan code and holds 0x80 for a held key. Each pump adds one
    // more pressed key, which is checked right after its own take.
    for (uint8_t code : {uint8_t(0x1E), uint8_t(0xC8), uint8_t(0x9D), uint8_t(0x39)}) {
        testsupport::PushKey(code, true);
        platform::PumpEvents();
        keys = platform::GetInputState().TakeKeys();
        EXPECT_EQ(keys[code], 0x80) << int(code);
    }
    testsupport::PushKey(0xC8, false);
    platform::PumpEvents();
    keys = platform::GetInputState().TakeKeys();
    // After 0xC8 is released, three of the four pressed keys are still held: TakeKeys reports the
    // current state, not just the changes since the last take.
    EXPECT_EQ(keys[0xC8], 0);
    EXPECT_EQ(keys[0x1E], 0x80);
    int held = 0;
    for (uint8_t state : keys) held += state ? 1 : 0;
    EXPECT_EQ(held, 3);
}

TEST_F(EventPump, MouseAccumulatesUntilTaken) {
    testsupport::PushMouseMotion(3, -2);
    testsupport::PushMouseMotion(4, 1);
    testsupport::PushWheel(1);
    testsupport::PushWheel(1);
    testsupport::PushWheel(-1);
    for (int button : {0, 1, 2}) testsupport::PushMouseButton(button, true);
    testsupport::PushMouseButton(1, false);
    platform::PumpEvents();

    platform::MouseState mouse = platform::GetInputState().TakeMouse();
    // Motion adds up per axis: dx is 3 + 4 = 7, dy is -2 + 1 = -1, and the wheel is 1 + 1 - 1 = 1.
    EXPECT_EQ(mouse.dx, 7);
    EXPECT_EQ(mouse.dy, -1);
    EXPECT_EQ(mouse.wheel, 1);
    EXPECT_EQ(mouse.buttons[0], 0x80);
    EXPECT_EQ(mouse.buttons[1], 0x80) << "pressed and released since the last take: shown held once";
    EXPECT_EQ(mouse.buttons[2], 0x80);

    // A second take with no pump in between: motion and wheel are back to 0, button 0 is still
    // held, and button 1, released before the first take, now reads 0.
    mouse = platform::GetInputState().TakeMouse();
    EXPECT_EQ(mouse.dx, 0);
    EXPECT_EQ(mouse.wheel, 0);
    EXPECT_EQ(mouse.buttons[0], 0x80);  // buttons stay held
    EXPECT_EQ(mouse.buttons[1], 0);
    EXPECT_TRUE(platform::GetMessageQueue().Empty());
}

// The 100,100 motion arrives while focus is lost and must be dropped once focus returns; only the
// 2,3 motion after FocusGained counts.
TEST_F(EventPump, RegainingFocusDropsMotionFromWhileInactive) {
    testsupport::PushWindowEvent(WindowEvent::FocusLost);
    testsupport::PushMouseMotion(100, 100);
    testsupport::PushWindowEvent(WindowEvent::FocusGained);
    testsupport::PushMouseMotion(2, 3);
    platform::PumpEvents();
    const platform::MouseState mouse = platform::GetInputState().TakeMouse();
    EXPECT_EQ(mouse.dx, 2);
    EXPECT_EQ(mouse.dy, 3);
}

// With a real window the size messages carry the client size.
class EventPumpWithWindow : public testsupport::WindowTest {};

// WindowTest supplies kWidth and kHeight for the real window. A Restored message must carry that
// size, a Minimized one a width of 0, and a Resized one the 320 by 200 pushed with it.
TEST_F(EventPumpWithWindow, SizeMessagesCarryTheClientSize) {
    platform::PumpEvents();  // what the system reported on opening
    // Clearing the queue removes what opening the window produced, so only the three pushed events
    // are counted.
    platform::GetMessageQueue().Clear();

    testsupport::PushWindowEvent(WindowEvent::Restored);
    testsupport::PushWindowEvent(WindowEvent::Minimized);
    testsupport::PushWindowEvent(WindowEvent::Resized, 320, 200);
    platform::PumpEvents();

    std::vector<WindowMessage> sizes;
    // Only Size messages are kept; any other messages the real window posts are ignored.
    for (const WindowMessage& message : TakeAll()) {
        if (message.type == MessageType::Size) sizes.push_back(message);
    }
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].param, platform::SizeRestored);
    EXPECT_EQ(sizes[0].width, kWidth);
    EXPECT_EQ(sizes[0].height, kHeight);
    EXPECT_EQ(sizes[1].param, platform::SizeMinimized);
    EXPECT_EQ(sizes[1].width, 0);
    EXPECT_EQ(sizes[2].width, 320);
    EXPECT_EQ(sizes[2].height, 200);
}

}  // namespace

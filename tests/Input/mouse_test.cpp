// The input task's mouse: the cursor, the bound buttons and the wheel, key assignment and
// rebinding.
#include <gtest/gtest.h>

#include "input_task_fixture.h"

namespace {

using inputtest::List;
using MouseTest = inputtest::InputTaskTest;

// Each step sets g_mouse and then moves by raw counts. At g_mouse 0 the counts move the cursor one
// for one, and at 1.5 they are scaled by 2.5, so 4, 2 becomes 10, 5 and takes 10, 5 to 20, 10. The
// last two steps clamp the cursor to 0, 0 and to 799, 599.
TEST_F(MouseTest, TheCursorMovesByScaledCountsAndStaysOnTheScreen) {
    struct Step {
        float mouse;
        int32_t dx, dy;
        int32_t x, y;
    };
    const Step steps[] = {
        {0.0f, 10, 5, 10, 5},
        {1.5f, 4, 2, 20, 10},
        {0.0f, -50, -60, 0, 0},
        {0.0f, 5000, 5000, 799, 599},
    };
    // Starting at -1 means a call that writes nothing fails the origin check.
    int32_t x = -1, y = -1;
    m_input->GetMousePosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    for (const Step& step : steps) {
        g_mouse = step.mouse;
        Frame(step.dx, step.dy);
        m_input->GetMousePosition(x, y);
        EXPECT_EQ(x, step.x) << step.dx;
        EXPECT_EQ(y, step.y) << step.dy;
    }
    Frame(1, 1);  // against the corner: no movement, no report
    EXPECT_EQ(m_listener.calls, (List{"move 10,5", "move 20,10", "move 0,0", "move 799,599"}));
}

TEST_F(MouseTest, ButtonsSendTheirActionsOnTheirEdgesAfterTheInterfaceHearsThem) {
    Frame(30, 40);
    // Clearing drops the move report from the frame above, so only button reports are compared.
    m_listener.calls.clear();
    Button(0, true);
    Frame();
    Frame();  // held: nothing new
    // Releasing button 0 and pressing button 1 before the same frame puts both edges in that one
    // frame, with the release first.
    Button(0, false);
    Button(1, true);
    Frame();
    Button(1, false);
    Button(2, true);
    Frame();
    Button(2, false);
    Frame();
    // Buttons 0, 1 and 2 are bound to fire, alt and mouse2. Each listener report carries the
    // cursor position that the first frame set.
    EXPECT_EQ(Commands(), (List{"key_action(fire,1)", "key_action(fire,0)", "key_action(alt,1)", "key_action(alt,0)",
                                "key_action(mouse2,1)", "key_action(mouse2,0)"}));
    EXPECT_EQ(m_listener.calls,
              (List{"down 0 30,40", "up 0 30,40", "down 1 30,40", "up 1 30,40", "down 2 30,40", "up 2 30,40"}));
}

TEST_F(MouseTest, TheWheelIsHandledAtMostOnceEveryFifthOfASecond) {
    Frame(0, 0, 1);                                                           // the timer starts at 0: this notch waits
    for (int frame = 0; frame < 8; ++frame) Frame(0, 0, frame < 4 ? 1 : -1);  // 0.05 s a frame
    // Wheel up sends next and wheel down sends prev, both with value 0. Of the eight notching
    // frames, only one of each direction goes through.
    EXPECT_EQ(Commands(), (List{"key_action(next,0)", "key_action(prev,0)"}));
    for (int frame = 0; frame < 4; ++frame) Frame();
    // A notch of -3 still sends a single prev.
    Frame(0, 0, -3);
    EXPECT_EQ(Commands(), (List{"key_action(prev,0)"})) << "after a pause the first notch goes at once";
}

TEST_F(MouseTest, KeyAssignmentTakesTheNextClickOrNotch) {
    // While assigning, the first press is reported only as key_assign(mlb), and the listener hears
    // nothing of it.
    m_input->SetAssignKey();
    Button(0, true);
    Frame();
    EXPECT_EQ(Commands(), (List{"key_assign(mlb)"}));
    EXPECT_TRUE(m_listener.calls.empty());
    Frame();  // still held: now a fresh press
    EXPECT_EQ(Commands(), (List{"key_action(fire,1)"}));
    Button(0, false);
    Frame();
    // Drains the release's command so the next check sees only the wheel.
    Commands();

    m_input->SetAssignKey();
    // Four idle frames let the wheel timer pass, so the assigning notch is not held back. It still
    // sends its action before key_assign(mwheel2).
    for (int frame = 0; frame < 4; ++frame) Frame();
    Frame(0, 0, -1);
    EXPECT_EQ(Commands(), (List{"key_action(prev,0)", "key_assign(mwheel2)"}));

    m_input->SetAssignKey();
    // Unlike the mouse button, this keyboard key still sends its bound action, jump, on both edges
    // around key_assign(Q).
    platform::GetInputState().SetKey(0x10, true);
    Frame();
    platform::GetInputState().SetKey(0x10, false);
    Frame();
    EXPECT_EQ(Commands(), (List{"key_action(jump,1)", "key_assign(Q)", "key_action(jump,0)"}));
}

TEST_F(MouseTest, SetActionDisplacesTheKeysFormerAction) {
    // Q was jump's key, so giving it to alt leaves jump undefined with code 0.
    m_input->SetAction("alt", "Q");
    EXPECT_EQ(KeyOf("alt"), "Q");
    EXPECT_EQ(KeyOf("jump"), "undefined");
    EXPECT_EQ(m_input->GetActionMap().at("jump").code, 0);
    EXPECT_EQ(m_input->GetActionMap().at("alt").code, 0x10);

    m_input->SetAction("jump", "mlb");  // the mouse follows at once
    EXPECT_EQ(KeyOf("fire"), "undefined");
    Button(0, true);
    Frame();
    EXPECT_EQ(Commands(), (List{"key_action(jump,1)"}));

    // An unknown action changes no binding: next and alt keep their keys.
    m_input->SetAction("nothing", "mrb");
    EXPECT_EQ(KeyOf("next"), "mwheel1") << "an unknown action displaces nobody";
    EXPECT_EQ(KeyOf("alt"), "Q");
    m_input->SetAction("next", "NoSuchKey");
    EXPECT_EQ(KeyOf("next"), "mwheel1") << "an unknown key leaves the action its key";
}

}  // namespace

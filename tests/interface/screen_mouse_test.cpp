// Interface screens under the mouse: hover, clicks and their commands, locked elements.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "interface/InterfaceHooks.h"
#include "interface/PButton.h"
#include "interface/PInterface.h"
#include "screen_fixture.h"
#include "script/ScriptHandles.h"

namespace {

using List = std::vector<std::string>;

class ScreenMouseTest : public ScreenTest {
protected:
    // The cast is unchecked, so every test relies on kMenuLayout having a button named play.
    static CPButton& Play(CPInterface& screen) { return *static_cast<CPButton*>(screen.FindElement("play")); }
    // A press and a release at one point, with no move between them.
    static void Click(int32_t button, float x, float y) {
        InterfacesButtonDown(button, x, y);
        InterfacesButtonUp(button, x, y);
    }
};

// Commands returns a script's queued calls and empties the queue, so a call whose result is
// ignored only clears it. A press and release over play yields exactly one button(play).
TEST_F(ScreenMouseTest, LeftClickOnAButtonSendsItsNameOnce) {
    CPInterface& screen = Screen(kMenuLayout);
    InterfacesMouseMove(150.0f, 120.0f);
    EXPECT_EQ(Play(screen).GetState(), CPButton::kHover);
    InterfacesButtonDown(0, 150.0f, 120.0f);
    EXPECT_EQ(Play(screen).GetState(), CPButton::kPressed);
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_EQ(Play(screen).GetState(), CPButton::kHover);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});

    // Pressed inside, released outside: the normal look and no command.
    InterfacesButtonDown(0, 150.0f, 120.0f);
    InterfacesButtonUp(0, 600.0f, 500.0f);
    EXPECT_EQ(Play(screen).GetState(), CPButton::kNormal);
    EXPECT_TRUE(Commands("menu").empty());

    // The right and middle buttons do nothing to a button.
    InterfacesMouseMove(151.0f, 120.0f);
    // Over the button, right and middle releases don't reach the window beneath either, although
    // over the bare window they do.
    Click(1, 151.0f, 120.0f);
    Click(2, 151.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty());
}

TEST_F(ScreenMouseTest, WindowsReportTheMouseAndEveryReleasedButton) {
    Screen(kMenuLayout);
    Commands("listener");
    InterfacesMouseMove(400.0f, 300.0f);
    InterfacesMouseMove(401.0f, 300.0f);
    // The listener gets mouse_move as fractions of the 800 × 600 screen (400/800 = 0.5, 401/800 =
    // 0.50125). It also gets mouse_window_over on every move over back, not only on entry.
    EXPECT_EQ(Commands("listener"), (List{"mouse_move(0.500000,0.500000)", "mouse_window_over(back)",
                                          "mouse_move(0.501250,0.500000)", "mouse_window_over(back)"}));
    Click(1, 401.0f, 300.0f);
    Click(2, 401.0f, 300.0f);
    // Each button released over the window sends window(name, x, y) to the menu script in pixels,
    // right and middle buttons included.
    EXPECT_EQ(Commands("menu"), (List{"window(back,401.000000,300.000000)", "window(back,401.000000,300.000000)"}));

    // The button lies over the window and comes first in the layout, so it takes the hover.
    InterfacesMouseMove(150.0f, 120.0f);
    // No mouse_window_over is sent here, because the button holds the hover.
    EXPECT_EQ(Commands("listener"), (List{"mouse_move(0.187500,0.200000)"}));
    InterfacesMouseMove(900.0f, 700.0f);  // off the window: 1024 × 768 at (0, 0) ends at 1024
    InterfacesMouseMove(1030.0f, 700.0f);
    // Fractions pass 1 beyond the 800 × 600 screen (900/800 = 1.125, 700/600 ≈ 1.166667). Leaving
    // back at x = 1030 sends mouse_window_out once.
    EXPECT_EQ(Commands("listener"), (List{"mouse_move(1.125000,1.166667)", "mouse_window_over(back)",
                                          "mouse_move(1.287500,1.166667)", "mouse_window_out(back)"}));
}

TEST_F(ScreenMouseTest, InactiveScreensTakeNoClicks) {
    CPInterface& screen = Screen(kMenuLayout);
    InterfacesMouseMove(150.0f, 120.0f);
    screen.Deactivate();
    Commands("menu");
    EXPECT_EQ(screen.GetHovered(), &Play(screen)) << "deactivation keeps the hovered element";
    // A click over play while the screen is inactive sends nothing, even though play is still the
    // hovered element.
    Click(0, 150.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty());

    InterfacesMouseMove(160.0f, 130.0f);
    EXPECT_FLOAT_EQ(screen.GetMouseX(), 160.0f) << "an inactive screen still keeps the mouse position";
    screen.Activate(450);
    // Drains anything activation queued, so the check below sees only the click.
    Commands("menu");
    InterfacesMouseMove(160.0f, 130.0f);
    Click(0, 160.0f, 130.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
}

TEST_F(ScreenMouseTest, AScreenWithoutCursorHoversNothing) {
    std::string layout = kMenuLayout;
    // erase with only a position drops everything from the cursor section to the end of the layout
    // text.
    layout.erase(layout.find("cursor\n"));
    CPInterface& screen = Screen(layout);
    InterfacesMouseMove(150.0f, 120.0f);
    EXPECT_EQ(screen.GetHovered(), nullptr);
    // Without a cursor, not even the window beneath answers the click.
    Click(0, 150.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty());
}

TEST_F(ScreenMouseTest, AButtonMovedByScriptIsHitWhereItIsDrawn) {
    CPInterface& screen = Screen(kMenuLayout);
    Play(screen).x = 500.0f;
    Play(screen).y = 400.0f;
    // Hit testing follows the fields the script changed, not where the layout placed the button.
    InterfacesMouseMove(150.0f, 120.0f);
    EXPECT_NE(screen.GetHovered(), &Play(screen));
    InterfacesMouseMove(510.0f, 410.0f);
    EXPECT_EQ(screen.GetHovered(), &Play(screen));
    Click(0, 510.0f, 410.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
}

TEST_F(ScreenMouseTest, AButtonResizedByScriptIsDrawnAndHitAtItsNewSizeInEveryLook) {
    CPInterface& screen = Screen(kMenuLayout);
    CPButton& play = Play(screen);
    play.SetQuadSize(50.0f, 20.0f);  // what SetWindowSize does
    InterfacesMouseMove(160.0f, 115.0f);
    EXPECT_NE(screen.GetHovered(), &play) << "past the new right edge";
    InterfacesMouseMove(140.0f, 115.0f);
    ASSERT_EQ(screen.GetHovered(), &play);
    EXPECT_EQ(play.GetState(), CPButton::kHover);
    // Vertex 2 is the bottom-right corner in quad-local units. It reads the new 50 × 20 in the
    // hover look and again in the pressed look.
    EXPECT_FLOAT_EQ(play.GetVertices()[2].position.x, 50.0f);
    EXPECT_FLOAT_EQ(play.GetVertices()[2].position.y, 20.0f);
    InterfacesButtonDown(0, 140.0f, 115.0f);
    EXPECT_EQ(play.GetState(), CPButton::kPressed);
    EXPECT_FLOAT_EQ(play.GetVertices()[2].position.x, 50.0f);
    EXPECT_FLOAT_EQ(play.GetVertices()[2].position.y, 20.0f);
}

// A button fires only for a release over it whose press began on it. A window answers any release
// over it.
TEST_F(ScreenMouseTest, AButtonFiresOnlyForAPressThatBeganOnIt) {
    CPInterface& screen = Screen(kMenuLayout);
    // Pressed on the background, dragged onto the button, released there.
    InterfacesMouseMove(600.0f, 500.0f);
    InterfacesButtonDown(0, 600.0f, 500.0f);
    InterfacesMouseMove(150.0f, 120.0f);
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty());
    // The stray release still leaves the button in its hover look, because the mouse is over it.
    EXPECT_EQ(Play(screen).GetState(), CPButton::kHover);

    // Pressed on the button, dragged off (released elsewhere), then a press elsewhere released on it.
    InterfacesButtonDown(0, 150.0f, 120.0f);
    InterfacesMouseMove(600.0f, 500.0f);
    InterfacesButtonUp(0, 600.0f, 500.0f);
    InterfacesButtonDown(0, 600.0f, 500.0f);
    InterfacesMouseMove(150.0f, 120.0f);
    InterfacesButtonUp(0, 150.0f, 120.0f);
    // The one command comes from the release at (600, 500): back reports it even though the press
    // began on the button. The later release on play, from a press begun at (600, 500), sends
    // neither button(play) nor a window command.
    EXPECT_EQ(Commands("menu"), (List{"window(back,600.000000,500.000000)"}));

    // The same where no element lies beside the button.
    InterfacesButtonDown(0, 150.0f, 120.0f);
    // The point (1030, 700) lies off back, so these releases meet no element. The button must
    // still not count the later press as its own.
    InterfacesMouseMove(1030.0f, 700.0f);
    InterfacesButtonUp(0, 1030.0f, 700.0f);
    InterfacesButtonDown(0, 1030.0f, 700.0f);
    InterfacesMouseMove(150.0f, 120.0f);
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty());

    // Pressed on the button, dragged off and back on, released: the press began on it.
    InterfacesButtonDown(0, 150.0f, 120.0f);
    InterfacesMouseMove(600.0f, 500.0f);
    InterfacesMouseMove(150.0f, 120.0f);
    // Leaving and coming back during the press doesn't lose where the press began.
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
}

TEST_F(ScreenMouseTest, AScreenSwitchedDuringAPressFiresNoButtonAndForgetsThePressedLook) {
    CPInterface& first = Screen(kMenuLayout);
    // This screen is created without activation, so only the first screen takes input until the
    // switch.
    CPInterface& second = Screen(kMenuLayout, false);
    InterfacesMouseMove(150.0f, 120.0f);
    InterfacesButtonDown(0, 150.0f, 120.0f);
    ASSERT_EQ(Play(first).GetState(), CPButton::kPressed);
    // The script switches screens before the release.
    first.Deactivate();
    second.Activate(450);
    InterfacesMouseMove(150.0f, 120.0f);  // where the input task's cursor is
    Commands("menu");
    // Deactivation returns the first screen's pressed button to its normal look.
    EXPECT_EQ(Play(first).GetState(), CPButton::kNormal);
    EXPECT_EQ(second.GetHovered(), &Play(second));
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty()) << "the second screen's button never saw the press";

    // Back on the first screen, its button needs a fresh press.
    second.Deactivate();
    first.Activate(450);
    InterfacesMouseMove(150.0f, 120.0f);
    Commands("menu");
    // A release with no press since returning sends nothing, because the first screen forgot its
    // press when it was switched away.
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_TRUE(Commands("menu").empty());
    Click(0, 150.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
}

TEST_F(ScreenMouseTest, LockingAHoveredWindowSendsNothing) {
    CPInterface& screen = Screen(kMenuLayout);
    InterfacesMouseMove(600.0f, 500.0f);
    Commands("listener");
    // Locking the element under the mouse clears the hover without sending mouse_window_out.
    screen.SetElementLocked("back", true);
    EXPECT_TRUE(Commands("listener").empty());
    EXPECT_EQ(screen.GetHovered(), nullptr);
}

TEST_F(ScreenMouseTest, AHiddenElementIsNeverHoveredAndTheClickGoesToTheWindowBeneath) {
    CPInterface& screen = Screen(kMenuLayout);
    InterfacesMouseMove(150.0f, 120.0f);
    // Hiding takes effect at once: the hover clears before any mouse move.
    Play(screen).SetVisible(false);  // hidden by a script while under the mouse
    EXPECT_EQ(screen.GetHovered(), nullptr);
    Click(0, 150.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"window(back,150.000000,120.000000)"}) << "the mouse did not move";
    InterfacesMouseMove(151.0f, 120.0f);
    EXPECT_EQ(screen.GetHovered(), screen.FindElement("back")) << "the window beneath takes the hover";
    Click(0, 151.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"window(back,151.000000,120.000000)"});

    // A hidden window under a moving mouse tells the scripts nothing.
    screen.FindElement("back")->SetVisible(false);
    Commands("listener");
    InterfacesMouseMove(600.0f, 500.0f);
    InterfacesMouseMove(601.0f, 500.0f);
    // A hidden window gives only mouse_move, with no over or out events, and no window command on
    // release.
    EXPECT_EQ(Commands("listener"), (List{"mouse_move(0.750000,0.833333)", "mouse_move(0.751250,0.833333)"}));
    Click(1, 601.0f, 500.0f);
    EXPECT_TRUE(Commands("menu").empty());

    Play(screen).SetVisible(true);
    InterfacesMouseMove(152.0f, 120.0f);
    Click(0, 152.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
}

TEST_F(ScreenMouseTest, ALockedButtonKeepsItsHoverLookAndTakesNoClick) {
    CPInterface& screen = Screen(kMenuLayout);
    InterfacesMouseMove(150.0f, 120.0f);
    Click(0, 150.0f, 120.0f);
    Commands("menu");
    screen.SetElementLocked("play", true);
    EXPECT_EQ(screen.GetHovered(), nullptr);
    EXPECT_EQ(Play(screen).GetState(), CPButton::kHover) << "a menu marks its chosen button so";
    InterfacesMouseMove(151.0f, 120.0f);
    Click(0, 151.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"window(back,151.000000,120.000000)"}) << "the window beneath takes the click";
    EXPECT_NE(screen.GetHovered(), &Play(screen));

    screen.SetElementLocked("play", false);
    // Unlocking returns the look to normal. The button takes the hover again only after the next
    // move.
    EXPECT_EQ(Play(screen).GetState(), CPButton::kNormal);
    InterfacesMouseMove(152.0f, 120.0f);
    Click(0, 152.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
    screen.SetElementLocked("nothing", true);  // an unknown name changes nothing
}

TEST_F(ScreenMouseTest, ScriptsLockAndUnlockElementsOfLiveScreensOnly) {
    CPInterface& screen = Screen(kMenuLayout);
    // Registers the hook functions the script calls below, among them LockButton and UnlockButton.
    InstallInterfaceHooks();
    lua_State* state = Script("menu").GetState();
    PushHandle(state, &screen);
    lua_setglobal(state, "screen");
    // A light userdata holding the screen's handle plus 1000, which is not the value PushHandle
    // gives. LockButton with it, or with nil, must raise no error and must leave back enabled.
    lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<uintptr_t>(screen.GetHandle() + 1000)));
    lua_setglobal(state, "forged");
    ASSERT_EQ(luaL_dostring(state, "LockButton(screen, 'play') LockButton(forged, 'back') LockButton(nil, 'back')"), 0);
    EXPECT_FALSE(Play(screen).IsEnabled());
    EXPECT_TRUE(screen.FindElement("back")->IsEnabled());
    ASSERT_EQ(luaL_dostring(state, "UnlockButton(screen, 'play')"), 0);
    EXPECT_TRUE(Play(screen).IsEnabled());
    EXPECT_NE(luaL_dostring(state, "LockButton(screen)"), 0) << "the element name is required";
}

TEST_F(ScreenMouseTest, ScreensLeaveTheLiveListWithTheirLastReference) {
    // FindLive returns the pointer only while it belongs to a live screen; an unrelated address
    // such as a stack variable gives null.
    CPInterface* screen = &Screen(kMenuLayout, false);
    EXPECT_EQ(CPInterface::FindLive(screen), screen);
    int stackValue = 0;
    EXPECT_EQ(CPInterface::FindLive(&stackValue), nullptr);
    m_screens.clear();
    // Clearing the fixture's list and collecting garbage drops the test's references, after which
    // the screen has left the live list.
    CollectGarbage();
    EXPECT_EQ(CPInterface::FindLive(screen), nullptr);
    InterfacesMouseMove(10.0f, 10.0f);  // reaches no freed screen
}

}  // namespace

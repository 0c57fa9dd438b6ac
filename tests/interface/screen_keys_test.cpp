// Interface screens under the keyboard: the highlighted button, the arrows that move it, Enter and
// Space that press it, and which screen takes the keys.
#include <gtest/gtest.h>

#include <iterator>

#include "interface/PButton.h"
#include "interface/PInterface.h"
#include "screen_fixture.h"

namespace {

using List = std::vector<std::string>;

constexpr uint8_t kEnter = 0x1C, kSpace = 0x39, kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD;

// Three buttons in a column (play, keys, quit) and "back" right of quit and a little lower (off
// every way but Right from quit, which it is nearest to), 200 × 50 each, on a panel window below
// them, and the cursor.
const std::string kColumnLayout =
    "menu\n"
    "menu.tga,256,128\n"
    "light,off\n"
    "button\n"
    "play 100.5,100.5,200,50,0,0,64,16\n"
    "play_hover 0,0,200,50,0,16,64,16\n"
    "play_pressed 0,0,200,50,0,32,64,16\n"
    "button\n"
    "keys 100.5,200.5,200,50,0,0,64,16\n"
    "keys_hover 0,0,200,50,0,16,64,16\n"
    "keys_pressed 0,0,200,50,0,32,64,16\n"
    "button\n"
    "quit 100.5,300.5,200,50,0,0,64,16\n"
    "quit_hover 0,0,200,50,0,16,64,16\n"
    "quit_pressed 0,0,200,50,0,32,64,16\n"
    "button\n"
    "back 400.5,320.5,200,50,0,0,64,16\n"
    "back_hover 0,0,200,50,0,16,64,16\n"
    "back_pressed 0,0,200,50,0,32,64,16\n"
    "window\n"
    "panel 50.5,50.5,600,400,0,48,256,80\n"
    "cursor\n"
    "arrow cursor.rdf\n";

// The shop's buttons as they stand: "<" and ">" at the ends of a row, Buy between them and a
// little lower (nearer to "<" than ">" is), Auto under "<" and Done beside it at the bottom, each
// reaching under Buy.
const std::string kShopLayout =
    "shop\n"
    "menu.tga,256,128\n"
    "light,off\n"
    "button\n"
    "prev 232,262,80,44,0,0,64,16\n"
    "prev_hover 0,0,80,44,0,16,64,16\n"
    "prev_pressed 0,0,80,44,0,32,64,16\n"
    "button\n"
    "next 712,262,80,44,0,0,64,16\n"
    "next_hover 0,0,80,44,0,16,64,16\n"
    "next_pressed 0,0,80,44,0,32,64,16\n"
    "button\n"
    "buy 442,330,140,40,0,0,64,16\n"
    "buy_hover 0,0,140,40,0,16,64,16\n"
    "buy_pressed 0,0,140,40,0,32,64,16\n"
    "button\n"
    "auto 252,556,220,44,0,0,64,16\n"
    "auto_hover 0,0,220,44,0,16,64,16\n"
    "auto_pressed 0,0,220,44,0,32,64,16\n"
    "button\n"
    "done 552,556,220,44,0,0,64,16\n"
    "done_hover 0,0,220,44,0,16,64,16\n"
    "done_pressed 0,0,220,44,0,32,64,16\n"
    "cursor\n"
    "arrow cursor.rdf\n";

// A screen with a window and no button: the keyboard passes it by.
const std::string kPlainLayout =
    "plain\n"
    "menu.tga,256,128\n"
    "light,off\n"
    "window\n"
    "back 0.5,0.5,1024,768,0,48,256,80\n"
    "cursor\n"
    "arrow cursor.rdf\n";

// A plain window in the top left corner, where the cursor rests, and two buttons away from it.
const std::string kCornerLayout =
    "corner\n"
    "menu.tga,256,128\n"
    "light,off\n"
    "window\n"
    "h_corner 0.5,0.5,100,100,0,48,256,80\n"
    "button\n"
    "play 300.5,200.5,200,50,0,0,64,16\n"
    "play_hover 0,0,200,50,0,16,64,16\n"
    "play_pressed 0,0,200,50,0,32,64,16\n"
    "button\n"
    "quit 300.5,300.5,200,50,0,0,64,16\n"
    "quit_hover 0,0,200,50,0,16,64,16\n"
    "quit_pressed 0,0,200,50,0,32,64,16\n"
    "cursor\n"
    "arrow cursor.rdf\n";
const List kCornerButtons = {"play", "quit"};

class ScreenKeysTest : public ScreenTest {
protected:
    static CPButton& Button(CPInterface& screen, const char* name) {
        return *static_cast<CPButton*>(screen.FindElement(name));
    }
    static void Press(uint8_t code) {
        InterfacesKeyDown(code);
        InterfacesKeyUp(code);
    }
    // The names of the buttons in their hover look.
    static List Lit(CPInterface& screen, const List& names = {"play", "keys", "quit", "back"}) {
        List lit;
        for (const std::string& name : names) {
            if (Button(screen, name.c_str()).GetState() == CPButton::kHover) lit.push_back(name);
        }
        return lit;
    }
};

TEST_F(ScreenKeysTest, TheArrowsMoveTheHighlightToTheNearestButtonThatWayAndEnterOrSpacePressesIt) {
    CPInterface& screen = Screen(kColumnLayout);
    EXPECT_EQ(Lit(screen), List{"play"}) << "the first button, the mouse being over none";
    EXPECT_EQ(screen.GetHovered(), screen.FindElement("play"));

    const struct {
        uint8_t key;
        const char* lit;
    } moves[] = {{kUp, "play"},    {kLeft, "play"}, {kDown, "keys"}, {kDown, "quit"}, {kRight, "back"},
                 {kRight, "back"}, {kUp, "quit"},   {kDown, "back"}, {kLeft, "quit"}, {kUp, "keys"}};
    int step = 0;
    for (const auto& move : moves) {
        Press(move.key);
        EXPECT_EQ(Lit(screen), List{move.lit}) << "move " << step++;
    }
    EXPECT_TRUE(Commands("menu").empty()) << "moving presses nothing";

    // Enter: the pressed look while held, the button's command on the release.
    InterfacesKeyDown(kEnter);
    EXPECT_EQ(Button(screen, "keys").GetState(), CPButton::kPressed);
    InterfacesKeyDown(kDown);
    EXPECT_EQ(Button(screen, "keys").GetState(), CPButton::kPressed) << "the highlight stays on a held button";
    EXPECT_TRUE(Commands("menu").empty());
    InterfacesKeyUp(kEnter);
    EXPECT_EQ(Commands("menu"), List{"button(keys)"});
    EXPECT_EQ(Lit(screen), List{"keys"});
    Press(kUp);
    Press(kSpace);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});

    // A locked button is passed over; other keys and a release without a press do nothing.
    screen.SetElementLocked("keys", true);
    Press(kDown);
    EXPECT_EQ(Lit(screen), List{"quit"});
    Press(0x10);
    InterfacesKeyUp(kEnter);
    EXPECT_TRUE(Commands("menu").empty());
}

// Left and Right go along a row and Up and Down along a column before anywhere else: Right from
// "<" is ">", not Buy, which lies nearer but lower; Buy is the nearest button above Auto or Done.
TEST_F(ScreenKeysTest, TheArrowsKeepToTheRowOrColumnOfTheButtonsAsTheyStand) {
    CPInterface& screen = Screen(kShopLayout);
    const List names{"prev", "next", "buy", "auto", "done"};
    EXPECT_EQ(Lit(screen, names), List{"prev"});
    const struct {
        uint8_t key;
        const char* lit;
    } moves[] = {{kRight, "next"}, {kLeft, "prev"}, {kDown, "auto"},  {kUp, "buy"}, {kRight, "next"},
                 {kDown, "done"},  {kLeft, "auto"}, {kRight, "done"}, {kUp, "buy"}, {kLeft, "prev"}};
    for (size_t step = 0; step < std::size(moves); ++step) {
        Press(moves[step].key);
        EXPECT_EQ(Lit(screen, names), List{moves[step].lit}) << "move " << step;
    }
}

TEST_F(ScreenKeysTest, TheKeysGoToTheLastActivatedScreenWithAButtonAndTheMouseTakesOverWhenItMoves) {
    CPInterface& first = Screen(kColumnLayout);
    CPInterface& second = Screen(kColumnLayout);
    Screen(kPlainLayout);
    Commands("menu");
    Press(kDown);
    EXPECT_EQ(Lit(second), List{"keys"}) << "the last screen with a button";
    EXPECT_EQ(Lit(first), List{"play"}) << "a screen activated since keeps its highlight while the mouse stays";
    second.Deactivate();
    Commands("menu");
    Press(kDown);
    EXPECT_EQ(Lit(first), List{"keys"});

    // The mouse moved over a button takes the highlight, and the keys move on from there.
    InterfacesMouseMove(150.0f, 320.0f);
    EXPECT_EQ(Lit(first), List{"quit"});
    Press(kUp);
    EXPECT_EQ(Lit(first), List{"keys"});
    InterfacesKeyDown(kEnter);
    first.Deactivate();  // a script switches screens before the release
    Commands("menu");
    InterfacesKeyUp(kEnter);
    EXPECT_EQ(Commands("menu"), List{});

    // Activated again with the mouse (the input task's, here at 0, 0) over none: the first.
    first.Activate(450);
    EXPECT_EQ(Lit(first), List{"play"});
}

// A click goes to what lies under the pointer, though the mouse rested while the keys moved the
// highlight away: a button under it is pressed, a window under it hears the click, and the
// highlighted button elsewhere shows its normal look.
TEST_F(ScreenKeysTest, AClickWithoutAMouseMoveGoesToWhatLiesUnderThePointer) {
    CPInterface& screen = Screen(kColumnLayout);
    InterfacesMouseMove(150.0f, 120.0f);
    EXPECT_EQ(Lit(screen), List{"play"});
    Press(kDown);
    ASSERT_EQ(Lit(screen), List{"keys"});
    InterfacesButtonDown(0, 150.0f, 120.0f);
    EXPECT_EQ(Button(screen, "play").GetState(), CPButton::kPressed);
    EXPECT_EQ(Button(screen, "keys").GetState(), CPButton::kNormal);
    InterfacesButtonUp(0, 150.0f, 120.0f);
    EXPECT_EQ(Commands("menu"), List{"button(play)"});
    EXPECT_EQ(Lit(screen), List{"play"});
    Press(kDown);
    EXPECT_EQ(Lit(screen), List{"keys"}) << "the keys move on from the clicked button";

    InterfacesMouseMove(500.0f, 200.0f);  // over the panel
    Press(kDown);
    ASSERT_EQ(Lit(screen), List{"play"});
    InterfacesButtonDown(0, 500.0f, 200.0f);
    InterfacesButtonUp(0, 500.0f, 200.0f);
    EXPECT_EQ(Commands("menu"), List{"window(panel,500.000000,200.000000)"});
    EXPECT_EQ(Lit(screen), List{});
}

// The keys' highlight is no mouse: the window under the cursor hears "over" when the screen
// comes up and "out" only when the mouse leaves it.
TEST_F(ScreenKeysTest, TheHighlightLeavesTheWindowUnderTheMouseHoveredUntilTheMouseLeavesIt) {
    CPInterface& screen = Screen(kCornerLayout, false);
    for (int activation = 1; activation <= 3; ++activation) {
        SCOPED_TRACE(activation);
        screen.Activate(450);  // the mouse (the input task's, here at 0, 0) over the corner
        EXPECT_EQ(Commands("listener"), (List{"mouse_move(0.000000,0.000000)", "mouse_window_over(h_corner)"}));
        EXPECT_EQ(Lit(screen, kCornerButtons), List{"play"});
        if (activation < 3) screen.Deactivate();
    }

    Press(kDown);
    EXPECT_EQ(Lit(screen, kCornerButtons), List{"quit"});
    Press(kUp);
    EXPECT_EQ(Lit(screen, kCornerButtons), List{"play"});
    EXPECT_TRUE(Commands("listener").empty()) << "the arrows move no mouse";

    InterfacesMouseMove(150.0f, 50.0f);  // off the corner, over no button
    EXPECT_EQ(Commands("listener"), (List{"mouse_move(0.187500,0.083333)", "mouse_window_out(h_corner)"}));
    EXPECT_EQ(Lit(screen, kCornerButtons), List{}) << "the mouse takes over from the keys";
}

}  // namespace

// vxdriver: plays the sample game through from its title to the score table by keys and clicks
// alone, as a player would, and writes that input as a recording (platform/InputRecording.h)
// that the game replays with VX_REPLAY: the playthrough test's recording.
//
// It runs the game itself, from the game's folder (the working folder), with the seed VX_SEED
// and the frame time VX_FRAME_TIME, which the replay must use too. Before each main-loop pass its
// hands put their input into SDL's queue, where the game takes it like the devices' input: Tab
// and Play on the title, Done in each shop, the driving keys in each mission (CourseDriver), and
// after the last mission Enter on the end screen, Escape on the score table (back to the title),
// Tab and the menu's Quit. It prints how each mission went; it fails when the game did not end
// after a won third mission.
//
// With --player-view it plays the one mission that VX_LEVEL starts with PlayerViewDriver, which
// sees only what a player sees and reacts late (--reaction S seconds, 0.25 by default), prints one
// line of how it went (won or lost, game seconds, life left, level time left, the longest time the
// car spent within 12 units of a shown check point before reaching it and the longest it went
// without getting 5 units nearer to the shown check point) and closes the game.
// --frame-time S sets the game's frame time (as VX_FRAME_TIME does). With --stand-still [seconds] it presses
// no key for the seconds (30 when not given) of a mission that VX_LEVEL starts and prints how far
// the car was moved and the life it kept (or, when the car did not live that long, the line of a
// lost mission).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "CheckPointWatch.h"
#include "CourseDriver.h"
#include "FlatAngles.h"
#include "MissionLines.h"
#include "PlayerHands.h"
#include "PlayerViewDriver.h"
#include "Render/PGameObject.h"
#include "game/PPlayerCar.h"
#include "app/Application.h"
#include "app/GameSeed.h"
#include "app/StartChoice.h"
#include "app/WindowProc.h"
#include "core/PFileWriter.h"
#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "core/Result.h"
#include "game/PLevel.h"
#include "platform/InputRecording.h"
#include "platform/InputTape.h"

namespace {

constexpr int kMissions = 3;
// How long --stand-still stands when not told, and the longest it stands.
constexpr float kStandSeconds = 30.0f, kLongestStand = 3600.0f;
// Window points of the 640 × 480 window: the menu's Play and Quit, the shop's Done.
constexpr int kPlayX = 320, kPlayY = 176;
constexpr int kQuitX = 320, kQuitY = 336;
constexpr int kDoneX = 470, kDoneY = 434;

int Fail(const std::string& message) {
    std::fprintf(stderr, "vxdriver: %s\n", message.c_str());
    return 1;
}

// Leads the game through its screens and drives its missions, one main-loop pass at a time.
class Player {
public:
    // Before a pass: what the hands do in it.
    void Pass();
    int Won() const { return m_won; }

private:
    enum class Screen { Title, Shop, Mission, End };

    void Click(int step, int x, int y);
    void Press(int step, SDL_Scancode key);
    void Drive(const CPLevel& level);
    void MissionOver();

    PlayerHands m_hands;
    CourseDriver m_driver;
    Screen m_screen = Screen::Title;
    int m_pass = 0;  // passes since the start
    int m_step = 0;  // passes since the screen came
    int m_won = 0;
    int m_missionPasses = 0;
    float m_missionSeconds = 0.0f;
    bool m_finishReached = false;
    float m_health = 0.0f;
};

void Player::Click(int step, int x, int y) {
    if (m_step == step) m_hands.MoveTo(x, y);
    if (m_step == step + 1) m_hands.SetLeftButton(true);
    if (m_step == step + 2) m_hands.SetLeftButton(false);
}

void Player::Press(int step, SDL_Scancode key) {
    if (m_step == step) m_hands.SetKey(key, true);
    if (m_step == step + 1) m_hands.SetKey(key, false);
}

void Player::Pass() {
    ++m_pass;
    ++m_step;
    const CPLevel* level = GetLevel();
    const bool running = level && level->GetState() == LevelState::Running && level->Scene().PlayerCar();
    if (running) {
        if (m_screen != Screen::Mission) {
            m_screen = Screen::Mission;
            m_driver.Reset();
            m_missionPasses = 0;
            m_missionSeconds = 0.0f;
        }
        Drive(*level);
        return;
    }
    if (m_screen == Screen::Mission) MissionOver();
    switch (m_screen) {
        case Screen::Title:
            Press(10, SDL_SCANCODE_TAB);
            Click(16, kPlayX, kPlayY);
            if (m_step == 20) m_screen = Screen::Shop, m_step = 0;
            break;
        case Screen::Shop:
            // A button lights up under a moving cursor only: the cursor comes from beside it.
            if (m_step == 10) m_hands.MoveTo(kDoneX - 20, kDoneY);
            Click(12, kDoneX, kDoneY);
            break;
        case Screen::End:
            // The end screen answers once it has stood 2 s (40 passes of 0.05 s).
            Press(50, SDL_SCANCODE_RETURN);
            Press(70, SDL_SCANCODE_ESCAPE);
            Press(80, SDL_SCANCODE_TAB);
            Click(86, kQuitX, kQuitY);
            break;
        case Screen::Mission: break;
    }
}

void Player::Drive(const CPLevel& level) {
    ++m_missionPasses;
    m_missionSeconds += g_frameDelta;
    m_finishReached = level.Stages().NextCheckPoint() == nullptr;
    m_health = level.GetPlayerCar()->health;
    const DriverKeys keys = m_driver.Decide(level, g_frameDelta);
    m_hands.SetKey(SDL_SCANCODE_UP, keys.up);
    m_hands.SetKey(SDL_SCANCODE_DOWN, keys.down);
    m_hands.SetKey(SDL_SCANCODE_LEFT, keys.left);
    m_hands.SetKey(SDL_SCANCODE_RIGHT, keys.right);
    m_hands.SetKey(SDL_SCANCODE_SPACE, keys.fire);
    m_hands.SetKey(SDL_SCANCODE_LSHIFT, keys.super);
}

void Player::MissionOver() {
    m_hands.ReleaseKeys();
    m_won += m_finishReached;
    std::printf("mission %d: %s in %d passes (%d to %d), %.1f s, health %d\n", m_won + !m_finishReached,
                m_finishReached ? "won" : "lost", m_missionPasses, m_pass - m_missionPasses, m_pass, m_missionSeconds,
                ShownLife(m_health));
    m_screen = m_finishReached && m_won < kMissions ? Screen::Shop : Screen::End;
    m_step = 0;
}

// Plays the one mission the game starts with (VX_LEVEL), by PlayerViewDriver or by no key at all,
// and closes the game's window when it is over.
class MissionPlayer {
public:
    enum class Mode { PlayerView, StandStill };
    MissionPlayer(Mode mode, float reaction, float standSeconds)
        : m_mode(mode), m_standSeconds(standSeconds), m_driver(reaction) {}
    void Pass();
    bool Over() const { return m_over; }

private:
    void Drive(const CPLevel& level);
    // Tells the watch where the car is on its way to the shown check point.
    void WatchCheckPoint(const CPLevel& level);
    // A line on stderr of where the car is and what the hands hold (VX_DRIVER_TRACE).
    void Trace(const CPLevel& level, const DriverKeys& keys);
    void Close();

    Mode m_mode;
    float m_standSeconds;
    bool m_trace = std::getenv("VX_DRIVER_TRACE") != nullptr;
    PlayerHands m_hands;
    PlayerViewDriver m_driver;
    bool m_started = false;
    bool m_over = false;
    float m_seconds = 0.0f;
    bool m_finishReached = false;
    float m_life = 0.0f;
    float m_levelTimeLeft = 0.0f;
    float m_levelTime = 0.0f;  // what the level's timer showed at the start
    PVector3 m_start{0.0f, 0.0f, 0.0f};
    CheckPointWatch m_watch;
};

void MissionPlayer::Pass() {
    if (m_over) return;
    const CPLevel* level = GetLevel();
    if (level && level->GetState() == LevelState::Running && level->Scene().PlayerCar()) {
        Drive(*level);
        return;
    }
    if (!m_started) return;
    m_hands.ReleaseKeys();
    const MissionOutcome outcome{m_finishReached, m_seconds,  m_life, m_levelTimeLeft, m_levelTime, m_watch.LongestNear(),
                                 m_watch.LongestWithoutProgress()};
    std::printf("%s\n", OutcomeLine(outcome).c_str());
    Close();
}

void MissionPlayer::Drive(const CPLevel& level) {
    const PVector3& place = level.Scene().PlayerCar()->GetPosition();
    if (!m_started) {
        m_start = place;
        m_levelTime = level.GetLevelTime();
    }
    m_started = true;
    m_seconds += g_frameDelta;
    m_finishReached = level.Stages().NextCheckPoint() == nullptr;
    m_life = level.GetPlayerCar()->health;
    m_levelTimeLeft = level.GetLevelTime();
    if (m_mode == Mode::StandStill) {
        if (m_seconds < m_standSeconds) return;
        std::printf("%s\n", StandStillLine(m_standSeconds, m_start.x, m_start.y, place.x, place.y, m_life).c_str());
        Close();
        return;
    }
    WatchCheckPoint(level);
    const DriverKeys keys = m_driver.Decide(level, g_frameDelta);
    if (m_trace) Trace(level, keys);
    m_hands.SetKey(SDL_SCANCODE_UP, keys.up);
    m_hands.SetKey(SDL_SCANCODE_DOWN, keys.down);
    m_hands.SetKey(SDL_SCANCODE_LEFT, keys.left);
    m_hands.SetKey(SDL_SCANCODE_RIGHT, keys.right);
    m_hands.SetKey(SDL_SCANCODE_SPACE, keys.fire);
    m_hands.SetKey(SDL_SCANCODE_LSHIFT, keys.super);
}

void MissionPlayer::WatchCheckPoint(const CPLevel& level) {
    // Shown as the HUD shows it: while a check point is lit and a next one follows.
    const SPCheckPoint* next = level.Stages().NextCheckPoint();
    const bool shown = level.Stages().CurrentCheckPoint() && next && next->object;
    const float distance =
        shown ? FlatDistance(level.Scene().PlayerCar()->GetPosition(), next->object->GetPosition()) : 0.0f;
    m_watch.Watch(level.Stages().CheckPointIndex(), shown, distance, g_frameDelta);
}

void MissionPlayer::Trace(const CPLevel& level, const DriverKeys& keys) {
    const PVector3& place = level.Scene().PlayerCar()->GetPosition();
    const SPCheckPoint* next = level.Stages().NextCheckPoint();
    const PVector3 goal = next && next->object ? next->object->GetPosition() : place;
    // The nearest marked tower and the nearest enemy.
    float tower = 999.0f, enemy = 999.0f;
    for (const CPLevel::ObjectList* towers : {level.Stages().StageTargets(), level.Stages().CheckPointTargets()}) {
        for (const TPtr<CPGameObject>& object : towers ? *towers : CPLevel::ObjectList{}) {
            tower = std::min(tower, std::hypot(object->GetPosition().x - place.x, object->GetPosition().y - place.y));
        }
    }
    for (const TPtr<CPGameObject>& object : level.Queries().Enemies()) {
        enemy = std::min(enemy, std::hypot(object->GetPosition().x - place.x, object->GetPosition().y - place.y));
    }
    std::fprintf(stderr,
                 "%6.2f at (%6.1f, %6.1f) heading %5.2f life %3.0f check point %d at (%6.1f, %6.1f) tower %5.1f "
                 "enemy %5.1f keys %s%s%s%s%s%s\n",
                 m_seconds, place.x, place.y, level.GetPlayerHeading(), m_life, level.Stages().CheckPointIndex(),
                 goal.x, goal.y, tower, enemy, keys.up ? "U" : "-", keys.down ? "D" : "-", keys.left ? "L" : "-",
                 keys.right ? "R" : "-", keys.fire ? "F" : "-", keys.super ? "S" : "-");
}

void MissionPlayer::Close() {
    m_hands.ReleaseKeys();
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    m_over = true;
}

// Runs the game with the pass before each main-loop pass; the game's exit code.
template <class Pass>
int RunGame(Pass pass, std::string& error) {
    auto application = std::make_unique<CPApplication>();
    application->Init();
    if (!ApplyStartChoice(false, error)) return -1;
    GetKernel()->SetEventPump([&pass] {
        pass();
        platform::PumpTapedEvents();
    });
    return application->Run();
}

int PlayMission(MissionPlayer::Mode mode, float reaction, float standSeconds) {
    if (!std::getenv("VX_LEVEL")) return Fail("VX_LEVEL names the mission's level: set it");
    std::string error;
    unsigned int seed = 0;
    if (!SeedGame(std::nullopt, seed, error)) return Fail(error);
    MissionPlayer player(mode, reaction, standSeconds);
    const int result = RunGame([&player] { player.Pass(); }, error);
    g_shutdown = true;
    if (result < 0) return Fail(error);
    if (!player.Over()) return Fail("the game ended before the mission did");
    return 0;
}

}  // namespace

// A number of seconds given after a switch, within (least, most); false when there is none such.
bool ReadSeconds(const char* text, float least, float most, float& seconds) {
    char* end = nullptr;
    seconds = std::strtof(text, &end);
    return end != text && *end == '\0' && seconds > least && seconds < most;
}

// The switches after --player-view: --reaction S and --frame-time S (which sets VX_FRAME_TIME for
// the game); false on anything else.
bool ReadPlayerViewSwitches(int argc, char** argv, float& reaction) {
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        float seconds = 0.0f;
        if (i + 1 >= argc) return false;
        if (name == "--reaction" && ReadSeconds(argv[i + 1], -1e-6f, 5.0f, seconds)) {
            reaction = seconds;
        } else if (name == "--frame-time" && ReadSeconds(argv[i + 1], 0.0f, 1.0f, seconds)) {
            setenv("VX_FRAME_TIME", argv[i + 1], 1);
        } else {
            return false;
        }
    }
    return true;
}

int Usage() {
    std::fputs(
        "usage: VX_SEED=N VX_FRAME_TIME=S vxdriver <out.rec>   (run in the game's folder)\n"
        "       VX_LEVEL=levelN vxdriver --player-view [--reaction S] [--frame-time S]\n"
        "       VX_LEVEL=levelN vxdriver --stand-still [seconds, default 30]\n",
        stderr);
    return 2;
}

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    float reaction = PlayerViewDriver::kReaction;
    if (mode == "--player-view") {
        if (!ReadPlayerViewSwitches(argc, argv, reaction)) return Usage();
        return PlayMission(MissionPlayer::Mode::PlayerView, reaction, 0.0f);
    }
    if (mode == "--stand-still" && argc <= 3) {
        const float seconds = argc == 3 ? std::strtof(argv[2], nullptr) : kStandSeconds;
        if (!(seconds > 0.0f && seconds <= kLongestStand))
            return Fail("--stand-still stands more than 0 and at most 3600 seconds");
        return PlayMission(MissionPlayer::Mode::StandStill, reaction, seconds);
    }
    if (argc != 2 || mode.starts_with("--")) return Usage();
    if (!std::getenv("VX_SEED") || !std::getenv("VX_FRAME_TIME"))
        return Fail("VX_SEED and VX_FRAME_TIME make the run repeatable: set both");
    std::string error;
    unsigned int seed = 0;
    if (!SeedGame(std::nullopt, seed, error)) return Fail(error);
    platform::InputTape& tape = platform::GetInputTape();
    tape.StartRecording(seed);

    Player player;
    const int result = RunGame([&player] { player.Pass(); }, error);
    g_shutdown = true;
    if (result < 0) return Fail(error);
    if (result != 0) return Fail("the game did not end normally");
    const std::vector<uint8_t> bytes = platform::EncodeInputRecording(tape.Recording());
    tape.Stop();
    CPFileWriter writer(argv[1]);
    writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (writer.Save() != S_OK) return Fail(std::string("cannot write ") + argv[1]);
    if (player.Won() < kMissions) return Fail("won " + std::to_string(player.Won()) + " of the missions");
    return 0;
}

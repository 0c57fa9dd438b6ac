/*
 * Tests CPGlobalTimer against a fake clock installed through platform::SetClock. Each Update
 * writes the frame time to g_frameDelta, scaled by g_timeScale and capped at 1/15 s before
 * scaling, adds it to g_totalTime and increments g_frameCounter. Start measures from the moment it
 * is called, and a Stop/Start pair keeps the totals. This holds both with a high-resolution
 * counter and with a wrapping millisecond count. A derived fixture runs the timer inside CPKernel
 * to check suspension and restarting within one pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "platform/Clock.h"
#include "platform/WindowMessage.h"
#include "support/FakeClock.h"

namespace {

using testsupport::FakeClock;

class TimerTest : public ::testing::Test {
protected:
    // The globals are shared by every test and written by the timer, so each test starts from zero
    // and a scale of 1.
    void SetUp() override {
        platform::SetClock(&m_clock);
        g_frameDelta = 0.0f;
        g_totalTime = 0.0;
        g_frameCounter = 0;
        g_timeScale = 1.0f;
    }
    // The timer is released and garbage is collected while the fake clock is still installed, and
    // only then is the clock removed.
    void TearDown() override {
        m_timer.Reset();
        CollectGarbage();
        platform::SetClock(nullptr);
        g_timeScale = 1.0f;
    }

    // Advances the clock and runs one update.
    void Frame(double seconds) {
        m_clock.Advance(seconds);
        m_timer->Update();
    }

    FakeClock m_clock;
    TPtr<CPGlobalTimer> m_timer{new CPGlobalTimer};
};

TEST_F(TimerTest, FirstUpdateMeasuresFromStart) {
    g_frameDelta = 0.5f;
    m_clock.Advance(3.0);  // before the start: not counted
    // Start resets g_frameDelta from 0.5 to 0 and takes the current reading as its baseline, so
    // the 3 s advanced earlier are not counted.
    ASSERT_TRUE(m_timer->Start());
    EXPECT_EQ(g_frameDelta, 0.0f);
    EXPECT_FALSE(m_timer->IsStopped());

    Frame(0.02);
    EXPECT_FLOAT_EQ(g_frameDelta, 0.02f);
    // g_totalTime is a double that accumulates the float delta, so it equals 0.02f widened, not
    // 0.02.
    EXPECT_DOUBLE_EQ(g_totalTime, static_cast<double>(0.02f));
    EXPECT_EQ(g_frameCounter, 1);
}

TEST_F(TimerTest, TimeScaleScalesDeltaAndTotalButNotTheCounter) {
    m_timer->Start();
    // The scale set after Start halves each 0.04 s frame to 0.02, so the total is 0.04 after two
    // frames while the counter still reaches 2.
    g_timeScale = 0.5f;
    Frame(0.04);
    Frame(0.04);
    EXPECT_FLOAT_EQ(g_frameDelta, 0.02f);
    EXPECT_NEAR(g_totalTime, 0.04, 1e-7);
    EXPECT_EQ(g_frameCounter, 2);
}

TEST_F(TimerTest, StopAndStartKeepTheTotalsAndRestartTheMeasurement) {
    m_timer->Start();
    Frame(0.1);
    Frame(0.1);
    m_timer->Stop();
    EXPECT_TRUE(m_timer->IsStopped());
    // Stop also puts the task in the killed state, so it no longer reports as running.
    EXPECT_TRUE(m_timer->IsKilled());
    EXPECT_FALSE(m_timer->IsRunning());
    const double total = g_totalTime;

    // The 30 s spent stopped must not reach the next delta; only the 0.05 s after Start is
    // measured.
    m_clock.Advance(30.0);  // paused
    ASSERT_TRUE(m_timer->Start());
    EXPECT_FALSE(m_timer->IsStopped());
    EXPECT_EQ(g_frameCounter, 2);
    EXPECT_EQ(g_totalTime, total);
    EXPECT_EQ(g_frameDelta, 0.0f);

    Frame(0.05);
    EXPECT_FLOAT_EQ(g_frameDelta, 0.05f);
    EXPECT_EQ(g_frameCounter, 3);
}

TEST_F(TimerTest, MillisecondClockWithoutCounter) {
    struct Case {
        uint32_t start;
        double seconds;
        float expected;
    };
    // 0xFFFFFFF0 is 16 ms before the 32-bit count wraps, so a 32 ms frame crosses the wrap, and
    // the delta must still come out as 0.032.
    const Case cases[] = {
        {5000, 0.016, 0.016f}, {0xFFFFFFF0u, 0.032, 0.032f},  // across the wrap of the millisecond count
    };
    m_clock.hasCounter = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_clock.milliseconds = c.start;
        // The Stop and Start pair rebases the measurement on the millisecond value just set.
        m_timer->Stop();
        m_timer->Start();
        EXPECT_FALSE(m_timer->IsHighResolution());
        Frame(c.seconds);
        EXPECT_FLOAT_EQ(g_frameDelta, c.expected);
    }
}

// The millisecond difference is turned into seconds in double precision and only then stored as
// a float, so a whole number of milliseconds gives the float nearest to it.
TEST_F(TimerTest, MillisecondDeltaIsTheNearestFloat) {
    m_clock.hasCounter = false;
    m_timer->Start();
    for (uint32_t milliseconds : {5u, 7u, 16u, 33u, 50u, 66u}) {
        SCOPED_TRACE(milliseconds);
        m_clock.milliseconds += milliseconds;
        m_timer->Update();
        // For 33 ms, the expected value is 33 * 0.001 computed in double and then converted to
        // float once.
        EXPECT_EQ(g_frameDelta, static_cast<float>(milliseconds * 0.001));
    }
}

// A frame longer than 1/15 s (a level's load, a window dragged, a busy machine) advances the game
// by 1/15 s, before the time scale; so does a fixed frame time longer than that, which is no
// measurement (a shorter one stays as it is set).
TEST_F(TimerTest, AFrameLongerThanTheLongestAdvancesTheGameByTheLongest) {
    // 0.0667 s is just above 1/15 (about 0.066667) and is capped. At a scale of 0.5, 3.4 s gives
    // kLongest / 2, which shows the cap comes before the scale.
    constexpr float kLongest = 1.0f / 15.0f;
    struct Case {
        bool counter;
        double seconds;
        float scale;
        float expected;
    };
    const Case cases[] = {
        {true, 0.05, 1.0f, 0.05f},        {true, 0.0667, 1.0f, kLongest},   {true, 0.1, 1.0f, kLongest},
        {true, 3.4, 1.0f, kLongest},      {true, 3.4, 0.5f, kLongest / 2},  {false, 1.234, 1.0f, kLongest},
        {false, 0.1, 1.0f, kLongest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        m_clock.hasCounter = c.counter;
        g_timeScale = c.scale;
        m_timer->Stop();
        m_timer->Start();
        Frame(c.seconds);
        EXPECT_FLOAT_EQ(g_frameDelta, c.expected);
    }

    g_timeScale = 1.0f;
    // The variable is set only around Start and is gone before Frame, so the fixed time is read at
    // Start. With it, the 3 s measured are ignored: 0.05 is kept, and 0.5 is capped to 1/15.
    for (const auto& [fixed, expected] : {std::pair{"0.05", 0.05f}, std::pair{"0.5", kLongest}}) {
        SCOPED_TRACE(fixed);
        ::setenv("VX_FRAME_TIME", fixed, 1);
        m_timer->Stop();
        m_timer->Start();
        ::unsetenv("VX_FRAME_TIME");
        Frame(3.0);
        EXPECT_EQ(g_frameDelta, expected) << "a fixed frame time is no measurement";
    }
}

// The timer as the game runs it: first task of every pass, suspended by the window procedure.
class TimerInKernelTest : public TimerTest {
protected:
    void SetUp() override {
        TimerTest::SetUp();
        platform::GetMessageQueue().Clear();
        // Priority 10 against the script tasks' 20 is what makes the timer run ahead of them in
        // each pass.
        m_timer->SetPriority(10);
        ASSERT_TRUE(m_kernel.AddTask(m_timer));
    }
    void TearDown() override {
        platform::GetMessageQueue().Clear();
        TimerTest::TearDown();
    }

    CPKernel m_kernel;
};

// Calls its callback with the 1-based count of its own updates. The other overrides exist only to
// satisfy IPTask.
class ScriptTask : public IPTask {
public:
    explicit ScriptTask(std::function<void(int)> update) : m_update(std::move(update)) { SetPriority(20); }
    void Update() override { m_update(++m_passes); }
    int32_t GetType() const override { return 2; }
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "ScriptTask"; }

private:
    std::function<void(int)> m_update;
    int m_passes = 0;
};

// The 10 s suspension would otherwise be capped to 1/15 s, so seeing exactly 0.016 shows that
// resuming rebases the measurement. The 0.01 s before the suspension is not counted either.
TEST_F(TimerInKernelTest, LongSuspensionDoesNotJumpTheClock) {
    m_clock.Advance(0.01);
    m_kernel.SuspendTask(m_timer);
    m_clock.Advance(10.0);
    m_kernel.ResumeTask(m_timer);
    m_clock.Advance(0.016);

    float measured = -1.0f;
    m_kernel.AddTask(TPtr<IPTask>(new ScriptTask([&](int) {
        measured = g_frameDelta;
        // Killing every task ends Run after this first pass.
        m_kernel.KillAllTasks();
    })));
    m_kernel.Run();
    EXPECT_FLOAT_EQ(measured, 0.016f);
}

TEST_F(TimerInKernelTest, RestartingWithinAPassNeverRunsItTwice) {
    std::vector<int32_t> counters;
    // On pass 2 the script stops the timer and re-adds it. Counters of 1 to 4 show the timer
    // updated exactly once per pass, including the pass in which it was re-added.
    m_kernel.AddTask(TPtr<IPTask>(new ScriptTask([&](int pass) {
        counters.push_back(g_frameCounter);
        if (pass == 2) {
            // StopGlobalTimer and StartGlobalTimer from one script update.
            m_timer->Stop();
            g_frameDelta = 0.0f;
            m_kernel.AddTask(m_timer);
        }
        if (pass == 4) m_kernel.KillAllTasks();
    })));
    m_kernel.Run();
    EXPECT_EQ(counters, (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace

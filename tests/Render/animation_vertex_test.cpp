// Vertex animation: the frame shown over time, passes, loop limits, reports and marks, the
// animation cache and what a reload of a cached animation leaves to the objects drawing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Render/ModelFile.h"
#include "Render/PAnimatedObject.h"
#include "Render/PAnimation.h"
#include "Render/PAnimationCache.h"
#include "Render/PAnimationRequest.h"
#include "core/PGlobalTimer.h"
#include "gameobject_fixture.h"
#include "script/ScriptHandles.h"

namespace {

// A block of frameCount frames, each one triangle whose x positions are the frame number.
modelfile::SPAnimationBlock Block(int32_t frameCount, float ticks) {
    modelfile::SPAnimationBlock block;
    block.frameTimeTicks = ticks;
    block.frames.resize(static_cast<size_t>(frameCount));
    for (int32_t i = 0; i < frameCount; ++i) {
        block.frames[static_cast<size_t>(i)].vertices.resize(3);
        for (SPVertex& vertex : block.frames[static_cast<size_t>(i)].vertices) {
            // Frame i's vertices all sit at x = i, so n frames span x from 0 to n - 1 before
            // scaling. The cache test depends on this for its box.
            vertex.position = {static_cast<float>(i), 0.0f, 0.0f};
        }
        block.frames[static_cast<size_t>(i)].indices = {0, 1, 2};
    }
    return block;
}

// Loads the block at the given scale into a fresh CPAnimation held by a TPtr, without going
// through the cache.
TPtr<CPAnimation> Loaded(const std::string& name, int32_t frameCount, float ticks, float scale = 1.0f) {
    TPtr<CPAnimation> animation(new CPAnimation(name));
    animation->Load(Block(frameCount, ticks), scale);
    return animation;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kInfinityTicks = std::numeric_limits<float>::infinity();

struct FrameCase {
    int32_t frameCount;
    float ticks;
    double t;
    int32_t frame;
};

// The cases run at 2400 ticks to the second, so 160 ticks is 1/15 s. Traced: 10 frames of 160
// ticks last 2/3 s, so 0.1 s is 1.5 frames, which is frame 1. 10 frames of 2400 ticks last 10 s,
// so 25 s wraps to 5 s, which is frame 5.
TEST(AnimationFrameTest, TheFrameAtATimeWrapsClampsAndNeverHangs) {
    const FrameCase cases[] = {
        {10, 160.0f, 0.0, 0},  // frame time 1/15 s, duration 2/3 s
        {10, 160.0f, 0.1, 1},
        {10, 160.0f, 2.0 / 3.0, 9},   // equal to the duration: not wrapped, clamped
        {10, 2400.0f, 25.0, 5},       // 2.5 durations: half the duration
        {10, 160.0f, -1.0, 0},        // before the start
        {4, 2400.0f, 1e12 + 1.5, 1},  // far past the end: wraps at once
        {4, 2400.0f, 8.0, 3},         // a whole number of durations stays at the end
        {4, 0.0f, 100.0, 0},          // zero duration: frame 0, never wraps
        {4, -2400.0f, 3.0, 0},        // negative frame time
        {0, 160.0f, 1.0, -1},         // no frames
        {1, 2400.0f, 5.5, 0},
        {10, 160.0f, kInfinity, 0},  // a time that is not finite (an infinite speed)
        {10, 160.0f, -kInfinity, 0},
        {10, 160.0f, std::nan(""), 0},
        {10, kInfinityTicks, kInfinity, 0},  // an infinite frame time at its own duration
    };
    for (const FrameCase& c : cases) {
        EXPECT_EQ(Loaded("a", c.frameCount, c.ticks)->FrameIndexAt(c.t), c.frame)
            << c.frameCount << " frames of " << c.ticks << " ticks at " << c.t;
    }
    // Only the range is checked, because with so small a duration the exact frame is not pinned
    // down.
    const int32_t tiny = Loaded("a", 4, 1e-30f)->FrameIndexAt(1e9);  // a duration too small to count
    EXPECT_TRUE(tiny >= 0 && tiny < 4) << tiny;
    const TPtr<CPAnimation> animation = Loaded("a", 10, 160.0f);
    EXPECT_FLOAT_EQ(animation->GetFrameTime(), 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(animation->GetDuration(), 2.0f / 3.0f);
}

class AnimatedObjectTest : public SceneObjectTest {
protected:
    // Each test starts at time 0 with an owner whose animated attachment is m_animated, plus a
    // started listener script that receives the animation events.
    void SetUp() override {
        SceneObjectTest::SetUp();
        g_totalTime = 0.0;
        m_owner = Make("walker");
        m_animated = TPtr<CPAnimatedObject>(new CPAnimatedObject(m_owner.Get()));
        m_animated->SetType(CPRenderObjectBase::Animated);
        m_owner->SetAttachment(CPGameObject::kAnimated, m_animated);
        m_listener = NewScript();
        m_listener->Start();
    }

    void TearDown() override {
        m_animated = nullptr;
        m_listener = nullptr;
        // g_totalTime is a global, so it is reset for the next test.
        g_totalTime = 0.0;
        SceneObjectTest::TearDown();
    }

    void Play(int32_t loops, int32_t reportFrame, int32_t markFrame, float speed = 1.0f) {
        SPAnimationRequest request;
        request.name = "walk";
        request.speed = speed;
        request.loops = loops;
        request.reportFrame = reportFrame;
        request.markFrame = markFrame;
        request.listener = m_listener;
        // true asks for a restart. WithoutRestartThePlayingAnimationGoesOn shows that false leaves
        // a playing animation where it is.
        m_owner->PlayAnimation(request, true);
    }

    // One render frame at the time.
    int32_t ShowAt(double time) {
        g_totalTime = time;
        // WriteGeometry is what advances the shown frame. The buffers here are null with a count
        // of 0.
        m_animated->WriteGeometry(nullptr, nullptr, 0);
        return m_animated->GetShownFrame()->index;
    }

    std::string Event(const char* name) const {
        // The listener's commands are named after the event and carry the listener's own handle.
        return std::string(name) + "(" + HandleToString(m_listener.Get()) + ")";
    }

    TPtr<CPGameObject> m_owner;
    TPtr<CPAnimatedObject> m_animated;
    TPtr<CPLuaScript> m_listener;
};

TEST_F(AnimatedObjectTest, ALoopLimitStopsOnThatWrapAndLeavesTheFrameBeforeTheLast) {
    // Four frames of one second.
    m_animated->AddAnimation("walk", Loaded("walk", 4, 2400.0f));
    Play(2, -1, -1);
    std::vector<int32_t> shown;
    // Samples fall mid-frame at 0.5 s, 1.5 s and so on up to 8.5 s. Adding 1.0 to 0.5 is exact in
    // binary, so t == 7.5 matches.
    for (double t = 0.5; t < 9.0; t += 1.0) {
        shown.push_back(ShowAt(t));
        if (t == 7.5) {
            EXPECT_TRUE(testsupport::ReceivedCommands(*m_listener).empty()) << "not stopped before the second wrap";
        }
    }
    // Two passes show frames 0 to 3 twice. At 8.5 s, past the second wrap, the animation stops on
    // frame 2, one before the last.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3, 2}));
    EXPECT_TRUE(m_animated->IsStopped());
    EXPECT_EQ(testsupport::ReceivedCommands(*m_listener), std::vector<std::string>{Event("animation_stopped")});
    EXPECT_EQ(ShowAt(100.25), 2) << "a stopped animation no longer follows the time";
    EXPECT_TRUE(testsupport::ReceivedCommands(*m_listener).empty()) << "stopped once";
    EXPECT_TRUE(m_animated->GetCurrentName().empty());
}

// Four frames of 240 ticks last 0.4 s, and 400 steps of 0.037 s cover 14.8 s, about 37 passes,
// hence the check for more than 30. The second limit's run continues from the time the first one
// reached.
TEST_F(AnimatedObjectTest, LoopLimitsBelowOneNeverStop) {
    m_animated->AddAnimation("walk", Loaded("walk", 4, 240.0f));
    for (const int32_t loops : {0, -1}) {
        Play(loops, -1, -1);
        const double start = g_totalTime;
        for (int step = 1; step <= 400; ++step) ShowAt(start + step * 0.037);
        EXPECT_FALSE(m_animated->IsStopped()) << loops;
        EXPECT_GT(m_animated->GetLoopsPlayed(), 30) << loops;
        EXPECT_TRUE(testsupport::ReceivedCommands(*m_listener).empty()) << loops;
    }
}

TEST_F(AnimatedObjectTest, AOneFrameAnimationNeverEndsAPass) {
    m_animated->AddAnimation("walk", Loaded("walk", 1, 2400.0f));
    Play(1, -1, -1);
    // With one frame the index is 0 at any time. Even a loop limit of 1 never stops it, because no
    // pass is ever counted.
    for (int step = 1; step <= 50; ++step) EXPECT_EQ(ShowAt(step * 0.7), 0);
    EXPECT_EQ(m_animated->GetLoopsPlayed(), 0);
    EXPECT_FALSE(m_animated->IsStopped());
}

TEST_F(AnimatedObjectTest, ReportAndMarkArriveOncePerPassAndAMissedReportIsRearmed) {
    // Six frames of one second, played at speed 2.
    m_animated->AddAnimation("walk", Loaded("walk", 6, 2400.0f));
    // The report is at frame 4 and the mark at frame 2, with no loop limit. At speed 2 each
    // one-second frame lasts 0.5 s, so time t shows frame floor(2t) of a 3 s pass. The samples at
    // 0.25, 0.5 and 0.75 show frames 0, 1 and 1, the three before the mark fires.
    Play(0, 4, 2, 2.0f);
    std::vector<int32_t> markedAt;
    for (double t = 0.25; t < 3.0; t += 0.25) {  // frames 0..5, one pass
        ShowAt(t);
        markedAt.push_back(m_animated->GetMarkedFrame());
    }
    EXPECT_EQ(testsupport::ReceivedCommands(*m_listener), std::vector<std::string>{Event("animation_report")});
    EXPECT_EQ(std::count(markedAt.begin(), markedAt.end(), -1), 3) << "armed until frame 2";
    EXPECT_EQ(markedAt.back(), 2) << "fired once, at the first frame at or past it";
    // The second pass jumps from frame 3 to a wrapped frame 1: its report is missed and re-armed.
    ShowAt(3.25);
    EXPECT_EQ(m_animated->GetMarkedFrame(), -1);
    // By the same rule, 3.25 s showed frame 0 of a new pass and cleared the mark. 4.75 s shows
    // frame 3 and 6.75 s shows frame 1, so frame 4 is skipped.
    ShowAt(4.75);
    ShowAt(6.75);
    EXPECT_TRUE(testsupport::ReceivedCommands(*m_listener).empty());
    // 2 × 8.25 = 16.5, which wraps to 4.5, so this is frame 4, where the re-armed report fires.
    ShowAt(8.25);  // frame 4 of the fourth pass
    EXPECT_EQ(testsupport::ReceivedCommands(*m_listener), std::vector<std::string>{Event("animation_report")});
}

TEST_F(AnimatedObjectTest, WithoutRestartThePlayingAnimationGoesOn) {
    m_animated->AddAnimation("walk", Loaded("walk", 4, 2400.0f));
    Play(0, -1, -1);
    EXPECT_EQ(ShowAt(2.5), 2);
    // Only name and speed are set; the other request fields keep their defaults.
    SPAnimationRequest again;
    again.name = "walk";
    again.speed = 1.0f;
    m_owner->PlayAnimation(again, false);
    EXPECT_EQ(ShowAt(2.6), 2) << "not restarted";
    m_owner->PlayAnimation(again, true);
    // Restarting at 2.7 s begins the pass at that moment, so 0 s into it shows frame 0.
    EXPECT_EQ(ShowAt(2.7), 0) << "restarted from now";
    again.startOffset = 5.0f;
    m_owner->PlayAnimation(again, true);
    EXPECT_EQ(ShowAt(2.8), 0) << "a start in the future shows frame 0";
}

TEST(AnimationCacheTest, AReloadKeepsTheFramesThatObjectsDrawAndRecomputesTheBox) {
    CPAnimationCache cache;
    // The cache is keyed by the name string, so a second request with the same name returns the
    // cached object.
    const TPtr<CPAnimation> first = cache.GetAnimation("leg&walk", Block(4, 2400.0f), 1.0f);
    // With no owner and no PlayAnimation call, the object plays the animation added to it. At 3.5
    // s into four one-second frames it shows frame 3.
    CPAnimatedObject animated(nullptr);
    animated.AddAnimation("walk", first);
    g_totalTime = 3.5;
    animated.WriteGeometry(nullptr, nullptr, 0);
    const SPAnimationFrame* shown = animated.GetShownFrame();
    ASSERT_EQ(shown->index, 3);
    const std::string shownName = shown->name;
    // The same name again, now with a block of two frames scaled by 2.
    const TPtr<CPAnimation> second = cache.GetAnimation("leg&walk", Block(2, 100.0f), 2.0f);
    EXPECT_EQ(second.Get(), first.Get()) << "shared by name";
    EXPECT_EQ(cache.GetCount(), 1u);
    ASSERT_EQ(first->GetFrames().size(), 4u) << "the frames being drawn stay";
    EXPECT_EQ(animated.GetShownFrame(), shown);
    EXPECT_EQ(animated.GetShownFrame()->name, shownName);
    // The frame count and duration keep the first load: four frames of 2400 ticks last 4 s, unlike
    // the new block's two frames of 100 ticks.
    EXPECT_FLOAT_EQ(first->GetDuration(), 4.0f);
    // Only the box follows the new block: x from 0 to 1, scaled by 2, spans 0 to 2, so the half
    // size is 1.
    EXPECT_FLOAT_EQ(first->GetBox().GetHalfSize().x, 1.0f) << "the box follows the new positions, 0..2";
    // There is no fixture here, so the global time is reset by hand.
    g_totalTime = 0.0;
}

TEST(AnimationCacheTest, AnAnimationLeavesTheCacheWithItsLastUser) {
    CPAnimationCache cache;
    {
        const TPtr<CPAnimation> animation = cache.GetAnimation("a&b", Block(2, 100.0f), 1.0f);
        EXPECT_EQ(cache.GetCount(), 1u);
    }
    // The count is checked after CollectGarbage, once the scope has dropped the only reference.
    CollectGarbage();
    EXPECT_EQ(cache.GetCount(), 0u);
}

}  // namespace

/*
 * Drives CPKernel through scripted runs and checks the order of everything it does as one text
 * trace. Harness installs an event pump and a window procedure. The pump opens each pass, posts
 * the messages scheduled for that pass and runs an optional hook. The window procedure logs each
 * dispatched message and tracks activation in g_windowActive. TraceTask logs each Update and Stop
 * and runs actions keyed by pass. The scenario table runs the kernel to its end and compares whole
 * traces, while the fixture tests inspect the active and suspended lists, reference counts,
 * garbage collection and an installed task observer directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "core/PObjUpdater.h"
#include "core/TaskObserver.h"
#include "platform/WindowMessage.h"

namespace {

using platform::MessageType;
using platform::WindowMessage;

// Records what the kernel does as text: "|" starts a pass (the event pump), a task's name is its
// Update, "name.stop" its Stop, "msg:N" a dispatched message of type N.
struct Trace {
    // Shared by every task and by the harness callbacks, so one string shows how passes, updates,
    // stops and messages interleave.
    std::string text;
    // Counts passes from 1; the pump increments it before the pass's messages and updates, so
    // actions keyed by pass see the current number.
    int pass = 0;
    void Add(const std::string& item) {
        // Items in a pass are separated by spaces but none follows a '|', giving traces such as
        // "|C A B D|".
        if (!text.empty() && text.back() != '|') text += ' ';
        text += item;
    }
};

// A task that writes its name into the shared trace; its priority sets its place in the kernel's
// list, and the scenarios show lower numbers running first.
class TraceTask : public IPTask {
public:
    TraceTask(Trace& trace, std::string name, int32_t priority) : m_trace(trace), m_name(std::move(name)) {
        SetPriority(priority);
    }
    void Update() override {
        m_trace.Add(m_name);
        // The action runs after the name is logged and from inside this Update, so kernel changes
        // it makes (adding tasks, KillAllTasks) happen in the middle of a pass.
        auto action = actions.find(m_trace.pass);
        if (action != actions.end()) action->second();
    }
    void Stop() override {
        // Keeps the base behaviour, which clears IsRunning, before recording the stop.
        IPTask::Stop();
        m_trace.Add(m_name + ".stop");
    }
    int32_t GetType() const override { return 3; }
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "TraceTask"; }

    // What the task does in its Update of a given pass (passes count from 1).
    std::map<int, std::function<void()>> actions;

private:
    // Refers to the harness's trace, which must outlive the task.
    Trace& m_trace;
    std::string m_name;
};

// A kernel with a scripted event pump and window procedure.
struct Harness {
    // The message queue and g_windowActive are process-wide, so each harness starts from an empty
    // queue and an active window whatever ran before.
    Harness() {
        platform::GetMessageQueue().Clear();
        g_windowActive = true;
        // The pump runs at the start of each pass, before the kernel takes waiting messages, so
        // messages posted here are dispatched in the same pass and onPass sees state before that
        // pass's messages and updates.
        kernel.SetEventPump([this] {
            ++trace.pass;
            trace.text += '|';
            // equal_range keeps insertion order for equal keys, so posts for one pass are queued
            // in the order PostAt was called.
            const auto [first, last] = posts.equal_range(trace.pass);
            for (auto post = first; post != last; ++post) platform::GetMessageQueue().Post(post->second);
            if (onPass) onPass();
        });
        kernel.SetWindowProcedure([this](const WindowMessage& message) {
            trace.Add("msg:" + std::to_string(static_cast<int>(message.type)));
            // Activation is recorded before onMessage runs, so a hook already sees the new
            // g_windowActive; any param other than ActivateInactive counts as active.
            if (message.type == MessageType::Activate) g_windowActive = message.param != platform::ActivateInactive;
            if (onMessage) onMessage(message);
        });
    }
    // Puts the globals back so whatever runs next starts with an active window and an empty queue.
    ~Harness() {
        g_windowActive = true;
        platform::GetMessageQueue().Clear();
    }

    // Creates a task without adding it, for tasks added later from an action or handed straight to
    // SuspendTask.
    TPtr<TraceTask> Make(const std::string& name, int32_t priority) {
        return TPtr<TraceTask>(new TraceTask(trace, name, priority));
    }
    TPtr<TraceTask> Add(const std::string& name, int32_t priority) {
        TPtr<TraceTask> task = Make(name, priority);
        // AddTask returns false for null or running tasks, so a failure here means the setup
        // itself went wrong.
        EXPECT_TRUE(kernel.AddTask(task));
        return task;
    }
    // Posts a message at the start of the given pass, after those given for it before.
    void PostAt(int pass, MessageType type, int32_t param = 0) { posts.insert({pass, WindowMessage{type, param}}); }
    void KillAllAt(const TPtr<TraceTask>& task, int pass) {
        // Replaces any action already set for that pass.
        task->actions[pass] = [this] { kernel.KillAllTasks(); };
    }
    std::string Run() {
        // Run returns only when the loop ends, through an empty task list with the window active
        // or through Quit; 0 is expected either way.
        EXPECT_EQ(kernel.Run(), 0);
        return trace.text;
    }

    // Declared before kernel, so the kernel is destroyed first while the trace, posts and
    // callbacks that its pump, window procedure and tasks use still exist.
    Trace trace;
    std::multimap<int, WindowMessage> posts;
    // Optional hook called at the end of each pump, after that pass's posts are queued.
    std::function<void()> onPass;
    // Optional hook called for each dispatched message, after its trace entry and the activation
    // update.
    std::function<void(const WindowMessage&)> onMessage;
    CPKernel kernel;
};

class KernelTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The harness goes first, so the kernel drops its tasks before CollectGarbage deletes what
        // they left pending.
        m_harness.reset();
        CollectGarbage();
    }
    std::unique_ptr<Harness> m_harness = std::make_unique<Harness>();
    // Refers into m_harness; a test that resets m_harness must not use h afterwards.
    Harness& h = *m_harness;
};

struct Scenario {
    const char* name;
    std::function<void(Harness&)> setup;
    const char* expected;
};

// Three spaces and an Escape typed before the first pass of a task that ends all in its second.
void TypedBeforeTheFirstPass(Harness& h) {
    auto a = h.Add("A", 1);
    for (const int32_t typed : {32, 32, 32, 27}) h.PostAt(1, MessageType::Char, typed);
    // A calls KillAllTasks in pass 2, but as the caller it stops only in pass 3.
    h.KillAllAt(a, 2);
}

TEST(KernelScenarios, Table) {
    // A run that ends on an empty list shows one more pass opening, with any messages it
    // dispatches, because the list is checked only after the pump and the pass's messages; a run
    // ended by Quit shows no further pass.
    const Scenario scenarios[] = {
        {"equal priorities run in insertion order, a later one after both",
         [](Harness& h) {
             auto a = h.Add("A", 5);
             h.Add("B", 5);
             h.Add("C", 1);
             // D has the priority of A and B, so it goes after B, which is still ahead in this
             // pass, and therefore runs in pass 1.
             a->actions[1] = [&h] { h.kernel.AddTask(h.Make("D", 5)); };
             h.KillAllAt(a, 2);
         },
         "|C A B D|C A B.stop D.stop|C.stop A.stop|"},
        {"a task inserted during a pass runs in it when after the current one, else next pass",
         [](Harness& h) {
             auto a = h.Add("A", 10);
             // Later (20) lands after A (10) and runs in pass 1; Earlier (5) lands before A and
             // first runs in pass 2.
             a->actions[1] = [&h] {
                 h.kernel.AddTask(h.Make("Later", 20));
                 h.kernel.AddTask(h.Make("Earlier", 5));
             };
             h.KillAllAt(a, 2);
         },
         "|A Later|Earlier A Later.stop|Earlier.stop A.stop|"},
        {"KillAllTasks inside an Update: later tasks stop now, earlier ones and the caller next pass",
         [](Harness& h) {
             h.Add("A", 1);
             auto b = h.Add("B", 2);
             h.Add("C", 3);
             // B kills in pass 1: C, after it, stops at once, while A and B stop only in pass 2.
             h.KillAllAt(b, 1);
         },
         "|A B C.stop|A.stop B.stop|"},
        {"Quit with an empty list ends the loop without dispatching",
         [](Harness& h) { h.PostAt(1, MessageType::Quit); }, "|"},
        {"Quit stops every task at once, then the message is dispatched",
         [](Harness& h) {
             h.Add("A", 1);
             h.Add("B", 2);
             // Quit is taken at the start of pass 2, so no task updates in that pass.
             h.PostAt(2, MessageType::Quit);
         },
         "|A B|A.stop B.stop msg:0"},
        {"an empty list ends the loop while the window is active", [](Harness&) {}, "|"},
        {"every message waiting as a pass begins reaches the window procedure before the pass's tasks",
         TypedBeforeTheFirstPass, "|msg:4 msg:4 msg:4 msg:4 A|A|A.stop|"},
        {"the replay of an older recording takes one message a pass, as its run did",
         [](Harness& h) {
             // The rule belongs to the global queue, so the loop below sets it back after each
             // scenario.
             platform::GetMessageQueue().SetRule(platform::MessageRule::OnePerPass);
             // Taking one character per pass, the fourth arrives in pass 4 after A has stopped; it
             // is still dispatched before the empty list ends the loop.
             TypedBeforeTheFirstPass(h);
         },
         "|msg:4 A|msg:4 A|msg:4 A.stop|msg:4"},
        {"a message the window procedure posts waits for the next pass, and none is taken after Quit",
         [](Harness& h) {
             h.Add("A", 1);
             // The Quit posted while Close is dispatched waits for pass 2, though the Escape
             // queued earlier is taken in pass 1; in pass 2 the Quit comes before the pump's Char,
             // which is never dispatched.
             h.onMessage = [](const WindowMessage& message) {
                 if (message.type == MessageType::Close) platform::GetMessageQueue().Post({MessageType::Quit});
             };
             h.PostAt(1, MessageType::Close);
             h.PostAt(1, MessageType::Char, 27);
             h.PostAt(2, MessageType::Char, 9);
         },
         "|msg:1 msg:4 A|A.stop msg:0"},
        {"an inactive window runs no task and an empty list does not end the loop",
         [](Harness& h) {
             auto a = h.Add("A", 1);
             h.KillAllAt(a, 1);
             // A stops in pass 2, but the pass-3 Activate is dispatched before the empty check and
             // makes the window inactive, so the loop idles through pass 4 and ends in pass 5 once
             // the window is active again.
             h.PostAt(3, MessageType::Activate, platform::ActivateInactive);
             h.PostAt(5, MessageType::Activate, platform::ActivateActive);
         },
         "|A|A.stop|msg:3||msg:3"},
        {"a suspended task is not stopped by KillAllTasks",
         [](Harness& h) {
             auto a = h.Add("A", 1);
             // S is suspended before it ever runs, so it neither updates nor appears among the
             // stopped tasks.
             h.kernel.SuspendTask(h.Add("S", 2));
             h.KillAllAt(a, 1);
         },
         "|A|A.stop|"},
        {"a task stopped and restarted before its entry was removed runs once per pass",
         [](Harness& h) {
             auto s = h.Add("S", 20);
             auto later = h.Add("L", 30);
             auto earlier = h.Add("E", 10);
             // In pass 2 S stops and re-adds L, which lies after it, and E, which already ran;
             // each still updates at most once per pass, L later in pass 2 and E in pass 3.
             s->actions[2] = [&h, later, earlier] {
                 for (const auto& task : {later, earlier}) {
                     task->Stop();
                     EXPECT_TRUE(h.kernel.AddTask(task));
                 }
             };
             h.KillAllAt(s, 3);
         },
         "|E S L|E S L.stop E.stop L|E S L.stop|E.stop S.stop|"},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        {
            Harness h;
            scenario.setup(h);
            EXPECT_EQ(h.Run(), scenario.expected);
        }
        // Harness's constructor only clears the queue, so the rule one scenario set is put back
        // before the next.
        platform::GetMessageQueue().SetRule(platform::MessageRule::AllWaiting);
        // Deletes what the scenario's tasks left pending once its harness and kernel are gone.
        CollectGarbage();
    }
}

TEST_F(KernelTest, RestartedTaskKeepsASingleEntry) {
    auto s = h.Add("S", 20);
    auto t = h.Add("T", 10);
    // Stop alone leaves T's entry in the active list, so re-adding T must reuse that entry rather
    // than add a second one.
    t->Stop();
    EXPECT_TRUE(h.kernel.AddTask(t));
    EXPECT_EQ(h.kernel.GetActiveTasks().size(), 2u);
    EXPECT_FALSE(t->IsKilled());

    // The same check while T is suspended: after re-adding and resuming, T is listed once among
    // the active tasks and the suspended list is empty.
    h.kernel.SuspendTask(t);
    t->Stop();
    EXPECT_TRUE(h.kernel.AddTask(t));
    EXPECT_TRUE(t->IsRunning());
    h.kernel.ResumeTask(t);
    EXPECT_EQ(h.kernel.GetActiveTasks().size(), 2u);
    EXPECT_TRUE(h.kernel.GetSuspendedTasks().empty());
}

TEST_F(KernelTest, AddTaskRejectsNullAndRunningTasks) {
    EXPECT_FALSE(h.kernel.AddTask(nullptr));
    auto a = h.Add("A", 1);
    // A is already running, so adding it again is refused and the list keeps one entry.
    EXPECT_FALSE(h.kernel.AddTask(a));
    EXPECT_EQ(h.kernel.GetActiveTasks().size(), 1u);
}

TEST_F(KernelTest, ResumedTaskGoesBackInFrontOfHigherPriorities) {
    auto timer = h.Add("T", 10);
    // T (10) is suspended before M and I (12) arrive; on resume it goes back ahead of them by
    // priority, not to the end of the list.
    h.kernel.SuspendTask(timer);
    auto music = h.Add("M", 12);
    auto input = h.Add("I", 12);
    EXPECT_EQ(timer->GetRefCount(), 2);  // ours and the suspended list's
    h.kernel.ResumeTask(timer);
    std::vector<IPTask*> order;
    for (const auto& task : h.kernel.GetActiveTasks()) order.push_back(task.Get());
    EXPECT_EQ(order, (std::vector<IPTask*>{timer.Get(), music.Get(), input.Get()}));
    EXPECT_TRUE(h.kernel.GetSuspendedTasks().empty());

    h.kernel.ResumeTask(timer);  // not suspended: nothing happens
    // Suspending a task the kernel never held adds it to neither list.
    h.kernel.SuspendTask(h.Make("X", 1));
    EXPECT_EQ(h.kernel.GetActiveTasks().size(), 3u);
    EXPECT_TRUE(h.kernel.GetSuspendedTasks().empty());
}

// Sets the caller's flag when deleted, so a test can tell when CollectGarbage actually ran.
class Garbage : public IPMMObject {
public:
    explicit Garbage(bool& deleted) : m_deleted(deleted) {}
    ~Garbage() override { m_deleted = true; }
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "Garbage"; }

private:
    bool& m_deleted;
};

TEST_F(KernelTest, InactiveWindowZeroesTheDeltaAndStillCollectsGarbage) {
    auto a = h.Add("A", 1);
    a->actions[1] = [] { g_frameDelta = 0.25f; };
    // A runs in pass 1 and, after the window is active again, in pass 5, where it kills itself and
    // so stops in pass 6.
    h.KillAllAt(a, 5);
    h.PostAt(2, MessageType::Activate, platform::ActivateInactive);
    h.PostAt(5, MessageType::Activate, platform::ActivateActive);

    bool deleted = false;
    h.onMessage = [&](const WindowMessage& message) {
        // Released at once, the object is pending during the inactive pass 2; the check in pass 3
        // shows it was still collected.
        if (!g_windowActive) TPtr<Garbage>(new Garbage(deleted)).Reset();
    };
    std::vector<float> deltas;
    h.onPass = [&] {
        if (h.trace.pass == 3) {
            EXPECT_TRUE(deleted);
        }
        // Pass 2 is left out because its pump runs before the message that deactivates the window;
        // passes 3 to 5 come after it and, despite A's 0.25 in pass 1, see 0.
        if (h.trace.pass >= 3 && h.trace.pass <= 5) deltas.push_back(g_frameDelta);
    };
    EXPECT_EQ(h.Run(), "|A|msg:3|||msg:3 A|A.stop|");
    EXPECT_EQ(deltas, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(KernelTest, DestructionReleasesSuspendedTasksWithoutStop) {
    auto s = h.Add("S", 1);
    h.kernel.SuspendTask(s);
    // KillAllTasks leaves a suspended task untouched.
    h.kernel.KillAllTasks();
    EXPECT_FALSE(s->IsKilled());
    // Destroying the harness destroys the kernel, which clears the global accessor and drops the
    // suspended list's reference without calling Stop.
    m_harness.reset();
    EXPECT_EQ(GetKernel(), nullptr);
    EXPECT_EQ(s->GetRefCount(), 1);
    EXPECT_TRUE(s->IsRunning());  // Stop would have cleared it
}

TEST_F(KernelTest, ObjUpdaterCallsTheMemberFunction) {
    struct Level {
        int updates = 0;
        void Update() { ++updates; }
    } level;
    // CPObjUpdater's Update calls the given member function on the given object.
    TPtr<CPObjUpdater> updater(new CPObjUpdater(&level, &Level::Update));
    updater->SetPriority(500);
    EXPECT_EQ(updater->GetType(), 0);
    EXPECT_EQ(updater->GetClassName(), "CPObjUpdater");
    auto a = h.Add("A", 1);
    h.kernel.AddTask(updater);
    h.KillAllAt(a, 3);  // the updater, behind A, is stopped in that pass
    h.Run();
    // Passes 1 and 2 give two updates; in pass 3 A's KillAllTasks stops the updater before its
    // turn.
    EXPECT_EQ(level.updates, 2);
}

}  // namespace

namespace {

// Adds "[" and "]" around each observed pass and "(" and ")" around each observed task's Update.
class TraceObserver : public IPTaskObserver {
public:
    explicit TraceObserver(Trace& trace) : m_trace(trace) {}
    void PassStarting() override { m_trace.Add("["); }
    void TaskStarting(const IPTask&) override { m_trace.Add("("); }
    void TaskFinished(const IPTask& task) override {
        m_trace.Add(")");
        // Keeps finished tasks in order so the test can tell which task each closing bracket
        // belonged to.
        finished.push_back(&task);
    }
    void PassFinished() override { m_trace.Add("]"); }
    std::vector<const IPTask*> finished;

private:
    Trace& m_trace;
};

TEST_F(KernelTest, TheObserverSeesEachPassAndEachUpdateUntilItIsRemoved) {
    TraceObserver observer(h.trace);
    IPTaskObserver::Install(&observer);
    auto a = h.Add("A", 1);
    auto b = h.Add("B", 2);
    // B uninstalls the observer in pass 2 from inside its own Update.
    b->actions[2] = [&] { IPTaskObserver::Uninstall(&observer); };
    h.KillAllAt(a, 3);
    // Removed during B's update, it still hears of that update's end, then of nothing more.
    EXPECT_EQ(h.Run(), "|[ ( A ) ( B ) ]|[ ( A ) ( B )|A B.stop|A.stop|");
    // Four entries: A and B in pass 1 and again in pass 2, with B's last one reported after the
    // observer was removed.
    EXPECT_EQ(observer.finished, (std::vector<const IPTask*>{a.Get(), b.Get(), a.Get(), b.Get()}));
}

}  // namespace

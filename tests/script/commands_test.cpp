// Command delivery: order, the queue limit, running scripts only, parameter splitting, the last
// "release_all", and the queue's order while it wraps round its slots and grows.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "script/PScriptManager.h"
#include "script/ScriptCommandQueue.h"
#include "script_fixture.h"

namespace {

// Each test gets a fresh manager that loads a single script, "target", in category "listeners".
// The script is not started here, so each test decides whether it is running when commands are
// sent.
class CommandTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        WriteScriptFile("target.lua", "while true do Update() end");
        WriteScriptFile("list.dat", "target t_level listeners\n");
        m_manager = std::make_unique<CPScriptManager>();
        ASSERT_TRUE(m_manager->LoadList());
        m_target = m_manager->GetScript("target");
        ASSERT_TRUE(m_target);
    }

    void TearDown() override {
        // The test's reference to the script is dropped first, then the manager is destroyed, and
        // only then is the base fixture torn down.
        m_target.Reset();
        m_manager.reset();
        ScriptTest::TearDown();
    }

    std::unique_ptr<CPScriptManager> m_manager;
    TPtr<CPLuaScript> m_target;
};

// The command is sent once by name, once by category and once by object. It must come out in send
// order whichever route it took. After the last read, NextCommand fails, the current command is
// null and the queue length is zero.
TEST_F(CommandTest, CommandsArriveFirstInFirstOut) {
    m_target->Start();
    m_manager->SendCommandByName("target", "A", "");
    m_manager->SendCommandByCategory("listeners", "B", "");
    m_manager->SendCommandByObject(m_target, "C", "");

    for (const char* expected : {"A", "B", "C"}) {
        ASSERT_TRUE(m_target->NextCommand());
        EXPECT_EQ(m_target->GetCurrentCommand()->command, expected);
    }
    EXPECT_FALSE(m_target->NextCommand());
    EXPECT_EQ(m_target->GetCurrentCommand(), nullptr);
    EXPECT_EQ(m_target->GetQueueLength(), 0);
}

TEST_F(CommandTest, QueueKeepsTheHundredAndFirstCommandAndDropsTheNext) {
    m_target->Start();
    // Of 103 sends, the queue keeps kQueueLimit + 1 and drops the rest.
    for (int i = 1; i <= 103; ++i) m_manager->SendCommandByName("target", "c" + std::to_string(i), "");
    EXPECT_EQ(m_target->GetQueueLength(), CPScriptManager::kQueueLimit + 1);

    // Reading one frees a place only once the script moves past it: the current one still counts.
    ASSERT_TRUE(m_target->NextCommand());
    EXPECT_EQ(m_target->GetCurrentCommand()->command, "c1");
    // The current "c1" still counts against the limit, so "dropped" is refused. After the next
    // NextCommand moves past "c1", there is room again for "kept".
    m_manager->SendCommandByName("target", "dropped", "");
    ASSERT_TRUE(m_target->NextCommand());
    m_manager->SendCommandByName("target", "kept", "");
    EXPECT_EQ(m_target->GetQueueLength(), CPScriptManager::kQueueLimit + 1);

    std::string last;
    while (m_target->NextCommand()) last = m_target->GetCurrentCommand()->command;
    EXPECT_EQ(last, "kept");
}

// Sends by name, category and object are all lost while the script is not running. After Stop,
// commands already queued stay and can be read once the script is started again.
TEST_F(CommandTest, CommandsToAScriptThatIsNotRunningAreLost) {
    m_manager->SendCommandByName("target", "before_start", "");
    m_manager->SendCommandByCategory("listeners", "before_start", "");
    m_manager->SendCommandByObject(m_target, "before_start", "");
    EXPECT_EQ(m_target->GetQueueLength(), 0);

    m_target->Start();
    m_manager->SendCommandByName("target", "while_running", "");
    m_target->Stop();
    m_manager->SendCommandByName("target", "after_stop", "");
    EXPECT_EQ(m_target->GetQueueLength(), 1);  // what was there stays

    m_target->Start();
    ASSERT_TRUE(m_target->NextCommand());
    EXPECT_EQ(m_target->GetCurrentCommand()->command, "while_running");
    EXPECT_FALSE(m_target->NextCommand());
}

TEST_F(CommandTest, ParameterStringsAreSplitAtCommas) {
    struct Case {
        const char* params;
        std::vector<std::string> expected;
    };
    // Expected splits: an empty string gives no parameters, and a space after a comma is trimmed.
    // Quotes protect a comma and are removed. A trailing comma adds no empty parameter, but an
    // empty one between two commas is kept. Numbers stay as text.
    const Case cases[] = {
        {"", {}},      {"a, b", {"a", "b"}},     {"\"x,y\",z", {"x,y", "z"}},
        {"a,", {"a"}}, {"a,,b", {"a", "", "b"}}, {"1.500000,-2.000000,3.250000", {"1.500000", "-2.000000", "3.250000"}},
    };
    m_target->Start();
    for (const Case& c : cases) {
        m_manager->SendCommandByName("target", "cmd", c.params);
        ASSERT_TRUE(m_target->NextCommand());
        EXPECT_EQ(m_target->GetCurrentCommand()->params, c.expected) << c.params;
    }
}

TEST_F(CommandTest, ScriptReadsItsCommandsInItsLoopAndAnswersItself) {
    WriteScriptFile("reader.lua", R"(
        log = ""
        while true do
            while SetNextCommand(globalObject) do
                local name = GetCurrentCommand(globalObject)
                local a, b = GetCurrentParams(globalObject)
                log = log .. name .. "(" .. tostring(a) .. "," .. tostring(b) .. ");"
                if name == "ping" then SendCommandByName("reader", "pong", "x") end
            end
            Update()
        end)");
    WriteScriptFile("list.dat", "reader t_system\n");
    CPScriptManager manager;
    ASSERT_TRUE(manager.LoadList());
    TPtr<CPLuaScript> reader = manager.GetScript("reader");
    reader->Start();

    // A single Update runs one pass of the script's loop. "move" gives a = "1" and b = "2", while
    // "ping" has no parameters, so both are nil. The "pong" the script sends itself is read before
    // that pass reaches Update.
    manager.SendCommandByName("reader", "move", "1,2");
    manager.SendCommandByName("reader", "ping", "");
    reader->Update();
    // The answer sent during the step is read in the same step.
    EXPECT_EQ(GlobalText(*reader, "log"), "move(1,2);ping(nil,nil);pong(x,nil);");
    EXPECT_FALSE(reader->IsFinished());
}

TEST_F(CommandTest, DestroyingTheManagerGivesRunningScriptsReleaseAll) {
    WriteScriptFile("holder.lua", R"(
        while true do
            while SetNextCommand(globalObject) do
                if GetCurrentCommand(globalObject) == "release_all" then released = true end
            end
            Update()
        end)");
    // "idle" is loaded but never started, so it never runs a step.
    WriteScriptFile("idle.lua", "released = false while true do Update() end");
    WriteScriptFile("list.dat", "holder t_system\nidle t_system\n");
    auto manager = std::make_unique<CPScriptManager>();
    ASSERT_TRUE(manager->LoadList());
    TPtr<CPLuaScript> holder = manager->GetScript("holder");
    TPtr<CPLuaScript> idle = manager->GetScript("idle");
    holder->Start();
    holder->Update();
    // A full queue does not keep "release_all" out.
    for (int i = 0; i < 150; ++i) manager->SendCommandByName("holder", "filler", "");

    // Destroying the manager delivers "release_all" to the running holder and runs it, so its
    // global is set. The idle script holds one queued command it never ran. The holder is left
    // with only the test's reference.
    manager.reset();
    EXPECT_EQ(Run(*holder, "assert(released == true)"), "");
    // A script that never started ignores the step.
    EXPECT_TRUE(idle->IsFinished());
    EXPECT_EQ(idle->GetQueueLength(), 1);
    EXPECT_EQ(holder->GetRefCount(), 1);
}

// Command number n: 0 to 2 parameters, of lengths from 1 to 40 (beyond a string's inline buffer).
CPScriptCommand NumberedCommand(int number) {
    // Command n carries n % 3 parameters, each made of n % 40 'p's followed by its index. For
    // example, 5 gives "ppppp0" and "ppppp1", and 40 gives the single parameter "0".
    CPScriptCommand command{"command " + std::to_string(number), {}};
    for (int i = 0; i < number % 3; ++i) command.params.Append() = std::string(number % 40, 'p') + std::to_string(i);
    return command;
}

// Three in, two out, again and again: the queue wraps round its slots and grows while wrapped.
TEST(ScriptCommandQueue, CommandsLeaveInTheirOrderWithTheirOwnParameters) {
    CPScriptCommandQueue queue;
    std::deque<CPScriptCommand> expected;
    int pushed = 0;
    // Each pop checks the oldest entry's name and parameters against the model deque before
    // removing both.
    const auto popAndCheck = [&] {
        ASSERT_FALSE(queue.Empty());
        EXPECT_EQ(queue.Oldest().command, expected.front().command);
        EXPECT_EQ(queue.Oldest().params, expected.front().params);
        queue.PopOldest();
        expected.pop_front();
    };
    // Each cycle adds three and removes two, for a net gain of one. The queue therefore keeps
    // growing while its contents wrap, and it holds 60 commands when the loop ends.
    for (int cycle = 0; cycle < 60; ++cycle) {
        for (int i = 0; i < 3; ++i) {
            expected.push_back(NumberedCommand(pushed++));
            queue.Push(expected.back());
        }
        for (int i = 0; i < 2; ++i) popAndCheck();
        EXPECT_EQ(queue.Size(), expected.size());
    }
    while (!expected.empty()) popAndCheck();
    // Popping an already empty queue leaves it empty.
    queue.PopOldest();
    EXPECT_TRUE(queue.Empty());
}

}  // namespace

// The script task: how a chunk keeps or ends its life, failures, isolation, the libraries and the
// registration of the game's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/PKernel.h"
#include "core/PLog.h"
#include "script/ScriptFunctionSlots.h"
#include "platform/Random.h"
#include "platform/WindowMessage.h"
#include "script/ScriptHandles.h"
#include "script_fixture.h"

namespace {

using LuaScriptTest = ScriptTest;

// How a chunk gives back its frames, and whether it is still alive after one and after two steps.
struct LifeCase {
    // Used only to label a failing case in the messages.
    const char* label;
    const char* source;
    // Whether IsFinished is false after the first Update.
    bool aliveAfterFirst;
    bool aliveAfterSecond;
    // IsKilled after the second Update: set by errors, syntax errors and "return 7", but not by
    // other yields or a plain return.
    bool killedAtTheEnd;
};

// A step keeps the script alive when it yields 7, including 7.9 and Update; any other yield ends
// it without killing it. "return 7" still counts as alive after its first step, then ends killed.
TEST_F(LuaScriptTest, OnlyAYieldOfSevenKeepsAScriptAlive) {
    const LifeCase cases[] = {
        {"update in a loop", "while true do Update() end", true, true, false},
        {"coroutine yield 7", "while true do coroutine.yield(7) end", true, true, false},
        {"yield 7.9", "while true do coroutine.yield(7.9) end", true, true, false},
        {"yield 8", "coroutine.yield(8) Update()", false, false, false},
        {"yield text", "coroutine.yield('x') Update()", false, false, false},
        {"yield nothing", "coroutine.yield() Update()", false, false, false},
        {"two frames then return", "Update() return", true, false, false},
        {"return", "x = 1", false, false, false},
        {"return 7", "return 7", true, false, true},
        {"runtime error", "error('boom')", false, false, true},
        {"error with a table", "error({})", false, false, true},
        {"error in the second frame", "Update() local t = nil; t.x = 1", true, false, true},
        {"syntax error", "while do end", false, false, true},
    };
    // Each case builds a fresh script under the same name, so no state carries over from the
    // previous case.
    for (const LifeCase& c : cases) {
        TPtr<CPLuaScript> script = StartScript("life", c.source);
        script->Update();
        EXPECT_EQ(!script->IsFinished(), c.aliveAfterFirst) << c.label;
        script->Update();
        EXPECT_EQ(!script->IsFinished(), c.aliveAfterSecond) << c.label;
        EXPECT_EQ(script->IsKilled(), c.killedAtTheEnd) << c.label;
        // The thread's stack must be empty whatever the chunk did, whether it yielded extra values
        // such as 'x' or raised an error table.
        EXPECT_EQ(lua_gettop(script->GetThread()), 0) << c.label;
    }
}

// A loaded but unstarted script counts as finished, and Update runs nothing, so n stays 0. A
// second Start returns false because the script is already running.
TEST_F(LuaScriptTest, ScriptThatIsNotStartedDoesNothing) {
    TPtr<CPLuaScript> script = LoadScript("counter", "n = 0 while true do n = n + 1 Update() end");
    EXPECT_TRUE(script->IsFinished());
    script->Update();
    EXPECT_EQ(GlobalNumber(*script, "n"), 0);
    EXPECT_TRUE(script->Start());
    EXPECT_FALSE(script->Start());
    script->Update();
    EXPECT_EQ(GlobalNumber(*script, "n"), 1);
}

// Stop keeps the coroutine where it yielded. The third Update continues the same loop, so n
// reaches 3 instead of restarting at 1.
TEST_F(LuaScriptTest, StoppedScriptResumesWhereItStopped) {
    TPtr<CPLuaScript> script = StartScript("counter", "n = 0 while true do n = n + 1 Update() end");
    script->Update();
    script->Update();
    script->Stop();
    EXPECT_TRUE(script->Start());
    script->Update();
    EXPECT_EQ(GlobalNumber(*script, "n"), 3);
}

TEST_F(LuaScriptTest, MissingFileFailsTheLoad) {
    TPtr<CPLuaScript> script(new CPLuaScript);
    // Load gives a negative result for a missing file and creates no thread.
    EXPECT_LT(script->Load("absent"), 0);
    EXPECT_EQ(script->GetThread(), nullptr);
}

// A plain engine object for a script to hold.
class Thing : public IPMMObject {
public:
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "Thing"; }
};

// Every failure, whether the log is on or not, is on stderr with the script's name and Lua's
// message with its line; the script stops, gives back what it held and tells its owner once.
TEST_F(LuaScriptTest, AFailureIsReportedStopsTheScriptAndGivesBackWhatItHeld) {
    // The message is the expected prefix of GetFailure, since Lua's own text may follow, for
    // example after "attempt to index".
    struct FailureCase {
        const char* label;
        const char* source;
        const char* message;
    };
    const FailureCase cases[] = {
        {"error with text", "AddRef(thing) AddRef(thing)\nUpdate()\nerror('boom')", "[string \"broken\"]:3: boom"},
        {"index of nil", "AddRef(thing)\nUpdate()\nlocal t = nil\nt.x = 1", "[string \"broken\"]:4: attempt to index"},
        {"error with a table", "AddRef(thing) error({})", "(error object is a table value)"},
        {"syntax error", "AddRef(thing) while do end", "[string \"broken\"]:1: unexpected symbol near 'do'"},
    };
    // The log is switched off to show the stderr report does not depend on it; its earlier state
    // is restored after the loop.
    const bool logWasOn = GetLog()->IsEnabled();
    GetLog()->SetEnabled(false);
    for (const FailureCase& c : cases) {
        Thing* thing = new Thing;
        // The holder owns one reference and the chunk adds more with AddRef. After the failure the
        // count must be back to 1, so the script gives back every reference it took.
        TPtr<IPMMObject> holder(thing);
        int failures = 0;
        ::testing::internal::CaptureStderr();
        TPtr<CPLuaScript> script = StartScript("broken", c.source);
        SetHandle(*script, "thing", thing);
        script->SetFailureHandler([&] { ++failures; });
        // Three frames let the errors in the second and third frames happen, and also check that
        // no later frame repeats the report or the handler call.
        for (int frame = 0; frame < 3; ++frame) script->Update();
        const std::string errors = ::testing::internal::GetCapturedStderr();

        // rfind from position 0 finds only a match at the start, so this is a prefix test.
        EXPECT_EQ(script->GetFailure().rfind(c.message, 0), 0u) << c.label << ": " << script->GetFailure();
        EXPECT_EQ(errors, "Script broken failed: " + script->GetFailure() + "\n") << c.label;
        EXPECT_TRUE(script->IsKilled()) << c.label;
        EXPECT_EQ(failures, 1) << c.label;
        EXPECT_EQ(thing->GetRefCount(), 1) << c.label;
    }
    GetLog()->SetEnabled(logWasOn);
}

// Counts the frames in which it runs and ends the loop after a given number.
class FrameLimit : public IPTask {
public:
    // m_left counts down frames, and the task whose count reaches zero kills every task, which
    // ends kernel.Run.
    explicit FrameLimit(int frames) : m_left(frames) {}
    void Update() override {
        if (--m_left == 0) GetKernel()->KillAllTasks();
    }
    int32_t GetType() const override { return 3; }
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "FrameLimit"; }

private:
    int m_left;
};

// Four scripts run at priority 20 and a 10-frame limiter at 30. The two failing scripts must leave
// the kernel while the two counting scripts run all ten frames.
TEST_F(LuaScriptTest, FailingScriptsLeaveTheKernelAndTheOthersGoOn) {
    platform::GetMessageQueue().Clear();
    g_windowActive = true;
    const char* counting = "frames = 0 while true do frames = frames + 1 Update() end";
    TPtr<CPLuaScript> first = LoadScript("first", counting);
    TPtr<CPLuaScript> syntax = LoadScript("syntax", "frames = = 1");
    TPtr<CPLuaScript> runtime = LoadScript("runtime", "frames = 0 Update() Update() frames = nil + 1");
    TPtr<CPLuaScript> last = LoadScript("last", counting);
    {
        CPKernel kernel;
        // A pump that does nothing, so Run only steps the tasks.
        kernel.SetEventPump([] {});
        for (const TPtr<CPLuaScript>& script : {first, syntax, runtime, last}) {
            script->SetPriority(20);
            ASSERT_TRUE(kernel.AddTask(script));
        }
        TPtr<IPTask> limit(new FrameLimit(10));
        limit->SetPriority(30);
        ASSERT_TRUE(kernel.AddTask(limit));

        kernel.Run();
    }
    EXPECT_EQ(GlobalNumber(*first, "frames"), 10);
    EXPECT_EQ(GlobalNumber(*last, "frames"), 10);
    EXPECT_FALSE(syntax->IsRunning());
    EXPECT_FALSE(runtime->IsRunning());
    // frames stays 0 because "nil + 1" raises before the assignment.
    EXPECT_EQ(GlobalNumber(*runtime, "frames"), 0);
}

// Each script has its own globals, so b sees shared as nil, which tostring makes "nil", and a
// still reads "a" after b writes "b".
TEST_F(LuaScriptTest, ScriptsDoNotSeeEachOthersGlobals) {
    TPtr<CPLuaScript> a = StartScript("a", "shared = 'a' while true do Update() end");
    TPtr<CPLuaScript> b = StartScript("b", "seen = tostring(shared) shared = 'b' while true do Update() end");
    a->Update();
    b->Update();
    a->Update();
    EXPECT_EQ(GlobalText(*a, "shared"), "a");
    EXPECT_EQ(GlobalText(*b, "shared"), "b");
    EXPECT_EQ(GlobalText(*b, "seen"), "nil");
}

// Each loop pass yields twice, once in coroutine.yield(7, ...) and once in Update. The first
// Update gives frames 1, and 10,000 more add 5,000 passes, giving 5,001. Extra yielded values must
// never pile up on the stack.
TEST_F(LuaScriptTest, ThreadStackStaysFlatOverTenThousandFrames) {
    TPtr<CPLuaScript> script = StartScript("steady", R"(
        frames = 0
        while true do
            frames = frames + 1
            while SetNextCommand(globalObject) do GetCurrentParams(globalObject) end
            coroutine.yield(7, "extra", frames)
            Update()
        end)");
    lua_State* thread = script->GetThread();
    script->Update();
    const int depth = lua_gettop(thread);
    for (int frame = 0; frame < 10000; ++frame) {
        script->Update();
        ASSERT_EQ(lua_gettop(thread), depth) << frame;
    }
    EXPECT_EQ(GlobalNumber(*script, "frames"), 5001);
    EXPECT_FALSE(script->IsFinished());
}

TEST_F(LuaScriptTest, ClassNameCarriesTheScriptName) {
    TPtr<CPLuaScript> script = LoadScript("gamemenu", "Update()");
    // The class name is "CPLuaScript-" followed by the script's name.
    EXPECT_EQ(script->GetClassName(), "CPLuaScript-gamemenu");
}

// globalObject is a light userdata pointing at the script itself, compared through its IPMMObject
// base.
TEST_F(LuaScriptTest, GlobalObjectIsTheScriptsOwnHandle) {
    TPtr<CPLuaScript> script = LoadScript("self", "Update()");
    lua_State* state = script->GetState();
    lua_getglobal(state, "globalObject");
    EXPECT_EQ(lua_type(state, -1), LUA_TLIGHTUSERDATA);
    EXPECT_EQ(ToObject(state, -1), static_cast<IPMMObject*>(script.Get()));
    lua_pop(state, 1);
}

// Run gives "" when the chunk runs cleanly. The asserts touch the base, coroutine, io, os, string,
// math and table libraries and two engine functions.
TEST_F(LuaScriptTest, StateOpensTheDesignedLibraries) {
    TPtr<CPLuaScript> script = LoadScript("libs", "Update()");
    EXPECT_EQ(Run(*script, R"(
        assert(type(print) == "function" and type(coroutine.yield) == "function")
        assert(type(io.open) == "function" and type(os.time) == "function")
        assert(string.upper("a") == "A" and math.floor(2.5) == 2)
        local t = {} table.insert(t, 1) assert(#t == 1)
        assert(type(Update) == "function" and type(SendCommandByName) == "function")
    )"),
              "");
}

// math.random draws from platform::Rand. After the same seed, each draw is Rand() % kRandMax /
// kRandMax, so random(6) is floor(r * 6) + 1 and random(10, 20) is floor(r * 11) + 10. An empty
// interval raises an error.
TEST_F(LuaScriptTest, MathRandomDrawsFromTheGamesGenerator) {
    TPtr<CPLuaScript> script = LoadScript("dice", "Update()");
    ASSERT_EQ(Run(*script, "math.randomseed(1234) r0 = math.random() r1 = math.random(6) r2 = math.random(10, 20)"),
              "");

    platform::Srand(1234);
    const double r0 = static_cast<double>(platform::Rand() % platform::kRandMax) / platform::kRandMax;
    const double r1 = static_cast<double>(platform::Rand() % platform::kRandMax) / platform::kRandMax;
    const double r2 = static_cast<double>(platform::Rand() % platform::kRandMax) / platform::kRandMax;
    EXPECT_DOUBLE_EQ(GlobalNumber(*script, "r0"), r0);
    EXPECT_EQ(GlobalNumber(*script, "r1"), std::floor(r1 * 6) + 1);
    EXPECT_EQ(GlobalNumber(*script, "r2"), std::floor(r2 * 11) + 10);
    EXPECT_NE(Run(*script, "math.random(5, 1)"), "");
}

int Answer(lua_State* state) {
    lua_pushnumber(state, 42);
    return 1;
}

int Overridden(lua_State* state) {
    lua_pushstring(state, "game");
    return 1;
}

// The game table, registered after the engine table, replaces ToInt; the interface table,
// registered after that, replaces Answer. Registration stops at the first null entry, so Hidden
// never appears.
TEST_F(LuaScriptTest, GameTablesAreRegisteredAfterTheEngineTableGameFirst) {
    const luaL_Reg game[] = {{"Answer", Answer}, {"ToInt", Overridden}, {nullptr, nullptr}};
    const luaL_Reg iface[] = {{"Answer", Overridden}, {nullptr, nullptr}, {"Hidden", Answer}};
    GameFunctionsSlot::Install(game);
    InterfaceFunctionsSlot::Install(iface);
    TPtr<CPLuaScript> script = LoadScript("tables", "Update()");
    EXPECT_EQ(Run(*script, "assert(ToInt(1.5) == 'game') assert(Answer() == 'game') assert(Hidden == nil)"), "");

    GameFunctionsSlot::Install(game);
    InterfaceFunctionsSlot::Install(nullptr);
    // With no interface table installed, the game table's Answer returning 42 is visible again.
    TPtr<CPLuaScript> second = LoadScript("tables", "Update()");
    EXPECT_EQ(Run(*second, "assert(Answer() == 42)"), "");
}

// The panic function's report is on stderr whether the log is on or not.
TEST_F(LuaScriptTest, PanicFunctionToleratesAnyMessage) {
    const bool logWasOn = GetLog()->IsEnabled();
    GetLog()->SetEnabled(false);
    ::testing::internal::CaptureStderr();
    // A bare state, not a script's, so the panic function is tried on its own.
    lua_State* state = luaL_newstate();
    EXPECT_EQ(CPLuaScript::ScriptPanic(state), 0);  // empty stack
    lua_pushstring(state, "below");
    lua_newtable(state);
    EXPECT_EQ(CPLuaScript::ScriptPanic(state), 0);  // a table on top
    lua_pushstring(state, "message on top");
    EXPECT_EQ(CPLuaScript::ScriptPanic(state), 0);
    lua_pushnumber(state, 3);
    EXPECT_EQ(CPLuaScript::ScriptPanic(state), 0);
    // The four pushed values ("below", the table, the message and 3) are all still there,
    // untouched.
    EXPECT_EQ(lua_gettop(state), 4);  // nothing taken or converted
    EXPECT_EQ(lua_type(state, -1), LUA_TNUMBER);
    lua_close(state);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    GetLog()->SetEnabled(logWasOn);
    // A top that is not a string is reported as "(error object is not a string)", while a string
    // top is printed as it is.
    EXPECT_NE(errors.find("\nScript Error!\n(error object is not a string)\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nScript Error!\nmessage on top\n"), std::string::npos) << errors;
}

}  // namespace

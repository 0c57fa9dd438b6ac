// The engine's script functions, called from Lua.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "core/PGlobalTimer.h"
#include "script/ScriptFunctionSlots.h"
#include "core/PKernel.h"
#include "script/PScriptManager.h"
#include "script/ScriptHandles.h"
#include "script/ScriptNumbers.h"
#include "scriptapi/EngineFunctions.h"
#include "scriptapi/ScriptTimerFunctions.h"
#include "script_fixture.h"
#include "Sound/PMusic.h"

namespace {

// A plain engine object that is not a script.
class Thing : public IPMMObject {
public:
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "Thing"; }
};

// "other" (category "group") and "caller" are both started. m_script is the script that Call,
// Number and Text work on; TimerFunctionTest later replaces it.
class EngineFunctionTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        WriteScriptFile("other.lua", "while true do Update() end");
        WriteScriptFile("caller.lua", "while true do Update() end");
        WriteScriptFile("list.dat", "other t_level group\ncaller t_system\n");
        m_manager = std::make_unique<CPScriptManager>();
        ASSERT_TRUE(m_manager->LoadList());
        m_other = m_manager->GetScript("other");
        m_other->Start();
        m_script = m_manager->GetScript("caller");
        m_script->Start();
    }

    void TearDown() override {
        // Script references are dropped before the manager that loaded them, and both before the
        // base teardown.
        m_script.Reset();
        m_other.Reset();
        m_manager.reset();
        ScriptTest::TearDown();
    }

    // Runs a chunk in the calling script's state; "" when it ran without error.
    std::string Call(const std::string& chunk) { return Run(*m_script, chunk); }
    // Number and Text read a global of the calling script's Lua state.
    double Number(const char* name) { return GlobalNumber(*m_script, name); }
    std::string Text(const char* name) { return GlobalText(*m_script, name); }

    std::unique_ptr<CPScriptManager> m_manager;
    TPtr<CPLuaScript> m_other;
    TPtr<CPLuaScript> m_script;
};

TEST_F(EngineFunctionTest, TableHoldsTheEngineFunctionsInOrder) {
    const char* expected[] = {"GetDeltaTime",
                              "AddRef",
                              "DumpObjects",
                              "Release",
                              "SendCommandByName",
                              "SendCommandByObject",
                              "SendCommandByCategory",
                              "SetNextCommand",
                              "GetCurrentCommand",
                              "GetCurrentParams",
                              "PointerToString",
                              "StringToPointer",
                              "SetPTransformation",
                              "CheckString",
                              "GetChildObject",
                              "SetVisible",
                              "SetCollision",
                              "SplitString",
                              "LoadRenderObject",
                              "DrawDynamicObject",
                              "SetAnimation",
                              "GetParentObject",
                              "ActivateObject",
                              "DeactivateObject",
                              "SetFade",
                              "LockButton",
                              "UnlockButton",
                              "KillAllTasks",
                              "ToInt",
                              "PlayMusic"};
    // The table is a luaL_Reg array ended by an entry with a null name. The test fixes the names,
    // their order and the count, with nothing after "PlayMusic".
    const luaL_Reg* entry = GetEngineFunctions();
    for (const char* name : expected) {
        ASSERT_NE(entry->name, nullptr);
        EXPECT_STREQ(entry->name, name);
        ++entry;
    }
    EXPECT_EQ(entry->name, nullptr);
}

TEST_F(EngineFunctionTest, CommandQueueIsReadOldestFirst) {
    // On an empty queue, SetNextCommand returns false, and both getters return no values at all
    // rather than nil. Commands the script sends itself are read oldest first, with their
    // parameters as strings. Once the queue runs out there is no current command.
    ASSERT_EQ(Call(R"(
        empty = SetNextCommand(globalObject)
        emptyName = select("#", GetCurrentCommand(globalObject))
        emptyParams = select("#", GetCurrentParams(globalObject))
        for _, c in ipairs({"A", "B", "C"}) do SendCommandByName("caller", c, "1,2") end
        seen = ""
        while SetNextCommand(globalObject) do
            local a, b = GetCurrentParams(globalObject)
            assert(type(a) == "string" and a == "1" and b == "2")
            seen = seen .. GetCurrentCommand(globalObject)
        end
        afterwards = select("#", GetCurrentCommand(globalObject))
    )"),
              "");
    EXPECT_EQ(Text("empty"), "false");
    EXPECT_EQ(Number("emptyName"), 0);
    EXPECT_EQ(Number("emptyParams"), 0);
    EXPECT_EQ(Text("seen"), "ABC");
    EXPECT_EQ(Number("afterwards"), 0);
    EXPECT_EQ(m_script->GetQueueLength(), 0);
}

TEST_F(EngineFunctionTest, CommandWithoutParametersGivesNoResults) {
    m_manager->SendCommandByName("caller", "bare", "");
    ASSERT_EQ(Call("SetNextCommand(globalObject) n = select('#', GetCurrentParams(globalObject))"), "");
    EXPECT_EQ(Number("n"), 0);
}

TEST_F(EngineFunctionTest, ManyParametersArePushedSafely) {
    std::string fifty;
    for (int i = 1; i <= 50; ++i) fifty += std::to_string(i) + ",";
    m_manager->SendCommandByName("caller", "fifty", fifty);
    // "1,2,...,50," has a trailing comma that adds nothing, so exactly 50 parameters arrive.
    ASSERT_EQ(Call("SetNextCommand(globalObject) local p = {GetCurrentParams(globalObject)} n = #p last = p[50]"), "");
    EXPECT_EQ(Number("n"), 50);
    EXPECT_EQ(Text("last"), "50");

    // 20000 commas make so many empty parameters that pushing them all is refused. The refusal is
    // a Lua error in the script.
    std::string huge(20000, ',');
    m_manager->SendCommandByName("caller", "huge", huge);
    ASSERT_EQ(Call("SetNextCommand(globalObject)"), "");
    EXPECT_NE(Call("GetCurrentParams(globalObject)"), "");  // an error for the script, not a crash
}

TEST_F(EngineFunctionTest, SendingReachesScriptsByNameCategoryAndObject) {
    // The number 5 arrives as the text "5", and SendCommandByObject(nil) sends nothing without
    // error. Names are matched exactly, so "Other" reaches no script. A table as the command name,
    // or a missing parameter argument, is an error.
    SetHandle(*m_script, "other", m_other.Get());
    ASSERT_EQ(Call(R"(
        SendCommandByName("other", "n", 5)
        SendCommandByCategory("group", "c", "x")
        SendCommandByObject(other, "o", "y,z")
        SendCommandByObject(nil)
        SendCommandByName("Other", "lost", "")
    )"),
              "");
    std::string seen;
    while (m_other->NextCommand()) {
        const CPScriptCommand& command = *m_other->GetCurrentCommand();
        seen += command.command + "(";
        for (const std::string& param : command.params) seen += param + ";";
        seen += ")";
    }
    EXPECT_EQ(seen, "n(5;)c(x;)o(y;z;)");
    EXPECT_NE(Call("SendCommandByName('other', {}, '')"), "");
    EXPECT_NE(Call("SendCommandByCategory('group', 'c')"), "");
}

TEST_F(EngineFunctionTest, HandlesRoundTripThroughText) {
    SetHandle(*m_script, "me", m_script.Get());
    // PointerToString gives the object's GetHandle in decimal. StringToPointer turns that text
    // back into a value equal to the original, and the C++ side's HandleToString writes the same
    // text.
    ASSERT_EQ(Call("text = PointerToString(me) back = StringToPointer(text) same = (back == me)"), "");
    EXPECT_EQ(Text("text"), std::to_string(m_script->GetHandle()));
    EXPECT_EQ(Text("same"), "true");
    EXPECT_EQ(HandleToString(m_script.Get()), Text("text"));
}

TEST_F(EngineFunctionTest, ForgedOrStaleHandlesReadAsNull) {
    Thing* thing = new Thing;
    TPtr<IPMMObject> holder(thing);
    SetHandle(*m_script, "thing", thing);
    const std::string thingText = HandleToString(thing);
    // A number 1000 past a live handle is treated as forged.
    const std::string near = std::to_string(thing->GetHandle() + 1000);
    ASSERT_EQ(
        Call("forged = StringToPointer('" + near + "') zero = StringToPointer('12345') junk = StringToPointer('x')"),
        "");
    for (const char* name : {"forged", "zero", "junk"}) {
        lua_getglobal(m_script->GetState(), name);
        EXPECT_EQ(lua_type(m_script->GetState(), -1), LUA_TLIGHTUSERDATA) << name;
        EXPECT_EQ(lua_touserdata(m_script->GetState(), -1), nullptr) << name;
        lua_pop(m_script->GetState(), 1);
    }

    // An engine object of another class is no script.
    ASSERT_EQ(Call("wrongClass = SetNextCommand(thing) fileHandle = PointerToString(io.stdout)"), "");
    EXPECT_EQ(Text("wrongClass"), "false");
    EXPECT_EQ(Text("fileHandle"), "0");

    // Dropping the only C++ reference and collecting garbage frees the object. Its handle then
    // reads as null both as a value and through its old text. AddRef, Release and sends on it do
    // nothing and raise no error.
    holder.Reset();
    CollectGarbage();
    ASSERT_EQ(Call("stale = PointerToString(thing) again = PointerToString(StringToPointer('" + thingText + "'))"), "");
    EXPECT_EQ(Text("stale"), "0");
    EXPECT_EQ(Text("again"), "0");
    EXPECT_EQ(Call("AddRef(thing) Release(thing) SendCommandByObject(thing, 'x', 'y')"), "");
}

// A handle names one object for its life: once the object is gone its handle, as a value or as
// text, reads as null even while a new object of the same class lives at the same address.
TEST_F(EngineFunctionTest, AHandleOfAFreedObjectDoesNotNameTheNextObjectAtItsAddress) {
    // Placement new into the same storage gives the second object exactly the first one's address.
    // Both are destroyed by hand because the storage is not heap memory.
    alignas(Thing) unsigned char place[sizeof(Thing)];
    Thing* first = new (place) Thing;
    SetHandle(*m_script, "first", first);
    const std::string firstText = HandleToString(first);
    first->~Thing();
    Thing* second = new (place) Thing;
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(place));
    SetHandle(*m_script, "second", second);
    ASSERT_EQ(Call("stale = PointerToString(first) staleText = PointerToString(StringToPointer('" + firstText +
                   "')) back = PointerToString(StringToPointer(PointerToString(second))) same = (first == second) "
                   "AddRef(first)"),
              "");
    EXPECT_EQ(Text("stale"), "0");
    EXPECT_EQ(Text("staleText"), "0");
    EXPECT_EQ(Text("back"), HandleToString(second)) << "the new object's handle reads back";
    EXPECT_NE(Text("back"), "0");
    EXPECT_EQ(Text("same"), "false");
    // AddRef(first) must not have touched the object now living at that address.
    EXPECT_EQ(second->GetRefCount(), 0) << "the old handle does not reach the new object";
    second->~Thing();
}

TEST_F(EngineFunctionTest, AddRefAndReleaseCountTheObject) {
    Thing* thing = new Thing;
    TPtr<IPMMObject> holder(thing);
    SetHandle(*m_script, "thing", thing);
    // AddRef(nil) and Release(42) are ignored. The final count of 2 is the holder plus the one
    // reference the script kept.
    ASSERT_EQ(Call("AddRef(thing) AddRef(thing) Release(thing) AddRef(nil) Release(42)"), "");
    EXPECT_EQ(thing->GetRefCount(), 2);
    ASSERT_EQ(Call("Release(thing)"), "");
    EXPECT_EQ(thing->GetRefCount(), 1);
}

// Scripts that release more than they took: the engine's own references stay.
TEST_F(EngineFunctionTest, ReleaseBeyondTheScriptsOwnReferencesIsIgnored) {
    Thing* thing = new Thing;
    TPtr<IPMMObject> holder(thing);
    SetHandle(*m_script, "thing", thing);
    const int32_t scriptCount = m_script->GetRefCount();
    const int32_t otherCount = m_other->GetRefCount();
    // Each chunk releases more than the script took: of thing, of the script's own globalObject,
    // after a single AddRef, and through a handle round-tripped as text. None may go below the
    // engine's own references.
    const char* chunks[] = {
        "Release(thing) Release(thing) Release(thing)",
        "Release(globalObject) Release(globalObject) Release(globalObject)",
        "AddRef(thing) Release(thing) Release(thing)",
        "Release(StringToPointer(PointerToString(thing)))",
    };
    for (const char* chunk : chunks) {
        ASSERT_EQ(Call(chunk), "") << chunk;
        EXPECT_EQ(thing->GetRefCount(), 1) << chunk;
        EXPECT_EQ(m_script->GetRefCount(), scriptCount) << chunk;
    }
    // A reference one script took is not another script's to give back.
    ASSERT_EQ(Call("AddRef(thing)"), "");
    SetHandle(*m_script, "thing", thing);
    SetHandle(*m_other, "thing", thing);
    // "other" never took a reference, so its releases are ignored. Only the calling script's own
    // Release gives back the AddRef it made.
    ASSERT_EQ(Run(*m_other, "Release(thing) Release(thing)"), "");
    EXPECT_EQ(thing->GetRefCount(), 2);
    EXPECT_EQ(m_other->GetRefCount(), otherCount);
    ASSERT_EQ(Call("Release(thing)"), "");
    EXPECT_EQ(thing->GetRefCount(), 1);
}

TEST_F(EngineFunctionTest, ToIntTruncatesTowardZeroWithinInt32) {
    struct Case {
        const char* argument;
        double expected;
    };
    // Values truncate toward zero, and numeric strings convert. Non-numeric text and nil give 0.
    // Values beyond int32 clamp to its limits, NaN gives 0 and infinity clamps to the maximum.
    const Case cases[] = {
        {"-2.7", -2},
        {"2.7", 2},
        {"0", 0},
        {"'12.9'", 12},
        {"'abc'", 0},
        {"nil", 0},
        {"1e12", 2147483647},
        {"-1e12", -2147483648.0},
        {"0/0", 0},
        {"1/0", 2147483647},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Call(std::string("r = ToInt(") + c.argument + ")"), "") << c.argument;
        EXPECT_EQ(Number("r"), c.expected) << c.argument;
    }
}

TEST_F(EngineFunctionTest, PlayMusicAsksTheMusicForALoopingTrack) {
    EXPECT_EQ(Call("PlayMusic('alone.ogg')"), "");  // no music task: nothing happens
    {
        // While a CPMusic lives, PlayMusic records the name even for a missing file and turns
        // looping on. Garbage is collected after the music's scope ends.
        TPtr<CPMusic> music(new CPMusic);
        EXPECT_EQ(Call("PlayMusic('missing.ogg')"), "");
        EXPECT_EQ(music->GetCurrentName(), "missing.ogg");
        EXPECT_TRUE(music->IsLooping());
        EXPECT_NE(Call("PlayMusic({})"), "") << "a name must be text";
    }
    CollectGarbage();
}

TEST_F(EngineFunctionTest, CheckStringTurnsNumbersIntoText) {
    // A number comes back as a string. A table or a missing argument is an error.
    ASSERT_EQ(Call("a = CheckString(5) ta = type(a) b = CheckString('x y')"), "");
    EXPECT_EQ(Text("ta"), "string");
    EXPECT_EQ(Text("a"), "5");
    EXPECT_EQ(Text("b"), "x y");
    EXPECT_NE(Call("CheckString({})"), "");
    EXPECT_NE(Call("CheckString()"), "");
}

TEST_F(EngineFunctionTest, SplitStringPushesEveryToken) {
    struct Case {
        const char* call;
        const char* joined;
    };
    // A space after a separator is trimmed, and separators may be several characters long. Quotes
    // protect a separator and are removed. An empty token between separators is kept, but a
    // trailing separator adds none, and an empty string gives no tokens. A number is split as
    // text: 12 on "1" gives "" and "2". A partial match does not hide the real one: "1aab2" on
    // "ab" gives "1a" and "2".
    const Case cases[] = {
        {"SplitString('a; b;c', ';')", "a|b|c|"},
        {"SplitString('x::\"y::z\"::', '::')", "x|y::z|"},
        {"SplitString('a,,b', ',')", "a||b|"},
        {"SplitString('', ',')", ""},
        {"SplitString(12, 1)", "|2|"},
        {"SplitString('1aab2', 'ab')", "1a|2|"},
        {"SplitString('1aaab2;x', 'aab')", "1a|2;x|"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Call(std::string("local t = {") + c.call + "} s = '' for _, v in ipairs(t) do s = s .. v .. '|' end"),
                  "")
            << c.call;
        EXPECT_EQ(Text("s"), c.joined) << c.call;
    }
    // 20000 separators yield too many tokens to push, which is a script error.
    std::string many(20000, ';');
    EXPECT_NE(Call("SplitString('" + many + "', ';')"), "");
}

TEST_F(EngineFunctionTest, DeltaTimeAndKillAllTasks) {
    g_frameDelta = 0.25f;
    ASSERT_EQ(Call("d = GetDeltaTime()"), "");
    EXPECT_EQ(Number("d"), 0.25);
    // Delta is reset so later tests start from zero.
    g_frameDelta = 0.0f;

    // Without a kernel, KillAllTasks and DumpObjects are no-ops.
    EXPECT_EQ(Call("KillAllTasks() DumpObjects()"), "");  // no kernel: nothing happens
    CPKernel kernel;
    TPtr<CPLuaScript> task = LoadScript("task", "Update()");
    ASSERT_TRUE(kernel.AddTask(task));
    ASSERT_EQ(Call("KillAllTasks()"), "");
    EXPECT_TRUE(task->IsKilled());
}

TEST_F(EngineFunctionTest, ArgumentErrorEndsTheCallingScriptOnly) {
    // The first Update stops at the script's first Update(). The second Update hits the bad
    // argument, which finishes and kills only this script. "other" receives nothing.
    TPtr<CPLuaScript> faulty = StartScript("faulty", "Update() SendCommandByName('other', {}, '') Update()");
    faulty->Update();
    faulty->Update();
    EXPECT_TRUE(faulty->IsFinished());
    EXPECT_TRUE(faulty->IsKilled());
    EXPECT_EQ(m_other->GetQueueLength(), 0);
}

class TimerFunctionTest : public EngineFunctionTest {
protected:
    void SetUp() override {
        EngineFunctionTest::SetUp();
        // GetInt is ScriptToInt under another name. Both slots are set before the new script is
        // started, and that script replaces the fixture's caller as the one Call runs in.
        static const luaL_Reg game[] = {{"StopGlobalTimer", ScriptStopGlobalTimer},
                                        {"StartGlobalTimer", ScriptStartGlobalTimer},
                                        {"ClearTimer", ScriptClearTimer},
                                        {"IsTimerStopped", ScriptIsTimerStopped},
                                        {"GetInt", ScriptToInt},
                                        {nullptr, nullptr}};
        GameFunctionsSlot::Install(game);
        InterfaceFunctionsSlot::Install(nullptr);
        m_script = StartScript("timed", "while true do Update() end");
    }
};

TEST_F(TimerFunctionTest, StopStartAndClearTheFrameTimer) {
    // With no timer task, IsTimerStopped is false, and stopping or clearing does nothing.
    ASSERT_EQ(Call("before = IsTimerStopped() StopGlobalTimer() ClearTimer()"), "");  // no timer yet
    EXPECT_EQ(Text("before"), "false");
    EXPECT_EQ(Call("assert(GetInt(-3.5) == -3)"), "");

    CPKernel kernel;
    TPtr<CPGlobalTimer> timer(new CPGlobalTimer);
    ASSERT_TRUE(kernel.AddTask(timer));
    g_frameDelta = 0.5f;
    // Stopping kills the timer task and zeroes g_frameDelta. Starting runs it again, with the
    // kernel holding exactly one active task.
    ASSERT_EQ(Call("StopGlobalTimer() stopped = IsTimerStopped()"), "");
    EXPECT_EQ(Text("stopped"), "true");
    EXPECT_TRUE(timer->IsKilled());
    EXPECT_EQ(g_frameDelta, 0.0f);

    ASSERT_EQ(Call("StartGlobalTimer() running = IsTimerStopped()"), "");
    EXPECT_EQ(Text("running"), "false");
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(kernel.GetActiveTasks().size(), 1u);

    g_frameDelta = 0.5f;
    g_timeScale = 0.25f;
    // ClearTimer zeroes the frame delta and resets g_timeScale to 1.
    ASSERT_EQ(Call("ClearTimer()"), "");
    EXPECT_EQ(g_frameDelta, 0.0f);
    EXPECT_EQ(g_timeScale, 1.0f);
}

}  // namespace

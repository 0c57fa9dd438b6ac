#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/PTask.h"
#include "script/LuaArena.h"
#include "script/ScriptCommandQueue.h"

struct lua_State;
struct luaL_Reg;

// One game script: a task that owns a Lua state of its own with one coroutine thread in it.
//
// The script's chunk runs in the thread. Once per frame the task resumes it, and the script gives
// the frame back by calling the global "Update" (which yields the number 7). A chunk that ends or
// yields anything else is finished. A script that fails (a syntax error when it is loaded, an
// error while it runs) says so on stderr, whether the log is on or not, with its name and Lua's
// message (which names the line); when it runs, it stops, gives back the references it holds
// and calls its failure handler.
//
// Every state holds, as globals: "Update", the installed function tables (ScriptFunctionSlots.h)
// and "globalObject", the script's own handle.
//
// The script's commands wait in a queue, first in, first out. The current command is the oldest
// while the script is reading it, and stays in the queue until the script asks for the next one.
class CPLuaScript : public IPTask {
public:
    // What a frame-ending yield carries.
    static constexpr int kFrameEnd = 7;

    CPLuaScript();
    ~CPLuaScript() override;

    // Reads "Data\Scripts\<name>.lua" and loads it into a fresh state. Negative when the file
    // cannot be read (nothing changes then), else 0: a syntax error still counts as loaded (and
    // is reported), and the script's first Update ends it as a failure.
    int32_t Load(const std::string& name);
    // Builds the state, its libraries and globals and the thread; without memory for them the
    // script has no state.
    void CreateState();

    // False when already running; otherwise the script runs again from where it stopped.
    bool Start() override;
    // One resume of the thread.
    void Update() override;
    int32_t GetType() const override { return m_type; }
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    // "CPLuaScript-" followed by the script's name.
    std::string GetClassName() const override;

    void SetType(int32_t type) { m_type = type; }
    const std::string& GetName() const { return m_name; }
    // True while Update does nothing: before Start, and once the chunk has ended or failed.
    bool IsFinished() const { return m_finished; }
    // Lua's message of the script's last failure, empty while it has not failed.
    const std::string& GetFailure() const { return m_failure; }
    // Called in the Update in which the script fails (for an owner the game cannot go on without).
    void SetFailureHandler(std::function<void()> handler) { m_failureHandler = std::move(handler); }

    lua_State* GetState() const { return m_state; }
    lua_State* GetThread() const { return m_thread; }

    // The script whose state (or thread) this is; null for a state no script made.
    static CPLuaScript* FromState(lua_State* state);

    // References the script holds on engine objects: those it took with AddRef and those that
    // functions handed it counted. Release gives back only these, so a script cannot free an
    // object the engine still uses. A script that fails gives back the references it still
    // holds; those left when a script goes otherwise stay taken.
    void HoldReference(IPMMObject& object);
    // False (and nothing released) when the script holds no reference to the object.
    bool DropReference(IPMMObject& object);

    // Queues "release_all" whatever the queue holds and gives the script one step at once, so it
    // can let go of what it holds. For the script manager's shutdown.
    void PostReleaseAll();

    // Queues a copy of the command behind the others, without any test.
    void PushCommand(const CPScriptCommand& command);
    // Drops the current command and makes the oldest unread one current; false when none is left.
    bool NextCommand();
    // The command being read, or null; valid until the next command is queued or read.
    const CPScriptCommand* GetCurrentCommand() const { return m_hasCurrent ? &m_queue.Oldest() : nullptr; }
    // Commands in the queue, the current one included.
    int32_t GetQueueLength() const { return static_cast<int32_t>(m_queue.Size()); }

    // The global "Update": ends the script's frame by yielding the number 7.
    static int ScriptUpdate(lua_State* state);
    // The state's panic function: writes the message on top of the stack on stderr, whatever its
    // type, whether the log is on or not.
    static int ScriptPanic(lua_State* state);

private:
    static int PopulateState(lua_State* state);
    static int SetGlobalObject(lua_State* state);
    void CloseState();
    // Whether the thread has a chunk to start or a yield to return from.
    bool CanResume() const;
    // Whether the values the thread yielded or returned ask for another frame.
    bool AsksForNextFrame() const;
    // Keeps and reports the error on top of the failed state's stack.
    void Report(lua_State* failed);
    // Stops the script after a failure, gives back its references and tells its handler.
    void Die();
    void ReleaseReferences();

    int32_t m_type = 0;
    std::string m_name;
    // The state's memory; it outlives the state.
    std::unique_ptr<LuaArena> m_arena;
    lua_State* m_state = nullptr;
    lua_State* m_thread = nullptr;
    std::vector<uint8_t> m_source;
    bool m_finished = true;
    CPScriptCommandQueue m_queue;
    bool m_hasCurrent = false;
    std::unordered_map<IPMMObject*, int32_t> m_references;
    std::string m_failure;
    std::function<void()> m_failureHandler;
};

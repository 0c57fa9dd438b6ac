/*
 * Each script gets a fresh arena and Lua state, built by a protected call; the chunk is then
 * loaded onto the state's single thread. Load does this in order: file, state, chunk, then
 * globalObject. After Start, every Update resumes the thread once. It is judged finished unless
 * its first yielded or returned value is 7. A failure is stored in m_failure, which picks between
 * Kill and Die. The script also counts the references it holds and keeps a command queue that the
 * script reads one command at a time.
 */
#include "script/PLuaScript.h"

#include <lua.hpp>

#include <cmath>

#include "core/PFile.h"
#include "core/PLog.h"
#include "script/ScriptFunctionSlots.h"
#include "script/ScriptHandles.h"
#include "script/ScriptRandom.h"

namespace {

// The registry key under which a state keeps its script.
char g_scriptKey;

// The libraries of every state, in the order they are opened.
constexpr luaL_Reg kLibraries[] = {
    {"", luaopen_base},
    {LUA_IOLIBNAME, luaopen_io},
    {LUA_OSLIBNAME, luaopen_os},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_TABLIBNAME, luaopen_table},
};

// Each opener is called through Lua with its library name as argument rather than directly, so it
// runs inside the state; the base library's name is empty. RouteRandom runs after every library is
// open.
void OpenLibraries(lua_State* state) {
    for (const luaL_Reg& library : kLibraries) {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
    RouteRandom(state);
}

void RegisterGlobal(lua_State* state, const char* name, lua_CFunction function) {
    lua_pushstring(state, name);
    lua_pushcclosure(state, function, 0);
    // lua_settable can raise an error, so this is only called under PopulateState's protected
    // call.
    lua_settable(state, LUA_GLOBALSINDEX);
}

void RegisterTable(lua_State* state, const luaL_Reg* table) {
    // A slot with nothing installed gives a null table, which is skipped; an entry with a null
    // name ends the table.
    for (const luaL_Reg* entry = table; entry && entry->name; ++entry) RegisterGlobal(state, entry->name, entry->func);
}

}  // namespace

CPLuaScript::CPLuaScript() = default;

// The body runs before the members are destroyed, so the state is closed while m_arena still
// exists.
CPLuaScript::~CPLuaScript() { CloseState(); }

std::string CPLuaScript::GetClassName() const { return "CPLuaScript-" + m_name; }

int32_t CPLuaScript::Load(const std::string& name) {
    m_name = name;
    CPFile file("Data\\Scripts\\" + name + ".lua");
    const int32_t result = file.Load();
    if (result < 0) return result;
    // The source is kept as a member, and the chunk is compiled from that copy.
    m_source.assign(file.GetData(), file.GetData() + file.GetSize());

    m_failure.clear();
    CreateState();
    // Without a state the script stays loaded but inert: Update returns at once when there is no
    // thread.
    if (!m_thread) return 0;
    const char* chunk = reinterpret_cast<const char*>(m_source.data());
    // The compiled chunk stays as the only value on the thread's stack, which is what CanResume
    // looks for before the first resume.
    if (luaL_loadbuffer(m_thread, chunk, m_source.size(), m_name.c_str()) != 0) {
        Report(m_thread);  // the first Update ends the script
        // Removing the error message leaves no chunk, so the first Update takes the failure
        // branch, and m_failure is no longer empty.
        lua_settop(m_thread, 0);
        return 0;
    }
    // Runs protected on the main state because pushing a handle and setting a global can raise
    // errors; globals are shared with the thread.
    if (lua_cpcall(m_state, SetGlobalObject, this) != 0) lua_settop(m_thread, 0);
    return 0;
}

void CPLuaScript::CreateState() {
    // The old state is closed before the make_unique assignment destroys the arena that owns its
    // memory.
    CloseState();
    m_arena = std::make_unique<LuaArena>();
    lua_State* state = lua_newstate(LuaArena::Allocate, m_arena.get());
    // lua_newstate gives null when the arena cannot supply the state's first allocation.
    if (!state) return;
    lua_atpanic(state, ScriptPanic);
    // Everything that can raise an error runs protected, so nothing ever reaches the panic function.
    if (lua_cpcall(state, PopulateState, this) != 0) {
        lua_close(state);
        // PopulateState may already have stored a thread of the state just closed.
        m_thread = nullptr;
        return;
    }
    m_state = state;
}

int CPLuaScript::PopulateState(lua_State* state) {
    // The script arrives as lua_cpcall's light userdata argument.
    auto* script = static_cast<CPLuaScript*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    OpenLibraries(state);
    RegisterGlobal(state, "Update", ScriptUpdate);
    RegisterTable(state, EngineFunctionsSlot::Installed());
    RegisterTable(state, GameFunctionsSlot::Installed());
    RegisterTable(state, InterfaceFunctionsSlot::Installed());
    // The registry maps the address of g_scriptKey to the script, which FromState reads back.
    lua_pushlightuserdata(state, &g_scriptKey);
    lua_pushlightuserdata(state, script);
    lua_settable(state, LUA_REGISTRYINDEX);
    script->m_thread = lua_newthread(state);
    // luaL_ref pops the thread and anchors it in the registry until the state closes.
    luaL_ref(state, LUA_REGISTRYINDEX);  // the registry keeps the thread from being collected
    return 0;
}

int CPLuaScript::SetGlobalObject(lua_State* state) {
    auto* script = static_cast<CPLuaScript*>(lua_touserdata(state, 1));
    lua_pushstring(state, "globalObject");
    PushHandle(state, script);
    lua_settable(state, LUA_GLOBALSINDEX);
    return 0;
}

void CPLuaScript::CloseState() {
    // lua_close frees through the arena, which this keeps.
    if (m_state) lua_close(m_state);
    m_state = nullptr;
    m_thread = nullptr;
}

bool CPLuaScript::Start() {
    if (!IPTask::Start()) return false;
    // Clearing this is what lets Update resume the thread.
    m_finished = false;
    return true;
}

void CPLuaScript::Update() {
    if (m_finished || !m_thread) return;
    // Set first so that every way out of Update leaves the script finished, unless the yield asks
    // for another frame.
    m_finished = true;
    if (!CanResume()) {
        // Nothing to run: the chunk has ended, or a syntax error left none.
        if (m_failure.empty())
            Kill();
        else
            Die();
        return;
    }
    // No arguments are passed: the first resume starts the chunk, and later ones return from
    // Update's yield.
    const int status = lua_resume(m_thread, 0);
    if (status == 0 || status == LUA_YIELD) {
        // A script that called Update yields 7 and runs again next frame; a chunk that returns
        // nothing is finished.
        m_finished = !AsksForNextFrame();
    } else {
        Report(m_thread);
        Die();
    }
    // The stack is cleared so that a finished chunk leaves it empty, which CanResume reports as
    // nothing to run.
    lua_settop(m_thread, 0);
}

void CPLuaScript::Report(lua_State* failed) {
    // An empty stack is treated as nil, so error({}) reads "(error object is a table value)".
    const int type = lua_gettop(failed) > 0 ? lua_type(failed, -1) : LUA_TNIL;
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        m_failure = lua_tostring(failed, -1);
    } else {
        m_failure = std::string("(error object is a ") + lua_typename(failed, type) + " value)";
    }
    GetLog()->PrintError("Script %s failed: %s\n", m_name.c_str(), m_failure.c_str());
}

void CPLuaScript::Die() {
    // References go back after the task stops, and the handler runs last, when both are done.
    Kill();
    ReleaseReferences();
    if (m_failureHandler) m_failureHandler();
}

void CPLuaScript::ReleaseReferences() {
    std::unordered_map<IPMMObject*, int32_t> held;
    // Swapping first empties the member map while Release runs; an object held three times is
    // released three times.
    held.swap(m_references);
    for (const auto& [object, count] : held) {
        for (int32_t i = 0; i < count; ++i) object->Release();
    }
}

bool CPLuaScript::CanResume() const {
    // A yielded thread goes on, and one that failed says so itself when resumed. Otherwise the
    // chunk must still be waiting to start: a syntax error left none, and an ended one is gone.
    if (lua_status(m_thread) != 0) return true;
    // A thread that has not failed or yielded can run only while it still holds the freshly loaded
    // chunk.
    return lua_gettop(m_thread) == 1 && lua_isfunction(m_thread, 1);
}

bool CPLuaScript::AsksForNextFrame() const {
    // Only the first value counts, truncated, and lua_isnumber also accepts numeric strings, so
    // 7.9 and "7" both ask for another frame.
    return lua_gettop(m_thread) > 0 && lua_isnumber(m_thread, 1) &&
           std::trunc(lua_tonumber(m_thread, 1)) == static_cast<lua_Number>(kFrameEnd);
}

CPLuaScript* CPLuaScript::FromState(lua_State* state) {
    // Threads share their state's registry, so a thread finds its script too; without the key,
    // lua_touserdata on nil gives null.
    lua_pushlightuserdata(state, &g_scriptKey);
    lua_gettable(state, LUA_REGISTRYINDEX);
    auto* script = static_cast<CPLuaScript*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return script;
}

void CPLuaScript::HoldReference(IPMMObject& object) {
    object.AddRef();
    // Counts per object, so two AddRefs need two Releases through DropReference.
    ++m_references[&object];
}

bool CPLuaScript::DropReference(IPMMObject& object) {
    const auto held = m_references.find(&object);
    if (held == m_references.end()) {
        GetLog()->Print(0, "Script %s: Release of an object it holds no reference to is ignored (%s)\n", m_name.c_str(),
                        object.GetClassName().c_str());
        return false;
    }
    // An object leaves the map when its count reaches zero, so the map holds only objects still
    // referenced.
    if (--held->second == 0) m_references.erase(held);
    object.Release();
    return true;
}

void CPLuaScript::PostReleaseAll() {
    PushCommand(CPScriptCommand{"release_all", {}});
    // Update itself does nothing when the script is finished.
    if (m_thread) Update();
}

void CPLuaScript::PushCommand(const CPScriptCommand& command) { m_queue.Push(command); }

bool CPLuaScript::NextCommand() {
    if (m_queue.Empty()) return false;
    // The first call makes the oldest command current without popping it; with a, b queued, later
    // calls pop a to make b current, then pop b and return false.
    if (m_hasCurrent) m_queue.PopOldest();
    m_hasCurrent = !m_queue.Empty();
    return m_hasCurrent;
}

int CPLuaScript::ScriptUpdate(lua_State* state) {
    lua_pushnumber(state, kFrameEnd);
    // lua_resume in Update gets this 7 as the one yielded value.
    return lua_yield(state, 1);
}

int CPLuaScript::ScriptPanic(lua_State* state) {
    const bool isText = lua_gettop(state) > 0 && lua_type(state, -1) == LUA_TSTRING;
    GetLog()->PrintError("\nScript Error!\n%s\n", isText ? lua_tostring(state, -1) : "(error object is not a string)");
    return 0;
}

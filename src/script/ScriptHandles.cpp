/*
 * Converts between engine objects and the values scripts see for them: a light userdata that
 * carries the object's handle number, or that number as decimal text for command parameters. Every
 * value that comes back from a script goes through FindHandle, so the null handle or a number that
 * names no object gives null and never a raw pointer.
 */
#include "script/ScriptHandles.h"

#include <lua.hpp>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "script/PLuaScript.h"

namespace {

void* HandleValue(const IPMMObject* object) {
    // The handle number is put into the pointer's bits; the object's own address never reaches a
    // script. A null object becomes 0, the null handle.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(object ? object->GetHandle() : 0));
}

IPMMObject* FindHandle(const void* value) {
    // A zero value returns null without a lookup.
    return value ? IPMMObject::FindByHandle(reinterpret_cast<uintptr_t>(value)) : nullptr;
}

}  // namespace

void PushHandle(lua_State* state, const IPMMObject* object) { lua_pushlightuserdata(state, HandleValue(object)); }

void PushCountedHandle(lua_State* state, IPMMObject* object) {
    CPLuaScript* script = CPLuaScript::FromState(state);
    // The reference is held only when both the object and the calling script exist, but the handle
    // is pushed either way.
    if (object && script) script->HoldReference(*object);
    PushHandle(state, object);
}

IPMMObject* ToObject(lua_State* state, int index) {
    // A full userdata (an io file, say) is never an engine object.
    if (lua_type(state, index) != LUA_TLIGHTUSERDATA) return nullptr;
    return FindHandle(lua_touserdata(state, index));
}

void FormatHandle(const IPMMObject* object, char (&text)[kHandleTextSize]) {
    // The handle is printed as signed decimal: handle 42 gives "42", and null gives "0".
    std::snprintf(text, sizeof(text), "%" PRIdPTR, reinterpret_cast<intptr_t>(HandleValue(object)));
}

std::string HandleToString(const IPMMObject* object) {
    char text[kHandleTextSize];
    FormatHandle(object, text);
    return text;
}

IPMMObject* StringToObject(const char* text) {
    // strtoll stops at the first character that is not a digit and gives 0 for text with no
    // number, which then reads as null. For example, "42abc" reads as handle 42.
    const long long value = std::strtoll(text, nullptr, 10);
    return FindHandle(reinterpret_cast<const void*>(static_cast<intptr_t>(value)));
}

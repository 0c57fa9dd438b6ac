#pragma once
#include <string>

#include "core/PMMObject.h"

struct lua_State;

// Handles: engine objects cross into scripts as light userdata holding the object's handle
// (IPMMObject::GetHandle, a number that names one object for its life), and inside command
// parameters as that number in signed decimal text. A handle carries no reference. Every handle
// that comes back from a script is looked up among the engine objects that exist and checked
// against the class expected. What holds:
// - A handle is never given to a second object, so a stale one (its object deleted) reads as
//   null for good, even once another object lives at the same address.
// - A value that names no existing object, or one of another class than expected, reads as null.
// - Handles are no secret: they count up from 1, one for each object made. A number that a script
//   makes up and that happens to be the handle of an existing object of the class expected names
//   that object. Scripts are trusted as programs are (they have the io and os libraries).
// - An object released for the last time exists, and its handle names it, until the end of the
//   main-loop pass, when CollectGarbage deletes it. The table of handles thus holds the live
//   objects and, within a pass, those waiting for deletion: between passes, exactly the live ones
//   (mission 1's start, for one, drops some 980 objects in its pass, 960 of them the render
//   objects that the weapons' pooled shots make and replace with their prototype's copy).

// Pushes the object's handle; null pushes the null handle (a light userdata 0, not nil).
void PushHandle(lua_State* state, const IPMMObject* object);
// Pushes the handle of an object the calling script is to Release: the script takes a reference
// to it (CPLuaScript::HoldReference). For functions that hand a script a counted object.
void PushCountedHandle(lua_State* state, IPMMObject* object);
// The engine object whose handle is at the stack index, or null.
IPMMObject* ToObject(lua_State* state, int index);
// The same, typed: null as well when the object is not a T.
template <class T>
T* ToObject(lua_State* state, int index) {
    return dynamic_cast<T*>(ToObject(state, index));
}

// Longest handle text with its terminating zero: a sign and 19 digits.
constexpr int kHandleTextSize = 21;
// Writes the handle's decimal text ("0" for null) into the buffer.
void FormatHandle(const IPMMObject* object, char (&text)[kHandleTextSize]);
// The handle's decimal text, for command parameters.
std::string HandleToString(const IPMMObject* object);
// The engine object whose handle the text holds (read like atoi, in 64 bits), or null.
IPMMObject* StringToObject(const char* text);

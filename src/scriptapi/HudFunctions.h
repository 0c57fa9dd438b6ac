#pragma once

struct lua_State;

// The interface table's HUD functions. An interface argument counts only while it names a live
// interface screen; anything else makes a function do nothing and return its empty results.

// UpdateGameInterface (interface): redraws the HUD from the level, the car and the game data:
// the selected weapon and its upgrade points, the super weapon, life and mines as texts, the
// weapon's cursor, the arrow toward the next check point (lit while one is shown: on the screen's
// border, or over its beacon in view pointing at its lamp) and blinking arrows on the border toward
// the current targets off screen (and toward a target in view whose lamp's glow a plate or the
// screen's edge hides in part), every arrow clear of the HUD's other windows, texts and minimap, of
// the glows of the lamps in view but its own, of the screens shown beside the HUD (the pause menu)
// and of the arrows placed before it, pointing at its target from where it stands (HudArrows.h); an
// arrow toward a lamp stands clear of its glow and, where it can, of the body under it (a beacon's
// pole and frame, a tower's shaft and plinth), and is not drawn where no place on the screen is
// clear of the glow; and a
// red mark in the middle of each screen edge (ahead, left, behind, right of the view) toward a
// shown hit mark of the car (HitMarks).
// Nothing while the camera zooms orthographically or without a level.
int ScriptUpdateGameInterface(lua_State* state);
// InitGameInterface (interface): a mission's HUD begins: the towers' blinking arrows start lit.
int ScriptInitGameInterface(lua_State* state);
// SetCursor (interface, name): the screen's cursor of that name becomes the one shown.
int ScriptSetCursor(lua_State* state);
// GetCursor (interface) -> the name of the screen's current cursor ("" without one).
int ScriptGetCursor(lua_State* state);
// EngineState (interface, flag): shows or hides the window named after the committed engine.
int ScriptEngineState(lua_State* state);
// GetWindowPosition (interface, name) -> x, y of the window; 0, 0 when there is none.
int ScriptGetWindowPosition(lua_State* state);
// GetTextPosition (interface, name) -> x, y of the text; 0, 0 when there is none.
int ScriptGetTextPosition(lua_State* state);

/*
 * Lua functions over the input task's key bindings: they switch key actions on and off, start a
 * key assignment, bind actions to keys, list bindings as shown texts and save them to Actions.cfg.
 * Every function first asks for the input task and does nothing without it.
 */
#include "scriptapi/KeyBindingFunctions.h"

#include <lua.hpp>

#include <string>
#include <vector>

#include "Input/NInput.h"
#include "core/PGlobalTimer.h"
#include "core/PLog.h"
#include "game/PGameData.h"
#include "scriptapi/ScriptArguments.h"

namespace {

constexpr char kActionsPath[] = "Actions.cfg";

// Names shown as a text of the game rather than as written.
struct SPShownAsText {
    const char* name;
    const char* textKey;
};
// Key names and labels use different tables: the mouse and wheel names are turned into texts only
// as key names.
constexpr SPShownAsText kKeyTexts[] = {
    {"undefined", "undefined"}, {"Space", "space"}, {"Enter", "enter"}, {"mwheel1", "mwheel1"},
    {"mwheel2", "mwheel2"},     {"mlb", "mlb"},     {"mrb", "mrb"}};
constexpr SPShownAsText kLabelTexts[] = {{"undefined", "undefined"}, {"Space", "space"}, {"Enter", "enter"}};

// A name found in the table becomes the game text of its key, or "" without game data; any other
// name comes back unchanged.
template <size_t N>
std::string Shown(const std::string& name, const SPShownAsText (&table)[N]) {
    CPGameData* data = GetGameData();
    for (const SPShownAsText& entry : table) {
        if (name == entry.name) return data ? data->LookUpText(entry.textKey) : std::string();
    }
    return name;
}

}  // namespace

int ScriptSetActions(lua_State* state) {
    if (CNInput* input = GetInput()) input->SetEnabled(lua_toboolean(state, 1));
    // Switching actions also clears the frame delta, so the next frame does not carry the time of
    // the switch.
    g_frameDelta = 0.0f;
    return 0;
}

int ScriptSetAssignKey(lua_State*) {
    if (CNInput* input = GetInput()) input->SetAssignKey();
    return 0;
}

int ScriptSetAction(lua_State* state) {
    CNInput* input = GetInput();
    std::string action;
    std::string key;
    if (input && TextArgument(state, 1, action) && TextArgument(state, 2, key)) input->SetAction(action, key);
    return 0;
}

int ScriptGetActionNames(lua_State* state) {
    const CNInput* input = GetInput();
    std::vector<std::string> keys;
    std::vector<std::string> labels;
    if (input) {
        const CNInput::ActionMap& actions = input->GetActionMap();
        for (const std::string& action : input->GetActionList()) {
            const auto found = actions.find(action);
            // An action in the list but without an entry in the map gets a default binding and
            // still takes its place in both tables.
            const CNActionBinding binding = found != actions.end() ? found->second : CNActionBinding();
            keys.push_back(Shown(binding.keyName, kKeyTexts));
            labels.push_back(Shown(binding.label, kLabelTexts));
        }
    }
    lua_pushnumber(state, input ? static_cast<lua_Number>(input->GetActionMap().size()) : 0);
    PushTextTable(state, keys);
    PushTextTable(state, labels);
    return 3;
}

int ScriptSaveActions(lua_State* state) {
    CNInput* input = GetInput();
    if (!input) {
        lua_pushboolean(state, false);
        return 1;
    }
    std::string why;
    const SaveOutcome outcome = input->WriteActions(kActionsPath, &why);
    // After a save the bindings are read back from the file; otherwise ApplyKeys puts the ones set
    // into force for this run.
    if (outcome == SaveOutcome::Saved) {
        input->LoadActions(kActionsPath);
    } else {
        input->ApplyKeys();
    }
    // Only a failed write warns; the other outcome that is not Saved is not logged here.
    if (outcome == SaveOutcome::Failed) {
        GetLog()->Warn("%s cannot be written (%s): the key bindings hold for this run only\n", kActionsPath,
                       why.c_str());
    }
    lua_pushboolean(state, outcome == SaveOutcome::Saved);
    return 1;
}

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/PTask.h"
#include "core/SaveOutcome.h"
#include "core/Singleton.h"
#include "Input/ActionsFile.h"
#include "Input/NActionBinding.h"
#include "Input/NKeyBinding.h"
#include "Input/NRawInputListener.h"

// The input task (a system task at priority 12, added after the music task): turns key presses
// and releases into "key_action" commands for the scripts of the category "action_listener"
// through the bindings of "Actions.cfg", one line per action: "action;label;key name".
//
// The keyboard is read from the platform's input state (a polled 256-byte key array indexed by
// scan code). A key or button pressed and released between two frames is not lost: the press
// shows in one frame and the release in the next. While the game window is active the mouse is held in relative mode:
// the cursor starts at (0, 0), moves by the mouse's counts times (mouse setting + 1) and stays on the screen. The left
// and right buttons and the wheel ("mlb", "mrb", "mwheel1" forward, "mwheel2" backward) are bound like keys; the wheel
// sends at most one ",0" every 0.2 s, a notch in between is dropped. The middle button sends "mouse2,1" and "mouse2,0".
// Movement and buttons also go to the raw input listener (the interface screens), buttons before movement,
// and so does every key's press and release (before its action), except while a key is assigned.
class CNInput : public IPTask, public TSingleton<CNInput> {
public:
    using ActionMap = std::unordered_map<std::string, CNActionBinding>;

    CNInput() = default;

    // Loads "Actions.cfg"; when it is missing, unreadable or binds nothing, the built-in default
    // bindings (the same as the shipped file) take its place.
    bool Start() override;
    // One poll of the mouse, then of the keyboard: edges become commands.
    void Update() override;
    int32_t GetType() const override { return 3; }
    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "CNInput"; }

    // Replaces the bindings with those of the file; the file's load result, negative (and
    // nothing changed) when it could not be read: a file that exists but cannot be read is logged
    // with the reason and not written over. A file the game wrote loads as it is. In a
    // damaged one (a line without an action name, a key that is missing or unknown: each logged,
    // see ActionsFile.h) each built-in action left without a usable key (none, unknown or
    // "undefined") takes its built-in key when no other action has it, and says so.
    int32_t LoadActions(const std::string& path);
    // Replaces the bindings with the built-in defaults.
    void LoadDefaultActions();
    // Writes one line per entry of the action list, "%s;%s;%s\r\n" of the action, its label and
    // its key name, each field written so that it reads back the same (ActionLineText). An empty
    // list is never written: Failed, the file untouched. LeftAlone, nothing written, for a file
    // the game leaves as it is: one the last LoadActions could not read (its warning said so), a
    // read-only one or another user's, or a damaged one that cannot be kept aside (each of the
    // last two said once).
    // The first write over a damaged file that LoadActions read, when its text differs from the
    // file's, keeps that file aside as the new one takes its place ("Actions.cfg.refused", see
    // CPFileWriter::SaveKeepingAside). Failed, with the system's reason in why when given, when
    // the file cannot be written; else Saved.
    SaveOutcome WriteActions(const std::string& path, std::string* why = nullptr);
    // Puts the action map's keys on the keyboard, as a load of the bindings written would.
    void ApplyKeys();

    // Grabs the mouse while the game window is active and lets it go otherwise.
    void AcquireDevices();

    const std::vector<std::string>& GetActionList() const { return m_actionList; }
    const ActionMap& GetActionMap() const { return m_actions; }
    const CNKeyBinding& GetKeyBinding(uint8_t code) const { return m_keys[code]; }

    // When clear, keyboard keys send no "key_action" commands.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // When set, the next key release, left or right click or handled wheel notch is reported to
    // the interface scripts as "key_assign" with its key name.
    void SetAssignKey() { m_assignKey = true; }

    // Binds the action to the key (a key name or "mlb", "mrb", "mwheel1", "mwheel2"); the first
    // other action found on that key gives it up ("undefined"). An unknown action changes
    // nothing; an unknown key name displaces, but the action keeps its key. The keyboard
    // follows once the bindings are written and loaded again, or applied (ApplyKeys); the mouse
    // at once.
    void SetAction(const std::string& action, const std::string& keyName);
    // The cursor in screen pixels, truncated toward zero.
    void GetMousePosition(int32_t& x, int32_t& y) const;

private:
    void ClearBindings();
    // Appends the line's action to the action list and binds it.
    void Bind(const SNActionLine& line);
    // The action's binding in the map and in the record of its key's code.
    void BindKey(const std::string& action, const CNActionBinding& binding);
    void RestoreBuiltInKeys(const std::string& path);
    // Whether writing text to path must keep the damaged file read from path aside: the text
    // differs from it.
    bool KeepsDamagedFile(const std::string& path, const std::string& text) const;
    // Says once for the file's path that it is left as it is, and why.
    void SayLeftAsItIs(const std::string& path, const std::string& why);
    void ScanMouse();
    void ScanWheel(int32_t wheel);
    void MoveCursor(float dx, float dy);
    void ScanBoundButton(int32_t button, bool down, float x, float y);
    void ScanMiddleButton(bool down, float x, float y);
    // The action of the first binding on that key name in the action map, or null.
    const std::string* FindActionOnKey(const char* keyName) const;
    void ScanKeyboard();

    // The least time between two handled wheel notches.
    static constexpr float kWheelInterval = 0.2f;

    float m_wheelTimer = 0.0f;
    std::array<bool, 3> m_buttonDown{};
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;

    std::array<uint8_t, 256> m_current{};
    std::array<uint8_t, 256> m_previous{};
    std::array<CNKeyBinding, 256> m_keys{};
    ActionMap m_actions;
    std::vector<std::string> m_actionList;
    // The path and text of the damaged file the bindings were last loaded from, until it is kept
    // aside; an empty path when they were not.
    std::string m_damagedPath;
    std::string m_damagedText;
    // The path of the file the last LoadActions found but could not read, never written over;
    // "" when there was none.
    std::string m_unreadablePath;
    // The path whose file the log said is left as it is (read-only, or damaged and not kept aside).
    std::string m_saidLeftAsItIs;
    bool m_enabled = true;
    bool m_assignKey = false;
    bool m_acquired = false;
};

// The input task, null before its construction and after its destruction.
inline CNInput* GetInput() { return CNInput::Instance(); }

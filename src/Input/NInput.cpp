/*
 * Turns polled keyboard and mouse state into script commands through key bindings loaded from an
 * actions file or a built-in list. The bindings live in three views kept in step: the action map,
 * the ordered action list used for writing, and one record per scan code that ScanKeyboard reads.
 * LoadActions and WriteActions share remembered paths: an unreadable file is never written, and a
 * damaged file's text is kept so that the first differing write can keep that file aside.
 * SetAction edits only the map; ApplyKeys or a reload rebuilds the per-code records.
 */
#include "Input/NInput.h"

#include <algorithm>
#include <vector>

#include "core/PFile.h"
#include "core/PFileWriter.h"
#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "core/PLog.h"
#include "core/PlayerFileSave.h"
#include "core/SettingsVariables.h"
#include "core/TextHelpers.h"
#include "Input/ActionsFile.h"
#include "platform/InputState.h"
#include "platform/ScanCodes.h"
#include "platform/Window.h"
#include "script/PScriptManager.h"

namespace {

// The bindings the game starts with when "Actions.cfg" cannot be used, and those its actions
// take back from a damaged one; the shipped file holds the same lines.
const SNActionLine kBuiltInActions[] = {
    {"forward", "Accelerate", "Up"},
    {"backward", "Brake and reverse", "Down"},
    {"left", "Turn left", "Left"},
    {"right", "Turn right", "Right"},
    {"fire", "Fire", "Space"},
    {"mine", "Drop a mine", "LCtrl"},
    {"super", "Super weapon", "LShift"},
    {"next_weapon", "Next weapon", "mwheel1"},
    {"prev_weapon", "Previous weapon", "mwheel2"},
};

// The high bit of a key or button state byte means held.
constexpr uint8_t kKeyDown = 0x80;

// Whether the binding's key is one a player can press: not missing, not unknown and not
// kNoKeyName (the key of a displaced action).
bool HasUsableKey(const CNActionBinding& binding) {
    return binding.keyName != kNoKeyName && (binding.code != 0 || IsMouseKeyName(binding.keyName));
}

void SendToScripts(const char* category, const char* command, const std::string& params) {
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByCategory(category, command, params);
}

// The key names of the left and right buttons, which bind like keys.
constexpr const char* kButtonKeyNames[2] = {"mlb", "mrb"};

// Moves one coordinate of the cursor, keeping it within 0 .. size - 1.
float MoveWithin(float position, float delta, int32_t size) {
    const float moved = position + delta;
    // Only the side the move heads toward is clamped. With a width of 800, x at 795 and a delta of
    // 10, the result is 799; a size of 0 clamps to 0.
    return delta > 0.0f ? std::min(moved, static_cast<float>(std::max(size, 1) - 1)) : std::max(moved, 0.0f);
}

}  // namespace

bool CNInput::Start() {
    // A failed load, or one that bound nothing, falls back to the built-in list.
    if (LoadActions("Actions.cfg") < 0 || m_actionList.empty()) LoadDefaultActions();
    return IPTask::Start();
}

int32_t CNInput::LoadActions(const std::string& path) {
    CPFile file(path);
    const int32_t result = file.Load();
    m_unreadablePath = file.Failure().empty() ? "" : path;
    if (!file.Failure().empty()) {
        GetLog()->Warn("%s cannot be read (%s): its key bindings are not used, and none are written over it\n",
                       path.c_str(), file.Failure().c_str());
    }
    // A failed load returns before ClearBindings, so the previous bindings stay.
    if (result < 0) return result;
    bool damaged = false;
    const std::vector<SNActionLine> lines =
        ReadActionLines(reinterpret_cast<const char*>(file.GetData()), file.GetSize(), path, damaged);
    ClearBindings();
    for (const SNActionLine& line : lines) Bind(line);
    // This runs after every line is bound, so it sees which actions lack keys and which keys the
    // file already gave away.
    if (damaged) RestoreBuiltInKeys(path);
    m_damagedPath = damaged ? path : "";
    // The raw text is kept to compare with what a later write would put there.
    m_damagedText = damaged ? std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize()) : "";
    return result;
}

void CNInput::LoadDefaultActions() {
    ClearBindings();
    for (const SNActionLine& line : kBuiltInActions) Bind(line);
}

void CNInput::ClearBindings() {
    m_actions.clear();
    m_actionList.clear();
    m_keys.fill(CNKeyBinding{});
}

void CNInput::Bind(const SNActionLine& line) {
    // A binding whose code is 0 lands in record 0, shared by all such bindings, which ScanKeyboard
    // never reads.
    BindKey(line.action, CNActionBinding(line.keyName, line.label));
    m_actionList.push_back(line.action);
}

void CNInput::BindKey(const std::string& action, const CNActionBinding& binding) {
    m_keys[binding.code] = CNKeyBinding{binding.code, binding.keyName, action, 1};
    // A repeated action's later line replaces its earlier binding in the map.
    m_actions.insert_or_assign(action, binding);
}

void CNInput::RestoreBuiltInKeys(const std::string& path) {
    for (const SNActionLine& builtIn : kBuiltInActions) {
        const auto bound = m_actions.find(builtIn.action);
        if (bound != m_actions.end() && HasUsableKey(bound->second)) continue;
        // A built-in key is not taken from an action the file gave it to.
        if (const std::string* holder = FindActionOnKey(builtIn.keyName.c_str())) {
            GetLog()->Warn("%s: %s keeps no key: its built-in key %s is %s's\n", path.c_str(), builtIn.action.c_str(),
                           builtIn.keyName.c_str(), ShowControlBytes(*holder).c_str());
            continue;
        }
        GetLog()->Warn("%s: %s takes its built-in key %s\n", path.c_str(), builtIn.action.c_str(),
                       builtIn.keyName.c_str());
        // An action the file lacks is appended with its built-in label; one the file has keeps its
        // own label.
        if (bound == m_actions.end()) {
            Bind(builtIn);
        } else {
            BindKey(builtIn.action, CNActionBinding(builtIn.keyName, bound->second.label));
        }
    }
}

SaveOutcome CNInput::WriteActions(const std::string& path, std::string* why) {
    if (m_actionList.empty()) return SaveOutcome::Failed;
    if (path == m_unreadablePath) return SaveOutcome::LeftAlone;
    std::string text;
    for (const std::string& action : m_actionList) {
        const auto binding = m_actions.find(action);
        // An action missing from the map writes a default binding's label and key name.
        const CNActionBinding& entry = binding != m_actions.end() ? binding->second : CNActionBinding();
        text += ActionLineText({action, entry.label, entry.keyName});
    }
    CPFileWriter writer(path);
    writer.Write(text.data(), static_cast<int32_t>(text.size()));
    const SPSaveRecord& save = SavePlayerFile(writer, KeepsDamagedFile(path, text));
    if (!save.keptAs.empty()) GetLog()->Warn("The damaged %s is kept as %s\n", path.c_str(), save.keptAs.c_str());
    if (save.placed) {
        // Once the new file is in place the damaged text is gone from disk, so later writes do not
        // try to keep it aside again.
        m_damagedPath.clear();
        m_damagedText.clear();
    }
    if (save.leftAlone) SayLeftAsItIs(path, save.why);
    if (save.Outcome() == SaveOutcome::Failed && why) *why = save.why;
    return save.Outcome();
}

void CNInput::SayLeftAsItIs(const std::string& path, const std::string& why) {
    // The path is compared with the last one warned about, so repeated writes to the same file log
    // once and a different path logs again.
    if (m_saidLeftAsItIs == path) return;
    GetLog()->Warn("%s %s: it is left as it is, and the key bindings are not written over it\n", path.c_str(),
                   why.c_str());
    m_saidLeftAsItIs = path;
}

void CNInput::ApplyKeys() {
    // Records are rebuilt in list order, so when two actions share a code the later one holds it.
    m_keys.fill(CNKeyBinding{});
    for (const std::string& action : m_actionList) {
        const auto binding = m_actions.find(action);
        if (binding != m_actions.end()) BindKey(action, CNActionBinding(binding->second));
    }
}

bool CNInput::KeepsDamagedFile(const std::string& path, const std::string& text) const {
    // This is true only for the path the damaged text came from, and only when the new text
    // differs; an identical rewrite keeps nothing aside.
    return !m_damagedPath.empty() && path == m_damagedPath && text != m_damagedText;
}

void CNInput::AcquireDevices() {
    // Acts only when the window's active state has changed since the last call.
    if (m_acquired == g_windowActive) return;
    m_acquired = g_windowActive;
    CPKernel* kernel = GetKernel();
    if (auto* window = kernel ? static_cast<platform::Window*>(kernel->GetWindow()) : nullptr) {
        window->SetRelativeMouse(m_acquired);
    }
}

void CNInput::SetAction(const std::string& action, const std::string& keyName) {
    const auto bound = m_actions.find(action);
    // An unknown action returns before any other binding is displaced.
    if (bound == m_actions.end()) return;
    // The first match in the map's iteration order gives up the key. It may be the action itself,
    // which then takes the key again below.
    for (auto& [name, binding] : m_actions) {
        if (binding.keyName != keyName) continue;
        binding = CNActionBinding(kNoKeyName, binding.label);
        binding.code = 0;
        break;
    }
    CNActionBinding& binding = bound->second;
    if (IsMouseKeyName(keyName)) {
        binding.keyName = keyName;
        // Mouse bindings are found by name when the buttons and wheel are scanned, so code 0
        // suffices and they work at once.
        binding.code = 0;
        return;
    }
    const uint8_t code = platform::FindKeyCode(keyName);
    if (code == 0) return;
    binding.keyName = keyName;
    binding.code = code;
}

void CNInput::GetMousePosition(int32_t& x, int32_t& y) const {
    x = static_cast<int32_t>(m_cursorX);
    y = static_cast<int32_t>(m_cursorY);
}

void CNInput::Update() {
    AcquireDevices();
    ScanMouse();
    ScanKeyboard();
}

void CNInput::ScanMouse() {
    const platform::MouseState mouse = platform::GetInputState().TakeMouse();
    // A mouse setting of 0 keeps the raw counts, and 1 doubles them.
    const float speed = g_mouse + 1.0f;
    ScanWheel(mouse.wheel);
    const float x = m_cursorX;
    const float y = m_cursorY;
    MoveCursor(static_cast<float>(mouse.dx) * speed, static_cast<float>(mouse.dy) * speed);
    for (int32_t button = 0; button < 2; ++button) {
        // Buttons get the cursor after this poll's move.
        ScanBoundButton(button, (mouse.buttons[button] & kKeyDown) != 0, m_cursorX, m_cursorY);
    }
    ScanMiddleButton((mouse.buttons[2] & kKeyDown) != 0, m_cursorX, m_cursorY);
    INRawInputListener* listener = INRawInputListener::Installed();
    if ((m_cursorX != x || m_cursorY != y) && listener) listener->OnMouseMove(m_cursorX, m_cursorY);
}

void CNInput::ScanWheel(int32_t wheel) {
    // The timer keeps counting without notches, so the first notch after a pause of 0.2 s or more
    // is handled at once. A notch 0.1 s after a handled one is dropped.
    m_wheelTimer += g_frameDelta;
    if (wheel == 0 || m_wheelTimer < kWheelInterval) return;
    m_wheelTimer = 0.0f;
    const char* key = wheel > 0 ? "mwheel1" : "mwheel2";
    if (const std::string* action = FindActionOnKey(key))
        SendToScripts("action_listener", "key_action", *action + ",0");
    // An assignment is consumed only by a notch past the interval.
    if (m_assignKey) {
        m_assignKey = false;
        SendToScripts("interface", "key_assign", key);
    }
}

void CNInput::MoveCursor(float dx, float dy) {
    m_cursorX = MoveWithin(m_cursorX, dx, g_screenWidth);
    m_cursorY = MoveWithin(m_cursorY, dy, g_screenHeight);
}

void CNInput::ScanBoundButton(int32_t button, bool down, float x, float y) {
    const char* key = kButtonKeyNames[button];
    bool& wasDown = m_buttonDown[static_cast<size_t>(button)];
    if (down) {
        // While assigning, a press is reported as the key to assign and sends no action. wasDown
        // is left as it was, so a button pressed now sends no release later.
        if (m_assignKey) {
            m_assignKey = false;
            SendToScripts("interface", "key_assign", key);
            return;
        }
        if (wasDown) return;
        if (INRawInputListener* listener = INRawInputListener::Installed()) listener->OnButtonDown(button, x, y);
        if (const std::string* action = FindActionOnKey(key))
            SendToScripts("action_listener", "key_action", *action + ",1");
        wasDown = true;
    } else if (!m_assignKey && wasDown) {
        if (INRawInputListener* listener = INRawInputListener::Installed()) listener->OnButtonUp(button, x, y);
        if (const std::string* action = FindActionOnKey(key))
            SendToScripts("action_listener", "key_action", *action + ",0");
        wasDown = false;
    }
}

void CNInput::ScanMiddleButton(bool down, float x, float y) {
    bool& wasDown = m_buttonDown[2];
    if (down == wasDown) return;
    wasDown = down;
    if (down) {
        if (INRawInputListener* listener = INRawInputListener::Installed()) listener->OnButtonDown(2, x, y);
        // The middle button is not looked up in the bindings; it always sends "mouse2".
        SendToScripts("action_listener", "key_action", "mouse2,1");
    } else {
        if (INRawInputListener* listener = INRawInputListener::Installed()) listener->OnButtonUp(2, x, y);
        SendToScripts("action_listener", "key_action", "mouse2,0");
    }
}

const std::string* CNInput::FindActionOnKey(const char* keyName) const {
    // With several actions on one key name, the one returned depends on the map's order.
    for (const auto& [action, binding] : m_actions) {
        if (binding.keyName == keyName) return &action;
    }
    return nullptr;
}

void CNInput::ScanKeyboard() {
    // The state of the previous poll becomes the base for finding edges.
    m_previous = m_current;
    m_current = platform::GetInputState().TakeKeys();
    bool released = false;
    // Scan codes 1 to 255 are checked; code 0 is never read.
    for (int code = 0x01; code <= 0xFF; ++code) {
        const bool was = (m_previous[code] & kKeyDown) != 0;
        const bool is = (m_current[code] & kKeyDown) != 0;
        if (was == is) continue;
        const CNKeyBinding& key = m_keys[code];
        // Disabling stops only actions; listener calls and assignment go on.
        const bool sendAction = m_enabled && key.bound;
        if (was) {
            released = true;
            // A release while assigning becomes the assigned key and skips the listener, yet its
            // action is still sent.
            if (m_assignKey) {
                m_assignKey = false;
                SendToScripts("interface", "key_assign", std::string(platform::KeyName(static_cast<uint8_t>(code))));
            } else if (INRawInputListener* listener = INRawInputListener::Installed()) {
                listener->OnKeyUp(static_cast<uint8_t>(code));
            }
            if (sendAction) SendToScripts("action_listener", "key_action", key.actionName + ",0");
        } else {
            // A press while assigning reaches no listener but still sends its action.
            INRawInputListener* listener = m_assignKey ? nullptr : INRawInputListener::Installed();
            if (listener) listener->OnKeyDown(static_cast<uint8_t>(code));
            if (sendAction) SendToScripts("action_listener", "key_action", key.actionName + ",1");
        }
    }
    // One "any_key" is sent per poll, however many keys were released.
    if (released) {
        if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByName("main", "any_key", "");
    }
}

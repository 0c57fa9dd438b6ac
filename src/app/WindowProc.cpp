/*
 * Turns platform window messages into game effects. Minimising, hiding or deactivating the window
 * suspends the global timer task and clears g_windowActive. Any other size change, or an
 * activation, resets the render device, resumes the timer and sets g_windowActive again. Typed
 * characters go to the interface scripts as key commands, and a close posts Quit; g_shutdown stops
 * activation messages from touching the timer.
 */
#include "app/WindowProc.h"

#include <string>

#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "Render/PRender.h"
#include "script/PScriptManager.h"

bool g_shutdown = false;

namespace {

using platform::MessageType;

void SuspendTimer() {
    if (CPKernel* kernel = GetKernel()) kernel->SuspendTask(TPtr<IPTask>(GetGlobalTimer()));
    g_windowActive = false;
}

void ResumeTimer() {
    if (CPKernel* kernel = GetKernel()) kernel->ResumeTask(TPtr<IPTask>(GetGlobalTimer()));
}

void ResetDevice() {
    if (CPRender* render = GetRender()) render->ResetDevice();
}

// Any size kind other than minimized or hidden, such as a plain resize, counts as showing the
// window: the device is reset before the timer resumes.
void OnSize(int32_t kind) {
    if (kind == platform::SizeMinimized || kind == platform::SizeHidden) {
        SuspendTimer();
        return;
    }
    ResetDevice();
    ResumeTimer();
    g_windowActive = true;
}

// Activation by a click counts as activation: the game must not stay frozen under the cursor.
void OnActivate(int32_t kind) {
    if (g_shutdown) return;
    if (kind == platform::ActivateInactive) {
        SuspendTimer();
        return;
    }
    ResumeTimer();
    ResetDevice();
    g_windowActive = true;
}

// The character code is sent as its decimal text, so code 65 becomes "65".
void OnChar(int32_t code) {
    if (CPScriptManager* scripts = GetScriptManager())
        scripts->SendCommandByCategory("interface", "key", std::to_string(code));
}

}  // namespace

void WindowProc(const platform::WindowMessage& message) {
    switch (message.type) {
        // Close only posts Quit to the message queue; a Quit reaching this function does nothing.
        case MessageType::Close: platform::GetMessageQueue().Post({MessageType::Quit}); break;
        case MessageType::Size: OnSize(message.param); break;
        case MessageType::Activate: OnActivate(message.param); break;
        case MessageType::Char: OnChar(message.param); break;
        case MessageType::Quit: break;
    }
}

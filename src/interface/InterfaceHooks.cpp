/*
 * Connects the interface screens to the raw input task and to the script element locks by
 * installing two namespace-scope adapter objects. The input adapter passes mouse and key events
 * straight to the interface's free functions. The lock adapter looks up the live interface for a
 * screen object and locks or unlocks one of its elements by name.
 */
#include "interface/InterfaceHooks.h"

#include "Input/NRawInputListener.h"
#include "interface/PInterface.h"
#include "script/ElementLocks.h"

namespace {

class ScreensInputListener : public INRawInputListener {
public:
    void OnMouseMove(float x, float y) override { InterfacesMouseMove(x, y); }
    void OnButtonDown(int32_t button, float x, float y) override { InterfacesButtonDown(button, x, y); }
    void OnButtonUp(int32_t button, float x, float y) override { InterfacesButtonUp(button, x, y); }
    void OnKeyDown(uint8_t code) override { InterfacesKeyDown(code); }
    void OnKeyUp(uint8_t code) override { InterfacesKeyUp(code); }
};

class ScreenElementLocks : public IPElementLocks {
public:
    void SetElementLocked(IPMMObject* screen, const std::string& element, bool locked) override {
        // A screen with no live interface is silently skipped.
        if (CPInterface* live = CPInterface::FindLive(screen)) live->SetElementLocked(element, locked);
    }
};

// These objects live for the whole program, so the pointers handed to Install stay valid.
ScreensInputListener g_inputListener;
ScreenElementLocks g_elementLocks;

}  // namespace

void InstallInterfaceHooks() {
    INRawInputListener::Install(&g_inputListener);
    IPElementLocks::Install(&g_elementLocks);
}

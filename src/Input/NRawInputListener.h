#pragma once
#include <cstdint>

#include "core/HookSlot.h"

// Where the input task hands the cursor's movement and the mouse buttons (0 left, 1 right,
// 2 middle), with the cursor's position in screen pixels, and every key's press and release by
// its scan code (bound or not; none while a key is being assigned). The interface installs it at
// start-up; without it the mouse reaches only the key bindings.
class INRawInputListener : public THookSlot<INRawInputListener> {
public:
    virtual ~INRawInputListener() = default;
    virtual void OnMouseMove(float x, float y) = 0;
    virtual void OnButtonDown(int32_t button, float x, float y) = 0;
    virtual void OnButtonUp(int32_t button, float x, float y) = 0;
    virtual void OnKeyDown(uint8_t code) = 0;
    virtual void OnKeyUp(uint8_t code) = 0;
};

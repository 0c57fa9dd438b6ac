#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/PSmartPointer.h"

class CPApplication;
class CPRender;

namespace apptest {

// For a game run inside the test process, after CPApplication::Init: reads config.cfg, opens a
// game window of width × height pixels (SDL's offscreen driver where the test sets it; what the
// screen's camera shows at the configured screen size fills it) and adds a renderer to the kernel
// at its priority, 10000.
::testing::AssertionResult OpenWindowWithRenderer(CPApplication& application, TPtr<CPRender>& render,
                                                  int32_t width = 64, int32_t height = 48);

}  // namespace apptest

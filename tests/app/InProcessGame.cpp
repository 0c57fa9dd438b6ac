/*
 * Brings up a game window and a renderer for a game run inside the test process, in a fixed order:
 * settings are loaded, the window is created, the kernel is given the window, and only then is the
 * renderer added as a task at priority 10000.
 */
#include "InProcessGame.h"

#include <string>

#include "Render/PRender.h"
#include "app/Application.h"
#include "core/PKernel.h"
#include "core/PSettings.h"

namespace apptest {

::testing::AssertionResult OpenWindowWithRenderer(CPApplication& application, TPtr<CPRender>& render, int32_t width,
                                                  int32_t height) {
    GetSettings()->Load("config.cfg");
    std::string error;
    if (application.CreateAppWindow(true, width, height, "test", error) != 0) {
        return ::testing::AssertionFailure() << "no game window: " << error;
    }
    GetKernel()->SetWindow(application.GetWindow());
    render = new CPRender;
    render->SetPriority(10000);
    if (!GetKernel()->AddTask(render)) return ::testing::AssertionFailure() << "the renderer did not start";
    return ::testing::AssertionSuccess();
}

}  // namespace apptest

/*
 * Script functions for cameras. SetDefaultCamera builds a fixed perspective camera and puts it on
 * a render layer. SetCameraPos and SetCameraZAngle steer the current level's scene camera. Each
 * function does nothing when the renderer, the level or its camera is missing.
 */
#include "scriptapi/CameraFunctions.h"

#include <lua.hpp>

#include "Render/PGameObject.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "game/PCamera.h"
#include "game/PLevel.h"
#include "scriptapi/ScriptArguments.h"

namespace {

constexpr int32_t kDefaultCameraLayer = 19;
constexpr float kDefaultFieldOfView = 0.17453293f;  // 10 degrees
constexpr float kDefaultNearClip = 10.0f;
constexpr float kDefaultFarClip = 500.0f;
// Straight above the origin, looking down with -y up on the screen.
constexpr PVector3 kDefaultEye{0.0f, 0.0f, 120.5f};
constexpr PVector3 kDefaultUp{0.0f, -1.0f, 0.0f};

}  // namespace

int ScriptSetDefaultCamera(lua_State*) {
    CPRender* render = GetRender();
    if (!render) return 0;
    // A new camera is built on every call, so each call replaces whatever camera the layer had.
    TPtr<CPPerspectiveCamera> camera(new CPPerspectiveCamera);
    camera->SetEye(kDefaultEye);
    camera->SetTarget({0.0f, 0.0f, 0.0f});
    camera->SetUp(kDefaultUp);
    camera->SetFieldOfView(kDefaultFieldOfView);
    camera->SetNearClip(kDefaultNearClip);
    camera->SetFarClip(kDefaultFarClip);
    // Runs after all of the setters, so the matrices are built from the final eye, target, up,
    // field of view and clip distances.
    camera->UpdateMatrices();
    render->SetLayerCamera(kDefaultCameraLayer, camera);
    return 0;
}

int ScriptSetCameraPos(lua_State* state) {
    CPLevel* level = GetLevel();
    if (!level || !level->Scene().Camera()) return 0;
    // The scene's camera is looked up again for each access and not cached. Its changed flag is
    // set together with the new position.
    level->Scene().Camera()->position = {FiniteArgument(state, 1), FiniteArgument(state, 2), FiniteArgument(state, 3)};
    level->Scene().Camera()->changed = true;
    return 0;
}

int ScriptSetCameraZAngle(lua_State* state) {
    CPLevel* level = GetLevel();
    if (level && level->Scene().Camera())
        level->Scene().Camera()->SetHeading(static_cast<float>(lua_tonumber(state, 1)));
    return 0;
}

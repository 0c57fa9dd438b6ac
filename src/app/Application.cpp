/*
 * Starts and ends the game. Init creates the engine's singletons and installs the hooks. Run
 * checks VX_STATE, loads the data, opens the window, adds the tasks with their priorities, runs
 * the kernel loop and shuts down. Every failed start goes through FailStart, which shuts down from
 * the step that matches how far the start got; only a full shutdown, from Fonts, writes the state
 * dump, Actions.cfg and config.cfg and checks the score table. Shutdown's order matters: the level
 * goes first, then managers, tasks, renderer and music, then the singletons, with collections in
 * between so that released tasks are deleted before the live-object report.
 */
#include "app/Application.h"

#include <cstdlib>
#include <cstring>

#include "AI/AI_Task.h"
#include "app/GameFileSwitch.h"
#include "app/GameStateDump.h"
#include "app/StartCamera.h"
#include "app/WebAddresses.h"
#include "app/WindowProc.h"
#include "core/PFileWriter.h"
#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "core/PLog.h"
#include "core/PPack.h"
#include "core/PSettings.h"
#include "core/Result.h"
#include "core/SettingsVariables.h"
#include "game/PEnemyDatabase.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/WeaponHooks.h"
#include "Input/NInput.h"
#include "interface/InterfaceHooks.h"
#include "interface/PFontManager.h"
#include "physics/BodyBindingMaker.h"
#include "physics/PPhysics.h"
#include "platform/InputTape.h"
#include "platform/Window.h"
#include "Render/PAnimationCache.h"
#include "Render/PMaterialManager.h"
#include "Render/PObjectLoader.h"
#include "Render/PParticlesManager.h"
#include "Render/PRender.h"
#include "Render/ViewCamera.h"
#include "script/PScriptManager.h"
#include "scriptapi/GameFunctionTables.h"
#include "Sound/NAudio.h"
#include "Sound/PMusic.h"
#include "weapons/PWeaponsSystem.h"

namespace {

void ReportError(const std::string& text) { GetLog()->PrintError("vexmoor: %s\n", text.c_str()); }

// Presentation is immediate unless the player sets VX_VSYNC (to anything but "0").
bool VsyncWanted() {
    const char* vsync = std::getenv("VX_VSYNC");
    // Vsync stays off when the variable is unset or exactly "0".
    return vsync != nullptr && std::strcmp(vsync, "0") != 0;
}

// Everything the main loop must do once it has ended.
void OnLoopEnd() {
    // Installed as the kernel's loop-end hook; each singleton is checked for null before use.
    if (CPMaterialManager* materials = GetMaterialManager()) materials->ClearAllQueues();
    if (CPSettings* settings = GetSettings()) settings->ReleaseBindings();
}

}  // namespace

CPApplication::CPApplication() = default;

CPApplication::~CPApplication() {
    ReleaseTasks();
    m_render.Reset();
    m_music.Reset();
    DestroySingletons();
    CollectGarbage();
}

void CPApplication::Init() {
    MountPacks();
    // Called before any of the singletons below is created.
    GetLog();
    ReadWebAddresses();
    // No pointer is kept here: each singleton is reached through its Get accessor and deleted in
    // DestroySingletons.
    new CPSettings;
    CPKernel* kernel = new CPKernel;
    kernel->SetWindowProcedure(WindowProc);
    kernel->SetEventPump(platform::PumpTapedEvents);
    kernel->SetLoopEndHook(OnLoopEnd);
    RegisterGameFunctionTables();
    new CPScriptManager;
    new CPMaterialManager;
    new CPObjectLoader;
    InstallBodyBindingMaker();
    new CPEnemyDatabase;
    new CNAudio;
    new CPAnimationCache;
    new CPGameData;
    InstallWeaponHooks();
}

int CPApplication::Run() {
    std::string statePath, stateError;
    // Only the singletons exist yet, so the shutdown starts at that step.
    if (!ReadGameFileSwitch("VX_STATE", statePath, stateError)) return FailStart(stateError, ShutdownFrom::Singletons);
    // The play state file is checked for writing now, so a bad path ends the start before any game
    // is played.
    if (!statePath.empty() && !CPFileWriter::CanSave(statePath)) {
        return FailStart("VX_STATE: cannot write the play state to " + statePath, ShutdownFrom::Singletons);
    }
    if (!LoadData()) {
        // A script that could not be read gives the more precise message.
        const std::string& script = GetScriptManager()->GetUnreadableScript();
        return FailStart("cannot load the script list data/scripts/list.dat: " +
                             (script.empty() ? std::string("the file is missing or unreadable")
                                             : "the script file " + script + " it names is missing or unreadable"),
                         ShutdownFrom::Singletons);
    }
    std::string windowError;
    // The result is not checked here. The error text is kept for the message if the renderer then
    // fails to start.
    CreateAppWindow(g_fullScreen == 0, g_screenWidth, g_screenHeight, "Vexmoor", windowError);
    // Must come after the window and before the renderer, so that the screens take the size the
    // window draws.
    LayOutForWindow();
    StartSound();
    GetKernel()->SetWindow(m_window.get());

    m_render = new CPRender;
    if (!AddTask(m_render, 10000)) {
        // The message depends on whether a window exists, since a missing window is the likely
        // cause.
        return FailStart(m_window ? "the renderer could not start" : "cannot open the game window: " + windowError,
                         ShutdownFrom::Renderer);
    }
    m_timer = new CPGlobalTimer;
    AddTask(m_timer, 10);
    m_main = GetScriptManager()->GetScript("main");
    if (!m_main)
        return FailStart("the script list data/scripts/list.dat names no script \"main\"", ShutdownFrom::Tasks);
    // The game cannot go on without its main script.
    m_main->SetFailureHandler([] { GetKernel()->KillAllTasks(); });
    AddTask(m_main, 20);
    m_particles = new CPParticlesManager;
    AddTask(m_particles, 9000);
    m_weapons = new CPWeaponsSystem;
    AddTask(m_weapons, 390);
    m_input = new CNInput;
    InstallInterfaceHooks();
    m_ai = new AI_Task;
    m_physics = new CPPhysics;
    // Tasks have been added by now, so the shutdown from Tasks also releases them.
    if (!AddTask(m_input, 12)) return FailStart("the input task could not start", ShutdownFrom::Tasks);
    CPFontManager* fonts = new CPFontManager;
    // Not stored: the font manager is reached through GetFontManager and deleted in the full
    // shutdown.
    fonts->Load();
    m_startCamera = std::make_unique<StartCamera>();
    if (!statePath.empty()) {
        m_stateDump = new CPGameStateDump(statePath);
        AddTask(m_stateDump, CPGameStateDump::kPriority);
    }

    GetKernel()->Run();
    // Read before Shutdown, because ReleaseTasks resets m_main.
    const std::string mainFailure = m_main->GetFailure();
    const bool written = Shutdown(ShutdownFrom::Fonts);
    // A normal end gives 0 only if every file was written.
    if (mainFailure.empty()) return written ? 0 : 1;
    ReportError("the game ends because its script \"main\" failed: " + mainFailure);
    return 1;
}

bool CPApplication::LoadData() {
    // The enemy database's result is not checked; only the script list decides whether LoadData
    // succeeds.
    GetEnemyDatabase()->Load("data\\enemies.dat");
    if (!GetScriptManager()->LoadList()) return false;
    GetGameData()->LoadGameData();
    return true;
}

void CPApplication::StartSound() {
    m_music = new CPMusic;
    // Priority 12, the same as the input task's.
    AddTask(m_music, 12);
    CNAudio* audio = GetAudio();
    audio->Init(m_window.get());
    audio->SetListenerPosition({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    audio->SetListenerOrientation({0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f});
}

bool CPApplication::AddTask(const TPtr<IPTask>& task, int32_t priority) {
    // The priority is set before the kernel takes the task.
    task->SetPriority(priority);
    return GetKernel()->AddTask(task);
}

int CPApplication::FailStart(const std::string& reason, ShutdownFrom from) {
    ReportError(reason);
    m_startFailure = reason;
    Shutdown(from);
    return 1;
}

bool CPApplication::Shutdown(ShutdownFrom from) {
    // A level the scripts left behind goes first, while everything it uses is still there.
    delete GetLevel();
    m_startCamera.reset();
    const bool fullShutdown = from == ShutdownFrom::Fonts;
    bool written = true;
    if (fullShutdown) {
        // Each later write is placed first in its && with written, so every write is tried even
        // after one fails.
        written = WriteStateDump();
        delete GetFontManager();
        delete GetScriptManager();
        GetAudio()->ClearSoundRegistry();
        if (CNSoundBank* bank = GetSoundBank()) bank->Clear();
        written = WriteBindings() && written;
    }
    // A shutdown from Renderer or Singletons has no tasks to release.
    if (from == ShutdownFrom::Fonts || from == ShutdownFrom::Tasks) {
        CollectGarbage();
        ReleaseTasks();
    }
    // Every step but Singletons has a renderer and a music task to release.
    if (from != ShutdownFrom::Singletons) {
        m_render.Reset();
        CollectGarbage();
        m_music.Reset();
    }
    // Runs before SaveSettings, so config.cfg gets the configured size and not the window's.
    RestoreConfiguredScreenSize();
    if (fullShutdown) {
        written = SaveSettings() && written;
        written = ScoresStored() && written;
    }
    DestroySingletons();
    ReleaseViewCameras();
    // The tasks that the kernel let go and the music task are deleted before the report, so it
    // lists only objects that outlived the engine.
    CollectGarbage();
    IPMMObject::DumpStatistics();
    IPMMObject::ReportLiveObjects();
    return written;
}

void CPApplication::LayOutForWindow() {
    if (!m_window) return;
    // Kept before the globals take the window's client size.
    m_configuredScreen = ScreenSize{g_screenWidth, g_screenHeight};
    g_screenWidth = m_window->ClientWidth();
    g_screenHeight = m_window->ClientHeight();
}

void CPApplication::RestoreConfiguredScreenSize() {
    if (!m_configuredScreen) return;
    g_screenWidth = m_configuredScreen->width;
    g_screenHeight = m_configuredScreen->height;
    m_configuredScreen.reset();
}

bool CPApplication::WriteBindings() {
    // Having no bindings counts as success, and no file is written.
    if (m_input->GetActionList().empty()) return true;
    std::string why;
    // SaveOutcome::LeftAlone counts as success; only Failed is reported.
    if (m_input->WriteActions("Actions.cfg", &why) != SaveOutcome::Failed) return true;
    ReportError("cannot write the key bindings to Actions.cfg (" + why + ")");
    return false;
}

bool CPApplication::WriteStateDump() {
    // True when no dump was asked for.
    if (!m_stateDump || m_stateDump->Write()) return true;
    ReportError("cannot write the play state to " + m_stateDump->GetPath());
    return false;
}

bool CPApplication::SaveSettings() {
    std::string why;
    if (GetSettings()->Save("config.cfg", &why) != SaveOutcome::Failed) return true;
    ReportError("cannot write the settings to config.cfg (" + why + ")");
    return false;
}

bool CPApplication::ScoresStored() {
    const CPGameData* data = GetGameData();
    // Missing game data, or an empty failure text, counts as stored.
    if (!data || data->ScoreSaveFailure().empty()) return true;
    ReportError(std::string("cannot write the score table to ") + CPGameData::kScoresPath + " (" +
                data->ScoreSaveFailure() + ")");
    return false;
}

void CPApplication::ReleaseTasks() {
    m_stateDump.Reset();
    m_physics.Reset();
    m_ai.Reset();
    m_input.Reset();
    m_weapons.Reset();
    m_particles.Reset();
    m_main.Reset();
    m_timer.Reset();
}

void CPApplication::DestroySingletons() {
    delete GetLevel();
    delete GetFontManager();
    delete GetScriptManager();
    delete GetKernel();
    delete GetSettings();
    delete GetMaterialManager();
    delete GetObjectLoader();
    delete GetEnemyDatabase();
    delete GetAudio();
    delete GetAnimationCache();
    delete GetGameData();
}

int32_t CPApplication::CreateAppWindow(bool windowed, int32_t width, int32_t height, const std::string& title,
                                       std::string& error) {
    platform::WindowConfig config;
    config.title = title;
    config.width = width;
    config.height = height;
    config.fullScreen = !windowed;
    // The multisample setting depends on whether the window is fullscreen.
    config.multisample = CPRender::MultisampleFromSettings(!windowed);
    config.vsync = VsyncWanted();
    m_window = platform::Window::Create(config, error);
    // Run looks at m_window rather than this result.
    return m_window ? S_OK : E_FAIL;
}

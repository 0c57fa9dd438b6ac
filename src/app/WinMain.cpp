/*
 * Runs the game from start to exit. It parses the command line, claims the single instance, reads
 * the input-tape switches and seeds the game. It then runs the application, either at once or
 * after the launcher, and at the end finishes the recording and runs the exit actions. Exit code 2
 * means a bad command line or a tape or seed error, 1 a refused instance or a failed start or
 * recording, and 0 help or an Exit choice; otherwise the application's own result stands.
 */
#include "app/WinMain.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ExitActions.h"
#include "app/GameSeed.h"
#include "app/InputTapeSwitches.h"
#include "app/Launcher.h"
#include "app/PlayerFileSpellings.h"
#include "app/SingleInstance.h"
#include "app/StartChoice.h"
#include "app/WebAddresses.h"
#include "app/WindowProc.h"
#include "core/PLog.h"
#include "platform/LauncherDialog.h"

int WinMain(int argc, const char* const* argv) {
    const SPCommandLine line = ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        GetLog()->PrintError("vexmoor: %s\n%s", line.error.c_str(), CommandLineHelp().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }

    // A copy refused here must leave every file as it was, the recording named by VX_RECORD too.
    std::string error;
    if (!ClaimSingleInstance(error)) {
        GetLog()->PrintError("vexmoor: %s\n", error.c_str());
        return 1;
    }
    CPInputTapeSwitches tape;
    unsigned int seed = 0;
    // The short-circuit keeps SeedGame from running on a tape that could not be read, and SeedGame
    // writes the game seed into seed from the recorded one.
    if (!tape.Read(error) || !SeedGame(tape.RecordedSeed(), seed, error)) {
        GetLog()->PrintError("vexmoor: %s\n", error.c_str());
        return 2;
    }
    // The tape starts only after the instance is claimed and the seed is known, so a refused copy
    // or a bad tape returns before any recording begins.
    tape.Start(seed);
    WarnOfPlayerFilesInSeveralSpellings();

    int result = 1;
    bool gameRan = false;
    {
        auto application = std::make_unique<CPApplication>();
        application->Init();
        // A start chosen on the command line is settled by ApplyStartChoice; otherwise only a
        // launcher result of 1 starts the game, and any other result with an empty error counts as
        // Exit.
        const bool start = line.startChosen ? ApplyStartChoice(line.fullScreen, error) : RunLauncher(error) == 1;
        if (start) {
            result = application->Run();
            gameRan = true;
            // The player started from the launcher: the reason shows on the desktop too.
            if (!line.startChosen && !application->StartFailure().empty()) {
                platform::ShowStartFailure(application->StartFailure());
            }
        } else if (error.empty()) {
            result = 0;  // the user chose Exit
        } else {
            GetLog()->PrintError("vexmoor: %s\n", error.c_str());
        }
    }
    // From here on, activation messages no longer suspend or resume the timer.
    g_shutdown = true;
    // A recording that cannot be finished turns even a successful run into exit code 1.
    if (!tape.FinishRecording(error)) {
        GetLog()->PrintError("vexmoor: %s\n", error.c_str());
        result = 1;
    }
    RunExitActions(gameRan, g_exitAddress);
    return result;
}

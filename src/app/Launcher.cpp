/*
 * Runs the launcher dialog and decides whether the game starts. RunLauncher loads the settings,
 * probes the device and shows the dialog with a CPLauncherButtons handler, whose OnButton returns
 * true for the buttons that end the dialog. A start button records any failure of SaveStartChoice
 * in m_error, and RunLauncher checks that failure before looking at which button ended the dialog.
 */
#include "app/Launcher.h"

#include "app/DeviceCaps.h"
#include "app/OptionsModel.h"
#include "app/StartChoice.h"
#include "app/WebAddresses.h"
#include "core/PSettings.h"
#include "platform/OptionsDialog.h"

using platform::LauncherButton;

bool CPLauncherButtons::OnButton(LauncherButton button) {
    switch (button) {
        case LauncherButton::StartFullScreen:
        case LauncherButton::StartWindowed:
            SaveStartChoice(button == LauncherButton::StartFullScreen, m_error);
            // The dialog ends even when saving failed; the reason in m_error is what stops
            // RunLauncher from starting.
            return true;
        case LauncherButton::Options: {
            CPOptionsModel options(g_deviceCaps, g_displayModes);
            platform::RunOptionsDialog(options);
            // False keeps the launcher open once the Options dialog closes.
            return false;
        }
        case LauncherButton::Exit: return true;
    }
    return false;
}

int RunLauncher(std::string& error) {
    GetSettings()->Load("config.cfg");
    if (!platform::StartDialogs(error)) {
        error = "cannot show the launcher: " + error +
                "; the launcher and the game's window need a display (X11 or Wayland); SDL_VIDEODRIVER=offscreen with "
                "--windowed runs the game unseen";
        return 0;
    }
    EnumerateDeviceCaps();
    CPLauncherButtons buttons;
    const std::string page = IsWebAddress(g_browserAddress) ? g_browserAddress : "";
    const LauncherButton ended = platform::RunLauncherDialog(page, buttons);
    if (!buttons.Failure().empty()) {
        error = buttons.Failure();
        return 0;
    }
    return ended == LauncherButton::StartFullScreen || ended == LauncherButton::StartWindowed ? 1 : 0;
}

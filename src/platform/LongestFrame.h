#pragma once

namespace platform {

// The longest frame the game counts, in seconds: a longer one (a level's load, a hitch) advances
// the game by this much (core/PGlobalTimer.h), physics steps all of it, and a recording the game
// writes now (InputRecording.h, version 4) holds no longer frame.
constexpr float kLongestGameFrame = 1.0f / 15.0f;

}  // namespace platform

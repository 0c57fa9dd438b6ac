#include "game/WeaponHooks.h"
#include "physics/BodyBindingMaker.h"

namespace {

// Test programs and benchmarks of the game's layers start as the game does: the object loader
// gives the objects of model files their physics bindings, and the weapons reach the game.
bool StartAsTheGame() {
    InstallBodyBindingMaker();
    InstallWeaponHooks();
    return true;
}

[[maybe_unused]] const bool kStarted = StartAsTheGame();

}  // namespace

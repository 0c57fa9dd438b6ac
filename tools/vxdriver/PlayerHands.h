#pragma once
#include <SDL.h>

#include <array>

// The driver's hands on the keyboard and the mouse: each change goes into SDL's event queue as the
// devices would put it there, so the game takes it (and records it) like a player's input.
class PlayerHands {
public:
    // Presses or releases the key; nothing when it already is so.
    void SetKey(SDL_Scancode key, bool down);
    // Releases every key held.
    void ReleaseKeys();
    // Moves the game's cursor to the window point (it starts at the top-left corner).
    void MoveTo(int x, int y);
    void SetLeftButton(bool down);

private:
    std::array<bool, SDL_NUM_SCANCODES> m_held{};
    int m_x = 0;
    int m_y = 0;
};

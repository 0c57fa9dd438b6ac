/*
 * Turns wanted key and mouse states into SDL events pushed onto the queue, keeping the held keys
 * and the cursor point so each event carries the change from the last.
 */
#include "PlayerHands.h"

void PlayerHands::SetKey(SDL_Scancode key, bool down) {
    // Only changes are pushed, so asking for a key that is already down sends no second press.
    if (m_held[key] == down) return;
    m_held[key] = down;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
}

void PlayerHands::ReleaseKeys() {
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) SetKey(static_cast<SDL_Scancode>(key), false);
}

void PlayerHands::MoveTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    // The relative motion counts from the last point moved to, which starts at 0,0.
    event.motion.xrel = x - m_x;
    event.motion.yrel = y - m_y;
    m_x = x;
    m_y = y;
    SDL_PushEvent(&event);
}

void PlayerHands::SetLeftButton(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = m_x;
    event.button.y = m_y;
    SDL_PushEvent(&event);
}

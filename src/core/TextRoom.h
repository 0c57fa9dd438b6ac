#pragma once
#include <cstddef>

// The characters of room that the holders of a shown text reserve when they are made (when the
// game or a level starts): a script command's fields, a gate's message, a HUD text's mesh and the
// font manager's measuring buffers. The game's messages fit in it, so showing one reuses that
// storage; a longer text grows it once.
inline constexpr size_t kTextRoom = 64;

// The planet screens' keys: the key map "PlanetManagerKeyCallback" that the
// shell gives the planet screen and the planet details. X shows the next of
// the player's planets, Z the previous one, Delete demolishes the planet
// screen's selected tile and T opens the rally point window for the planet
// shown. None of them acts while the improvement summary, the governor
// window or the message box shows: the key belongs to that window then.
//
// Threads: main thread (key dispatch).
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "ui/framework/key_maps.h"

class MWin;

// The commands of the map's bindings.
enum : DWORD {
  kPlanetKeyNext = 256,
  kPlanetKeyPrevious = 257,
  kPlanetKeyDemolish = 258,
  kPlanetKeyRallyPoint = 259,
};

extern const KeyBindingRecord kPlanetManagerKeys[];

// The object is not read. State 1 is the key-down call; the others do
// nothing.
void PlanetManagerKeyCallback(void* object, DWORD command, DWORD state);
// The key map's handler: the callback with the binding's action and state.
void PlanetManagerKeyHandler(MWin* target, DWORD action, std::uintptr_t value);

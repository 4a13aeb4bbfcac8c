// What the ship rules tell the player: string-table texts, message popups
// at a map position and the prompts that ask before a war. Private to the
// starship_*.cpp units.
//
// Only the local player's ships show anything; every call checks that
// itself, so an AI ship's rules call them freely. Thread: as the ship rules
// (any thread may reach the UI port).
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

class QVObject;
class classStarShip;

namespace shiptext {

bool IsLocal(LONG slot);
// The entry's text; the key itself without a string table.
const char* Text(const char* section, const char* key);
// The local player's message popup of an entry at a world position (whole
// units), when the ship is the local player's. A text already formatted
// goes in through the second form.
void Show(const classStarShip& ship, const char* picture, const char* section, const char* key, float x,
          float y);
void ShowText(const classStarShip& ship, const char* picture, const std::string& text, float x, float y);
// The ship owner's robot picture.
std::string RobotPicture(const classStarShip& ship);
// A prompt of the local player's ship (section "Dialog" unless given); an
// unattended game leaves it unanswered. onYes runs when the answer is yes.
void Ask(const classStarShip& ship, const char* section, const char* key, QVObject* other,
         std::function<void()> onYes);
// The same with the entry's text already formatted.
void AskText(const classStarShip& ship, const char* section, const char* key, const std::string& text,
             QVObject* other, std::function<void()> onYes);

}  // namespace shiptext

// What the pages of the foreign-relations screen share: their string-table
// texts, the empires as the local player knows them, the walk to the
// previous or next met empire, the race buttons of the report and senate
// pages, and the notification that moves the screen's shared selection.
//
// Every function reads the game model; callers hold the game-state lock.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

class MWin;
class classCivilization;
class classEditFieldWin;

// A page tells the screen it shows another empire: the message kind, with
// the page's window id in the low word and the slot as the first parameter.
enum : DWORD { FOREIGN_MSG_CIV_SELECTED = 1067 };

namespace foreign {

constexpr LONG kMajorSlots = 13;

// The table's entry; the entry's name when no string table is loaded.
const char* Text(const char* table, const char* entry);
// The entry "<prefix><number>" of a table ("RankDescription3").
const char* NumberedText(const char* table, const char* prefix, unsigned long number);

classCivilization* CivAt(LONG slot);
// The local player's slot, -1 without one.
LONG LocalSlot();
classCivilization* LocalCiv();
bool IsAlive(const classCivilization* civ);
// The local player has met the slot's empire (relation not 0); false
// without a local player.
bool IsMet(LONG slot);
// A slot other than the local player's whose empire exists, lives and is
// met: what the pages list and step through.
bool IsListedOther(LONG slot);
// From `from`, the next slot (step +1) or previous one (step -1), wrapping
// over 0..12, that IsListedOther accepts; `from` itself when none before
// coming back to it.
LONG StepListed(LONG from, int step);

// Sends FOREIGN_MSG_CIV_SELECTED with the slot to the page's owner.
void NotifyCivSelected(MWin* page, LONG slot);

// The race buttons of the report and senate pages: "<button>%lu" and
// "<image>%lu" for 1..13. The listed empires fill the buttons in slot
// order (majorOnly: major empires only); a shown slot over 12 (or -1)
// becomes the first of them. map[k] receives the slot of button k, -1 for
// an empty (hidden) button.
void FillRaceButtons(classEditFieldWin& page, const char* buttonFormat, const char* imageFormat, bool majorOnly,
                     LONG& shown, LONG (&map)[kMajorSlots]);
// The button of the map whose control is the field, -1 for none.
int RaceButtonOf(const classEditFieldWin& page, const char* buttonFormat, unsigned short field);
// A left click on a picture control goes on to the window beneath it, with
// the point in that window's coordinates, so a click on a race image
// presses its button. False when the field is no picture.
bool PassPictureClick(classEditFieldWin& page, unsigned short field, LPARAM point);
// The controls of a page with race buttons (report, senate).
struct RacePageControls {
  const char* speak;
  const char* previous;
  const char* next;
  const char* buttonFormat;
};
// The messages such a page shares: a click on a picture goes to the button
// beneath, pointer moves and right clicks are consumed, speak asks for
// diplomacy with the shown empire, previous, next and the race buttons
// choose another (handed to choose, outside the game-state lock). False
// for a message the page handles itself.
bool RacePageMessage(classEditFieldWin& page, const RacePageControls& controls, LONG shown,
                     const LONG (&map)[kMajorSlots], DWORD message, LPARAM lparam,
                     const std::function<void(LONG)>& choose);
// A picture by its path; an empty path clears it.
void SetPicture(classEditFieldWin& page, const char* objId, const std::string& path);

}  // namespace foreign

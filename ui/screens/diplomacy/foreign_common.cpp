/*
 * Gives the foreign-relations pages one shared view of the thirteen major slots: who is there, who
 * lives, who is met, and who comes next. CivAt does the range and null checks, and the other
 * lookups build on it, so a bad slot ends as null or false instead of an out-of-range read.
 * FillRaceButtons writes the button-to-slot map that RacePageMessage later reads to turn a press
 * back into a slot. Only RacePageMessage takes the game-state lock itself; the other functions
 * rely on their caller holding it.
 */
#include "ui/screens/diplomacy/foreign_common.h"

#include "core/game_state_lock.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_topics.h"
#include "platform/format.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/ef_types.h"
#include "platform/safeguards.h"

namespace foreign {

const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

const char* NumberedText(const char* table, const char* prefix, unsigned long number) {
  char entry[64];
  plat::FormatTo(entry, sizeof entry, "%s%lu", prefix, number);
  // Unlike Text, this cannot fall back to the entry's name: the name lives in a local buffer that
  // is gone after the return.
  if (g_pStringTable == nullptr) return "";
  return g_pStringTable->GetString(table, entry);
}

classCivilization* CivAt(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
             : nullptr;
}

LONG LocalSlot() {
  // The comparison is unsigned and comes before the cast, so an id past the last slot becomes -1,
  // which CivAt then turns into null.
  return g_ulLocalPlayerID < static_cast<ULONG>(NUM_CIV_SLOTS) ? static_cast<LONG>(g_ulLocalPlayerID) : -1;
}

classCivilization* LocalCiv() { return CivAt(LocalSlot()); }

bool IsAlive(const classCivilization* civ) { return civ != nullptr && civ->Banner().m_Eliminated == 0; }

bool IsMet(LONG slot) {
  const classCivilization* local = LocalCiv();
  return local != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS &&
         local->Relations().GetRelation(static_cast<ULONG>(slot)) != 0;
}

bool IsListedOther(LONG slot) {
  return slot >= 0 && slot < kMajorSlots && slot != LocalSlot() && IsAlive(CivAt(slot)) && IsMet(slot);
}

LONG StepListed(LONG from, int step) {
  if (from < 0 || from >= kMajorSlots) return from;
  for (LONG i = 1; i < kMajorSlots; ++i) {
    // The second "+ kMajorSlots" is needed because % keeps the sign in C++: from 0 with step -1
    // the inner result is -1, and -1 + 13 gives slot 12. With i running from 1 to 12 the walk
    // tests each other slot once and not the start.
    const LONG slot = ((from + step * i) % kMajorSlots + kMajorSlots) % kMajorSlots;
    if (IsListedOther(slot)) return slot;
  }
  return from;
}

void NotifyCivSelected(MWin* page, LONG slot) {
  if (page == nullptr) return;
  page->SendToOwner(MWinMessage(FOREIGN_MSG_CIV_SELECTED, page->id), static_cast<WPARAM>(slot), 0);
}

namespace {

std::string Numbered(const char* format, int number) {
  std::string out = format;
  out += std::to_string(number);
  return out;
}

}  // namespace

void FillRaceButtons(classEditFieldWin& page, const char* buttonFormat, const char* imageFormat, bool majorOnly,
                     LONG& shown, LONG (&map)[kMajorSlots]) {
  int k = 0;
  for (LONG slot = 0; slot < kMajorSlots; ++slot) {
    // IsListedOther must be asked first: it proves the empire exists, so the Banner reads here and
    // below need no null check.
    if (!IsListedOther(slot) || (majorOnly && CivAt(slot)->Banner().m_CivType != CIV_TYPE_MAJOR)) continue;
    // With slots 2, 5 and 9 listed and shown at -1, shown becomes 2, buttons 1 to 3 appear with
    // the first one checked, and map starts 2, 5, 9.
    if (shown < 0 || shown >= kMajorSlots) shown = slot;
    const WORD button = page.GetFieldId(Numbered(buttonFormat, k + 1).c_str());
    SetPicture(page, Numbered(imageFormat, k + 1).c_str(), CivAt(slot)->Banner().m_Logo);
    page.SetFieldHidden(button, false, false);
    page.SetFieldHidden(page.GetFieldId(Numbered(imageFormat, k + 1).c_str()), false, false);
    page.SetFieldChecked(button, slot == shown);
    map[k++] = slot;
  }
  // Buttons left over from an earlier, longer list are unchecked and hidden, and their -1 keeps a
  // stale slot from being chosen.
  for (; k < kMajorSlots; ++k) {
    const WORD button = page.GetFieldId(Numbered(buttonFormat, k + 1).c_str());
    page.SetFieldChecked(button, false);
    page.SetFieldHidden(button, true, false);
    page.SetFieldHidden(page.GetFieldId(Numbered(imageFormat, k + 1).c_str()), true, false);
    map[k] = -1;
  }
}

int RaceButtonOf(const classEditFieldWin& page, const char* buttonFormat, unsigned short field) {
  for (int k = 0; k < kMajorSlots; ++k) {
    WORD id = 0;
    if (page.FindFieldId(Numbered(buttonFormat, k + 1).c_str(), &id) != 0 && id == field) return k;
  }
  return -1;
}

bool PassPictureClick(classEditFieldWin& page, unsigned short field, LPARAM point) {
  MWin* control = page.GetFieldWindow(field);
  if (control == nullptr || control->fieldType != EF_TYPE_PICTURE_FRAME) return false;
  MWin* beneath = control->parent;
  if (beneath == nullptr || beneath->messageProc == nullptr) return true;
  // The point comes in the picture's coordinates.
  const int px = static_cast<short>(point & 0xFFFF) + control->x;
  // The casts to short keep negative coordinates: a low word of 0xFFFE is -2, not 65534.
  const int py = static_cast<short>((point >> 16) & 0xFFFF) + control->y;
  beneath->messageProc(beneath, MWinMessage(MWIN_MSG_LCLICK, beneath->id), 0, MWinPoint(px, py));
  return true;
}

bool RacePageMessage(classEditFieldWin& page, const RacePageControls& controls, LONG shown,
                     const LONG (&map)[kMajorSlots], DWORD message, LPARAM lparam,
                     const std::function<void(LONG)>& choose) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_LCLICK:
      PassPictureClick(page, field, lparam);
      return true;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_RCLICK:
      return true;
    case MWIN_MSG_ACTIVATE:
      break;
    default:
      return false;
  }
  LONG chosen = -1;
  {
    GameStateGuard state;
    if (field == page.GetFieldId(controls.speak)) {
      if (classCivilization* local = LocalCiv(); local != nullptr && IsMet(shown))
        local->Contact().RequestDiplomacy(shown);
    } else if (field == page.GetFieldId(controls.previous)) {
      if (shown >= 0) chosen = StepListed(shown, -1);
    } else if (field == page.GetFieldId(controls.next)) {
      if (shown >= 0) chosen = StepListed(shown, 1);
    } else {
      const int button = RaceButtonOf(page, controls.buttonFormat, field);
      // A control that is none of the shared ones goes back to the page unhandled.
      if (button < 0) return false;
      chosen = map[button];
    }
  }
  // The guard's scope has ended here, so choose may redraw the page and notify its owner without
  // the lock being held from this function.
  if (chosen >= 0) choose(chosen);
  return true;
}

void SetPicture(classEditFieldWin& page, const char* objId, const std::string& path) {
  page.SetPictureFrame(page.GetFieldId(objId), path.empty() ? nullptr : path.c_str());
}

}  // namespace foreign

/*
 * Fills the rows of a summary list and of its totals, and tints them in the local player's
 * interface colour. Each constructor loads its screen package and then applies the colour; the
 * setters afterwards look fields up by name and write texts, pictures and tooltips straight into
 * them. The rows keep no copy of these values here, so GetName reads the text back from its field.
 */
#include "ui/screens/planet/summary_rows.h"

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "ui/screens/planet/local_colour.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kEntryBack = "Summary_Entry_Back";
constexpr const char* kEntryName = "Summary_Name_Title";
constexpr const char* kEntryImage = "Summary_Improvment_Image";
constexpr const char* kBadgeSlot = "Summary_Icon_Slot_6";
constexpr const char* kTotalsBack = "Improvment_Totals_Entry_Back";
constexpr const char* kTotalsText = "Planet_Improvment_Bonus_Title_1";
constexpr const char* kTotalsImage = "Planet_Improvment_Bonus_Image_1";

// An empty path is passed on as null, so callers can hand over an empty string for "no picture".
void SetPicture(classEditFieldWin& row, WORD field, const std::string& picture) {
  row.SetPictureFrame(field, picture.empty() ? nullptr : picture.c_str());
}

}  // namespace

// Returns false and leaves out untouched when there is no galaxy or no civilization for the local
// player.
bool LocalEmpireColour(DWORD& out) {
  const classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
  if (local == nullptr) return false;
  out = local->Banner().m_InterfaceColor;
  return true;
}

// Without a local civilization the window keeps the colour it already has.
void ApplyLocalPlayerColour(MWin& window) {
  DWORD colour = 0;
  if (LocalEmpireColour(colour)) window.SetColourARGB(colour);
}

CSummaryEntryWnd::CSummaryEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate) : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "SummaryEntryWnd", "screens\\SummaryEntryWnd.dxpack", kEntryBack, rowTemplate);
  ApplyLocalPlayerColour(*this);
}

CSummaryEntryWnd::~CSummaryEntryWnd() = default;

// Slots count from 0 here but from 1 in the field names: index 0 writes Summary_Value_Slot_1 and
// Summary_Icon_Slot_1. An index outside 0 to kSlots - 1 is ignored.
void CSummaryEntryWnd::SetSlot(int index, const std::string& picture, const std::string& text,
                               const std::string& tooltip, bool bracketed) {
  if (index < 0 || index >= kSlots) return;
  const unsigned long slot = static_cast<unsigned long>(index) + 1;
  const WORD value = GetFieldId(PlanetFormat("Summary_Value_Slot_%lu", slot).c_str());
  const WORD icon = GetFieldId(PlanetFormat("Summary_Icon_Slot_%lu", slot).c_str());
  // The whole value goes between the brackets, however long it is.
  SetFieldText(value, bracketed ? ("(" + text + ")").c_str() : text.c_str());
  if (bracketed) SetFieldTextColour(value, kBracketColour);
  SetFieldToolTip(value, tooltip.c_str());
  SetPicture(*this, icon, picture);
  // Value and icon carry the same tooltip, so hovering over either half of the slot explains it.
  SetFieldToolTip(icon, tooltip.c_str());
}

void CSummaryEntryWnd::SetName(const std::string& text, const std::string& picture) {
  SetFieldText(GetFieldId(kEntryName), text.c_str());
  SetPicture(*this, GetFieldId(kEntryImage), picture);
}

// Sets an icon and its tooltip only; unlike SetSlot, it writes no value text.
void CSummaryEntryWnd::SetIcon6(const std::string& picture, const std::string& tooltip) {
  const WORD icon = GetFieldId(kBadgeSlot);
  SetPicture(*this, icon, picture);
  SetFieldToolTip(icon, tooltip.c_str());
}

const char* CSummaryEntryWnd::GetName() const {
  const WORD field = GetFieldId(kEntryName);
  // Null means the name field has no window, which differs from a name that is empty.
  return GetFieldWindow(field) != nullptr ? GetFieldText(field) : nullptr;
}

CSummaryTotalsEntryWnd::CSummaryTotalsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "SummaryTotalsEntryWnd", "screens\\SummaryTotalsEntryWnd.dxpack", kTotalsBack,
                rowTemplate);
  ApplyLocalPlayerColour(*this);
}

CSummaryTotalsEntryWnd::~CSummaryTotalsEntryWnd() = default;

void CSummaryTotalsEntryWnd::SetTexts(const std::string& text, const std::string& picture) {
  SetFieldText(GetFieldId(kTotalsText), text.c_str());
  SetPicture(*this, GetFieldId(kTotalsImage), picture);
}

/*
 * Helpers the race editor's pages share: they turn a super ability into a spinner position and
 * back, list a race's non-zero abilities as text, and empty a list of its rows. The spinner
 * functions depend on the order that the filling function gives the items.
 */
#include "ui/screens/shell/custom_race_pages.h"

#include "core/edition.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/shell/custom_abilities_wnd.h"
#include "ui/screens/shell/custom_overview_wnd.h"
#include "ui/screens/shell/custom_party_wnd.h"
#include "ui/screens/shell/custom_personality_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/custom_tech_wnd.h"
#include "platform/safeguards.h"

void FillSuperAbilitySpinner(Spinner& spinner) {
  spinner.ClearItems();
  for (unsigned long k = 0;; ++k) {
    std::string key;
    FormatString(key, "SuperAbility%lu", k);
    const char* text =
        g_pStringTable != nullptr ? g_pStringTable->GetString("Abilities", key.c_str(), 1) : nullptr;
    if (text == nullptr) break;
    spinner.AddItem(text, false);
  }
  const char* none = g_pStringTable != nullptr
                         ? g_pStringTable->GetString("CustomPersonalityWnd", "NoSuperAbility", 1)
                         : nullptr;
  if (none != nullptr) spinner.AddItem(none, false);
}

LONG SuperAbilityOfSpinner(const Spinner& spinner) {
  const int index = spinner.GetSelectedIndex();
  // With five abilities and the closing item the count is 6: index 4 returns 4, while index 5 or a
  // negative index returns -1.
  return index < 0 || index >= spinner.GetCount() - 1 ? -1 : static_cast<LONG>(index);
}

void SelectSuperAbility(Spinner& spinner, LONG superAbility) {
  const int last = spinner.GetCount() - 1;
  // A number beyond the filled abilities selects the last item too, so the selection stays inside
  // the list.
  spinner.SelectItem(superAbility < 0 || superAbility >= last ? last : static_cast<int>(superAbility));
}

std::string DescribeRaceAbilities(const classCivilization& race, const char* ending) {
  std::string text;
  for (int r = 0; r < NUM_ABILITIES; ++r) {
    // An adjustment of 2 and a race bonus of -2 cancel out and give no line.
    const LONG sum = race.Abilities().GetAbilityAdjustment(r) + race.Abilities().GetRaceAbility(r);
    if (sum == 0) continue;
    std::string key;
    FormatString(key, "Ability%lu", static_cast<unsigned long>(r));
    std::string line;
    FormatString(line, "%s: %+ld", ReportText("Abilities", key.c_str()), static_cast<long>(sum));
    text += line;
    text += ending;
  }
  return text;
}

void ReleaseRowsOfList(CustomListBox* list, std::uint64_t serial) {
  // The pointer is only compared until the serial has matched, so a deleted list is not followed.
  if (list != nullptr && MWin::FindBySerial(serial) == list) list->ClearEntries();
}


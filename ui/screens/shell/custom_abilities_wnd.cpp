/*
 * Lets the player tick ability options, checks them against the race's points and copies them into
 * the working race g_pCustomRaceCiv. The ticks held by the entries in m_rows are the page's state:
 * points, list captions and the race's adjustments are all computed from them. A click runs from
 * the entry's check box up to the page's OnMessage, through ChooseOption to SelectOnly, which
 * refreshes the list and points, commits, and then redraws the race summary. UpdateFields goes the
 * other way, from the race's stored adjustments back to ticks. Rows must match the current ability
 * table before ticks are set, so it rebuilds them first when the table has changed.
 */
#include "ui/screens/shell/custom_abilities_wnd.h"

#include <string>

#include "control_ids/CustomAbilitieEntryWnd.h"
#include "control_ids/CustomAbilitieWnd.h"
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/ability_options.h"
#include "data/race_config.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "galaxy/game_setup.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/shell/custom_race_pages.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "platform/safeguards.h"

CSetupAbilitiesWnd* g_pSetupAbilitiesWnd = nullptr;

namespace {

constexpr const char* kAbilitiesTable = "SetupAbilitiesWnd";
constexpr const char* kEntryTable = "AbilityOptionEntry";
constexpr D3DCOLOR kEntryColour = 0xFFFF0000;

const char* AbilitiesPageText(const char* entry) { return ReportText(kAbilitiesTable, entry); }

// The format must take exactly one long: "Ability%ld" with 3 gives the table key "Ability3".
std::string AbilitiesNumbered(const char* format, long n) {
  std::string key;
  FormatString(key, format, n);
  return key;
}

// The speed ability is stored as ten times the option's bonus.
constexpr LONG kSpeedScale = 10;

}  // namespace

// ---- The option entries

CAbilityOptionEntry::CAbilityOptionEntry(MWin* list, std::vector<EFDXObjectDef>* rowTemplate)
    : CCustomListBoxEntry(list) {
  SetName("AbilityOptionEntry");
  if (!LoadRowPackage(*this, "screens\\CustomAbilitieEntryWnd.dxpack", rowTemplate,
                      ids::CustomAbilitieEntryWnd::CustomAbilitie_Entry_Frame))
    return;
  if (auto* box = FieldAs<PushButton>(GetFieldId(ids::CustomAbilitieEntryWnd::CustomAbilitie_Entry_Checkbox)))
    box->SetHoverHighlight(0);
  // The check box sits inside the row's frame.
  pointerIntoFrames = 1;
}

CAbilityOptionEntry::~CAbilityOptionEntry() = default;

// Refills an existing entry in place and leaves its tick alone, so BuildRowEntries can reuse
// entries after a table change. Only a cost of exactly 1 takes the singular text, which is given
// the bonus and units but no cost; 0 and negative costs take the general text with all three
// values.
void CAbilityOptionEntry::SetOption(int ability, int option, const std::string& text, LONG bonus, LONG cost,
                                    const std::string& units) {
  m_ability = ability;
  m_option = option;
  m_text = text;
  m_bonus = bonus;
  m_cost = cost;
  key = static_cast<DWORD>(option);
  SetFieldText(GetFieldId(ids::CustomAbilitieEntryWnd::CustomAbilitie_Entry_Title), text.c_str());
  std::string value;
  if (cost == 1)
    FormatTableText(value, ReportText(kEntryTable, "DescriptionSingular"), "%+ld%s", static_cast<long>(bonus),
                    units.c_str());
  else
    FormatTableText(value, ReportText(kEntryTable, "Description"), "%+ld%s %ld", static_cast<long>(bonus),
                    units.c_str(), static_cast<long>(cost));
  SetFieldText(GetFieldId(ids::CustomAbilitieEntryWnd::CustomAbilitie_Entry_Value), value.c_str());
}

// The flag is what the page's sums read and the latch is what the player sees, so both change here
// together. Nothing is reported to the page, which lets the page set ticks itself without coming
// back through ChooseOption.
void CAbilityOptionEntry::SetChecked(bool checked) {
  m_checked = checked;
  if (auto* box = FieldAs<PushButton>(GetFieldId(ids::CustomAbilitieEntryWnd::CustomAbilitie_Entry_Checkbox)))
    box->SetLatched(checked ? 1 : 0);
}

LONG CAbilityOptionEntry::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The check box is the row's only button.
  if (MWinKind(message) != MWIN_MSG_ACTIVATE)
    return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  // The tick flips before the page hears of it: ChooseOption relies on receiving the entry in its
  // new state.
  SetChecked(!m_checked);
  // The row's list sits in the page: the choice goes up to the page.
  for (MWin* up = parent; up != nullptr; up = up->parent)
    if (auto* page = dynamic_cast<CSetupAbilitiesWnd*>(up)) {
      // A direct call, so the page has finished by the time it returns and may already have taken
      // the tick back for lack of points.
      page->OnMessage(page, MWinMessage(kOptionMessage, static_cast<WORD>(id)),
                      static_cast<WPARAM>(m_ability), reinterpret_cast<LPARAM>(this));
      break;
    }
  return 1;
}

// ---- The page

CSetupAbilitiesWnd::CSetupAbilitiesWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("SetupAbilitiesWnd");
  registration.Register(this, g_pSetupAbilitiesWnd);
}

CSetupAbilitiesWnd::~CSetupAbilitiesWnd() {
  // The list is dealt with while the entries it may be showing still exist. The rows are then
  // cleared by hand because m_rowTemplate, declared after m_rows, would otherwise be destroyed
  // before the entries that were given a pointer to it.
  ReleaseRowsOfList(m_options, m_optionsSerial);
  for (auto& row : m_rows) row.clear();
}

WORD CSetupAbilitiesWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CSetupAbilitiesWnd::Create() {
  if (!CreateOnce(m_created)) return;
  Init();
}

// The package has to be loaded first, since every field lookup depends on it. The list's ownership
// is settled before RebuildEntries creates rows, and ResetChoices comes last because it needs the
// rows and the ability list. The page is not yet modified at that point, so the commit inside
// ResetChoices leaves the race untouched.
void CSetupAbilitiesWnd::Init() {
  LoadScreenPackage(*this, "screens\\CustomAbilitieWnd.dxpack");
  FitReportToBack(*this, Field(ids::CustomAbilitieWnd::CustomAbilitie_Tab_Back));
  const D3DCOLOR colour = GetDefaultInterfaceColor(nullptr, nullptr, nullptr);
  SetColourARGB(colour);
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Tab_Title), AbilitiesPageText("Title"));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Points_Title),
               AbilitiesPageText("PointDisplayTitle"));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Reset_Button), AbilitiesPageText("Reset"));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Special_Title),
               AbilitiesPageText("SpecialAbility"));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Abilities_Title),
               AbilitiesPageText("RaceAbilities"));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Special_Disctiption_Title), "");
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Racial_Bonus_title), "");
  SetFieldFormattedText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Abilities_FText), "");
  if (MWin* abilities = GetFieldWindow(Field(ids::CustomAbilitieWnd::CustomAbilitie_Avalible_Listbox))) {
    abilities->SetColourARGB(colour);
    abilities->flags |= LBF_CLICK_SELECTS | LBF_KEEP_SELECTION;
  }
  m_options = FieldAs<CustomListBox>(Field(ids::CustomAbilitieWnd::CustomAbilitie_Selected_List_Back));
  if (m_options != nullptr) {
    // The unique_ptrs in m_rows own the entries; a list that owned them too would delete them a
    // second time.
    m_options->ownsRows = 0;
    m_optionsSerial = m_options->Serial();
  }
  RebuildEntries();
  if (auto* spinner =
          FieldAs<Spinner>(Field(ids::CustomAbilitieWnd::CustomAbilitie_Special_Disctiption_Spinner_Back)))
    FillSuperAbilitySpinner(*spinner);
  ResetChoices();
}

// Brings row r in line with the table while reusing its entries, so entry k always stands for
// option k. If a row of four now has two options, entries 3 and 2 are removed and 0 and 1 get new
// texts, bonuses and costs; ticks on the survivors stay.
void CSetupAbilitiesWnd::BuildRowEntries(int r) {
  const AbilityOption* option = GetAbilityBonusOption(r);
  const int count = GetAbilityOptionCount(option);
  auto* list = m_options;
  auto& row = m_rows[r];
  // A reloaded table may offer fewer options: the surplus entries go, so
  // the row never shows a choice the data no longer has.
  while (static_cast<int>(row.size()) > count) {
    // The list lets go of the entry before ownership is released to DeleteWhenIdle; pop_back then
    // only drops an empty pointer.
    if (list != nullptr) list->RemoveEntry(row.back().get());
    MWin::DeleteWhenIdle(row.back().release());
    row.pop_back();
  }
  // Leaving on a count of 0 also means option is not dereferenced below for an ability without
  // options.
  if (count == 0 || list == nullptr) return;
  for (int k = 0; k < count; ++k) {
    if (k == static_cast<int>(row.size()))
      row.push_back(std::make_unique<CAbilityOptionEntry>(list, &m_rowTemplate));
    const AbilityLevel* level = option->GetLevel(k);
    row[static_cast<size_t>(k)]->SetOption(r, k, level->text, level->bonus, level->cost,
                                           option->m_BonusUnits);
    row[static_cast<size_t>(k)]->SetColourARGB(kEntryColour);
  }
}

// An index past the end gives null rather than an error, and ShowAbility uses that to end its
// loop.
CAbilityOptionEntry* CSetupAbilitiesWnd::GetEntry(int r, int k) {
  if (r < 0 || r >= NUM_ABILITIES || k < 0) return nullptr;
  if (m_rows[r].empty()) BuildRowEntries(r);
  return k < static_cast<int>(m_rows[r].size()) ? m_rows[r][static_cast<size_t>(k)].get() : nullptr;
}

int CSetupAbilitiesWnd::RowSize(int r) const {
  return r >= 0 && r < NUM_ABILITIES ? static_cast<int>(m_rows[r].size()) : 0;
}

// The list is emptied before the rows are trimmed, so it shows no entry that is about to go. The
// ability in view is shown again at the end; -1 means none has been chosen yet.
void CSetupAbilitiesWnd::RebuildEntries() {
  m_tableChanges = GetAbilityBonusesChangeCount();
  if (auto* list = m_options) list->ClearEntries();
  for (int r = 0; r < NUM_ABILITIES; ++r) BuildRowEntries(r);
  // An ability that lost its options leaves the list.
  if (auto* abilities = FieldAs<ListBox>(Field(ids::CustomAbilitieWnd::CustomAbilitie_Avalible_Listbox)))
    for (int r = 0; r < NUM_ABILITIES; ++r)
      if (GetAbilityOptionCount(GetAbilityBonusOption(r)) == 0) abilities->RemoveItem(static_cast<DWORD>(r));
  if (m_abilityInView >= 0) ShowAbility(m_abilityInView);
}

// Swaps the options list over to row r. Clearing the list does not destroy the previous row's
// entries, as the list does not own them, so their ticks survive while another ability is in view.
// An out-of-range r leaves the current view as it is.
void CSetupAbilitiesWnd::ShowAbility(int r) {
  if (r < 0 || r >= NUM_ABILITIES) return;
  m_abilityInView = r;
  if (auto* list = m_options) {
    list->ClearEntries();
    for (int k = 0; CAbilityOptionEntry* entry = GetEntry(r, k); ++k) list->AddEntry(entry, 0, false);
    list->Relayout();
  }
  SetFieldFormattedText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Discription_FText),
                        ReportText("Abilities", AbilitiesNumbered("Description%ld", r).c_str()));
  const classCivilization* race = g_pCustomRaceCiv;
  const LONG inherent = race != nullptr ? race->Abilities().GetRaceAbility(r) : 0;
  std::string bonus;
  // Only a positive inherent bonus is shown, for example the caption followed by ": +2"; otherwise
  // the empty string clears what the previous ability left there.
  if (inherent >= 1) FormatString(bonus, "%s: +%d", AbilitiesPageText("InherentAbility"), static_cast<int>(inherent));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Racial_Bonus_title), bonus.c_str());
}

LONG CSetupAbilitiesWnd::GetChosenBonus(int r) const {
  if (r < 0 || r >= NUM_ABILITIES) return 0;
  for (const auto& entry : m_rows[r])
    if (entry->IsChecked()) return entry->Bonus();
  return 0;
}

// The points depend on the race's id through its configuration. Without a working race or a
// configuration for it, the default applies, and the same default is passed along for the lookup
// of the setting.
LONG CSetupAbilitiesWnd::Budget() const {
  const classCivilization* race = g_pCustomRaceCiv;
  const RaceConfig* config = race != nullptr ? GetGameRaceConfig(race->Banner().m_RaceID) : nullptr;
  return config != nullptr ? config->GetInt("CustomizationPoints", DEFAULT_CUSTOMIZATION_POINTS)
                           : DEFAULT_CUSTOMIZATION_POINTS;
}

// Counts the ticks of every row, not just the one in view.
LONG CSetupAbilitiesWnd::Spent() const {
  LONG spent = 0;
  for (const auto& row : m_rows)
    for (const auto& entry : row)
      if (entry->IsChecked()) spent += entry->Cost();
  return spent;
}

// The option replaces whatever is ticked in its row, so the row's present cost is taken out first.
// With a budget of 10, 9 spent and a ticked option costing 3, an option costing 4 fits (9 - 3 + 4
// = 10) and one costing 5 does not (11). The answer is the same whether or not option k is itself
// ticked, since its cost then cancels out.
bool CSetupAbilitiesWnd::CanAfford(int r, int k) const {
  if (r < 0 || r >= NUM_ABILITIES || k < 0 || k >= static_cast<int>(m_rows[r].size())) return false;
  LONG rowCost = 0;
  for (const auto& entry : m_rows[r])
    if (entry->IsChecked()) rowCost += entry->Cost();
  // Signed: an option with a negative cost gives points back.
  return Spent() - rowCost + m_rows[r][static_cast<size_t>(k)]->Cost() <= Budget();
}

// The remainder can be negative, because SelectBonus ticks what a loaded race holds without asking
// CanAfford: a budget of 10 with 12 spent shows -2. The globals are written before the tab is
// refreshed, as the tab's colour depends on them.
void CSetupAbilitiesWnd::UpdatePoints() {
  const LONG budget = Budget();
  const LONG spent = Spent();
  std::string left;
  FormatString(left, "%d", static_cast<int>(budget - spent));
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Points_Value), left.c_str());
  g_iAbilityPointsLeft = budget - spent;
  g_iAbilityPointsSpent = spent;
  RefreshAbilitiesTab();
}

// The kept entry is not changed, so passing one that was just unticked leaves the row with no
// choice. The summary is drawn after the commit because it is read from the race, not from the
// ticks.
void CSetupAbilitiesWnd::SelectOnly(int r, const CAbilityOptionEntry* keep) {
  for (const auto& entry : m_rows[r])
    if (entry.get() != keep) entry->SetChecked(false);
  RefreshAbilityList();
  UpdatePoints();
  CommitToRace();
  ShowRaceAbilities();
}

// Finds the choice by its bonus, not its position, because the race stores only the bonus. A value
// that no option offers leaves the row without a tick. There is no commit, since the value has
// just come from the race.
void CSetupAbilitiesWnd::SelectBonus(int r, LONG bonus) {
  if (m_rows[r].empty() && bonus == 0) return;
  if (m_rows[r].empty()) BuildRowEntries(r);
  for (const auto& entry : m_rows[r]) entry->SetChecked(entry->Bonus() == bonus);
  RefreshAbilityList();
  UpdatePoints();
}

void CSetupAbilitiesWnd::ResetChoices() {
  for (const auto& row : m_rows)
    for (const auto& entry : row) entry->SetChecked(false);
  RefreshAbilityList();
  UpdatePoints();
  CommitToRace();
  ShowRaceAbilities();
}

// Items are addressed by ability number, not by position, because the list is sorted by name. The
// shown total adds the chosen bonus to the race's own: 2 chosen and 1 inherent give "  (+3)". If
// nothing is selected, the first ability with a positive total is, or failing that the first
// enabled item.
void CSetupAbilitiesWnd::RefreshAbilityList() {
  auto* list = FieldAs<ListBox>(Field(ids::CustomAbilitieWnd::CustomAbilitie_Avalible_Listbox));
  if (list == nullptr) return;
  const classCivilization* race = g_pCustomRaceCiv;
  for (int r = 0; r < NUM_ABILITIES; ++r) {
    if (GetAbilityOptionCount(GetAbilityBonusOption(r)) == 0) continue;
    std::string name = ReportText("Abilities", AbilitiesNumbered("Ability%ld", r).c_str());
    if (list->FindItemById(static_cast<DWORD>(r)) == nullptr)
      list->AddItem(name.c_str(), static_cast<DWORD>(r), LBI_SORTED, 0, 0);
    const LONG total = GetChosenBonus(r) + (race != nullptr ? race->Abilities().GetRaceAbility(r) : 0);
    if (total >= 1) {
      // Appended after AddItem, so a new item goes into the sorted list under its plain name;
      // SetItemText below then shows the total.
      name += AbilitiesNumbered("  (+%ld)", total);
      if (list->GetSelectedItem() == nullptr) list->SelectById(static_cast<DWORD>(r), false);
    }
    list->SetItemText(static_cast<DWORD>(r), name.c_str());
  }
  if (list->GetSelectedItem() == nullptr) list->SelectFirstEnabledItem();
}

void CSetupAbilitiesWnd::ShowRaceAbilities() {
  std::string text;
  if (const classCivilization* race = g_pCustomRaceCiv) {
    text = DescribeRaceAbilities(*race, "\n");
    if (!text.empty()) text.pop_back();  // no line break after the last line
  }
  SetFieldFormattedText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Abilities_FText), text.c_str());
}

// -1 stands for no super ability and also covers a missing race. The value is read from the race,
// so a new choice must be committed before this is called.
void CSetupAbilitiesWnd::ShowSuperAbilityDescription() {
  const classCivilization* race = g_pCustomRaceCiv;
  const LONG super = race != nullptr ? race->Abilities().GetSuperAbility() : -1;
  const std::string key = super == -1 ? std::string("NoSpecialAbilityDescription")
                                      : AbilitiesNumbered("SuperAbilityDescription%ld", super);
  SetFieldText(Field(ids::CustomAbilitieWnd::CustomAbilitie_Special_Disctiption_Title),
               ReportText("CustomPersonalityWnd", key.c_str()));
}

// Rows without a tick write 0, which clears any adjustment the race held there. Speed is scaled on
// the way in, so a chosen bonus of 2 is stored as 20; UpdateFields divides it again.
void CSetupAbilitiesWnd::CommitToRace() {
  classCivilization* race = g_pCustomRaceCiv;
  if (!m_modified || race == nullptr) return;
  for (int r = 0; r < NUM_ABILITIES; ++r) {
    const LONG bonus = GetChosenBonus(r);
    race->Abilities().SetAbilityAdjustment(r, r == ABILITY_SPEED ? bonus * kSpeedScale : bonus);
  }
  if (auto* spinner =
          FieldAs<Spinner>(Field(ids::CustomAbilitieWnd::CustomAbilitie_Special_Disctiption_Spinner_Back)))
    race->Abilities().SetSuperAbility(SuperAbilityOfSpinner(*spinner));
}

void CSetupAbilitiesWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (!m_created) return;
  // Must come before the ticks are set: SelectBonus compares the race's values with the bonuses
  // the entries carry.
  if (m_tableChanges != GetAbilityBonusesChangeCount()) RebuildEntries();
  const classCivilization* race = g_pCustomRaceCiv;
  if (race == nullptr) return;
  for (int r = 0; r < NUM_ABILITIES; ++r) {
    LONG value = race->Abilities().GetAbilityAdjustment(r);
    // A stored 25 looks for the option with bonus 2, and -15 for the one with -1.
    if (r == ABILITY_SPEED) value /= kSpeedScale;  // truncated toward zero
    SelectBonus(r, value);
  }
  ShowRaceAbilities();
  const WORD spinnerField = Field(ids::CustomAbilitieWnd::CustomAbilitie_Special_Disctiption_Spinner_Back);
  if (auto* spinner = FieldAs<Spinner>(spinnerField)) {
    SelectSuperAbility(*spinner, race->Abilities().GetSuperAbility());
    // Only a race with the custom id may change its super ability; for others the spinner still
    // shows the value but is disabled and its arrows are hidden.
    const bool custom = race->Banner().m_RaceID == RACE_ID_CUSTOM;
    SetFieldDisabled(spinnerField, custom ? 0 : 1, 1);
    for (const char* arrow :
         {"CustomAbilitie_Special_Disctiption_Spinner_Down", "CustomAbilitie_Special_Disctiption_Spinner_Up"})
      SetFieldHidden(Field(arrow), !custom, false);
  }
  ShowSuperAbilityDescription();
}

// The entry arrives with its tick already flipped. A new tick is taken off while the cost is
// checked, so a refusal can simply return: the entry stays unticked, and the row's earlier choice,
// which only SelectOnly would clear, remains. For an entry the player has just unticked,
// SelectOnly clears the rest of the row and commits.
void CSetupAbilitiesWnd::ChooseOption(int r, CAbilityOptionEntry* entry) {
  if (r < 0 || r >= NUM_ABILITIES) return;
  m_modified = true;
  if (entry->IsChecked()) {
    entry->SetChecked(false);
    if (!CanAfford(r, entry->Option())) {
      UIShowCannotAffordAbilityOption();
      return;
    }
    entry->SetChecked(true);
  }
  SelectOnly(r, entry);
}

LONG CSetupAbilitiesWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case CAbilityOptionEntry::kOptionMessage: {
      auto* entry = reinterpret_cast<CAbilityOptionEntry*>(lparam);
      if (entry == nullptr) return 0;
      ChooseOption(static_cast<int>(wparam), entry);
      return 1;
    }
    case 0x8004:
    case 0x8006:
    case 0x800A:
      return 1;
    case MWIN_MSG_ACTIVATE:
      // The test for 0 keeps a message without a control id from counting as Reset should the
      // button's lookup give 0.
      if (control == Field(ids::CustomAbilitieWnd::CustomAbilitie_Reset_Button) && control != 0) {
        ResetChoices();
        m_modified = true;
      }
      return 1;
    case MWIN_MSG_LIST_CHOOSE: {
      const auto* item = reinterpret_cast<const ListBoxItem*>(lparam);
      if (item == nullptr) return 0;
      // The identifier is the ability number that RefreshAbilityList gave the item, so sorting
      // does not matter.
      ShowAbility(static_cast<int>(item->identifier));
      return 1;
    }
    case 0x8050:
      if (lparam == 0) {
        m_modified = true;
        // Commit first: the description is looked up from the super ability stored in the race,
        // and would otherwise still be the previous one.
        CommitToRace();
        ShowSuperAbilityDescription();
      }
      return 1;
    default:
      return 0;
  }
}

// The opponent screen's window: its package, spinners, slots, detail area
// and messages. The rules it applies are in opponent_setup.cpp.
#include "ui/screens/shell/opponent_wnd.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "control_ids/OpponentWnd.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "ports/audio_port.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_definition.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/opponent_entry_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "platform/safeguards.h"

COpponentWnd* g_pOpponentWnd = nullptr;

namespace {

constexpr const char* kOpponentScreenTable = "OpponentWnd";
const char* const kSpinners[4] = {"Difficulty_Spinner_Back", "Player_Spinner_Back", "Relations_Spinner_Back",
                                  "Intel_Spinner_Back"};

const char* OpponentText(const char* entry) { return ReportText(kOpponentScreenTable, entry); }

// Puts n in place of the %lu in format, so "Difficulty%lu" with 2 asks for "Difficulty2".
std::string SlotNumbered(const char* format, unsigned long n) {
  std::string out;
  FormatTableText(out, format, "%lu", n);
  return out;
}

// Slots count from 0 in the code but from 1 in the control names: slot 0 is
// "Avalible_Race_Picture_1".
std::string SlotControl(const char* format, int slot) {
  return SlotNumbered(format, static_cast<unsigned long>(slot + 1));
}

void PlayOpponentClick() { GetAudioPort().Play("QV2_MainMenuClick1"); }

// An empty slot name is answered here without a search. The result is null for it and for a name
// with no config, so callers test it before reading a value.
const RaceConfig* KnownRace(const std::string& name) {
  return name.empty() ? nullptr : FindRaceConfigByDisplayName(name.c_str());
}

}  // namespace

COpponentWnd::COpponentWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("OpponentWnd");
  registration.Register(this, g_pOpponentWnd);
  m_rowDefinitionCache = new std::vector<EFDXObjectDef>();
}

// The cache is held by a raw pointer made in the constructor, so it has to be freed here.
COpponentWnd::~COpponentWnd() { delete m_rowDefinitionCache; }

// 0xFFFF stands for a control that is not in the map. SlotOfPicture relies on that value to reject
// a missing control.
WORD COpponentWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

bool COpponentWnd::ScenarioSet() const { return g_GameSetup.pScenario.Get() != nullptr; }

bool COpponentWnd::CampaignSet() const { return g_GameSetup.pCampaign.Get() != nullptr; }

// A negative item becomes 0, so a caller may pass m_opponentCount - 1 even with no opponents.
// m_current is set whether or not the control exists, and the spinner is touched only when its
// selection differs.
void COpponentWnd::ShowItem(SpinnerKind kind, int item) {
  if (item < 0) item = 0;
  m_current[kind] = item;
  if (auto* spinner = FieldAs<Spinner>(Field(kSpinners[kind])))
    if (spinner->GetSelectedIndex() != item) spinner->SelectItem(item);
}

void COpponentWnd::FillSpinnerItems() {
  // Each spinner lists its table's numbered entries up to the first
  // missing one; the count spinner ends with the random count when the
  // table has it.
  const struct {
    const char* table;
    const char* format;
  } sources[4] = {{"Common", "Difficulty%lu"},
                  {kOpponentScreenTable, "NumOfOpponents%lu"},
                  {"Common", "Relations_%lu"},
                  {"Common", "Intelligence%lu"}};
  for (int kind = 0; kind < 4; ++kind) {
    m_items[kind].clear();
    for (unsigned long k = 0;; ++k) {
      // Without a string table the text is null at k = 0, so the loop ends at once and the list
      // stays empty.
      const char* text = g_pStringTable != nullptr
                             ? g_pStringTable->GetString(sources[kind].table,
                                                         SlotNumbered(sources[kind].format, k).c_str(), 1)
                             : nullptr;
      if (text == nullptr) break;
      m_items[kind].push_back(text);
    }
  }
  const char* random = g_pStringTable != nullptr
                           ? g_pStringTable->GetString(kOpponentScreenTable, "NumOfOpponentsRand", 1)
                           : nullptr;
  // The random count has to be the last item: the rest of the class finds it as
  // ItemCount(SPIN_COUNT) - 1.
  if (random != nullptr) m_items[SPIN_COUNT].push_back(random);
  for (int kind = 0; kind < 4; ++kind)
    if (auto* spinner = FieldAs<Spinner>(Field(kSpinners[kind]))) {
      // The spinners are emptied before they are filled, so a second call does not leave doubled
      // items.
      spinner->ClearItems();
      for (const std::string& item : m_items[kind]) spinner->AddItem(item.c_str(), false);
    }
}

// Loads the package ahead of the Field lookups, then sets the fixed texts and fills the spinners.
// Create calls it before LoadFromPrefs, so the spinner lists are ready by the time the settings
// are read.
void COpponentWnd::Init() {
  LoadScreenPackage(*this, "screens\\OpponentWnd.dxpack");
  SetPictureFrame(Field(ids::OpponentWnd::Opponent_Screen_Back), "./gfx/UM_TitleBack.png");
  const struct {
    // These names are looked up in objIdMap exactly as spelled. Correcting a spelling here alone
    // would make Field return 0xFFFF and leave that text unset.
    const char* field;
    const char* entry;
  } texts[] = {{"Opponent_Hedder_Title", "ScreenTitle"},
               {"Opponent_Game_Title", "GameSettings"},
               {"Opponent_Selected_Title", "SelectedOpponentsLabel"},
               {"Opponent_Avalible_Title", "AvailableOpponents"},
               {"Opponent_Difficulty_Title", "Difficulty"},
               {"Opponent_Players_Title", "NumOfOpponents"},
               {"Relations_Relations_Title", "Relations"},
               {"Relations_Intel_Title", "Intelligence"},
               {"Selected_Civ_Special_Title", "SpecialAbilityLabel"},
               {"Opponets_Number_Rand_Title", "RandomizeRaces"},
               {"Opponets_Difficulty_Rand_Title", "RandomizeIntel"},
               {"Selected_Choose_Title", "NothingSelectedTitle"},
               {"Selected_Choose_Description_Title", "NothingSelectedDescription"},
               {"Selected_Edit_Button", "EditBtn"},
               {"Avalible_New_Race_Button", "NewBtn"},
               {"Opponent_Button_Back", "BackBtn"},
               {"Opponent_Button_Next", "NextBtn"}};
  for (const auto& text : texts) SetFieldText(Field(text.field), OpponentText(text.entry));
  m_availableList = FieldAs<CustomListBox>(Field(ids::OpponentWnd::Opponent_Avalible_List));
  if (auto* deselect = FieldAs<PushButton>(Field(ids::OpponentWnd::Selected_Deselect_Button)))
    deselect->SetHoverHighlight(0);
  FillSpinnerItems();
  SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Discription_Text), "");
  SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Bonus_Text), "");
  // Remembers the current mod state so that UpdateFields reacts to later changes and not to the
  // state at start.
  m_modsEnabledSeen = g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().m_lModsActive : 0;
}

// The work is done once, guarded by m_created, though Show calls this each time. The order
// matters: controls first, then the slots from the settings, then the random flags and the
// displays that depend on them.
void COpponentWnd::Create() {
  if (!CreateOnce(m_created)) return;
  Init();
  LoadFromPrefs();
  // The placeholder stands in for the detail area only while it is empty:
  // the settings file usually chose a slot already, whose race is shown.
  HideChoosePanel(m_selectedSlot >= 0);
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  if (g_pPreferences != nullptr) {
    // Any non-zero setting is stored as 1. Without preferences the three flags keep the values
    // they had.
    m_randomRaces = g_pPreferences->GetInt("OpponentSetup", "RandomizeRaces", 0) != 0 ? 1 : 0;
    m_randomCount = g_pPreferences->GetInt("OpponentSetup", "RandomizeNumOfRaces", 0) != 0 ? 1 : 0;
    m_randomIntelligence = g_pPreferences->GetInt("OpponentSetup", "RandomizeIntel", 0) != 0 ? 1 : 0;
  }
  RefreshRandomChecks();
  // With a random count the spinner shows its last item, whatever number of slots is active.
  if (m_randomCount != 0) ShowItem(SPIN_COUNT, ItemCount(SPIN_COUNT) - 1);
  for (int slot = 0; slot < kSlots; ++slot)
    if (m_slotActive[slot] == 0) SetSlotPicture(slot, "");
}

// Clearing m_listBuilt before the base class shows the window lets the next UpdateFields outside a
// scenario build the available list again.
void COpponentWnd::Show() {
  m_listBuilt = 0;
  m_firstRefresh = 1;
  Create();
  classEditFieldWin::Show();
}

// Asks UpdateFields to read the slots from the settings again. The flag is cleared at the end of
// that pass, and a pass with a scenario set clears it without reading them.
void COpponentWnd::Refresh() {
  m_reloadFromPrefs = 1;
  classEditFieldWin::Refresh();
}

// An empty path is how callers blank a slot's picture.
void COpponentWnd::SetSlotPicture(int slot, const char* picture) {
  SetPictureFrame(Field(SlotControl("Avalible_Race_Picture_%lu", slot).c_str()), picture);
}

void COpponentWnd::HideChoosePanel(bool hide) {
  SetFieldHidden(Field(ids::OpponentWnd::Selected_Choose_back), hide, false);
}

// Every active slot's frame is latched (pressed look); the slot whose race
// the detail area shows wears the hover look instead, which an active frame
// never takes from the pointer (its hover highlight is off), so the player
// sees which opponent the spinners and buttons below act on.
void COpponentWnd::MarkChosenSlot() {
  for (int slot = 0; slot < kSlots; ++slot) {
    auto* frame = FieldAs<PushButton>(Field(SlotControl("Avalible_Race_Back_%lu", slot).c_str()));
    if (frame == nullptr) continue;
    // State 3 is the hover look and 2 the pressed look. The last case takes the hover look off a
    // slot that was chosen before, but leaves it on a frame that is highlighted at the moment.
    if (slot == m_selectedSlot && m_slotActive[slot] != 0)
      frame->SetImageState(3);
    else if ((frame->flags & MWF_LATCHED) != 0)
      frame->SetImageState(2);
    else if (frame->GetImageState() == 3 && (frame->flags & MWF_HIGHLIGHTED) == 0)
      frame->SetImageState(1);
  }
}

// Keeps the button's check mark, its text and both disabled states in step. For an active slot the
// button offers removal, otherwise adding.
void COpponentWnd::SetAddRemoveButton(bool active, bool disabled, bool editDisabled) {
  const WORD button = Field(ids::OpponentWnd::Selected_Deselect_Button);
  SetFieldChecked(button, active);
  SetFieldText(button, OpponentText(active ? "DisableBtn" : "EnableBtn"));
  SetFieldDisabled(button, disabled ? 1 : 0, 1);
  SetFieldDisabled(Field(ids::OpponentWnd::Selected_Edit_Button), editDisabled ? 1 : 0, 1);
}

// Brings one slot's controls in line with m_slotActive. An index out of range is ignored, so
// ToggleRandomIntelligence can pass m_selectedSlot even when it is -1.
void COpponentWnd::UpdateSlot(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  const bool active = m_slotActive[slot] != 0;
  const WORD picture = Field(SlotControl("Avalible_Race_Picture_%lu", slot).c_str());
  SetFieldDisabled(picture, active ? 0 : 1, 1);
  if (auto* frame = FieldAs<PushButton>(Field(SlotControl("Avalible_Race_Back_%lu", slot).c_str()))) {
    frame->SetLatched(active ? 1 : 0);
    frame->SetHoverHighlight(active ? 0 : 1);
  }
  if (slot == m_selectedSlot) {
    const RaceConfig* race = KnownRace(m_slotName[slot]);
    // Both buttons are locked when a scenario fixes the opponents, when the slot's race has no
    // config, or when the config is marked Ignore.
    const bool locked = ScenarioSet() || race == nullptr || race->GetInt("Ignore", 0) != 0;
    SetAddRemoveButton(active, locked, locked);
    if (!active) SetSlotPicture(slot, "");
    if (active && race != nullptr) SetSlotPicture(slot, RacePicture(race->GetString("Portrait", "")).c_str());
    // Unless intelligence is random, the chosen slot takes the item number of the difficulty
    // spinner, replacing its earlier value: difficulty item 2 gives intelligence item 2.
    if (active && m_randomIntelligence == 0) {
      m_slotIntelligence[slot] = CurrentItem(SPIN_DIFFICULTY);
      ShowItem(SPIN_INTELLIGENCE, m_slotIntelligence[slot]);
    }
  }
  RefreshIntelligenceText();
  MarkChosenSlot();
}

// Fills the detail area in one of three ways: from the config when there is one, from the numbered
// MajorRaces texts when only a slot is known, or with blanks when slotForUnknown is negative.
void COpponentWnd::ShowDetail(const RaceConfig* race, int slotForUnknown) {
  // Cleared up front because the two cases without a config do not set the bonus text, and the
  // last race's bonuses would stay on view.
  SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Bonus_Text), "");
  if (race != nullptr) {
    SetPictureFrame(Field(ids::OpponentWnd::Opponent_Selected_Civ_Picture),
                    RacePicture(race->GetString("Portrait", "")).c_str());
    SetFieldText(Field(ids::OpponentWnd::Selected_Civ_Name_Title), race->GetString("DisplayName", ""));
    SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Discription_Text), race->GetString("Description", ""));
    SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Bonus_Text),
                          race->GetString("AbilitiesDescription", ""));
    // -1 marks a race without a super ability. Other values become part of the text's name, so 4
    // reads "SuperAbility4".
    const LONG super = race->GetInt("SuperAbility", -1);
    SetFieldText(
        Field(ids::OpponentWnd::Selected_Civ_Special_Disctiption_Value),
        super == -1 ? OpponentText("NoSuperAbility")
                    : ReportText("Abilities",
                                 SlotNumbered("SuperAbility%lu", static_cast<unsigned long>(super)).c_str()));
    return;
  }
  if (slotForUnknown < 0) {
    SetPictureFrame(Field(ids::OpponentWnd::Opponent_Selected_Civ_Picture), "");
    SetFieldText(Field(ids::OpponentWnd::Selected_Civ_Name_Title), "");
    SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Discription_Text), "");
    SetFieldText(Field(ids::OpponentWnd::Selected_Civ_Special_Disctiption_Value), "");
    return;
  }
  // The slot index is used here without the +1 of the control names: slot 3 gives "Race3",
  // "GeneralDescription3" and "RaceImage03.png".
  const auto index = static_cast<unsigned long>(slotForUnknown);
  SetFieldText(Field(ids::OpponentWnd::Selected_Civ_Name_Title),
               ReportText("MajorRaces", SlotNumbered("Race%lu", index).c_str()));
  SetFieldFormattedText(Field(ids::OpponentWnd::Civ_Discription_Text),
                        ReportText("MajorRaces", SlotNumbered("GeneralDescription%lu", index).c_str()));
  std::string picture;
  FormatTableText(picture, "Gfx\\Race\\RaceImage%02lu.png", "%02lu", index);
  SetPictureFrame(Field(ids::OpponentWnd::Opponent_Selected_Civ_Picture), picture.c_str());
  SetFieldText(Field(ids::OpponentWnd::Selected_Civ_Special_Disctiption_Value), "");
}

// Makes a slot the one that the detail area, the spinners and the buttons act on, and loads its
// stored values into them. An index out of range changes nothing.
void COpponentWnd::SelectSlot(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  // Set before the spinners are moved: UpdateFromSpinner stores relation and intelligence changes
  // in m_selectedSlot, so a late change here could write the new slot's values into the old one.
  m_selectedSlot = slot;
  HideChoosePanel(true);
  MarkChosenSlot();
  ShowDetail(KnownRace(m_slotName[slot]), slot);
  ShowItem(SPIN_RELATIONS, m_slotRelation[slot]);
  ShowItem(SPIN_INTELLIGENCE, m_slotIntelligence[slot]);
  RefreshIntelligenceText();
  // The last remaining opponent can't be removed, and nothing can be added once the slots are
  // full. With kSlots opponents, an inactive slot has both buttons disabled.
  if (m_slotActive[slot] != 0)
    SetAddRemoveButton(true, m_opponentCount <= 1, ScenarioSet());
  else
    SetAddRemoveButton(false, m_opponentCount >= kSlots, m_opponentCount >= kSlots || ScenarioSet());
}

// Shows a race from the available list that holds no slot yet, so the button offers to add it.
void COpponentWnd::ShowRaceInfo(const std::string& filePath, const std::string& displayName) {
  // With no slot selected, UpdateFromSpinner has nowhere to store the list race's spinner values,
  // so the opponents already chosen keep theirs.
  m_selectedSlot = -1;
  // The file is loaded before KnownRace looks the name up, as a race kept in its own file may have
  // no config until then.
  if (!filePath.empty() && plat::FileExists(filePath)) LoadRacesFile(filePath.c_str(), -1);
  ShowDetail(KnownRace(displayName), -1);
  ShowItem(SPIN_RELATIONS, 0);
  ShowItem(SPIN_INTELLIGENCE, kListRaceIntelligence);
  RefreshIntelligenceText();
  SetAddRemoveButton(false, m_opponentCount > kSlots - 1, m_opponentCount > kSlots - 1 || ScenarioSet());
  HideChoosePanel(true);
  MarkChosenSlot();
}

// Redraws the count spinner, the question marks and the portraits from the slot state and the
// random flags. It reads m_opponentCount, so that has to be up to date first.
void COpponentWnd::RefreshSlotPictures() {
  // Item 0 stands for one opponent, so three opponents show item 2.
  ShowItem(SPIN_COUNT, m_randomCount != 0 ? ItemCount(SPIN_COUNT) - 1 : m_opponentCount - 1);
  SetFieldHidden(Field(ids::OpponentWnd::Opponent_Avalible_List), m_randomRaces != 0, false);
  const bool random = m_randomCount != 0 || m_randomRaces != 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const WORD question = Field(SlotControl("Opponent_Question_%lu", slot).c_str());
    const RaceConfig* race = KnownRace(m_slotName[slot]);
    // Active slots get a question mark if either the races or the count are random. The portrait
    // stays beneath it when only the count is random, because the race itself is still known.
    if (random && m_slotActive[slot] != 0) {
      SetFieldHidden(question, false, false);
      SetFieldDisabled(Field(SlotControl("Avalible_Race_Picture_%lu", slot).c_str()), 0, 1);
      if (auto* frame = FieldAs<PushButton>(Field(SlotControl("Avalible_Race_Back_%lu", slot).c_str())))
        frame->SetLatched(1);
      // The string RacePicture returns lives until this call has finished, so its c_str() may be
      // passed on but not kept in a variable.
      SetSlotPicture(slot, m_randomRaces == 0 && race != nullptr
                               ? RacePicture(race->GetString("Portrait", "")).c_str()
                               : "");
    } else {
      SetFieldHidden(question, true, false);
      if (!random && race != nullptr && m_slotActive[slot] != 0)
        SetSlotPicture(slot, RacePicture(race->GetString("Portrait", "")).c_str());
    }
  }
  // Comes last because it chooses each frame's look from the latched flag, which the loop may have
  // changed.
  MarkChosenSlot();
}

void COpponentWnd::RefreshIntelligenceText() {
  auto* spinner = FieldAs<Spinner>(Field(kSpinners[SPIN_INTELLIGENCE]));
  // Only the displayed text is replaced, so the slots keep their stored intelligence and the else
  // path can show it again once the random choice is off.
  if (m_randomIntelligence != 0) {
    if (spinner != nullptr) spinner->SetDisplayText(OpponentText("UnknownIntel"));
    return;
  }
  if (m_selectedSlot >= 0) ShowItem(SPIN_INTELLIGENCE, m_slotIntelligence[m_selectedSlot]);
}

void COpponentWnd::RefreshRandomChecks() {
  SetFieldChecked(Field(ids::OpponentWnd::Opponets_Number_Rand_Checkbox), m_randomRaces != 0);
  SetFieldChecked(Field(ids::OpponentWnd::Opponets_Difficulty_Rand_Checkbox), m_randomIntelligence != 0);
}

void COpponentWnd::ToggleRandomRaces() {
  m_randomRaces = m_randomRaces != 0 ? 0 : 1;
  // A scenario forces the random flags to 0 in UpdateFields, so nothing is saved while one is set
  // and the player's own choice stays in the settings.
  if (!ScenarioSet()) WritePrefInt("RandomizeRaces", m_randomRaces);
  RefreshRandomChecks();
  RefreshSlotPictures();
}

void COpponentWnd::ToggleRandomIntelligence() {
  m_randomIntelligence = m_randomIntelligence != 0 ? 0 : 1;
  if (!ScenarioSet()) WritePrefInt("RandomizeIntel", m_randomIntelligence);
  RefreshRandomChecks();
  // When the random choice is switched off, this gives the selected slot, if active, the
  // intelligence that matches the difficulty. The other slots are left as they are.
  UpdateSlot(m_selectedSlot);
  RefreshSlotPictures();
}

// Rebuilds the screen in two stages. First the slots are filled, from the scenario if one is set,
// otherwise from the settings and the race editor. Then the count, the taken races and the
// controls are worked out from the slots, so both sources share the second stage.
void COpponentWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  std::fill(std::begin(m_raceTaken), std::end(m_raceTaken), 0);
  const LONG mods = g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().m_lModsActive : 0;
  // When the active mods have changed, the selected slot is selected again so that the detail area
  // reads its race anew.
  if (mods != m_modsEnabledSeen) {
    m_modsEnabledSeen = mods;
    if (m_selectedSlot >= 0) SelectSlot(m_selectedSlot);
  }
  const bool scenario = ScenarioSet();
  const WORD checks[] = {Field(ids::OpponentWnd::Opponets_Number_Rand_Checkbox),
                         Field(ids::OpponentWnd::Opponets_Difficulty_Rand_Checkbox)};
  if (scenario) {
    const CScenario* chosen = g_GameSetup.pScenario.Get();
    // The flags are cleared in memory and not written to the settings, so the player's choices are
    // not overwritten by a scenario.
    m_randomRaces = m_randomCount = m_randomIntelligence = 0;
    RefreshRandomChecks();
    SetFieldDisabled(Field(ids::OpponentWnd::Avalible_New_Race_Button), 1, 1);
    for (WORD check : checks) SetFieldDisabled(check, 1, 1);
    // Slots are emptied first because the loop below may fill fewer than kSlots, and the rest must
    // not keep earlier opponents.
    for (int slot = 0; slot < kSlots; ++slot) ClearSlot(slot);
    RestoreRaceConfigsFromGame(g_GameSetup.PlayerRace);
    ClearAvailableList();
    int slot = 0;
    // Packs the active races into the slots without gaps. With player race 1 and races 0, 3 and 4
    // active, race 0 takes slot 0, race 2 leaves slot 1 free for race 3, and race 4 takes slot 2.
    for (int race = 0; race < GameSetupRecord::NUM_RACES && slot < kSlots; ++race) {
      if (race == g_GameSetup.PlayerRace) continue;
      m_slotActive[slot] = chosen->IsRaceActive(static_cast<ULONG>(race)) != 0 ? 1 : 0;
      if (m_slotActive[slot] == 0) continue;
      m_slotIntelligence[slot] = CurrentItem(SPIN_INTELLIGENCE);
      m_slotRelation[slot] =
          chosen->GetStartingRelation(static_cast<ULONG>(g_GameSetup.PlayerRace), static_cast<ULONG>(race));
      // A race without a config still takes up its slot and counts as an opponent; its name and
      // portrait are just not set here.
      if (const RaceConfig* config = GetRaceConfig(race)) {
        m_slotName[slot] = config->GetString("DisplayName", "");
        SetSlotPicture(slot, RacePicture(config->GetString("Portrait", "")).c_str());
      }
      ++slot;
    }
    SetFieldDisabled(Field(kSpinners[SPIN_COUNT]), 1, 1);
    SetFieldDisabled(Field(kSpinners[SPIN_RELATIONS]), 1, 1);
  } else {
    for (WORD check : checks) SetFieldDisabled(check, 0, 1);
    SetFieldDisabled(Field(ids::OpponentWnd::Avalible_New_Race_Button), 0, 1);
    // Read again only on request from Refresh. Doing it on every pass would replace choices made
    // on this screen with the stored ones.
    if (m_reloadFromPrefs != 0) LoadFromPrefs();
    const std::string player = PlayerRaceName();
    const classCivilization* edited = g_pCustomRaceCiv;
    for (int slot = 0; slot < kSlots; ++slot) {
      // Takes over the race from the editor into the slot noted when the editor was opened. A race
      // with no display name, or one still called "Custom Race", is not taken.
      if (slot == m_editedSlot && edited != nullptr && !edited->Banner().m_DisplayName.empty() &&
          edited->Banner().m_Name != "Custom Race") {
        m_slotActive[slot] = 1;
        // The spinner values are copied only when the name changes. Later passes with the same
        // race would otherwise overwrite the relation and intelligence set for this slot.
        if (m_slotName[slot] != edited->Banner().m_DisplayName) {
          m_slotName[slot] = edited->Banner().m_DisplayName;
          m_slotRelation[slot] = CurrentItem(SPIN_RELATIONS);
          m_slotIntelligence[slot] = CurrentItem(SPIN_INTELLIGENCE);
        }
      }
      // The player's own race can't also be an opponent, so a slot holding it is emptied, even if
      // the editor has just filled it.
      if (!m_slotName[slot].empty() && m_slotName[slot] == player) {
        ClearSlot(slot);
        SetSlotPicture(slot, "");
      }
      if (m_slotActive[slot] != 0 && !m_slotName[slot].empty()) {
        // Loads custom races here so that KnownRace can find their configs in the loop below.
        const std::string path = CustomRaceFilePath(m_slotName[slot].c_str());
        if (!path.empty() && plat::FileExists(path)) LoadRacesFile(path.c_str(), -1);
      }
    }
    m_firstRefresh = 0;
    SetFieldDisabled(Field(kSpinners[SPIN_COUNT]), 0, 1);
    SetFieldDisabled(Field(kSpinners[SPIN_RELATIONS]), 0, 1);
  }
  m_opponentCount = 0;
  // An active selection is given up, and the loop then selects the first active slot through
  // SelectSlot. A selection on an inactive slot stays.
  if (m_selectedSlot >= 0 && m_slotActive[m_selectedSlot] != 0) m_selectedSlot = -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool active = m_slotActive[slot] != 0;
    const WORD picture = Field(SlotControl("Avalible_Race_Picture_%lu", slot).c_str());
    SetPictureFrame(picture, "");
    SetFieldDisabled(picture, active ? 0 : 1, 1);
    if (active) {
      ++m_opponentCount;
      if (m_selectedSlot == -1) SelectSlot(slot);
      const RaceConfig* race = KnownRace(m_slotName[slot]);
      // A config without a RaceID counts as a custom race, while a slot with no config gets -1.
      // The range check on the next line keeps such values from indexing m_raceTaken.
      const LONG raceId = race != nullptr ? race->GetInt("RaceID", RACE_ID_CUSTOM) : -1;
      if (raceId >= 0 && raceId < kRaceIds) m_raceTaken[raceId] = 1;
    }
    if (auto* frame = FieldAs<PushButton>(Field(SlotControl("Avalible_Race_Back_%lu", slot).c_str())))
      frame->SetHoverHighlight(0);
    SetFieldDisabled(Field(SlotControl("Avalible_Race_Back_%lu", slot).c_str()), 0, 1);
    SetFieldHidden(Field(SlotControl("Opponent_Race_BigX_%lu", slot).c_str()), true, false);
  }
  RefreshSlotPictures();
  RefreshIntelligenceText();
  m_reloadFromPrefs = 0;
  // The list is built after the loop, when m_raceTaken already holds the races in use. In a
  // scenario it stays empty.
  if (m_listBuilt == 0 && !scenario) BuildAvailableList();
}

int COpponentWnd::SlotOfPicture(WORD control) const {
  // A picture control missing from the package also gives 0xFFFF, so without this test an unknown
  // control would match such a slot.
  if (control == 0xFFFF) return -1;
  for (int slot = 0; slot < kSlots; ++slot)
    if (Field(SlotControl("Avalible_Race_Picture_%lu", slot).c_str()) == control) return slot;
  return -1;
}

// A single click selects an active slot, and a double click removes its opponent. Both do nothing
// in a scenario, or for a slot whose race has no config or is marked Ignore.
void COpponentWnd::OnSlotPictureClick(int slot, bool doubleClick) {
  if (ScenarioSet()) return;
  const RaceConfig* race = KnownRace(m_slotName[slot]);
  if (race == nullptr || race->GetInt("Ignore", 0) != 0) return;
  if (!doubleClick) {
    if (m_randomRaces != 0 || m_slotActive[slot] == 0) return;
    GetAudioPort().Play("QV2_MainGameUI1");
    HideChoosePanel(true);
    SelectSlot(slot);
    return;
  }
  // Removing a particular opponent makes no sense with random races or a random count, so a double
  // click first turns both off and applies the current difficulty again.
  if (m_randomRaces != 0 || m_randomCount != 0) {
    m_randomRaces = m_randomCount = 0;
    SetDifficulty(m_difficultyLevel, true);
  }
  HideChoosePanel(true);
  if (m_slotActive[slot] != 0) RemoveOpponent(slot);
  ShowItem(SPIN_COUNT, m_opponentCount - 1);
  RefreshRandomChecks();
  RefreshSlotPictures();
}

// Returns before hiding this screen if there is no editor, so the player is not left without a
// window. The race is loaded and the page chosen before the editor is shown.
void COpponentWnd::OpenEditor(const char* raceName, bool forPlayer) {
  CCustomRaceWnd* editor = g_pCustomRaceWnd;
  if (editor == nullptr) return;
  editor->Create();
  Hide(0);
  editor->LoadRace(raceName, forPlayer);
  editor->SelectPage(CCustomRaceWnd::PAGE_OVERVIEW);
  editor->Show();
}

// Carries a spinner's new item into the setup. byProgram marks a change made by code: count and
// difficulty ignore those, while relations and intelligence still store them in the selected slot.
void COpponentWnd::UpdateFromSpinner(SpinnerKind kind, bool byProgram) {
  if (auto* spinner = FieldAs<Spinner>(Field(kSpinners[kind]))) m_current[kind] = spinner->GetSelectedIndex();
  const int item = m_current[kind];
  switch (kind) {
    case SPIN_COUNT:
      if (byProgram) return;
      // The last item means random only if the table has a text for it. With eight numbered items
      // and no random text, item 7 is an ordinary count.
      m_randomCount = ItemCount(SPIN_COUNT) > 0 && item == ItemCount(SPIN_COUNT) - 1 &&
                              OpponentText("NumOfOpponentsRand")[0] != '\0'
                          ? 1
                          : 0;
      if (m_randomCount == 0) SetOpponentCount(true);
      RefreshSlotPictures();
      return;
    case SPIN_DIFFICULTY:
      if (byProgram) return;
      SetDifficulty(item, true);
      if (m_selectedSlot >= 0) m_slotIntelligence[m_selectedSlot] = CurrentItem(SPIN_INTELLIGENCE);
      RefreshIntelligenceText();
      return;
    case SPIN_RELATIONS:
      if (m_selectedSlot >= 0) m_slotRelation[m_selectedSlot] = item;
      return;
    case SPIN_INTELLIGENCE:
      if (m_selectedSlot >= 0) m_slotIntelligence[m_selectedSlot] = item;
      // Only the player's own change works the difficulty out again. Showing another slot's
      // intelligence must not alter it.
      if (!byProgram) RecomputeDifficulty();
      return;
  }
}

LONG COpponentWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The upper 16 bits hold the kind of message and the lower 16 the control: 0x80200012 is kind
  // 0x8020 from control 0x12.
  const DWORD kind = message >> 16;
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case 0x8006:
    case 0x8008: {
      const int slot = SlotOfPicture(control);
      if (slot >= 0) OnSlotPictureClick(slot, kind == 0x8008);
      return 1;
    }
    case 0x8004:
    case 0x800A:
      return 1;
    case 0x0441:
      // Selects the list row by the key in wparam, then adds its race. Noting the slot in
      // m_editedSlot lets UpdateFields put a later result of the editor in the same place.
      if (m_availableList != nullptr) m_availableList->SelectEntryByKey(static_cast<DWORD>(wparam), false);
      AddSelectedOpponent();
      m_editedSlot = m_selectedSlot;
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK:
      if (m_availableList != nullptr)
        m_availableList->SelectEntry(reinterpret_cast<CCustomListBoxEntry*>(lparam), false);
      AddSelectedOpponent();
      m_editedSlot = m_selectedSlot;
      return 1;
    case 0x8405:
      // Selecting a row just shows its race; no slot is filled until it is added.
      if (const COpponentEntryWnd* row = SelectedRow())
        ShowRaceInfo(row->GetRaceFilePath(), row->DisplayName());
      return 1;
    case 0x8050:
      for (int spinner = 0; spinner < 4; ++spinner)
        if (control == Field(kSpinners[spinner])) {
          // A non-zero lparam marks a change made by code and is passed on as byProgram.
          UpdateFromSpinner(static_cast<SpinnerKind>(spinner), lparam != 0);
          return 1;
        }
      return 0;
    // Button clicks leave the switch and are told apart by control id below.
    case 0x8020:
      break;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
  if (control == Field(ids::OpponentWnd::Avalible_New_Race_Button)) {
    if (g_pCustomRaceWnd == nullptr) return 1;
    // The first free slot is noted before the editor opens, so UpdateFields knows where to put the
    // finished race.
    m_editedSlot = GetFirstFreeSlot();
    OpenEditor(ReportText("CustomRaceWnd", "CustomCivName"), false);
  } else if (control == Field(ids::OpponentWnd::Opponent_Button_Back)) {
    PlayOpponentClick();
    Hide(0);
    // The editor is about to open on the player's own race. Without -1 here, UpdateFields could
    // take that race for an edited opponent.
    m_editedSlot = -1;
    if (g_pCustomRaceWnd != nullptr) {
      const std::string player = PlayerRaceName();
      OpenEditor(player.c_str(), true);
    }
  } else if (control == Field(ids::OpponentWnd::Opponent_Button_Next)) {
    PlayOpponentClick();
    StartNewGame();
  } else if (control == Field(ids::OpponentWnd::Selected_Deselect_Button)) {
    PlayOpponentClick();
    // One button does both jobs: it removes the selected opponent if its slot is active, and
    // otherwise adds the race chosen in the list.
    if (m_selectedSlot >= 0 && m_slotActive[m_selectedSlot] != 0)
      RemoveOpponent(m_selectedSlot);
    else
      AddSelectedOpponent();
    ShowItem(SPIN_COUNT, m_opponentCount - 1);
    RecomputeDifficulty();
  } else if (control == Field(ids::OpponentWnd::Opponets_Number_Rand_Checkbox)) {
    ToggleRandomRaces();
  } else if (control == Field(ids::OpponentWnd::Opponets_Difficulty_Rand_Checkbox)) {
    ToggleRandomIntelligence();
  } else if (control == Field(ids::OpponentWnd::Selected_Edit_Button)) {
    if (g_pCustomRaceWnd == nullptr) return 1;
    // A race shown from the list has no slot yet, so it is added first. If no slot is selected
    // after that, the editor stays closed.
    if (m_selectedSlot < 0) AddSelectedOpponent();
    if (m_selectedSlot >= 0 && !m_slotName[m_selectedSlot].empty()) {
      m_editedSlot = m_selectedSlot;
      const RaceConfig* race = KnownRace(m_slotName[m_selectedSlot]);
      // The editor is given the config's Name, which may differ from the display name kept in the
      // slot. The slot's name is used when there is no config or no Name.
      OpenEditor(race != nullptr ? race->GetString("Name", m_slotName[m_selectedSlot].c_str())
                                 : m_slotName[m_selectedSlot].c_str(),
                 false);
    }
  }
  // Every other button is consumed.
  return 1;
}

// The window starts hidden and without its controls; the first Show loads them through Create.
COpponentWnd* CreateOpponentWindow(MWin* parent) {
  auto* screen = new COpponentWnd(parent);
  screen->Hide(0);
  return screen;
}

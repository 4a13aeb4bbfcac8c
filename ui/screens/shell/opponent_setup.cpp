// The opponent screen's rules: the slots from the settings file, the list
// of races that can be chosen, adding and removing opponents, the
// difficulty, the random draws of Next and the setup record it writes.
#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/file_registry.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "data/custom_map.h"
#include "data/race_config.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/game_setup.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "shell/shell_folders.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/opponent_entry_wnd.h"
#include "ui/screens/shell/opponent_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kOpponentTable = "OpponentWnd";
constexpr const char* kSection = "OpponentSetup";
// The placeholder race of the custom race editor: never an opponent.
constexpr const char* kPlaceholderRace = "Custom Race";
constexpr int kPlayerCivType = CIV_TYPE_MAJOR;
// Relations above this are refused in ranked games (capped, with a warning).
constexpr int kRankedRelationCap = 7;
constexpr int kRelationCap = 10;

// Puts the slot number into a key pattern: "Race%luName" with slot 3 gives "Race3Name". Slots
// count from 0 in the settings file too.
std::string SlotKey(const char* format, int slot) {
  std::string key;
  FormatTableText(key, format, "%lu", static_cast<unsigned long>(slot));
  return key;
}

int OpponentPrefInt(const char* key, int fallback) {
  return g_pPreferences != nullptr ? g_pPreferences->GetInt(kSection, key, fallback) : fallback;
}

std::string OpponentPref(const std::string& key) {
  std::string value;
  if (g_pPreferences != nullptr) g_pPreferences->GetString(value, kSection, key, "");
  return value;
}

// A value out of a spinner's items becomes its last item.
int HeldToItems(int value, int items) {
  // An index below 0 also lands on the last item: with 5 items, 9 and -1 both give 4, while 3
  // stays 3. An empty spinner gives 0.
  if (items <= 0) return 0;
  return value >= 0 && value < items ? value : items - 1;
}

// Loads the custom race file of a name (user data folder) so the race
// lookup knows it; nothing for a name that is not a plain file name.
void LoadCustomRaceFileOf(const std::string& name) {
  const std::string path = CustomRaceFilePath(name.c_str());
  if (!path.empty() && plat::FileExists(path)) LoadRacesFile(path.c_str(), -1);
}

RaceConfig* RaceByDisplayName(const std::string& name) {
  return name.empty() ? nullptr : FindRaceConfigByDisplayName(name.c_str());
}

bool Ignored(const RaceConfig* race) { return race != nullptr && race->GetInt("Ignore", 0) != 0; }

// The editor's placeholder race, which never fills a slot: "Custom Race",
// or whatever Name the game's custom race position carries.
bool IsPlaceholderRace(const std::string& name) {
  if (name == kPlaceholderRace) return true;
  const RaceConfig* custom = GetGameRaceConfig(RACE_ID_CUSTOM);
  return custom != nullptr && name == custom->GetString("Name", "");
}

}  // namespace

// The count includes the player; 0 means that no limit is known, and the callers then apply none.
LONG SetupMaxPlayers(const GameSetupRecord& setup) {
  // The galaxy setup screen records the chosen map's count; a record filled
  // another way (a remembered setup, a test) is counted from its map.
  if (setup.MaxPlayers > 0) return setup.MaxPlayers;
  if (setup.GalaxySize < GameSetupRecord::FIRST_CUSTOM_MAP_SIZE || setup.CustomMap.empty()) return 0;
  return CountCustomMapPlayers(setup.CustomMap.c_str());
}

// Shuffles in place by walking up the range: step k swaps element k - 1 with one of the first k
// elements, itself included. At k = 3 a draw of 7 gives 7 % 3 = 1, so elements 2 and 1 change
// places. An empty or one-element range takes no draw.
void ShuffleStrings(std::string* first, std::string* last) {
  const long n = last - first;
  for (long k = 2; k <= n; ++k) {
    // The C library widens the draw only for ranges above its 15 bits.
    long draw = crt_rand();
    if (k > 32767) draw = draw * 32768 + crt_rand();
    std::swap(first[k - 1], first[draw % k]);
  }
}

// Empty when PlayerRace is outside the record's positions, so comparisons with it then match no
// named race.
std::string COpponentWnd::PlayerRaceName() const {
  const LONG player = g_GameSetup.PlayerRace;
  return player >= 0 && player < GameSetupRecord::NUM_RACES ? g_GameSetup.RaceName[player] : std::string();
}

void COpponentWnd::WritePrefInt(const char* key, int value) const {
  if (g_pPreferences != nullptr) g_pPreferences->SetInt(kSection, key, value);
}

// Relation and intelligence are left alone, so slots that PrepareOpponents clears and refills with
// random races keep their levels.
void COpponentWnd::ClearSlot(int slot) {
  m_slotName[slot].clear();
  m_slotActive[slot] = 0;
}

// Fills the slots from the settings file or, when it holds no positive count, with the first
// standard races. The saved count only chooses between the two; the real count is taken from the
// active slots at the end, since saved names can be rejected.
void COpponentWnd::LoadFromPrefs() {
  m_opponentCount = 0;
  m_selectedSlot = -1;
  m_opponentCount = OpponentPrefInt("NumOpponents", 0);
  const int defaultLevel = HeldToItems(OpponentPrefInt("DifficultyIndex", 3), ItemCount(SPIN_INTELLIGENCE));
  for (int slot = 0; slot < kSlots; ++slot) ClearSlot(slot);
  const std::string playerName = PlayerRaceName();
  if (m_opponentCount <= 0) {
    m_opponentCount = 5;
    int filled = 0;
    for (int index = 0; index < NUM_MAJOR_CIV_SLOTS - 1 && filled < m_opponentCount; ++index) {
      if (index == g_GameSetup.PlayerRace) continue;
      const RaceConfig* race = GetRaceConfig(index);
      if (race == nullptr) break;
      const std::string name = race->GetString("DisplayName", "");
      if (Ignored(race) || name.empty()) continue;
      // A race left out does not advance filled, so the slots have no gaps: with PlayerRace 1 and
      // no race ignored, races 0, 2, 3, 4 and 5 take slots 0 to 4.
      const int slot = filled++;
      m_slotName[slot] = name;
      m_slotActive[slot] = 1;
      m_slotIntelligence[slot] = defaultLevel;
      m_slotRelation[slot] = 0;
      UpdateSlot(slot);
      if (m_selectedSlot == -1) SelectSlot(slot);
    }
  } else {
    // Slot numbers stay as saved, so a rejected race leaves a gap instead of moving the later ones
    // up.
    for (int slot = 0; slot < kSlots; ++slot) {
      const std::string name = OpponentPref(SlotKey("Race%luName", slot));
      m_slotName[slot] = name;
      // Set before the name is tested, so that a slot left empty still holds valid levels.
      m_slotIntelligence[slot] = defaultLevel;
      m_slotRelation[slot] = 0;
      if (name.empty()) continue;
      if (name == playerName) {
        ClearSlot(slot);
        continue;
      }
      const RaceConfig* race = RaceByDisplayName(name);
      // A custom race may not be loaded yet, so its file is tried once before the slot is given
      // up.
      if (race == nullptr) {
        LoadCustomRaceFileOf(name);
        race = RaceByDisplayName(name);
      }
      if (race == nullptr || Ignored(race)) {
        ClearSlot(slot);
        continue;
      }
      m_slotActive[slot] = 1;
      m_slotIntelligence[slot] = HeldToItems(OpponentPrefInt(SlotKey("Race%luIntelligence", slot).c_str(), 2),
                                             ItemCount(SPIN_INTELLIGENCE));
      m_slotRelation[slot] = HeldToItems(OpponentPrefInt(SlotKey("Race%luRelations", slot).c_str(), 0),
                                         ItemCount(SPIN_RELATIONS));
      UpdateSlot(slot);
      if (m_selectedSlot == -1) SelectSlot(slot);
    }
  }
  int filled = 0;
  for (int slot = 0; slot < kSlots; ++slot) filled += m_slotActive[slot];
  m_opponentCount = std::min(filled, std::max(ItemCount(SPIN_COUNT), 0));
  // Item 0 stands for one opponent, so 3 active slots show item 2.
  ShowItem(SPIN_COUNT, m_opponentCount - 1);
  RecomputeDifficulty();
}

// The names are forgotten together with the rows; otherwise AddRaceEntry would refuse the same
// races as duplicates on the next build.
void COpponentWnd::ClearAvailableList() {
  if (m_availableList != nullptr) m_availableList->ClearEntries();
  if (m_rowDefinitionCache != nullptr) m_rowDefinitionCache->clear();
  m_listedNames.clear();
}

// Collects races from the mods folder (when mods are active), then the user's folder, then the
// standard table. The order matters, because AddRaceEntry keeps the first race of a display name
// and drops later ones. Rows are added without laying out the list; one sort and one layout follow
// at the end.
void COpponentWnd::BuildAvailableList() {
  const RaceConfig* player = RaceByDisplayName(PlayerRaceName());
  const std::string leaveOut = player != nullptr ? player->GetString("DisplayName", "") : "";
  const RaceConfig* placeholder = GetGameRaceConfig(RACE_ID_CUSTOM);
  const std::string placeholderName =
      placeholder != nullptr ? placeholder->GetString("DisplayName", kPlaceholderRace) : kPlaceholderRace;
  const LONG playerRace = g_GameSetup.PlayerRace;
  ClearAvailableList();

  std::vector<std::string> files;
  if (g_pGalaxy != nullptr && g_pGalaxy->DataLoad().m_lModsActive != 0)
    for (const std::string& name : plat::ListFolder(GetModsDirectory() + "\\Data\\CustomRaces", "*.xml"))
      files.push_back(GetModsDirectory() + "\\Data\\CustomRaces\\" + name);
  const std::string user = GetUserDataDirectory();
  for (const std::string& name : plat::ListFolder(user, std::string("*.") + CustomRaceFileExtension()))
    files.push_back(user + "\\" + name);
  for (const std::string& file : files) {
    RaceConfigList races;
    if (!LoadRacesInto(file.c_str(), races)) continue;
    // Once one record of a file is left out, the rest of the file is too.
    bool skip = false;
    for (const RaceConfig& race : races) {
      const std::string name = race.GetString("DisplayName", "");
      // A custom player's race id is not compared, since custom races share that id and would all
      // be left out; the display name alone then excludes the player's own race.
      if (race.GetInt("Ignore", 0) == 1 || name == leaveOut || name == placeholderName ||
          (playerRace != RACE_ID_CUSTOM && race.GetInt("RaceID", RACE_ID_CUSTOM) == playerRace))
        skip = true;
      if (!skip) AddRaceFromFile(name, file, false);
    }
  }
  for (int index = 0; index < NUM_MAJOR_CIV_SLOTS - 1; ++index) {
    const RaceConfig* race = GetRaceConfig(index);
    if (race == nullptr || race->GetInt("Ignore", 0) == 1) continue;
    if (playerRace != RACE_ID_CUSTOM && race->GetInt("RaceID", RACE_ID_CUSTOM) == playerRace) continue;
    AddRaceEntry(*race, CustomRaceFilePath(race->GetString("DisplayName", "")), false);
  }
  if (m_availableList != nullptr) {
    m_availableList->SortEntries(&CompareOpponentEntries, true);
    m_availableList->Relayout();
  }
  // RefreshEntryStates returns at once while this is 0, so it has to be set first.
  m_listBuilt = 1;
  RefreshEntryStates();
}

// Returns 1 when a row was added, 0 when the race is unknown, not of the player's civilization
// type or already listed. The file is loaded only if the lookup does not know the name yet.
int COpponentWnd::AddRaceFromFile(const std::string& displayName, const std::string& filePath,
                                  bool relayout) {
  const RaceConfig* race = RaceByDisplayName(displayName);
  if (race == nullptr) {
    const std::string path = filePath.empty() ? CustomRaceFilePath(displayName.c_str()) : filePath;
    if (!path.empty()) LoadRacesFile(path.c_str(), -1);
    race = RaceByDisplayName(displayName);
  }
  // A record without a CivType counts as minor and is refused.
  if (race == nullptr || race->GetInt("CivType", CIV_TYPE_MINOR) != kPlayerCivType) return 0;
  return AddRaceEntry(*race, filePath, relayout);
}

int COpponentWnd::AddRaceEntry(const RaceConfig& race, const std::string& filePath, bool relayout) {
  (void)filePath;  // the row works its file out from the name
  const std::string name = race.GetString("DisplayName", "");
  if (std::find(m_listedNames.begin(), m_listedNames.end(), name) != m_listedNames.end()) return 0;
  if (m_availableList == nullptr) return 0;
  m_listedNames.push_back(name);
  auto* row = new COpponentEntryWnd(m_availableList, m_rowDefinitionCache);
  row->key = ++m_nextRowKey;
  row->SetRace(name.c_str(), race.GetString("Portrait", ""), race.GetString("Logo", ""));
  row->SetRaceId(race.GetInt("RaceID", RACE_ID_CUSTOM));
  m_availableList->AddEntry(row, 0, relayout);
  return 1;
}

// Standard races are matched by id as well as by name, so a race under another name with the same
// RaceID also blocks them. Custom races share one id and are told apart by name only. A null race
// counts as free.
int COpponentWnd::IsRaceTaken(const RaceConfig* race) const {
  if (race == nullptr) return 0;
  const std::string name = race->GetString("DisplayName", "");
  if (name == PlayerRaceName()) return 1;
  const LONG raceId = race->GetInt("RaceID", -1);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (m_slotActive[slot] == 0) continue;
    if (m_slotName[slot] == name) return 1;
    if (raceId == RACE_ID_CUSTOM) continue;
    const RaceConfig* other = RaceByDisplayName(m_slotName[slot]);
    if (other != nullptr && other->GetInt("RaceID", -1) == raceId) return 1;
  }
  return 0;
}

// Gives each row its visibility class and lets the list show only the available ones. Standard
// races go by m_raceTaken, which AddSelectedOpponent and RemoveOpponent update; custom races share
// one id, so IsRaceTaken looks them up by name.
void COpponentWnd::RefreshEntryStates() {
  if (m_listBuilt == 0 || m_availableList == nullptr) return;
  for (CCustomListBoxEntry* entry : m_availableList->rows) {
    auto* row = dynamic_cast<COpponentEntryWnd*>(entry);
    if (row == nullptr) continue;
    DWORD visibility = COpponentEntryWnd::VISIBLE_AVAILABLE;
    // Tested first because the last branch indexes m_raceTaken with the row's id: only 0 to
    // RACE_ID_CUSTOM - 1 gets that far.
    if (row->RaceId() > RACE_ID_CUSTOM || row->RaceId() < 0)
      visibility = COpponentEntryWnd::VISIBLE_UNUSABLE;
    else if (row->RaceId() == RACE_ID_CUSTOM)
      visibility = IsRaceTaken(RaceByDisplayName(row->DisplayName())) != 0
                       ? COpponentEntryWnd::VISIBLE_TAKEN
                       : COpponentEntryWnd::VISIBLE_AVAILABLE;
    else if (m_raceTaken[row->RaceId()] != 0 || row->DisplayName() == PlayerRaceName())
      visibility = COpponentEntryWnd::VISIBLE_TAKEN;
    row->group = visibility;
  }
  m_availableList->SetGroupFilter(COpponentEntryWnd::VISIBLE_AVAILABLE, true);
}

std::vector<std::string> COpponentWnd::ShownRaces() const {
  std::vector<std::string> names;
  if (m_availableList == nullptr) return names;
  m_availableList->ForEachDisplayed([&names](CCustomListBoxEntry* entry) {
    if (const auto* row = dynamic_cast<const COpponentEntryWnd*>(entry)) names.push_back(row->DisplayName());
    return true;
  });
  return names;
}

// A slot that was switched off but still holds a name counts as free too. Gives -1 when all slots
// are in use.
int COpponentWnd::GetFirstFreeSlot() const {
  for (int slot = 0; slot < kSlots; ++slot)
    if (m_slotActive[slot] == 0 || m_slotName[slot].empty()) return slot;
  return -1;
}

COpponentEntryWnd* COpponentWnd::SelectedRow() const {
  return m_availableList != nullptr ? dynamic_cast<COpponentEntryWnd*>(m_availableList->GetSelectedEntry())
                                    : nullptr;
}

// Puts the chosen row's race into the first inactive slot with the spinners' current relation and
// intelligence, then brings list, count and difficulty into line. Does nothing without a chosen
// row or an inactive slot. SetOpponentCount recognizes a failed add by the unchanged
// m_opponentCount.
void COpponentWnd::AddSelectedOpponent() {
  COpponentEntryWnd* row = SelectedRow();
  if (row == nullptr) return;
  int slot = -1;
  for (int i = 0; i < kSlots && slot == -1; ++i)
    if (m_slotActive[i] == 0) slot = i;
  if (slot == -1) return;
  m_selectedSlot = slot;
  m_slotActive[slot] = 1;
  m_slotName[slot] = row->DisplayName();
  m_slotRelation[slot] = CurrentItem(SPIN_RELATIONS);
  m_slotIntelligence[slot] = CurrentItem(SPIN_INTELLIGENCE);
  // Has to come before RefreshEntryStates: a custom race that the lookup does not know counts as
  // free and would stay in the list.
  const std::string path = row->GetRaceFilePath();
  if (!path.empty() && plat::FileExists(path)) LoadRacesFile(path.c_str(), -1);
  if (row->RaceId() >= 0 && row->RaceId() < kRaceIds) m_raceTaken[row->RaceId()] = 1;
  RefreshEntryStates();
  if (m_opponentCount == ItemCount(SPIN_COUNT)) {
    // The new slot keeps its name; it only stops taking part.
    m_slotActive[slot] = 0;
    ShowRaceMessageTitled(ReportText(kOpponentTable, "TooManyOpponents"),
                          ReportText(kOpponentTable, "Error"));
  } else {
    ++m_opponentCount;
  }
  UpdateSlot(slot);
  SelectSlot(slot);
  if (m_availableList != nullptr) m_availableList->SetHighlightedEntry(nullptr);
  RecomputeDifficulty();
  ShowItem(SPIN_COUNT, m_opponentCount - 1);
}

// Empties a slot unless it holds the last opponent, which brings up a message instead. The choice
// is cleared in either case, even when the slot is out of range or inactive.
void COpponentWnd::RemoveOpponent(int slot) {
  if (slot >= 0 && slot < kSlots && m_slotActive[slot] != 0) {
    if (m_opponentCount == 1) {
      ShowRaceMessageTitled(ReportText(kOpponentTable, "NoOpponentsSelected"),
                            ReportText(kOpponentTable, "Error"));
    } else {
      --m_opponentCount;
      // Copied because ClearSlot empties the name that the race lookup below still needs.
      const std::string oldName = m_slotName[slot];
      SetSlotPicture(slot, "");
      ClearSlot(slot);
      UpdateSlot(slot);
      const RaceConfig* race = RaceByDisplayName(oldName);
      const LONG raceId = race != nullptr ? race->GetInt("RaceID", RACE_ID_CUSTOM) : -1;
      if (raceId >= 0 && raceId < kRaceIds) {
        m_raceTaken[raceId] = 0;
        // Runs after ClearSlot, since a custom race counts as free only once no active slot holds
        // its name.
        RefreshEntryStates();
      }
    }
  }
  HideChoosePanel(false);
  m_selectedSlot = -1;
  MarkChosenSlot();
  if (m_availableList != nullptr) m_availableList->SetHighlightedEntry(nullptr);
  RecomputeDifficulty();
}

// Adds or removes opponents until the slots match the wanted number. From the spinner, item 2
// means 3 opponents; with 5 present, change is -2. Otherwise the target is m_opponentCount as
// PrepareOpponents left it, perhaps a random draw: with 4 active and a draw of 6, change is 2.
// Nothing happens while a scenario is set.
void COpponentWnd::SetOpponentCount(bool fromSpinner) {
  if (ScenarioSet()) return;
  int wanted = 0;
  int change = 0;
  if (fromSpinner) {
    wanted = CurrentItem(SPIN_COUNT) + 1;
    change = wanted - m_opponentCount;
  } else {
    int active = 0;
    for (int slot = 0; slot < kSlots; ++slot) active += m_slotActive[slot];
    wanted = active;
    change = m_opponentCount - active;
    // Set to the real number first, because AddSelectedOpponent and RemoveOpponent count on from
    // it.
    m_opponentCount = active;
  }
  // A wanted count above kSlots comes here as well: a positive change leaves the loop idle, so no
  // opponent is added.
  if (change < 1 || wanted > kSlots) {
    // Goes from the last slot down, so the opponents in the lower slots stay.
    for (int slot = kSlots - 1; slot >= 0 && change < 0; --slot)
      if (m_slotActive[slot] != 0) {
        RemoveOpponent(slot);
        ++change;
      }
  } else {
    // An added race is marked as taken and leaves the shown rows, so the first entry is another
    // race the next time round.
    while (change >= 1 && m_availableList != nullptr && m_availableList->SelectFirstEntry()) {
      const int before = m_opponentCount;
      AddSelectedOpponent();
      --change;
      // A row that could not be added would be chosen again for ever.
      if (m_opponentCount == before) break;
    }
  }
  // A campaign's count is not saved, so the stored setting survives it.
  if (!CampaignSet()) WritePrefInt("NumOpponents", m_opponentCount);
  RecomputeDifficulty();
}

// The level is the mean over the active slots, rounded down: 3, 4 and 4 give 11 / 3 = 3. With no
// active slot it is 0.
void COpponentWnd::RecomputeDifficulty() {
  int sum = 0;
  int active = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (m_slotActive[slot] != 0) {
      sum += m_slotIntelligence[slot];
      ++active;
    }
  m_difficultyLevel = active > 0 ? sum / active : 0;
  if (CurrentItem(SPIN_DIFFICULTY) != m_difficultyLevel) ShowItem(SPIN_DIFFICULTY, m_difficultyLevel);
}

// Gives all slots the same level, the inactive ones too. A level outside the spinner's items is
// ignored. With force it runs even when the spinner already shows the level, which brings slots
// with differing levels into line.
void COpponentWnd::SetDifficulty(int level, bool force) {
  if (level < 0 || level >= ItemCount(SPIN_DIFFICULTY)) return;
  if (level == CurrentItem(SPIN_DIFFICULTY) && !force) return;
  m_difficultyLevel = level;
  for (int slot = 0; slot < kSlots; ++slot) m_slotIntelligence[slot] = level;
  if (m_selectedSlot >= 0 && m_slotActive[m_selectedSlot] != 0) {
    ShowItem(SPIN_INTELLIGENCE, level);
    RefreshIntelligenceText();
  }
}

// Switches off the opponents that do not fit on the chosen map, keeping those in the lower slots,
// and returns 1 when it dropped one. A limit of 0 or 1 is taken as none.
int COpponentWnd::EnforceCustomMapLimit() {
  const LONG limit = SetupMaxPlayers(g_GameSetup);
  if (limit <= 1) return 0;
  // The player takes the first place. With a limit of 4, three active slots stay and later ones
  // are switched off; m_opponentCount becomes 3 and the spinner shows item 2.
  LONG count = 1;
  bool dropped = false;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (m_slotActive[slot] == 0) continue;
    if (count < limit) {
      ++count;
    } else {
      m_slotActive[slot] = 0;
      UpdateSlot(slot);
      dropped = true;
    }
  }
  if (!dropped) return 0;
  m_opponentCount = static_cast<int>(limit - 1);
  ShowItem(SPIN_COUNT, static_cast<int>(limit - 2));
  RecomputeDifficulty();
  ShowRaceMessageTitled(ReportText(kOpponentTable, "CustomMapTooManyOpponents"), nullptr);
  return 1;
}

// Settles the random choices before a game starts: first the number of opponents, then the races.
// A null setup means g_GameSetup, and a setup with a scenario is left untouched.
void COpponentWnd::PrepareOpponents(GameSetupRecord* setup, bool forceDifficulty) {
  if (setup == nullptr) setup = &g_GameSetup;
  if (setup->pScenario.Get() != nullptr) return;
  Create();
  // The spinner's last item stands for a random number, but only when the text table has a text
  // for it.
  m_randomCount = ItemCount(SPIN_COUNT) > 0 && CurrentItem(SPIN_COUNT) == ItemCount(SPIN_COUNT) - 1 &&
                          ReportText(kOpponentTable, "NumOfOpponentsRand")[0] != '\0'
                      ? 1
                      : 0;
  if (setup->pCampaign.Get() == nullptr) WritePrefInt("RandomizeNumOfRaces", m_randomCount);
  // Gives 1 to kSlots, so the draw itself is never zero.
  if (m_randomCount != 0) m_opponentCount = crt_rand() % kSlots + 1;
  if (m_randomRaces != 0) {
    for (int slot = 0; slot < kSlots; ++slot) ClearSlot(slot);
    const LONG player = setup->PlayerRace;
    const std::string playerName =
        player >= 0 && player < GameSetupRecord::NUM_RACES ? setup->RaceName[player] : std::string();
    std::vector<std::string> candidates;
    // Unlike the default fill in LoadFromPrefs, which stops at a fixed index, this walks on until
    // no race is found.
    for (int index = 0; const RaceConfig* race = GetRaceConfig(index); ++index) {
      const std::string name = race->GetString("DisplayName", "");
      if (race->GetInt("CivType", CIV_TYPE_MINOR) != kPlayerCivType || race->GetInt("Ignore", 0) != 0)
        continue;
      if (IsPlaceholderRace(race->GetString("Name", "")) || name.empty() || name == playerName) continue;
      candidates.push_back(name);
    }
    // Each candidate is used once, so too few of them lower the count; this also keeps the index
    // into candidates in range.
    m_opponentCount = std::min(m_opponentCount, static_cast<int>(candidates.size()));
    if (!candidates.empty()) ShuffleStrings(candidates.data(), candidates.data() + candidates.size());
    for (int slot = 0; slot < m_opponentCount && slot < kSlots; ++slot) {
      m_slotName[slot] = candidates[static_cast<size_t>(slot)];
      m_slotActive[slot] = 1;
    }
    // The slots hold no place for the player, whose position is stepped over: with player 2, slots
    // 0 and 1 go to positions 0 and 1, and slot 2 goes to position 3.
    int slot = 0;
    for (int position = 0; position < GameSetupRecord::NUM_RACES; ++position) {
      if (position == player) continue;
      if (slot < kSlots) {
        setup->RaceEnabled[position] = m_slotActive[slot];
        setup->RaceName[position] = m_slotName[slot];
        ++slot;
      } else {
        setup->RaceEnabled[position] = 0;
        setup->RaceName[position].clear();
      }
    }
  } else {
    // The chosen races stay; only their number is brought to m_opponentCount, which may just have
    // been drawn.
    SetOpponentCount(false);
  }
  // Forced because the spinner may already show this level while single slots differ from it.
  if (forceDifficulty) SetDifficulty(m_difficultyLevel, true);
}

// Copies the slots and spinners into g_GameSetup, stepping over the player's position as
// PrepareOpponents does. It changes the slots as well: those past the map's limit are switched
// off, and levels may be raised. Relations above the cap are lowered only in the record.
void COpponentWnd::WriteSetup() {
  GameSetupRecord& setup = g_GameSetup;
  setup.Difficulty = m_difficultyLevel * 10;
  const int playerLevel = CurrentItem(SPIN_DIFFICULTY);
  setup.DifficultyIndex = playerLevel;
  const bool ranked = IsRankedGame();
  const int cap = ranked ? kRankedRelationCap : kRelationCap;
  bool warn = false;
  const LONG maxPlayers = SetupMaxPlayers(setup);
  int slot = 0;
  LONG players = 1;
  for (int position = 0; position < GameSetupRecord::NUM_RACES; ++position) {
    if (position == setup.PlayerRace) {
      setup.RaceEnabled[position] = 1;
      setup.RaceIntelligence[position] = playerLevel;
      continue;
    }
    // Positions beyond the last slot are emptied, so that no race of an earlier setup stays in
    // them.
    if (slot >= kSlots) {
      setup.RaceEnabled[position] = 0;
      setup.RaceIntelligence[position] = playerLevel;
      setup.RaceRelations[position] = 0;
      setup.RaceName[position].clear();
      continue;
    }
    const int j = slot++;
    // players starts at 1 for the player. With maxPlayers 3 the first two active slots stay and
    // later ones are switched off; 0 sets no limit.
    if (maxPlayers > 0 && players >= maxPlayers)
      m_slotActive[j] = 0;
    else if (m_slotActive[j] != 0)
      ++players;
    // With random intelligence the player's level is the floor: at level 4, a slot at 2 rises to 4
    // and one at 6 stays.
    if (m_randomIntelligence != 0 && m_slotIntelligence[j] < playerLevel) m_slotIntelligence[j] = playerLevel;
    if (ranked && m_slotRelation[j] > kRankedRelationCap) warn = true;
    const RaceConfig* race = RaceByDisplayName(m_slotName[j]);
    // Slots hold display names, while the record takes the race's Name; an unknown race keeps the
    // slot's text.
    setup.RaceName[position] =
        race != nullptr ? race->GetString("Name", m_slotName[j].c_str()) : m_slotName[j];
    setup.RaceEnabled[position] = m_slotActive[j];
    setup.RaceIntelligence[position] = m_slotIntelligence[j];
    // A relation of 9 is written as 7 in a ranked game and stays 9 otherwise, where the cap is 10.
    setup.RaceRelations[position] = std::min(m_slotRelation[j], cap);
  }
  // The custom race position takes part only when the player holds it.
  if (setup.PlayerRace != RACE_ID_CUSTOM) setup.RaceEnabled[RACE_ID_CUSTOM] = 0;
  if (warn) {
    DebugMessage("%s", ReportText(kOpponentTable, "TooHighRelations"));
    ShowRaceMessageTitled(ReportText(kOpponentTable, "TooHighRelations"), nullptr);
  }
}

// Returns false, with the screen still open, when there is no opponent or the map's limit dropped
// some. PrepareOpponents comes first, because its random draws decide the opponents that the later
// checks look at.
bool COpponentWnd::StartNewGame() {
  m_editedSlot = -1;
  PrepareOpponents(&g_GameSetup, false);
  if (m_opponentCount == 0) {
    ShowRaceMessageTitled(ReportText(kOpponentTable, "NoOpponentsSelected"),
                          ReportText(kOpponentTable, "Error"));
    return false;
  }
  if (EnforceCustomMapLimit() != 0) return false;
  if (IsRankedGame())
    for (int slot = 0; slot < kSlots; ++slot) {
      if (m_slotActive[slot] == 0 || m_slotName[slot].empty()) continue;
      // The check is given the race's Name where the lookup finds one, since the slot holds only
      // the display name.
      const RaceConfig* race = RaceByDisplayName(m_slotName[slot]);
      if (RankedRaceFails(race != nullptr ? race->GetString("Name", "") : m_slotName[slot].c_str())) {
        ShowRaceMessage(ReportText("Dialog", "InvalidRaceConfig"), false);
        break;
      }
    }
  FadeOutEventMusic();
  Hide(0);
  // The record has to be complete before StartNewGameProcess, because the game is created from it.
  WriteSetup();
  // The random-intelligence choice travels in the record: the creation
  // thread varies the AI ratings from it and never asks this screen.
  g_GameSetup.IntelligenceVariation = m_randomIntelligence;
  StartNewGameProcess();
  return true;
}

// Without a screen or a chosen slot the fixed kListRaceIntelligence is returned, so callers need
// no test of their own.
int GetSelectedOpponentIntelligence() {
  const COpponentWnd* screen = g_pOpponentWnd;
  if (screen == nullptr || screen->SelectedSlot() < 0) return COpponentWnd::kListRaceIntelligence;
  return screen->SlotIntelligence(screen->SelectedSlot());
}

// Ignored without a chosen slot. The overall difficulty is a mean of the slot levels, so it is
// worked out again after the change.
void SetSelectedOpponentIntelligence(int level) {
  COpponentWnd* screen = g_pOpponentWnd;
  if (screen == nullptr || screen->SelectedSlot() < 0) return;
  screen->SetSlotIntelligence(screen->SelectedSlot(), level);
  screen->RecomputeDifficulty();
}

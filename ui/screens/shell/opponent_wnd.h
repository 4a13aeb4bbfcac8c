// The opponent selection screen (COpponentWnd): the last screen of a new
// game's setup. Nine opponent slots (race, intelligence level, starting
// relation), the list of races that can still be chosen, the difficulty
// and opponent-count spinners and the random races / random intelligence
// choices. Next prepares everything (random races drawn, the custom map's
// limit, the setup record written) and only then attaches the new-game
// process that releases the galaxy-creation thread: that thread reads the
// record after its begin signal and never calls this screen.
//
// Ownership: one screen, g_pOpponentWnd, made at start-up under the root
// window and kept for the run; the list owns its rows.
//
// The settings file ("OpponentSetup") and custom race files are outside
// input: values that index a spinner are held to its items, and every race
// file name goes through MakeCustomRaceFilePath.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class COpponentEntryWnd;
class CustomListBox;
class RaceConfig;
class Spinner;
struct EFDXObjectDef;
struct GameSetupRecord;

class COpponentWnd : public classEditFieldWin {
 public:
  static constexpr int kSlots = 9;
  static constexpr int kRaceIds = 13;
  // The intelligence shown for a list race not yet in a slot.
  static constexpr int kListRaceIntelligence = 4;

  explicit COpponentWnd(MWin* parent);
  ~COpponentWnd() override;

  void Create() override;
  void Show() override;
  void Refresh() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SelectSlot(int slot);
  void ShowRaceInfo(const std::string& filePath, const std::string& displayName);
  void UpdateSlot(int slot);
  void RefreshSlotPictures();
  void RefreshRandomChecks();
  void RefreshIntelligenceText();
  void AddSelectedOpponent();
  void RemoveOpponent(int slot);
  void SetOpponentCount(bool fromSpinner);
  void SetDifficulty(int level, bool force);
  void RecomputeDifficulty();
  void LoadFromPrefs();
  void BuildAvailableList();
  int AddRaceEntry(const RaceConfig& race, const std::string& filePath, bool relayout);
  int AddRaceFromFile(const std::string& displayName, const std::string& filePath, bool relayout);
  int IsRaceTaken(const RaceConfig* race) const;
  void RefreshEntryStates();
  // 1 when the custom map allows fewer players (surplus slots switched off,
  // the start refused).
  int EnforceCustomMapLimit();
  void PrepareOpponents(GameSetupRecord* setup, bool forceDifficulty);
  void WriteSetup();
  void ToggleRandomRaces();
  void ToggleRandomIntelligence();
  int GetFirstFreeSlot() const;
  // Next: the whole start of the new game; false when it was refused.
  bool StartNewGame();

  // What the tests and the personality page read.
  int SelectedSlot() const { return m_selectedSlot; }
  const std::string& SlotName(int slot) const { return m_slotName[slot]; }
  bool SlotActive(int slot) const { return m_slotActive[slot] != 0; }
  int SlotIntelligence(int slot) const { return m_slotIntelligence[slot]; }
  int SlotRelation(int slot) const { return m_slotRelation[slot]; }
  void SetSlotIntelligence(int slot, int level) { m_slotIntelligence[slot] = level; }
  void SetSlotRelation(int slot, int level) { m_slotRelation[slot] = level; }
  int OpponentCount() const { return m_opponentCount; }
  int DifficultyLevel() const { return m_difficultyLevel; }
  bool RandomRaces() const { return m_randomRaces != 0; }
  bool RandomCount() const { return m_randomCount != 0; }
  bool RandomIntelligence() const { return m_randomIntelligence != 0; }
  int EditedSlot() const { return m_editedSlot; }
  CustomListBox* AvailableList() const { return m_availableList; }
  // The rows shown (visibility class 1), in list order.
  std::vector<std::string> ShownRaces() const;
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;

  // The four spinners' items and the item each shows. The screen keeps the
  // positions itself so that the rules hold also before the package loads.
  enum SpinnerKind : int { SPIN_DIFFICULTY = 0, SPIN_COUNT = 1, SPIN_RELATIONS = 2, SPIN_INTELLIGENCE = 3 };
  int ItemCount(SpinnerKind kind) const { return static_cast<int>(m_items[kind].size()); }
  int CurrentItem(SpinnerKind kind) const { return m_current[kind]; }
  void ShowItem(SpinnerKind kind, int item);

 private:
  void Init();
  void FillSpinnerItems();
  void ClearAvailableList();
  void ClearSlot(int slot);
  void SetSlotPicture(int slot, const char* picture);
  void ShowDetail(const RaceConfig* race, int slotForUnknown);
  void SetAddRemoveButton(bool active, bool disabled, bool editDisabled);
  void HideChoosePanel(bool hide);
  void MarkChosenSlot();
  void UpdateFromSpinner(SpinnerKind kind, bool byProgram);
  void OnSlotPictureClick(int slot, bool doubleClick);
  void OpenEditor(const char* raceName, bool forPlayer);
  int SlotOfPicture(WORD control) const;
  bool ScenarioSet() const;
  bool CampaignSet() const;
  std::string PlayerRaceName() const;
  COpponentEntryWnd* SelectedRow() const;
  void WritePrefInt(const char* key, int value) const;

  int m_reloadFromPrefs = 1;
  LONG m_modsEnabledSeen = 0;
  bool m_created = false;
  CustomListBox* m_availableList = nullptr;
  std::vector<EFDXObjectDef>* m_rowDefinitionCache = nullptr;
  int m_selectedSlot = -1;
  std::string m_slotName[kSlots];
  int m_slotActive[kSlots] = {};
  int m_slotIntelligence[kSlots] = {};
  int m_slotRelation[kSlots] = {};
  int m_opponentCount = 0;
  int m_difficultyLevel = 0;
  int m_randomRaces = 0;
  int m_randomCount = 0;
  int m_randomIntelligence = 0;
  int m_listBuilt = 0;
  int m_firstRefresh = 1;
  std::vector<std::string> m_listedNames;
  int m_raceTaken[kRaceIds] = {};
  int m_editedSlot = -1;
  // Row keys: a running number, unique however long the list grows.
  DWORD m_nextRowKey = 0;
  std::vector<std::string> m_items[4];
  int m_current[4] = {};

 public:
  WindowRegistration<COpponentWnd> registration;
};

extern COpponentWnd* g_pOpponentWnd;

// The selected slot's intelligence level; 4 without the screen or a slot.
int GetSelectedOpponentIntelligence();
// Stores the level for the selected slot and recomputes the difficulty.
void SetSelectedOpponentIntelligence(int level);
// Shuffles the range with crt_rand the way the C library's random shuffle
// does: for k = 2 .. n, element k - 1 swaps with element rand % k.
void ShuffleStrings(std::string* first, std::string* last);
// The players the chosen custom map allows; 0 for a random map (no limit).
LONG SetupMaxPlayers(const GameSetupRecord& setup);

// The screen, kept in g_pOpponentWnd and hidden.
COpponentWnd* CreateOpponentWindow(MWin* parent);

// CPlanetDetailsWnd: the page about one colonised planet, the game
// screen's mode 10. A 3D view of the planet with its star and the ships in
// its orbit; a statistics list that ranks the planet among the local
// player's colonies and among every colony of the galaxy; the bonuses the
// colony gets from improvements, starbases and mining bases; what its people
// say (the word on the street); and how it was acquired. Buttons walk the
// owner's planets, rename or abandon it, open its governor, go back to the
// planet screen or leave to the screen the page was opened from.
//
// One page for the run, kept in g_pPlanetDetailsWnd.
//
// A shown page changes no game state: the figures and the ranks are what
// the turn stored (no score or rank table is computed again), the scene is
// built with the planet's size passed to the graphic factory (the star and
// the planet are never touched), and the scene's placement, the word on the
// street and the description's choice of phrase draw from the display
// stream, never the rule stream. Rename and destroy go through their
// prompts, which take the game-state lock when they act.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/game_screen_modes.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CGameScreen;
class CSceneViewWnd;
class classColony;
class classPlanet;

// One statistics row: title, value and the two rank texts.
class CPlanetDetailsStatsEntryWnd : public CCustomListBoxEntry {
 public:
  CPlanetDetailsStatsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);

  void SetStat(const std::string& title, const std::string& value, const std::string& civRankText,
               const std::string& galaxyRankText, LONG civRank, LONG galaxyRank);
  LONG civRank = 0;
  LONG galaxyRank = 0;
  std::string sortName;
  std::string value;
  std::string civRankText;
  std::string galaxyRankText;
};

// What the governor button asks of the governor dialog (CGovernorWnd, of
// the empire screens, owns it): the dialog set to the planet and shown.
class IGovernorDialog {
 public:
  virtual ~IGovernorDialog() = default;
  virtual void ShowForPlanet(classPlanet* planet) = 0;
};
extern Seam<IGovernorDialog> g_GovernorDialog;

// It owns the refresh the commands ask of it (IPlanetDetailsCommands).
class CPlanetDetailsWnd : public classEditFieldWin, public IPlanetDetailsCommands {
 public:
  static constexpr int kGameScreenMode = eScreenPlanetDetails;
  static constexpr LONG kReturnToCivManager = 5;
  static constexpr LONG kPlanetTableSize = 5000;

  // Registers "SceneViewWindow" (12348) for its package; names the window
  // "PlanetDetailsWnd".
  explicit CPlanetDetailsWnd(MWin* parent);
  ~CPlanetDetailsWnd() override;
  CPlanetDetailsWnd(const CPlanetDetailsWnd&) = delete;
  CPlanetDetailsWnd& operator=(const CPlanetDetailsWnd&) = delete;

  // Loads "screens\PlanetDetailsWnd.dxpack" (once, under the render lock).
  void Create() override;
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Null is ignored. With rebuild the scene is made again and the fields
  // updated.
  void SetPlanet(classPlanet* planet, bool rebuild);
  classPlanet* GetPlanet() const { return m_planet; }
  void SetReturnMode(LONG mode) { m_returnMode = mode; }
  LONG GetReturnMode() const { return m_returnMode; }
  void ShowNextPlanet();
  void ShowPreviousPlanet();
  // The colony's word on the street (null: the planet shown's colony);
  // regenerate makes a new text first.
  void RefreshWordOnStreet(classColony* colony, bool regenerate);
  // Its own colony's text made again.
  void RemakeWordOnStreet() override { RefreshWordOnStreet(nullptr, true); }

  // The rank texts' ordinal abbreviation of n.
  static std::string OrdinalSuffix(unsigned long n);

  // ---- What the page shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  CustomListBox* GetStatsList() const { return m_statsList; }
  CPlanetDetailsStatsEntryWnd* StatRow(int index) const;
  const std::string& StarbaseText() const { return m_starbaseText; }
  const std::string& BonusText() const { return m_bonusText; }
  const std::string& DescriptionText() const { return m_descriptionText; }
  bool IsSceneBuilt() const { return m_sceneBuilt; }

 private:
  void LoadScreen();
  void UpdateTexts();
  void UpdateStatistics(classColony& colony);
  void UpdateStarbaseText(classColony& colony);
  void UpdateBonusText(classColony& colony);
  void UpdateDescription(classColony& colony);
  void BuildScene();
  void ClearScene();
  // Done and Back: the scene goes and the next showing takes a planet
  // again.
  void Leave();
  void SortColumn(WORD field);
  void OnButton(WORD field);

  bool m_created = false;
  LONG m_planetIndex = -1;
  classPlanet* m_planet = nullptr;
  bool m_sceneBuilt = false;
  bool m_handedOver = false;
  CSceneViewWnd* m_sceneView = nullptr;
  CustomListBox* m_statsList = nullptr;
  std::vector<classPlanet*> m_allPlanets;
  std::vector<classPlanet*> m_ownPlanets;
  bool m_sortByNameAscending = false;
  bool m_sortByCivRankAscending = false;
  bool m_sortByGalaxyRankAscending = false;
  LONG m_returnMode = 0;
  PlanetRowTemplate m_rowTemplate;
  std::string m_starbaseText;
  std::string m_bonusText;
  std::string m_descriptionText;

 public:
  WindowRegistration<CPlanetDetailsWnd> registration;
};

extern CPlanetDetailsWnd* g_pPlanetDetailsWnd;

// Makes the page under the parent (hidden), keeps it in g_pPlanetDetailsWnd,
// and registers it as the game screen's mode 10 and with the interface
// commands (the planet details window, its word-on-the-street refresh).
CPlanetDetailsWnd* CreatePlanetDetailsScreen(MWin* parent);

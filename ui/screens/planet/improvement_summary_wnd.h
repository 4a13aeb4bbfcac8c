// CImprovementSummaryWnd: the popup the planet screen's Governor button
// opens. It lists every finished improvement of one planet with up to five
// of the figures it contributes, then the mining bases whose bonus goes to
// that planet, all in the byte order of their names, and below them the
// planet's totals. An improvement whose tile holds a spy agent shows its
// ability and production figures bracketed in red and they are left out of
// the totals; its maintenance and its tile's bonus still count.
//
// One window for the run, kept in g_pImprovementSummaryWnd. Each showing
// tints it with the local empire's colour and rebuilds both lists from the
// game (read under the game-state lock); it changes nothing in the game.
//
// Threads: main thread only. Ownership: the lists own their rows; the
// planet is borrowed (the galaxy's table outlives the window's showing).
#pragma once

#include <array>
#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CustomListBox;
class CSummaryEntryWnd;
class IPlanetImprovement;
class IPlanetSurface;
class classPlanet;

class CImprovementSummaryWnd : public classEditFieldWin {
 public:
  // The running totals of one rebuild, in this order: maintenance; the 36
  // ability sums by ability number; industry, research and food; then the
  // eleven percentage bonuses in the order of the planet windows' figure
  // table (manufacturing .. food production).
  enum Total : int {
    kMaintenance = 0,
    kAbility0 = 1,
    kIndustry = kAbility0 + 36,
    kResearch,
    kFood,
    kManufacturingBonus,
    kMoraleBonus,
    kEconomicBonus,
    kPrestigeBonus,
    kDefenseBonus,
    kStarshipQualityBonus,
    kResearchBonus,
    kResistBonus,
    kShipSpeedBonus,
    kPopulationGrowthBonus,
    kFoodProductionBonus,
    kTotalCount
  };
  static constexpr int kClickSound = 2;

  explicit CImprovementSummaryWnd(MWin* parent);
  ~CImprovementSummaryWnd() override;
  CImprovementSummaryWnd(const CImprovementSummaryWnd&) = delete;
  CImprovementSummaryWnd& operator=(const CImprovementSummaryWnd&) = delete;

  // Loads "screens\ImprovmentSummaryWnd.dxpack" (once).
  void Create() override;
  void Show() override;
  // Rebuilds both lists for the planet; nothing without one.
  void UpdateFields() override;
  // Tints the window with the local empire's colour and leaves the refresh
  // flag set, so every showing tints it again.
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetPlanet(classPlanet* planet) { m_planet = planet; }
  classPlanet* GetPlanet() const { return m_planet; }

  // ---- What the window shows (tests and the screens that read it)
  CustomListBox* GetImprovementList() const { return m_improvementList; }
  CustomListBox* GetTotalsList() const { return m_totalsList; }
  LONG GetTotal(int index) const { return index >= 0 && index < kTotalCount ? m_totals[index] : 0; }
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;

 private:
  void LoadScreen();
  void BuildImprovementRow(CSummaryEntryWnd* row, IPlanetSurface* surface, IPlanetImprovement* improvement,
                           bool nullified);
  void AddMiningBaseRows();
  void BuildTotals();
  void AddTotalsRow(const std::string& text, const std::string& icon);
  // The good empire's waiver of its first colony's upkeep, as its treasury
  // applies it.
  bool IsUpkeepWaived(IPlanetImprovement* improvement) const;

  bool m_created = false;
  classPlanet* m_planet = nullptr;
  CustomListBox* m_improvementList = nullptr;
  CustomListBox* m_totalsList = nullptr;
  PlanetRowTemplate m_rowTemplate;
  PlanetRowTemplate m_totalsRowTemplate;
  std::array<LONG, kTotalCount> m_totals{};

 public:
  WindowRegistration<CImprovementSummaryWnd> registration;
};

extern CImprovementSummaryWnd* g_pImprovementSummaryWnd;

// Makes the summary under the parent, loaded and hidden, and keeps it in
// g_pImprovementSummaryWnd.
CImprovementSummaryWnd* CreateImprovementSummaryWindow(MWin* parent);

// The planet screen's Governor button: the summary of the planet as a
// popup (nothing before the window exists).
void OpenImprovementSummary(classPlanet* planet);

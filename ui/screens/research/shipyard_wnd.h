// CShipYardWnd: the full screen where the player reviews the empire's ship
// designs (and, in the expansion, its ship templates): the list of designs
// with the number of ships of each, the chosen design's turning model with
// its camera panel, its attack and defence figures, six values and its
// special abilities. From here the player starts a new design, opens the
// chosen one in the ship designer, makes a design obsolete or deletes it.
//
// One screen for the run (g_pShipYardWnd, "ShipYardWnd"): the game screen's
// mode 7 and popup kind 24 hand it the player whose designs it shows, then
// show it. The delete and decommission questions call DeleteDesign.
//
// The list's rows are the ship designer's cached rows (its FillPartsList
// fills the list): the designer's cache holds one reference of each, the
// screen another for each row it shows (the shown rows), and the list only
// links them. Hiding the screen empties the list and gives the shown rows
// back, so it never holds a row of a previous game.
//
// Showing, choosing a tab, a filter or a row changes nothing in the game
// (the filter indices the galaxy keeps are display settings); Obsolete and
// Delete change designs, colonies and ships under the game-state lock.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CComponentDef;
class CComponentEntryWnd;
class CModelViewWindow;
class CShipStyle;
class CustomListBox;
class classShipTypes;

// It owns what a game's reset asks of the shipyard (IShipYardCommands).
class CShipYardWnd : public classEditFieldWin, public IShipYardCommands {
 public:
  static constexpr int kPopupKind = 24;
  static constexpr int kGameScreenMode = 7;
  enum Tab { kTabShips = 0, kTabTemplates = 1 };
  static constexpr int kFilterCount = 3;

  explicit CShipYardWnd(MWin* parent);
  ~CShipYardWnd() override;
  CShipYardWnd(const CShipYardWnd&) = delete;
  CShipYardWnd& operator=(const CShipYardWnd&) = delete;

  // The package is loaded once, at the first creation.
  void Create() override;
  // The base's Hide, then ClearDesignList.
  void Hide(int mode) override;
  // The star background follows "HideNebulasAndStars"; without a player
  // handed to it for this opening, the local player's designs show.
  void Show() override;
  // Model colours, the list filled, the tab's filter pressed, the tab.
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The empire's ship style and three colours; nothing without an empire.
  void SetShipyardPlayer(LONG slot);
  // Through the designer's list filler (nothing without the designer):
  // the rows of designs (Ships tab) or templates, the first selected, each
  // design's name with its ship count, the tab's key filter.
  void FillDesignList();
  // Empties the list and gives the shown rows back (when created).
  void ClearDesignList();
  // A new or loaded game: no row of the game left behind stays listed.
  void ReleaseDesignRows() override { ClearDesignList(); }
  // The delete and decommission questions' yes.
  void RemoveDesign(classShipTypes* design) override { DeleteDesign(design); }
  // One of the three filter buttons (any other id: index 0) pressed for the
  // current tab; its index is stored in the galaxy.
  void SetDesignFilter(WORD buttonId);
  void SetTab(int tab);
  // The row the list reported becomes the selected row, then ShowDesign.
  void SelectDesign(CComponentEntryWnd* row);
  // The design or template the row names becomes the selected design; its
  // model, six values, figures and abilities show (blank without one).
  void ShowDesign(CComponentEntryWnd* row);
  // The obsolete flag, the designer forgets the design, the list again,
  // the local colonies' builds and every refit to it cancelled. Null does
  // nothing.
  void MakeObsolete(classShipTypes* design);
  // The delete question for the player's own designs, else the message
  // that this one cannot be deleted. Null does nothing.
  void ConfirmDeleteDesign(classShipTypes* design);
  // Deletes the design for good: flags, its file in the player's folder
  // (only under a plain file name), and its record when no ship points at
  // it. The design may be gone when this returns. Null does nothing.
  void DeleteDesign(classShipTypes* design);

  // ---- What the screen holds and shows (tests and the windows that read it)
  int CurrentTab() const { return m_tab; }
  classShipTypes* SelectedDesign() const { return m_pSelectedDesign; }
  CComponentEntryWnd* SelectedRow() const { return m_pSelectedRow; }
  CustomListBox* DesignList() const { return m_pDesignList; }
  CModelViewWindow* ModelView() const { return m_pModelView; }
  const std::vector<CComponentEntryWnd*>& ShownRows() const { return m_shownRows; }
  const D3DXCOLOR& Colour(int index) const { return m_colours[index]; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;
  // The stats list's rows as "label: value" lines.
  std::vector<std::string> StatRows() const;

 private:
  void LoadScreen();
  // The filter index the galaxy keeps for the tab (0 without a galaxy).
  int StoredFilter(int tab) const;
  LONG OnButton(WORD control);
  void ClearSelection();
  // The model of the row's design: its configuration, else the design as
  // the map builds it for the local player; the local empire's logo on it.
  void ShowModel(CComponentEntryWnd* row);
  void FillStats();
  bool HasTabs() const;

  bool m_screenBuilt = false;
  bool m_playerSet = false;  // SetShipyardPlayer ran since the last showing
  int m_tab = kTabShips;
  CustomListBox* m_pDesignList = nullptr;
  std::uint64_t m_designListSerial = 0;  // whether the list still stands
  CustomListBox* m_pStatsList = nullptr;
  CModelViewWindow* m_pModelView = nullptr;
  std::vector<CComponentEntryWnd*> m_shownRows;  // one reference each
  CShipStyle* m_pShipStyle = nullptr;            // the empire's; not owned
  LONG m_moduleStyle = 0;
  D3DXCOLOR m_colours[3]{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  CComponentEntryWnd* m_pSelectedRow = nullptr;   // a shown row; not owned
  CComponentDef* m_pSelectedComponent = nullptr;  // the row's; not owned
  classShipTypes* m_pSelectedDesign = nullptr;    // the galaxy's; not owned
  PlanetRowTemplate m_statRowTemplate;

 public:
  WindowRegistration<CShipYardWnd> registration;
};

// The one shipyard of the run (null until the screens are built).
extern CShipYardWnd* g_pShipYardWnd;

// Makes the shipyard (hidden) and registers it: the game screen's mode 7,
// popup kind 24 (request: nCivID the player, -1 the local one), the
// interface commands' window and the prompts' deletion hook.
CShipYardWnd* CreateShipYardWindow(MWin* parent);

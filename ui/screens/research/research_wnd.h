// CResearchWnd: the full screen in which the player chooses what the empire
// researches. On the left the technologies researchable now, one row each
// with the weeks still needed, sorted by one of six keys; on the right the
// whole technology tree (CTechTreeViewWindow); below it the chosen
// technology's name, description, movie, time and progress and what it
// gives; the research budget and the current research at the bottom.
// Choosing a technology in the list or the tree makes it the empire's
// research target at once, through the empire's own RequireTech under the
// game-state lock; showing, sorting, scrolling and zooming change nothing in
// the game.
//
// One window for the run, g_pResearchWnd: the game screen's mode 2, opened
// by popup kind 16 (UIShowResearch). The first time it closes after a game
// began it opens the capital's planet screen; afterwards it returns to the
// map. A granted technology flags the list for a rebuild
// (UIFlagResearchScreen); a technology enabled by an event is placed in the
// tree (AddTechToResearchTree).
//
// Threads: main thread only. Ownership: the lists own their rows, the tree
// view owns the tree; the builder's maps point into it.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"
#include "ui/screens/research/tech_tree_builder.h"

class CTechTreeViewWindow;
class ISceneNode;
class Spinner;
class classTech;

// One row of the technology list: the kind's picture and the title.
class CResearchTechItemEntry : public CCustomListBoxEntry {
 public:
  // package null: "screens\ResearchTechItemEntry.dxpack".
  CResearchTechItemEntry(MWin* list, PlanetRowTemplate* rowTemplate, const char* package = nullptr);
  ~CResearchTechItemEntry() override;

  void SetTech(const classTech& tech);
  void SetTitle(const std::string& title);
  const std::string& TechName() const { return m_techName; }

 private:
  std::string m_techName;
};

// One line of the bonus list.
class CResearchBonusEntry : public CCustomListBoxEntry {
 public:
  CResearchBonusEntry(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CResearchBonusEntry() override;
  void SetTitle(const std::string& text);
  const std::string& Title() const { return m_title; }

 private:
  std::string m_title;
};

// It owns what the commands ask of the research screen
// (IResearchScreenCommands).
class CResearchWnd : public classEditFieldWin, public IResearchScreenCommands {
 public:
  static constexpr int kPopupKind = 16;
  static constexpr int kGameScreenMode = 2;
  static constexpr int kSortOptions = 6;
  // The zoom keys of "ResearchKeyCallback": + (and =) and -.
  static constexpr DWORD kZoomInKey = 0xBB;
  static constexpr DWORD kZoomOutKey = 0xBD;

  explicit CResearchWnd(MWin* parent);
  ~CResearchWnd() override;
  CResearchWnd(const CResearchWnd&) = delete;
  CResearchWnd& operator=(const CResearchWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  // The list flagged for rebuilding, the colour, the tree rebuilt, the
  // return to the capital armed.
  void Refresh() override;
  void Show() override;
  void Hide(int mode) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // True when the technology can be researched now (it is then the one
  // shown as chosen).
  bool SelectTech(LONG techId);
  void SortList(int option);
  void SetExpanded(bool expanded);
  // The window takes the backdrop's size (fitted) or the display's.
  void FitToScreen(bool fitted);
  void UpdateCurrentResearch();
  void FlagListForRebuild() { m_rebuildList = true; }
  // A granted technology: the list again at the next showing, and any
  // technology an event made researchable placed in the tree.
  void FlagTreeForRebuild() override;
  // A game begins: the tree of its data, and the empire's target shown.
  void BeginGame() override;
  // The tree view zoomed by the step, keeping its place ("ResearchKeyCallback").
  void ZoomTree(float step) override;
  // Places a technology enabled during the game in the tree.
  void AddTechToTree(LONG techId);

  // ---- What the screen shows (tests)
  CustomListBox* TechList() const { return m_techList; }
  CustomListBox* BonusList() const { return m_bonusList; }
  CTechTreeViewWindow* TreeView() const { return m_tree; }
  LONG SelectedTech() const { return m_selectedTech; }
  bool IsExpanded() const { return m_expanded; }
  int SortOption() const { return m_sortOption; }
  bool SortAscending() const { return m_ascending; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;
  // The time a technology still needs: "Never", or the turns with the
  // week's word.
  static std::string ResearchTimeText(LONG turns);

 private:
  void LoadScreen();
  void FillTechList();
  void RebuildTree();
  void ShowTechDetails(const classTech& tech);
  void PlayMovie(const std::string& model);
  void SetProgress(const char* objId, int range, int position);
  void SetResearchTarget(LONG techId);
  std::string RowTitle(const classTech& tech, LONG turns, MWin* titleControl) const;
  void ShowControl(const char* objId, bool show);
  // The grid over the view's rectangle with its scaling, and its colour.
  void SetExpandedBackground();
  void TintBackground(DWORD colour);

  bool m_created = false;
  bool m_rebuildList = true;
  LONG m_selectedTech = -1;
  int m_sortOption = 0;
  bool m_ascending = true;
  bool m_expanded = false;
  bool m_returnToCapital = false;
  CTechTreeBuilder m_builder;
  ISceneNode* m_background = nullptr;
  CTechTreeViewWindow* m_tree = nullptr;
  CustomListBox* m_techList = nullptr;
  CustomListBox* m_bonusList = nullptr;
  Spinner* m_sortSpinner = nullptr;
  RECT m_treeFrameNormal{0, 0, 0, 0};
  RECT m_treeFrameLarge{0, 0, 0, 0};
  // The tree view's margins inside its frame, kept when the frame moves.
  RECT m_treeInset{0, 0, 0, 0};
  PlanetRowTemplate m_rowTemplate;
  PlanetRowTemplate m_bonusTemplate;

 public:
  WindowRegistration<CResearchWnd> registration;
};

extern CResearchWnd* g_pResearchWnd;

// "ResearchKeyCallback": the keys and their handler (zoom in and out).
extern const KeyBindingRecord kResearchKeys[];
void ResearchKeyHandler(MWin* target, DWORD action, std::uintptr_t value);

// Makes the screen under the parent, hidden, keeps it in g_pResearchWnd,
// registers it as the game screen's mode 2 and popup kind 16, and hands the
// game's refresh requests to it.
CResearchWnd* CreateResearchWindow(MWin* parent);
// The free form of CResearchWnd::AddTechToTree: nothing without the screen.
void AddTechToResearchTree(LONG techId);

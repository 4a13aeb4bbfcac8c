// CRallyPointWnd: the dialog of the player's rally points
// ("screens\RallyPointWnd.dxpack"). In set-up mode it sets one rally
// point's behaviour and name, or disbands it; in assign mode it picks the
// rally point that a colony sends its new ships to, or that a ship (or
// fleet) travels to, with "Home" (the ship's home planet) and "None" as
// extra lines. A small mini-map shows the rally points with the chosen one
// marked.
//
// One window for the run, kept in g_pRallyPointWnd; popup kind 17 opens it
// (UIShowRallyPoints). The rally point, planet and ship are borrowed from
// the galaxy; ForgetObject drops one that is about to be deleted. A rally
// point made for the dialog that the player cancels, and one he disbands,
// leave the galaxy at once (classGalaxy::RemoveRallyPoint).
//
// Threads: main thread only; what changes the game holds the game-state
// lock.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CMiniMap;
class ListBox;
class QVObject;
class classPlanet;
class classRallyPoint;
class classStarShip;

class CRallyPointWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 17;
  static constexpr LONG kSetUpMode = 0;
  static constexpr LONG kAssignMode = 1;
  // The behaviours a rally point can have (its mode field).
  static constexpr LONG kTypeCount = 3;
  // The keys of the assign list's extra lines.
  static constexpr LONG kNoneKey = -1;
  static constexpr LONG kHomeKey = -2;

  explicit CRallyPointWnd(MWin* parent);
  ~CRallyPointWnd() override;
  CRallyPointWnd(const CRallyPointWnd&) = delete;
  CRallyPointWnd& operator=(const CRallyPointWnd&) = delete;

  // Loads the package once, binds the controls, fixes the mini-map's
  // layers, then set-up mode.
  void Create() override;
  // Every showing: the interface colour, a fresh mini-map canvas, the
  // fields again.
  void Show() override;
  void Hide(int mode) override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Stores what the dialog works on; the popup then sets the mode and
  // shows it. isNew: the rally point was made for this dialog (Cancel
  // takes it away again).
  void Open(classRallyPoint* point, classPlanet* planet, QVObject* ship, bool isNew);
  // Fills the list for mode 0 or 1; any other mode changes nothing.
  void SetMode(LONG mode);
  void OnListSelect(LONG key);
  void OnButton(WORD field);
  // An object about to be deleted: the dialog lets go of it.
  void ForgetObject(const QVObject* object);

  // ---- What the dialog shows (tests and the screens that read it)
  LONG GetMode() const { return m_mode; }
  classRallyPoint* GetRallyPoint() const { return m_pRallyPoint; }
  LONG GetChosenType() const { return m_chosenType; }
  bool IsHomeChosen() const { return m_homeChosen; }
  CMiniMap* MiniMap() const { return m_pMiniMap; }
  ListBox* GetList() const { return m_list; }
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldShown(const char* objId) const;

 private:
  void FillTypeList();
  void FillRallyPointList();
  void SelectKey(LONG key);
  void ShowDescription(const char* text);
  // The mini-map marks the rally point (none: no mark) and paints again.
  void MarkChosen();
  void SetUpButton(WORD field);
  void AssignButton(WORD field);
  void AssignShip(classStarShip* ship);
  // Takes the rally point out of the game; with stopShips the ships bound
  // for it stop too.
  void RemovePoint(bool stopShips);

  bool m_created = false;
  ListBox* m_list = nullptr;
  CMiniMap* m_pMiniMap = nullptr;  // a child made from the package
  classRallyPoint* m_pRallyPoint = nullptr;
  classPlanet* m_pPlanet = nullptr;
  classStarShip* m_pShip = nullptr;
  LONG m_chosenType = 0;
  LONG m_mode = kSetUpMode;
  bool m_homeChosen = false;
  bool m_isNew = false;

 public:
  WindowRegistration<CRallyPointWnd> registration;
};

extern CRallyPointWnd* g_pRallyPointWnd;

// Makes the dialog under the parent, keeps it in g_pRallyPointWnd and
// registers it as the opener of popup kind 17.
CRallyPointWnd* CreateRallyPointWindow(MWin* parent);

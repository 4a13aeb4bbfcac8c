// CInvasionOptionsWnd: the popup in which the local player chooses the
// tactic of an invasion before it starts. It sets the attacking empire
// (left) beside the defending one (right) with their troops and soldiering
// advantage and the planet's morale, lists the tactics the player may use
// and describes the selected one: picture, description, cost, bonus and
// penalties. Attack hands the choice on (the invasion view, or first the
// war question); Cancel closes.
//
// One window for the run, g_pInvasionOptionsWnd, opened only by popup kind
// 6 (the planet and the invading ship or fleet). It reads the game under
// the game-state lock and changes nothing in it: the war and the invasion
// are the game model's, reached through the prompts and the popup queue.
//
// Threads: main thread only. Ownership: the planet and the ship are held by
// identifier between messages, so a ship gone meanwhile is simply absent.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/window_registration.h"

class ListBox;
class classCivilization;
class classInvasionTacticType;
class classPlanet;
class classStarShip;

class CInvasionOptionsWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 6;
  static constexpr int kClickSound = 2;

  explicit CInvasionOptionsWnd(MWin* parent);
  ~CInvasionOptionsWnd() override;

  // Loads "screens\InvasionOptionsWnd.dxpack" once, sets the fixed texts
  // and the default interface colour.
  void Create() override;
  // The selected tactic's details; nothing changes without one.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Fills the whole window for the invasion of the planet by the ship.
  void SetInvasion(classPlanet* planet, classStarShip* ship);

  // The galaxy's table index of the selected tactic, -1 without one.
  LONG SelectedTacticIndex() const;
  ListBox* TacticList() const;
  classPlanet* Planet() const;
  classStarShip* Ship() const;

  // The texts the window shows, from the string table "InvasionOptionsWnd".
  static std::string DefenderSummary(const classPlanet& planet, classCivilization* defender);
  static std::string AttackerSummary(classStarShip& ship, classCivilization* attacker);
  // Cost, bonus and penalty lines of the tactic for the attacker (may be
  // null) on the planet.
  static std::string TacticDetails(const classInvasionTacticType& tactic, classCivilization* attacker,
                                   const classPlanet& planet);

 private:
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  void FillTactics();
  void Attack();

  bool m_created = false;
  PromptObject m_planet;
  PromptObject m_ship;

 public:
  WindowRegistration<CInvasionOptionsWnd> registration;
};

extern CInvasionOptionsWnd* g_pInvasionOptionsWnd;

// Makes the window (hidden) and registers popup kind 6: a request whose
// planet already belongs to the ship's owner (or whose planet or ship is
// gone) is dropped; otherwise SetInvasion, the popup key maps, Show.
CInvasionOptionsWnd* CreateInvasionOptionsWindow(MWin* parent);

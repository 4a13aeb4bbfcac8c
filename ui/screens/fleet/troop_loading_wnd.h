// CTroopLoadingWnd: the small popup in which the player chooses how many of
// a planet's people go aboard a troop or colony ship in its orbit before
// the ship leaves. A slider and the "+" and "-" buttons (a step of 100)
// choose the amount between 0 and the most that fits; Done loads the
// people, takes the ship out of orbit and the people off the planet, and
// tells the main window (0x42A), on which the starport shows its orbit
// slots again; Cancel only closes.
//
// One window for the run, g_pTroopLoadingWnd, opened by UIShowTroopLoading
// (the starport's orbit slots) and by popup kind 26 (the planet and the
// ship). Showing it changes nothing in the game; Done changes the ship, the
// orbit and the colony under the game-state lock.
//
// Threads: main thread only. Ownership: the planet and the ship are held by
// identifier between messages, so a ship gone meanwhile is simply absent
// and Done loads nothing.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"

class Slider;
class classPlanet;
class classStarShip;

// It owns what the commands ask of troop loading (ITroopLoadingCommands).
class CTroopLoadingWnd : public classEditFieldWin, public ITroopLoadingCommands {
 public:
  static constexpr int kPopupKind = 26;
  // The main-window message on which the starport refreshes its orbit
  // slots.
  static constexpr UINT kOrbitChangedMessage = 0x42A;

  explicit CTroopLoadingWnd(MWin* parent);
  ~CTroopLoadingWnd() override;
  CTroopLoadingWnd(const CTroopLoadingWnd&) = delete;
  CTroopLoadingWnd& operator=(const CTroopLoadingWnd&) = delete;

  // Loads "screens\TroopLoadWnd.dxpack" once: the step, the texts.
  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The ship over the planet: the most that can go aboard (the room the
  // ship has left, at most the planet's people), the starting amount, the
  // slider. The caller brings the window to the front and shows it.
  void SetUp(classPlanet* planet, classStarShip* ship);
  void SetUpLoading(classPlanet* planet, classStarShip* ship) override { SetUp(planet, ship); }

  // The most that can go aboard and the amount to start at, for a ship
  // with room left over a planet of population.
  static LONG MaximumFor(LONG room, LONG population);
  static LONG StartingAmount(LONG maximum, LONG population);

  LONG Amount() const { return m_amount; }
  LONG Maximum() const { return m_maximum; }
  LONG Step() const { return m_step; }
  classPlanet* Planet() const;
  classStarShip* Ship() const;

 private:
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  Slider* AmountSlider() const;
  // The amount to n (0 .. maximum), the slider's thumb and the value text.
  void SetAmount(LONG n);
  void Load();

  bool m_created = false;
  LONG m_step = 0;
  LONG m_amount = 0;
  LONG m_maximum = 0;
  PromptObject m_planet;
  PromptObject m_ship;

 public:
  WindowRegistration<CTroopLoadingWnd> registration;
};

extern CTroopLoadingWnd* g_pTroopLoadingWnd;

// Makes the window (hidden), keeps it in g_pTroopLoadingWnd, gives it to
// UIShowTroopLoading and registers popup kind 26: a request without its
// planet or ship is dropped; otherwise SetUp, then the popup is shown.
CTroopLoadingWnd* CreateTroopLoadingWindow(MWin* parent);

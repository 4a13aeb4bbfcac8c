// The minor-races page of the foreign-relations screen: up to 15 race
// buttons for the minor races (and the other powers that are neither major
// empires nor pirates and monsters) that have met the local player; the
// chosen one with its logo, leader portrait, names, its trade with the local
// player, whether the local player holds an embargo on it (shown, not
// changed), a list of its figures and abilities, the advisers' description,
// and a view of its home planet beside its star. Speak To opens diplomacy;
// previous and next cycle through the met minor races.
//
// The page keeps its own selection (minor races are never the screen's
// shared selection). Showing it changes nothing in the game: the star's
// side and distance and the planet's turn come from the display stream.
//
// Threads: main thread only; the game is read under the game-state lock.
// Ownership: the screen owns the page; the page owns its pool of 42 rows,
// which the list only shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"

class CSceneViewWnd;
class classPlanet;
class classCivilization;

using MinorRaceRowCache = std::vector<EFDXObjectDef>;

// A title/value row ("screens\MinorRaceEntryWnd.dxpack").
class CMinorRaceEntryWnd : public CCustomListBoxEntry {
 public:
  CMinorRaceEntryWnd(MWin* list, MinorRaceRowCache* cache);
  ~CMinorRaceEntryWnd() override;
  void SetTexts(const char* title, const char* value);
  const char* Title() const;
  const char* Value() const;

 private:
  WORD m_title = 0;
  WORD m_value = 0;
};

class CMinorRaceWnd;
// The foreign-relations screen's minor-races page, while it exists.
extern CMinorRaceWnd* g_pMinorRaceWnd;

class CMinorRaceWnd : public classEditFieldWin {
 public:
  static constexpr int kRaceButtons = 15;
  // 6 figure rows and one row for each of the 36 abilities.
  static constexpr int kPoolRows = 42;
  static constexpr int kFigureRows = 6;

  explicit CMinorRaceWnd(MWin* parent);
  ~CMinorRaceWnd() override;

  // Loads "screens\MinorRaceWnd.dxpack" once, sets up the scene view and
  // makes the row pool.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The list filled again from the pool with the shown race's figures and
  // abilities.
  void BuildStatsList();
  // The scene of the home planet and its star; without a planet a warning
  // is logged and nothing is built.
  void BuildScene(classPlanet* homePlanet);

  LONG GetShownRace() const { return m_shown; }
  void SetShownRace(LONG slot) { m_shown = slot; }
  // The slot previous or next would show (the shown one when no other
  // qualifies); -1 without a shown race.
  LONG StepRace(int direction) const;

  CustomListBox* List() const { return m_list; }
  CSceneViewWnd* SceneView() const { return m_sceneView; }
  bool IsSceneBuilt() const { return m_sceneBuilt; }
  WORD Field(const char* objId) const;
  WORD RaceButton(int k) const { return m_raceButtons[static_cast<size_t>(k)]; }
  LONG RaceButtonSlot(int k) const { return m_buttonSlots[static_cast<size_t>(k)]; }
  // Where the last scene put its star (x, 7.5, 15).
  float LastStarX() const { return m_starX; }

 private:
  classCivilization* ShownRace() const;
  void FillRaceButtons();
  void ClearRace();

  bool m_created = false;
  LONG m_shown = -1;
  bool m_sceneBuilt = false;
  float m_starX = 0.0f;
  CustomListBox* m_list = nullptr;
  CSceneViewWnd* m_sceneView = nullptr;
  MinorRaceRowCache m_rowCache;
  // The list does not own its rows: the pool does, for the page's life.
  std::vector<CMinorRaceEntryWnd*> m_pool;
  std::uint64_t m_listSerial = 0;
  std::array<WORD, kRaceButtons> m_raceButtons{};
  std::array<WORD, kRaceButtons> m_raceImages{};
  std::array<LONG, kRaceButtons> m_buttonSlots{};
  WORD m_speak = 0, m_prev = 0, m_next = 0, m_embargo = 0;
};

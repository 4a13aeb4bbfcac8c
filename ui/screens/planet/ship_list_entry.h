// Two small rows other screens put into their lists:
//  - CShipListEntry: one ship in the planet and ship list: picture, name, a
//    detail line (level, attack, defence, hit points, sector) and a centre
//    button that sends the ship to the map point under the middle of the
//    screen, "screens\ShipListEntryWnd.dxpack". It keeps a snapshot of the
//    ship's values for sorting; a row whose ship is gone keeps its name and
//    picture with a zero snapshot.
//  - CShipInfoEntryWnd: a title and value row of the statistics lists (the
//    starport, the ship designer, the shipyard), "screens\ShipInfoEntryWnd.dxpack".
//
// A shown row changes no game state except through the player's own orders
// (the centre button, the double click).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/planet/planet_rows.h"

class classStarShip;

// The values a ship row keeps for sorting (refreshed by UpdateFields).
struct ShipListSnapshot {
  int32_t attack = 0, defence = 0;
  int32_t weaponAttack[3] = {0, 0, 0};
  int32_t defenceByType[3] = {0, 0, 0};
  int32_t maxHitPoints = 0, hitPoints = 0;
  int32_t level = 0, carried = 0;
  int32_t moves = 0, movesLeft = 0;
  int32_t cost = 0, upkeep = 0;
  // 2 pending orders, 3 sentry, 4 guard, 1 with a target, 0 otherwise.
  int32_t status = 0;
  int32_t target = -1;
  int32_t sensorRange = 0, supplyRange = 0;
  int32_t sector = -1, destinationSector = -1;
  int32_t fleet = -1;
  int32_t starbase = 0, terrorStar = 0, resourceStarbase = 0;
  int32_t rallyPoint = -1;
};

class CShipListEntry : public CCustomListBoxEntry {
 public:
  // The notice the row's activation sends its list's parent.
  static constexpr DWORD kActivated = 0x0430;

  CShipListEntry(MWin* list, PlanetRowTemplate* rowTemplate);

  // Stores the ship (its galaxy index as the key) and refreshes the row.
  void SetShip(classStarShip* ship);
  classStarShip* GetShip() const { return m_ship; }
  const ShipListSnapshot& GetSnapshot() const { return m_snapshot; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetImage() const { return m_image; }
  const std::string& GetDetails() const { return m_details; }

  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  void NotifySelected() override;

 private:
  classStarShip* m_ship = nullptr;
  std::string m_name;
  std::string m_image;
  std::string m_details;
  ShipListSnapshot m_snapshot;
};

class CShipInfoEntryWnd : public CCustomListBoxEntry {
 public:
  CShipInfoEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);

  // A given text replaces the stored one; null keeps it.
  void SetInfo(const char* title, const char* value);
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetValue() const { return m_value; }

 private:
  std::string m_title;
  std::string m_value;
};

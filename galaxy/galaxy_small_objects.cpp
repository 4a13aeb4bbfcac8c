// The galaxy's services for anomalies and mining bases: the factory and the
// table entry of a new mining base, the names an anomaly draws from, the
// empire whose beasts anomalies wake, and the explored-space grid that
// decides where an anomaly may throw a ship. The generation passes that
// scatter anomalies, resources and fields come with map generation.
#include "galaxy/galaxy_small_objects.h"

#include <new>
#include <string>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// A name group's variants are numbered by one digit.
constexpr LONG kMaxNameVariants = 10;

}  // namespace

CAsteroidFieldMiningBase* GalaxySmallObjects::NewMiningBase() {
  auto* base = new (std::nothrow) CAsteroidFieldMiningBase();
  if (base == nullptr) {
    DebugMessage("Asteroid Field Mining Base Op New Failed");
    return nullptr;
  }
  base->SetIndex(-1);
  base->SetSectorMapper(g_pSectorMapper);
  base->SetActive(true);
  const char* word = g_pStringTable != nullptr
                         ? g_pStringTable->GetString("Common", "AsteroidFieldMiningBase")
                         : "Mining Base";
  std::string name;
  FormatString(name, "%s %lu", word, static_cast<unsigned long>(Galaxy().Objects().m_lMiningBaseCount + 1));
  base->SetName(name.c_str());
  return base;
}

bool GalaxySmallObjects::AddMiningBase(LONG index, CAsteroidFieldMiningBase* base) {
  if (index < 0 || index >= MAX_MINING_BASES) {
    DebugError("AddMiningBase: index %ld is outside the table; the base is dropped",
               static_cast<long>(index));
    delete base;
    return false;
  }
  // A demolished base may still wait here for the turn start's purge: no
  // ship may keep heading for it once it is gone.
  if (const CAsteroidFieldMiningBase* old = Galaxy().Objects().GetMiningBase(index))
    for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      if (ship->m_pTargetMiningBase == old) ship->ClearOrders(true);
  Galaxy().Objects().SetMiningBase(index, base);
  ++Galaxy().Objects().m_lMiningBaseCount;
  return true;
}

LONG GalaxySmallObjects::CountAnomalyNameVariants(LONG group) const {
  if (g_pStringTable == nullptr || group < 0) return 0;
  LONG count = 0;
  for (; count < kMaxNameVariants; ++count) {
    std::string key;
    FormatString(key, "Anomaly%u%u", static_cast<unsigned>(group), static_cast<unsigned>(count));
    if (g_pStringTable->GetString("Anomalies", key.c_str(), 1, 0) == nullptr) break;
  }
  return count;
}

LONG GalaxySmallObjects::GetMonsterSlot() const { return Galaxy().Empires().GetSpecialRaceSlot(static_cast<ULONG>(RACE_ID_MENACE)); }

void GalaxySmallObjects::MarkExplored(LONG col, LONG row) {
  if (col < 0 || row < 0) return;
  m_ExploredCells.emplace(col / EXPLORATION_CELL_TILES, row / EXPLORATION_CELL_TILES);
}

bool GalaxySmallObjects::IsTileExplored(LONG col, LONG row) const {
  return col >= 0 && row >= 0 &&
         m_ExploredCells.count({col / EXPLORATION_CELL_TILES, row / EXPLORATION_CELL_TILES}) != 0;
}

void GalaxySmallObjects::ClearExploration() { m_ExploredCells.clear(); }

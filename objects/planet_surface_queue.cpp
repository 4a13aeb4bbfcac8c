// The build queue: improvements waiting to be built, front first, and the
// current entry the colony's production goes to. A queued new building
// already stands on its tile (not completed); a queued upgrade waits beside
// the finished improvement it will replace, which stays until the upgrade
// completes. Terrain enhancements are improvements with an "EnhanceLevel"
// that open locked tiles.
#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

namespace {

bool SameTile(const PlanetTile& a, const PlanetTile& b) { return a.row == b.row && a.column == b.column; }

// An improvement made from a record; null when the record makes none.
CCoreRef<IPlanetImprovement> MakeImprovement(IPlanetImpDBRecord* record) {
  CCoreRef<IPlanetImprovement> improvement;
  if (record == nullptr || !record->CreateImprovement(improvement.Receive())) improvement.Reset();
  return improvement;
}

}  // namespace

IPlanetImprovement* CPlanetSurface::GetCurrentQueueEntry() {
  if (m_pCurrentEntry == nullptr && !m_Queue.empty()) {
    m_pCurrentEntry = m_Queue.front();
    m_pCurrentEntry->AddRef();
  }
  return m_pCurrentEntry;
}

IPlanetImprovement* CPlanetSurface::FindQueueEntryAt(const PlanetTile& tile) {
  for (IPlanetImprovement* entry : m_Queue)
    if (SameTile(entry->GetTile(), tile)) return entry;
  return nullptr;
}

void CPlanetSurface::CopyQueue(std::vector<IPlanetImprovement*>& out) {
  out.insert(out.end(), m_Queue.begin(), m_Queue.end());
}

void CPlanetSurface::ReleaseCurrentEntry() {
  IPlanetImprovement* current = m_pCurrentEntry;
  m_pCurrentEntry = nullptr;
  if (current != nullptr) current->Release();
}

void CPlanetSurface::RefreshCurrentEntry() {
  if (m_Queue.empty()) {
    ReleaseCurrentEntry();
  } else if (m_Queue.front() != m_pCurrentEntry) {
    ReleaseCurrentEntry();
    GetCurrentQueueEntry();
  }
}

void CPlanetSurface::QueueImprovementAt(const PlanetTile& tile, IPlanetImprovement* improvement) {
  if (!PlaceImprovementAt(tile, improvement, false)) return;
  improvement->AddRef();
  const auto same = std::find_if(m_Queue.begin(), m_Queue.end(), [&tile](IPlanetImprovement* entry) {
    return SameTile(entry->GetTile(), tile);
  });
  if (same != m_Queue.end()) {
    // The new order takes the old one's place in the queue.
    IPlanetImprovement* replaced = *same;
    *same = improvement;
    UncountPlacement(replaced);
    if (replaced == m_pCurrentEntry) ReleaseCurrentEntry();
    replaced->Release();
  } else {
    m_Queue.push_back(improvement);
  }
  RefreshCurrentEntry();
}

void CPlanetSurface::QueueImprovementFirstAt(const PlanetTile& tile, IPlanetImprovement* improvement) {
  if (!PlaceImprovementAt(tile, improvement, false)) return;
  improvement->AddRef();
  m_Queue.push_front(improvement);
  RefreshCurrentEntry();
}

void CPlanetSurface::RemoveQueueEntry(IPlanetImprovement* entry) {
  const auto found = std::find(m_Queue.begin(), m_Queue.end(), entry);
  if (entry == nullptr || found == m_Queue.end()) return;
  const PlanetTile tile = entry->GetTile();
  if (GetImprovementAt(tile) == entry) {
    // A new building: it leaves its tile too (an indestructible one stays).
    if (!entry->IsIndestructible()) {
      UncountPlacement(entry);
      ReleaseImprovementAt(tile);
    }
  } else {
    // An upgrade: the finished improvement beside it stays.
    UncountPlacement(entry);
  }
  m_Queue.erase(found);
  if (entry == m_pCurrentEntry) {
    ReleaseCurrentEntry();
    GetCurrentQueueEntry();
  }
  entry->Release();
}

void CPlanetSurface::MoveQueueEntry(IPlanetImprovement* entry, LONG steps) {
  const auto found = std::find(m_Queue.begin(), m_Queue.end(), entry);
  if (steps == 0 || entry == nullptr || found == m_Queue.end()) return;
  const long long from = found - m_Queue.begin();
  m_Queue.erase(found);
  const long long to = std::clamp<long long>(from - steps, 0, static_cast<long long>(m_Queue.size()));
  m_Queue.insert(m_Queue.begin() + to, entry);
  ReleaseCurrentEntry();
  GetCurrentQueueEntry();
}

void CPlanetSurface::CancelQueuedOfRecord(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  IPlanetImpDBRecord* record = improvement->GetRecord();
  std::vector<IPlanetImprovement*> cancelled;
  for (auto it = m_Queue.begin(); it != m_Queue.end();) {
    if ((*it)->GetRecord() != record) {
      ++it;
      continue;
    }
    cancelled.push_back(*it);
    it = m_Queue.erase(it);
  }
  for (IPlanetImprovement* entry : cancelled) {
    DropCancelledEntry(entry);
    entry->Release();
  }
  ReleaseCurrentEntry();
  GetCurrentQueueEntry();
}

void CPlanetSurface::ClearQueue() {
  for (IPlanetImprovement* entry : m_Queue) DropCancelledEntry(entry);
  ReleaseQueue();
}

void CPlanetSurface::DropCancelledEntry(IPlanetImprovement* entry) {
  // A new building leaves its tile; the finished improvement an upgrade
  // waited beside stays. Either way the entry gives back its count.
  const PlanetTile tile = entry->GetTile();
  if (GetImprovementAt(tile) == entry) ReleaseImprovementAt(tile);
  UncountPlacement(entry);
}

bool CPlanetSurface::IsUpgradeOfStanding(IPlanetImprovement* entry, IPlanetImprovement* standing) {
  std::string standingName;
  if (!standing->GetInternalName(standingName)) return false;
  CPlanetImpDatabase* database = g_pGalaxy ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  IPlanetImpDBRecord* record = entry->GetRecord();
  std::string target = record != nullptr ? record->GetString("S_UpgradeTarget") : std::string();
  const LONG maxSteps = database ? database->GetRecordCount() + 1 : 1;
  for (LONG step = 0; !target.empty(); ++step) {
    if (target == standingName) return true;
    if (step >= maxSteps || database == nullptr) {
      if (database != nullptr)
        DebugError("Upgrade chain of improvement %s loops; the walk stops at %s", record->GetInternalName(),
                   target.c_str());
      return false;
    }
    IPlanetImpDBRecord* next = database->FindRecord(target.c_str());
    target = next != nullptr ? next->GetString("S_UpgradeTarget") : std::string();
  }
  return false;
}

bool CPlanetSurface::AddProductionToCurrent(LONG amount) {
  IPlanetImprovement* current = GetCurrentQueueEntry();
  if (current == nullptr) return false;
  const PlanetTile tile = current->GetTile();
  // Held for the call: the queue's and the tiles' references may go below.
  const CCoreRef<IPlanetImprovement> keepCurrent(current);
  const CCoreRef<IPlanetImprovement> before(GetImprovementAt(tile));
  if (!current->AddProduction(this, amount, true)) return false;

  IPlanetImprovement* standing = GetImprovementAt(tile);
  // A finished demolition order has cleared what stood on its tile.
  if (before.Get() != nullptr && before.Get() != current && standing != before.Get())
    UncountPlacement(before.Get());
  if (standing != nullptr && standing != current) {
    // What the finished improvement replaces leaves the surface, and with
    // it its count; an indestructible one stays unless this upgrades it.
    const bool stays = !IsUpgradeOfStanding(current, standing) && standing->IsIndestructible();
    if (!stays) {
      UncountPlacement(standing);
      ReleaseImprovementAt(tile);
    }
    if (current->GetType() != PLANETIMP_ORDER && current->GetInt("EnhanceLevel") == 0) {
      if (stays) {
        UncountPlacement(current);  // it can never stand
      } else {
        // Counted when it was queued: only the tile changes now.
        current->AddRef();
        TileAt(tile.row, tile.column).improvement = current;
        TileImprovementsChanged();
        current->Place(this, tile, true);
      }
    }
  }
  if (!m_Queue.empty() && m_Queue.front() == current) {
    m_Queue.pop_front();
    current->Release();
  }
  ReleaseCurrentEntry();
  return true;
}

void CPlanetSurface::QueueUpgrades(IPlanetImpDBRecord* record) {
  if (record == nullptr || record->GetString("S_UpgradeTarget").empty()) return;
  for (IPlanetImprovement*& entry : m_Queue) {
    if (!record->IsUpgradeOfImprovement(entry)) continue;
    CCoreRef<IPlanetImprovement> upgrade = MakeImprovement(record);
    if (!upgrade) continue;
    LONG progress = entry->GetCost() - entry->GetRemainingCost();
    if (progress < 0) progress = std::min(entry->GetCost(), entry->GetRemainingCost());
    const PlanetTile tile = entry->GetTile();
    PlaceImprovementAt(tile, upgrade.Get(), false);
    upgrade->AddProduction(this, progress, false);
    IPlanetImprovement* replaced = entry;
    entry = upgrade.Detach();  // the queue's reference
    UncountPlacement(replaced);
    if (replaced == m_pCurrentEntry) ReleaseCurrentEntry();
    replaced->Release();
  }
  for (LONG row = 0; row < m_lRows; ++row) {
    for (LONG column = 0; column < m_lColumns; ++column) {
      const PlanetTile tile{row, column};
      IPlanetImprovement* standing = GetImprovementAt(tile);
      if (standing == nullptr || !standing->IsCompleted() || !record->IsUpgradeOfImprovement(standing) ||
          FindQueueEntryAt(tile) != nullptr)
        continue;
      if (CCoreRef<IPlanetImprovement> upgrade = MakeImprovement(record))
        QueueImprovementAt(tile, upgrade.Get());
    }
  }
  ReleaseCurrentEntry();
  GetCurrentQueueEntry();
}

void CPlanetSurface::QueueEnhancement(IPlanetImpDBRecord* record) {
  if (record == nullptr) return;
  const LONG level = static_cast<LONG>(record->GetInt("EnhanceLevel"));
  for (LONG row = 0; row < m_lRows; ++row) {
    for (LONG column = 0; column < m_lColumns; ++column) {
      const LONG lock = GetTileLock(row, column);
      if (lock < 1 || lock != level) continue;
      if (CCoreRef<IPlanetImprovement> enhancement = MakeImprovement(record))
        QueueImprovement(row, column, enhancement.Get());
    }
  }
}

LONG CPlanetSurface::ApplyEnhancementLevel(LONG level) {
  LONG usable = 0;
  for (LONG row = 0; row < m_lRows; ++row) {
    for (LONG column = 0; column < m_lColumns; ++column) {
      SurfaceTile& cell = TileAt(row, column);
      if (cell.lockLevel > 0 && cell.lockLevel <= level) cell.lockLevel = 0;
      if (cell.lockLevel != 0) continue;
      SetTerrain(row, column, TERRAIN_PRAIRIE);
      ++usable;
    }
  }
  if (level > 0) {
    // Enhancements the new level has made pointless.
    std::vector<IPlanetImprovement*> pointless;
    for (IPlanetImprovement* entry : m_Queue) {
      const LONG enhance = entry->GetInt("EnhanceLevel");
      if (enhance > 0 && enhance <= level) pointless.push_back(entry);
    }
    for (IPlanetImprovement* entry : pointless) RemoveQueueEntry(entry);
  }
  return usable;
}

// The build queue: improvements waiting to be built, front first, and the
// current entry the colony's production goes to.
//
// The lookups are built; the rules that change the queue come with a later
// package and until then report that they are not yet built.
#include "data/planet_improvement.h"
#include "objects/not_yet_built.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

IPlanetImprovement* CPlanetSurface::GetCurrentQueueEntry() {
  if (m_pCurrentEntry == nullptr && !m_Queue.empty()) {
    m_pCurrentEntry = m_Queue.front();
    m_pCurrentEntry->AddRef();
  }
  return m_pCurrentEntry;
}

IPlanetImprovement* CPlanetSurface::FindQueueEntryAt(const PlanetTile& tile) {
  for (IPlanetImprovement* entry : m_Queue) {
    const PlanetTile at = entry->GetTile();
    if (at.row == tile.row && at.column == tile.column) return entry;
  }
  return nullptr;
}

void CPlanetSurface::CopyQueue(std::vector<IPlanetImprovement*>& out) {
  out.insert(out.end(), m_Queue.begin(), m_Queue.end());
}

void CPlanetSurface::QueueImprovementAt(const PlanetTile&, IPlanetImprovement*) {
  ReportNotYetBuilt("CPlanetSurface::QueueImprovementAt");
}

void CPlanetSurface::QueueImprovementFirstAt(const PlanetTile&, IPlanetImprovement*) {
  ReportNotYetBuilt("CPlanetSurface::QueueImprovementFirstAt");
}

void CPlanetSurface::RemoveQueueEntry(IPlanetImprovement*) {
  ReportNotYetBuilt("CPlanetSurface::RemoveQueueEntry");
}

void CPlanetSurface::MoveQueueEntry(IPlanetImprovement*, LONG) {
  ReportNotYetBuilt("CPlanetSurface::MoveQueueEntry");
}

void CPlanetSurface::CancelQueuedOfRecord(IPlanetImprovement*) {
  ReportNotYetBuilt("CPlanetSurface::CancelQueuedOfRecord");
}

void CPlanetSurface::ClearQueue() { ReportNotYetBuilt("CPlanetSurface::ClearQueue"); }

void CPlanetSurface::QueueUpgrades(IPlanetImpDBRecord*) {
  ReportNotYetBuilt("CPlanetSurface::QueueUpgrades");
}

void CPlanetSurface::QueueEnhancement(IPlanetImpDBRecord*) {
  ReportNotYetBuilt("CPlanetSurface::QueueEnhancement");
}

LONG CPlanetSurface::ApplyEnhancementLevel(LONG) {
  ReportNotYetBuilt("CPlanetSurface::ApplyEnhancementLevel");
  return 0;
}

bool CPlanetSurface::AddProductionToCurrent(LONG) {
  ReportNotYetBuilt("CPlanetSurface::AddProductionToCurrent");
  return false;
}

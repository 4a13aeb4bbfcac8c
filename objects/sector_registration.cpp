// Each kind of map object files itself in its own index of the sector
// mapper.
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

// Without a mapper this does nothing, so a ship can exist unfiled. The same guard opens each
// registration below.
void classStarShip::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterShip(this);
}

// The star's Load calls this right after its nested record and takes a removed star out again
// later.
void classStar::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterStar(this);
}

void classPlanet::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterPlanet(this);
}

void CAsteroidField::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterAsteroidField(this);
}

// A mining base is filed apart from the asteroid field it belongs to, through its own mapper call.
void CAsteroidFieldMiningBase::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterMiningBase(this);
}

void classAnomaly::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterAnomaly(this);
}

void classResource::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterResource(this);
}

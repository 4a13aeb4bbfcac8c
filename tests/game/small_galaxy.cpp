/*
 * Sets up a small galaxy and fills it by hand. The mapper is installed before the galaxy, and the
 * objects that are filed with it get their mapper and tile first, so they are registered at their
 * final place. The index counters are shared between the Add methods, because adding a star or a
 * planet reports both counts to the galaxy.
 */
#include "tests/game/small_galaxy.h"

#include "empire/civilization.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scope.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"

namespace qvtest {

// The old global is kept before it is replaced, so the destructor can put it back.
SectorMapperScope::SectorMapperScope()
    : m_mapper(std::make_unique<CSectorMapper>()), m_previous(g_pSectorMapper) {
  // The path search's values, as the galaxy's size set-up gives the mapper
  // it makes: without them every path is refused.
  Mapper().SetHeuristicWeights(1, 1, 2, 2, 3);
  Mapper().SetAStarParams(0, 0, 0, 1, 0xFFFF, 0);
  g_pSectorMapper = &Mapper();
}

SectorMapperScope::~SectorMapperScope() { g_pSectorMapper = m_previous; }

SmallGalaxy::SmallGalaxy(unsigned seed) : m_scope(std::make_unique<GalaxyScope>()) {
  crt_srand(seed);
  Mapper().SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, kSectors,
                         kSectors);
  // AddEmpire(0) therefore creates the local player's empire.
  g_ulLocalPlayerID = 0;
}

SmallGalaxy::~SmallGalaxy() {
  // Objects go while the mapper they are filed in still exists.
  m_scope.reset();
}

classCivilization* SmallGalaxy::AddEmpire(LONG slot) {
  auto* civ = new CivilizationState();
  civ->m_PlayerID = slot;
  Galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
  // Read back through the galaxy, since the object made above is a CivilizationState and callers
  // work with a classCivilization.
  return Galaxy().GetCivilization(static_cast<ULONG>(slot));
}

classStar* SmallGalaxy::AddStar(LONG col, LONG row) {
  auto* star = new classStar();
  star->SetIndex(m_nextStar);
  star->SetSectorMapper(&Mapper());
  star->SetTilePosition(col, row);
  star->RegisterWithSectorMapper();
  Galaxy().Objects().SetStar(m_nextStar++, star);
  // The increment above has already run, so this passes a count and not an index: the first star
  // has index 0 and gives a count of 1. The planet count is passed again so that it stays as it
  // was.
  Galaxy().Objects().SetObjectCounts(m_nextStar, m_nextPlanet, 0, 0, 0, 0);
  return star;
}

classPlanet* SmallGalaxy::AddPlanet(LONG col, LONG row, LONG owner) {
  auto* planet = new classPlanet();
  planet->SetIndex(m_nextPlanet);
  // The qualified call runs the base class's SetOwner even where classPlanet overrides it.
  planet->QVObject::SetOwner(owner);
  planet->SetSectorMapper(&Mapper());
  planet->SetTilePosition(col, row);
  planet->RegisterWithSectorMapper();
  Galaxy().Objects().SetPlanet(m_nextPlanet++, planet);
  Galaxy().Objects().SetObjectCounts(m_nextStar, m_nextPlanet, 0, 0, 0, 0);
  return planet;
}

classStarShip* SmallGalaxy::AddShip(LONG col, LONG row, LONG owner) {
  auto* ship = new classStarShip();
  // This counter only supplies identifiers. Ships go into a list, so no object count is reported
  // for them.
  ship->SetIndex(m_nextShip++);
  ship->QVObject::SetOwner(owner);
  ship->SetSectorMapper(&Mapper());
  ship->SetTilePosition(col, row);
  Galaxy().Objects().AddShipToList(ship);
  Mapper().RegisterShip(ship);
  return ship;
}

classRallyPoint* SmallGalaxy::AddRallyPoint(LONG col, LONG row, LONG owner) {
  // The galaxy creates and stores the point itself, which leaves only its tile to set.
  classRallyPoint* point = Galaxy().Objects().NewRallyPoint(owner);
  point->SetTilePosition(col, row);
  return point;
}

}  // namespace qvtest

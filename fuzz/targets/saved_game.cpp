// Whole saved games: the input is the file's bytes, loaded into a galaxy and
// a sector mapper of the target's own. Seeds are games the project writes: an
// empty galaxy and a small one with empires, stars, planets, a colony, ships
// and a rally point.
#include <memory>

#include "core/membuffer.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// The galaxy's loader files objects with g_pSectorMapper: one of the input's
// own, put back afterwards.
class ScratchMapper {
 public:
  ScratchMapper() : m_previous(g_pSectorMapper) { g_pSectorMapper = &m_mapper; }
  ~ScratchMapper() { g_pSectorMapper = m_previous; }
  ScratchMapper(const ScratchMapper&) = delete;
  ScratchMapper& operator=(const ScratchMapper&) = delete;
  CSectorMapper& Mapper() { return m_mapper; }

 private:
  CSectorMapper m_mapper;
  CSectorMapper* m_previous;
};

qvfuzz::Bytes SaveOf(classGalaxy& galaxy) {
  MemBuffer out(nullptr);
  galaxy.Saves().BuildSaveFile(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  return qvfuzz::Bytes(bytes, bytes + size);
}

}  // namespace

// A game that loads is saved, loaded into another galaxy and saved again,
// to the same bytes.
QV_FUZZ_TARGET(saved_game) {
  qvfuzz::Bytes first;
  {
    ScratchMapper mapper;
    GalaxyScope scratch;
    const bool loaded = scratch.Galaxy().Saves().LoadGameFromMemory(data, static_cast<DWORD>(size)) != 0;
    if (loaded) first = SaveOf(scratch.Galaxy());
    scratch.Galaxy().Clearing().KillGalaxyObjects();
    if (!loaded) return;
  }
  ScratchMapper mapper;
  GalaxyScope scratch;
  const bool again =
      scratch.Galaxy().Saves().LoadGameFromMemory(first.data(), static_cast<DWORD>(first.size())) != 0;
  qvfuzz::Check(again, "a game it saved loads again");
  if (again) qvfuzz::Check(SaveOf(scratch.Galaxy()) == first, "saved again, the game writes the same bytes");
  scratch.Galaxy().Clearing().KillGalaxyObjects();
}

QV_FUZZ_SEEDS(saved_game, seeds) {
  ScratchMapper mapper;
  GalaxyScope scratch;
  classGalaxy& g = scratch.Galaxy();
  g.Settings().SetGalaxySize(3, true);
  seeds.push_back(SaveOf(g));

  auto* civ = new CivilizationState();
  civ->m_PlayerID = 0;
  civ->Banner().m_Name = "Seed";
  g.SetCivilization(0, civ);
  auto* star = new classStar();
  star->SetIndex(0);
  star->SetSectorMapper(&mapper.Mapper());
  star->SetTilePosition(4, 4);
  g.Objects().SetStar(0, star);
  auto* planet = new classPlanet();
  planet->SetIndex(0);
  planet->QVObject::SetOwner(0);
  planet->SetSectorMapper(&mapper.Mapper());
  planet->SetTilePosition(5, 4);
  g.Objects().SetPlanet(0, planet);
  g.Objects().SetObjectCounts(1, 1, 0, 0, 0, 0);
  auto* colony = new classColony();
  colony->SetPlanetIndex(0);
  colony->m_lPopulation = 300;
  g.Objects().SetColony(0, colony);
  classStarShip* ship = g.ShipRegistry().NewShipOfType(nullptr, 0, nullptr);
  ship->SetTilePosition(6, 6);
  g.Objects().NewRallyPoint(0);
  seeds.push_back(SaveOf(g));
  g.Clearing().KillGalaxyObjects();
}

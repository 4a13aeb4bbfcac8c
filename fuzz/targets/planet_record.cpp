// Saved planets: byte 0 is the save version, the rest the record's body (see
// fuzz/fuzz_target.h). Each input is loaded into a fresh planet filed with a
// sector mapper of its own; a planet on the map regenerates its surface from
// the saved seed before reading the surface record.
#include <memory>

#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

namespace {

void SetUpMapper(CSectorMapper& mapper) {
  mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
}

// The body of the record a planet saves (its length word left out).
qvfuzz::Bytes SavedBody(classPlanet& planet) {
  MemBuffer out(nullptr);
  planet.Save(&out);
  void* bytes = nullptr;
  DWORD written = 0;
  out.GetData(bytes, written);
  const auto* body = static_cast<const unsigned char*>(bytes);
  if (body == nullptr || written <= 4) return {};
  return qvfuzz::Bytes(body + 4, body + written);
}

}  // namespace

// A planet that loads is saved, loaded into a fresh planet and saved again,
// to the same bytes.
QV_FUZZ_TARGET(planet_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  CSectorMapper mapper;
  SetUpMapper(mapper);
  // The planets go before the mapper they are filed in.
  auto planet = std::make_unique<classPlanet>();
  planet->SetSectorMapper(&mapper);
  DWORD consumed = 0;
  if (planet->Load(in.body, in.size, &consumed, in.version) != 0) return;
  const qvfuzz::Bytes first = SavedBody(*planet);
  planet.reset();
  auto again = std::make_unique<classPlanet>();
  again->SetSectorMapper(&mapper);
  const bool loaded =
      again->Load(first.data(), static_cast<DWORD>(first.size()), &consumed, qvfuzz::kCurrentSaveVersion) == 0;
  qvfuzz::Check(loaded, "a planet it saved loads again");
  if (loaded) qvfuzz::Check(SavedBody(*again) == first, "saved again, the planet writes the same bytes");
  again.reset();
}

// A planet off the map, and one on the map with a generated surface and one
// whose surface was never made, saved as our own Save writes them.
QV_FUZZ_SEEDS(planet_record, seeds) {
  GalaxyScope scratch;
  CSectorMapper mapper;
  SetUpMapper(mapper);
  for (int variant = 0; variant < 3; ++variant) {
    classPlanet planet;
    planet.SetSectorMapper(&mapper);
    planet.SetIndex(variant);
    planet.SetNames("Seed");
    planet.SetPlanetClass(7);
    planet.SetTilePosition(5, 6);
    planet.SetActive(variant != 0);
    planet.m_ColonizeGoal[3] = 1;
    planet.m_BonusCounters[4] = 2;
    if (variant == 2) planet.CreateSurface();
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { planet.Save(&b); }));
  }
}

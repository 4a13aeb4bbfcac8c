// Saved stars: byte 0 is the save version, the rest the record's body (see
// fuzz/fuzz_target.h). Each input is loaded into a fresh star filed with a
// sector mapper of its own.
#include <memory>

#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/sector_mapper.h"
#include "objects/star.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(star_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  CSectorMapper mapper;
  mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
  auto star = std::make_unique<classStar>();
  star->SetSectorMapper(&mapper);
  DWORD consumed = 0;
  star->Load(in.body, in.size, &consumed, in.version);
  star.reset();
}

QV_FUZZ_SEEDS(star_record, seeds) {
  classStar star;
  star.SetIndex(3);
  star.SetName("Seed");
  star.m_PlanetIndices[0] = 12;
  star.m_SlotFlags[0] = 1;
  star.m_fSize = 0.05f;
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { star.Save(&b); }));
}

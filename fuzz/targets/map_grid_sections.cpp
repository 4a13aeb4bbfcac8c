// The saved zone-of-control and fog-of-war sections: byte 0 is the save
// version, byte 1 says which section the rest is (even: "ZOC Map", odd:
// "FOW Map"). Each input is loaded into a sector mapper of its own (3 x 3
// sectors), which goes with it.
#include "fuzz/fuzz_target.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/visibility_grid.h"
#include "platform/safeguards.h"

namespace {

void SizeMapper(CSectorMapper& mapper) {
  mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
}

}  // namespace

QV_FUZZ_TARGET(map_grid_sections) {
  if (size < 2) return;
  const bool fog = (data[1] & 1) != 0;
  qvfuzz::RecordInput in = qvfuzz::SplitRecord(data + 1, size - 1);
  in.version = data[0];
  CSectorMapper mapper;
  SizeMapper(mapper);
  DWORD consumed = 0;
  if (fog)
    mapper.LoadFOWMap(in.body, in.size, &consumed, in.version);
  else
    mapper.LoadZOCMap(in.body, in.size, &consumed, in.version);
}

// Both sections of a mapper with a few sources, and the fog of war as an
// older save would read it.
QV_FUZZ_SEEDS(map_grid_sections, seeds) {
  CSectorMapper mapper;
  SizeMapper(mapper);
  mapper.GetZOCMap().SetInfluenceSource(4, 5, 0, 3.0f, 2.5f);
  mapper.GetZOCMap().SetInfluenceSource(30, 31, 9, 6.0f, 8.0f);
  mapper.GetVisibilityGrid().AddSource(7, 7, 3.0f);
  mapper.GetVisibilityGrid().AddSource(16, 40, 5.0f);
  const auto withKind = [](qvfuzz::Bytes seed, unsigned char kind) {
    seed.insert(seed.begin() + 1, kind);
    return seed;
  };
  seeds.push_back(withKind(
      qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { mapper.SaveZOCMap(&b); }), 0));
  for (const DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{33}})
    seeds.push_back(withKind(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { mapper.SaveFOWMap(&b); }), 1));
}

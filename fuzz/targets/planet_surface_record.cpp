// A saved planet surface: byte 0 is the save version, the rest the record's
// body (see fuzz/fuzz_target.h). The record is read into a new surface with
// a small improvement database in the galaxy, as a loaded game does after
// regenerating the surface, then saved again.
#include <pugixml.hpp>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_improvements.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_scope.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

namespace {

// Built once and kept (only read).
CPlanetImpDatabase* Database() {
  static CPlanetImpDatabase* db = [] {
    CPlanetImpDatabase* made = new CPlanetImpDatabase();
    made->AddRef();
    pugi::xml_document doc;
    doc.load_string(
        "<PlanetImprovements><Improvement><S_InternalName>Farm</S_InternalName><Cost>40</Cost></Improvement>"
        "<Improvement><S_InternalName>BigFarm</S_InternalName><Cost>90</Cost>"
        "<S_UpgradeTarget>Farm</S_UpgradeTarget></Improvement></PlanetImprovements>");
    made->LoadFromXml(doc, false);
    return made;
  }();
  return db;
}

// A surface holding a finished farm with its upgrade queued beside it and a
// new farm under construction, for the seeds.
class SeedSurface : public CPlanetSurface {
 public:
  SeedSurface() {
    RebuildGrid(SURFACE_ROWS, SURFACE_COLUMNS);
    ClearAllTiles(true);
    for (LONG row = 0; row < 3; ++row) {
      TileAt(row, 1).lockLevel = 0;
      TileAt(row, 1).terrain = TERRAIN_PRAIRIE;
    }
    TileAt(0, 1).bonusKind = 2;
    TileAt(0, 1).bonusStrength = 2.0f;
    Put("Farm", {0, 1}, true, false);
    Put("BigFarm", {0, 1}, false, true);
    Put("Farm", {2, 1}, false, true);
    m_PlacementCounts["Farm"] = 2;
    m_DescriptionName = "Fenland";
    m_HeightMapName = "RandomHtMap_7";
    m_lGenerateParam = SURFACE_GENERATE_PARAM;
  }

 private:
  void Put(const char* name, PlanetTile tile, bool completed, bool queued) {
    IPlanetImprovement* improvement = nullptr;
    if (!Database()->FindRecord(name)->CreateImprovement(&improvement)) return;
    improvement->Place(this, tile, completed);
    if (TileAt(tile.row, tile.column).improvement == nullptr) {
      improvement->AddRef();
      TileAt(tile.row, tile.column).improvement = improvement;
    }
    if (queued) {
      improvement->AddRef();
      m_Queue.push_back(improvement);
    }
    improvement->Release();
  }
};

}  // namespace

QV_FUZZ_TARGET(planet_surface_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  scratch.Galaxy().Improvements().SetPlanetImpDatabase(Database());
  auto* surface = new CPlanetSurface();
  surface->AddRef();
  DWORD consumed = 0;
  if (surface->Load(in.body, in.size, consumed, in.version, nullptr)) {
    MemBuffer out(nullptr);
    surface->Save(out);
    surface->CountImprovements();
    surface->SumBonusStrength(2);
    surface->GetCurrentQueueEntry();
  }
  surface->Release();
  scratch.Galaxy().Improvements().SetPlanetImpDatabase(nullptr);
}

QV_FUZZ_SEEDS(planet_surface_record, seeds) {
  auto* surface = new SeedSurface();
  surface->AddRef();
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{14}, DWORD{5}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { surface->Save(b); }));
  surface->Release();
}

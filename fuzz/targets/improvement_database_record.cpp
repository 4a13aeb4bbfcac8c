// The saved planet-improvement database: byte 0 is the save version, the
// rest the record's body (see fuzz/fuzz_target.h).
#include <string>

#include "data/planet_imp_database.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(improvement_database_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  CPlanetImpDatabase* db = new CPlanetImpDatabase();
  db->AddRef();
  DWORD consumed = 0;
  db->Load(in.body, in.size, consumed, in.version);
  db->Release();
}

// The bundled improvements, saved as our own Save writes them, in the
// current layout and the older one with a property block.
QV_FUZZ_SEEDS(improvement_database_record, seeds) {
  CPlanetImpDatabase* db = new CPlanetImpDatabase();
  db->AddRef();
  const std::string path = std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/PlanetImprovements.xml";
  db->LoadFromFile(path.c_str(), false);
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{33}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { db->Save(b); }));
  db->Release();
}

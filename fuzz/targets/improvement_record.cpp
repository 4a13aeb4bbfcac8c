// A saved planet improvement: byte 0 is the save version, the rest the
// record's body (see fuzz/fuzz_target.h). The improvement is made from a
// small database's record first, as a planet surface does before it loads.
#include <pugixml.hpp>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

namespace {

// Built once and kept (only read); the record's definition gives the cost
// that records older than version 7 do not carry.
IPlanetImpDBRecord* FactoryRecord() {
  static CPlanetImpDatabase* db = [] {
    CPlanetImpDatabase* made = new CPlanetImpDatabase();
    made->AddRef();
    pugi::xml_document doc;
    doc.load_string(
        "<PlanetImprovements><Improvement><S_InternalName>Factory</S_InternalName><Cost>60</Cost>"
        "<PrestigeBonus>4</PrestigeBonus></Improvement></PlanetImprovements>");
    made->LoadFromXml(doc, false);
    return made;
  }();
  return db->FindRecord("Factory");
}

}  // namespace

QV_FUZZ_TARGET(improvement_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  IPlanetImprovement* improvement = nullptr;
  if (!FactoryRecord()->CreateImprovement(&improvement)) return;
  DWORD consumed = 0;
  if (improvement->Load(in.body, in.size, consumed, in.version)) {
    improvement->GetRemainingCost();
    improvement->AddProduction(nullptr, 1, false);
  }
  improvement->Release();
}

QV_FUZZ_SEEDS(improvement_record, seeds) {
  IPlanetImprovement* improvement = nullptr;
  if (!FactoryRecord()->CreateImprovement(&improvement)) return;
  improvement->AddProduction(nullptr, 25, false);
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{31}, DWORD{6}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { improvement->Save(b); }));
  improvement->Release();
}

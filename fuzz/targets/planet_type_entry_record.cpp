// Saved planet-type entries: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include "data/random_event_type.h"
#include "fuzz/fuzz_target.h"
#include "platform/format.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(planet_type_entry_record) { qvfuzz::LoadRecord<classPlanetTypeEntry>(data, size); }

QV_FUZZ_SEEDS(planet_type_entry_record, seeds) {
  classPlanetTypeEntry entry;
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { entry.Save(b); }));
  entry.m_Values[1] = 7;
  plat::CopyString(entry.m_Name, sizeof entry.m_Name, "Ocean");
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { entry.Save(b); }));
}

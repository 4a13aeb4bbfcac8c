// The "Treaties" section of a saved game: byte 0 is the save version, the
// rest the section after its tag. Each input is read into a galaxy of its
// own with empires in slots 0 and 3 that take what loads; the galaxy frees
// them and their treaties.
#include "core/membuffer.h"
#include "empire/civilization.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

namespace {

void AddEmpires(classGalaxy& galaxy) {
  for (LONG slot : {0, 3}) {
    auto* civ = new CivilizationState();
    civ->m_PlayerID = slot;
    galaxy.SetCivilization(static_cast<ULONG>(slot), civ);
  }
}

}  // namespace

QV_FUZZ_TARGET(treaties_section) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  AddEmpires(scratch.Galaxy());
  MemBufferReader reader(in.body, in.size);
  LoadTreatiesSection(reader.Buffer(), in.version);
}

// A sharing each way between the two empires, as our own save writes them.
QV_FUZZ_SEEDS(treaties_section, seeds) {
  GalaxyScope scratch;
  AddEmpires(scratch.Galaxy());
  classCivilization* a = scratch.Galaxy().GetCivilization(0);
  classCivilization* b = scratch.Galaxy().GetCivilization(3);
  for (const auto& treaty : {CreateShareEconomyTreaty(a, b, 10), CreateShareResearchTreaty(b, a, 25)}) {
    treaty->Execute(true);
    a->Treaties().AddTreaty(treaty.Get());
    b->Treaties().AddTreaty(treaty.Get());
  }
  MemBuffer buffer(nullptr);
  SaveTreatiesSection(buffer);
  void* bytes = nullptr;
  DWORD written = 0;
  buffer.GetData(bytes, written);
  qvfuzz::Bytes seed(1 + written);
  seed[0] = static_cast<unsigned char>(qvfuzz::kCurrentSaveVersion);
  for (DWORD i = 0; i < written; ++i) seed[1 + i] = static_cast<const unsigned char*>(bytes)[i];
  seeds.push_back(seed);
}

// The hard-point cache as the data definitions of a saved game carry it
// (a count, then size-prefixed records), loaded, saved again and cleared.
#include <memory>

#include "data/hardpoint_prefs.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(hardpoint_prefs_cache) {
  MemBufferReader reader(data, static_cast<DWORD>(size));
  if (LoadHardpointPrefsCache(reader.Buffer(), 0)) {
    MemBuffer out(nullptr);
    SaveHardpointPrefsCache(out);
  }
  ClearHardpointPrefsCache();
}

QV_FUZZ_SEEDS(hardpoint_prefs_cache, seeds) {
  auto prefs = std::make_shared<HardpointPrefs>();
  prefs->SetPath("Data/ShipCfg/PX_Scout.shipcfg");
  prefs->SetBaseHull("Scout");
  prefs->SetEntry("GunA", "Laser", "W01", 2.0f, 0.5f, -0.25f, 3.0f, -1);
  StoreHardpointPrefs(prefs);
  MemBuffer out(nullptr);
  SaveHardpointPrefsCache(out);
  ClearHardpointPrefsCache();
  void* bytes = nullptr;
  DWORD length = 0;
  out.GetData(bytes, length);
  const auto* begin = static_cast<const unsigned char*>(bytes);
  seeds.emplace_back(begin, begin + length);
  seeds.emplace_back(4, 0);
}

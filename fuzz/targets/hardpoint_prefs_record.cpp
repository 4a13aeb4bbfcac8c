// Saved hard-point preferences (one record as HardpointPrefs::Save writes
// it), loaded into a record that already holds entries, then saved again.
#include "data/hardpoint_prefs.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(hardpoint_prefs_record) {
  HardpointPrefs prefs;
  prefs.SetEntry("GunA", "Laser", "HP1", 1.0f, 0.0f, 0.0f, 0.0f, -1);
  prefs.Load(data, static_cast<DWORD>(size));
  for (DWORD i = 0; i < prefs.GetEntryCount(); ++i) prefs.GetEntry(i);
  MemBuffer out(nullptr);
  prefs.Save(&out);
}

QV_FUZZ_SEEDS(hardpoint_prefs_record, seeds) {
  HardpointPrefs prefs;
  prefs.SetPath("C:\\Users\\Ann\\Documents\\QV2Umbrath\\ships\\Lancer.ini");
  prefs.SetBaseHull("HullA");
  prefs.SetEntry("GunA", "Laser", "HP1", 2.0f, 0.5f, -0.25f, 3.0f, -1);
  prefs.SetEntry("", "", "", 0.0f, 0.0f, 0.0f, 0.0f, -1);
  MemBuffer out(nullptr);
  prefs.Save(&out);
  void* bytes = nullptr;
  DWORD length = 0;
  out.GetData(bytes, length);
  const auto* begin = static_cast<const unsigned char*>(bytes);
  seeds.emplace_back(begin, begin + length);
}

// The saved records of asteroid fields, mining bases and mining-base
// modules. Each layout below drives both Save and Load.
//
// Field and base open with the nested QVObject record. Their 36 assignment
// flags follow a count word: records of save version 42 and older hold
// that many empire slots instead, each listed slot (0..35) set; newer ones
// hold the flags, of which at most 36 are kept and the rest skipped. A base
// names its modules by internal name (looked up again on load; an unknown
// name leaves none, logged) and its bonus planet by index (outside the
// planet table: none). After a load both register with the sector mapper.
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/saved_record.h"
#include "data/record_io.h"
#include "galaxy/galaxy_registries.h"
#include "objects/asteroid_field.h"
#include "objects/saved_layouts.h"
#include "platform/safeguards.h"

namespace {

// The last save version whose records list slots instead of the flags.
constexpr DWORD kLastSlotListVersion = 42;

void SaveFlags(const LONG (&flags)[NUM_CIV_SLOTS], MemBuffer& out) {
  out.WriteValue(static_cast<DWORD>(NUM_CIV_SLOTS));
  out.Write(flags, sizeof flags);
}

bool LoadFlags(LONG (&flags)[NUM_CIV_SLOTS], MemBuffer& in, DWORD version, const char* record) {
  DWORD count = 0;
  if (!in.ReadValue(count) || count > in.BytesLeft() / sizeof(DWORD)) return false;
  // A stored count above 36 keeps the first 36 flags and skips the rest.
  if (version > kLastSlotListVersion)
    return ReadCappedBytes(in, count * sizeof(DWORD), flags, sizeof flags, record);
  std::memset(flags, 0, sizeof flags);
  for (DWORD i = 0; i < count; ++i) {
    LONG slot = 0;
    if (!in.ReadValue(slot)) return false;
    if (slot >= 0 && slot < NUM_CIV_SLOTS) flags[slot] = 1;
  }
  return true;
}

const SavedRecord<CAsteroidField>& FieldLayout() {
  using R = CAsteroidField;
  using S = SavedRecord<R>;
  static const S layout{"Asteroid field",
                        {
                            saved_layouts::MapObjectBase<R>(),
                            S::Value<&R::m_lStarIndex>(),
                            S::Value<&R::m_lMiningBaseType>(),
                            S::Value<&R::m_lMiningBaseId>(),
                            S::Value<&R::m_lSize>(),
                            S::Value<&R::m_lRandomSeed>(),
                            S::Value<&R::m_lBuildProgress>(),
                            S::Custom([](const R& r, MemBuffer& out) { SaveFlags(r.m_Assigned, out); },
                                      [](R& r, MemBuffer& in, DWORD version) {
                                        return LoadFlags(r.m_Assigned, in, version, "Asteroid field");
                                      }),
                        }};
  return layout;
}

void SaveBonusPlanet(const CAsteroidFieldMiningBase& base, MemBuffer& out) {
  out.WriteValue(base.m_lBonusPlanet);
}

bool LoadBonusPlanet(CAsteroidFieldMiningBase& base, MemBuffer& in, DWORD) {
  LONG index = -1;
  if (!in.ReadValue(index)) return false;
  base.m_lBonusPlanet = index >= 0 && index < MAX_PLANETS ? index : -1;
  return true;
}

const SavedRecord<CAsteroidFieldMiningBase>& BaseLayout() {
  using R = CAsteroidFieldMiningBase;
  using S = SavedRecord<R>;
  static const S layout{"Mining base",
                        {
                            saved_layouts::MapObjectBase<R>(),
                            S::Value<&R::m_lType>(),
                            S::Value<&R::m_lBonusTotal>(),
                            S::Text<&R::m_CurrentModule>(),
                            S::Text<&R::m_NextModule>(),
                            S::Value<&R::m_lFieldIndex>(),
                            S::Value<&R::m_lUnderAttack>(),
                            S::Custom(SaveBonusPlanet, LoadBonusPlanet),
                            S::Value<&R::m_lUpgradeProgress>(),
                            S::Custom([](const R& r, MemBuffer& out) { SaveFlags(r.m_Assigned, out); },
                                      [](R& r, MemBuffer& in, DWORD version) {
                                        return LoadFlags(r.m_Assigned, in, version, "Mining base");
                                      }),
                            S::Element<&R::m_DisplayValues, 1>(),
                            S::Value<&R::m_bWarnedOfDefection>().MayEnd(0),
                        }};
  return layout;
}

const SavedRecord<CAsteroidFieldMiningBaseModule>& ModuleLayout() {
  using R = CAsteroidFieldMiningBaseModule;
  using S = SavedRecord<R>;
  static const S layout{"Mining-base module",
                        {
                            S::Text<&R::m_InternalName>(),
                            S::Text<&R::m_DisplayName>(),
                            S::Text<&R::m_NextModule>(),
                            S::Text<&R::m_TechRequirement>(),
                            S::Text<&R::m_Description>(),
                            S::Text<&R::m_Model>(),
                            S::Text<&R::m_Thumbnail>(),
                            S::Value<&R::m_lTurnsToComplete>(),
                            S::Value<&R::m_lBonusValue>(),
                            S::Value<&R::m_lCost>(),
                        }};
  return layout;
}

// The module of a saved name, or none: an unknown name is logged and
// dropped, so the base never names a module the galaxy does not have.
void ResolveModuleName(std::string& name) {
  if (name.empty()) return;
  if (g_pGalaxy != nullptr && g_pGalaxy->Registries().FindMiningBaseModule(name.c_str()) != nullptr) return;
  DebugMessage("WARNING: Cannot find asteroid field mining base module: %s", name.c_str());
  name.clear();
}

}  // namespace

DWORD CAsteroidField::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? FieldLayout().Save(*this, *buffer) : 0;
}

LONG CAsteroidField::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  const LONG result = saved_layouts::Load(FieldLayout(), *this, data, size, bytesRead, version);
  if (result != 0) {
    DebugError("Asteroid field record \"%s\" is damaged; the field is not loaded", m_Name.c_str());
    return result;
  }
  RegisterWithSectorMapper();
  return 0;
}

DWORD CAsteroidFieldMiningBase::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? BaseLayout().Save(*this, *buffer) : 0;
}

LONG CAsteroidFieldMiningBase::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  const LONG result = saved_layouts::Load(BaseLayout(), *this, data, size, bytesRead, version);
  if (result != 0) {
    DebugError("Mining base record \"%s\" is damaged; the base is not loaded", m_Name.c_str());
    return result;
  }
  ResolveModuleName(m_CurrentModule);
  ResolveModuleName(m_NextModule);
  RegisterWithSectorMapper();
  return 0;
}

DWORD CAsteroidFieldMiningBaseModule::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? ModuleLayout().Save(*this, *buffer) : 0;
}

LONG CAsteroidFieldMiningBaseModule::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  const LONG result = saved_layouts::Load(ModuleLayout(), *this, data, size, bytesRead, version);
  if (result != 0) DebugError("Mining-base module record \"%s\" is damaged", m_InternalName.c_str());
  return result;
}

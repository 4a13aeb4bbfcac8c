#include "data/planet_improvement.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/membuffer.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "platform/safeguards.h"

const char* const g_PlanetImpBonusNames[PLANETIMP_NUM_BONUSES] = {
    kPropManufactureBonus,      kPropMoraleBonus,          kPropEconomicBonus, kPropPrestigeBonus,
    kPropPlanetaryDefenseBonus, kPropStarshipQualityBonus, kPropResearchBonus, kPropResistBonus,
    kPropPopulationGrowthBonus, kPropFoodProductionBonus};

namespace {

// Saves before version 7 had no cost; before 32 they carried the cached kind,
// ability type and bonuses.
constexpr DWORD kFirstVersionWithCost = 7;
constexpr DWORD kFirstVersionWithoutCache = 32;

// Far above any building's cost, and small enough that cost and progress
// arithmetic (remaining cost, progress one short of the cost) cannot
// overflow. Progress may be negative: a free building is saved one short.
constexpr LONG kMaxImprovementCost = 100000000;

}  // namespace

bool CPlanetImprovement::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IPlanetImprovement)) {
    *out = static_cast<IPlanetImprovement*>(this);
  } else if (IsEqualInterfaceId(iid, IID_ICorePropertyHolder)) {
    *out = static_cast<ICorePropertyHolder*>(this);
  } else {
    return false;
  }
  AddRef();
  return true;
}

void CPlanetImprovement::Init(IPlanetImpDBRecord* record) {
  m_pRecord = record;
  m_InternalNameCache = NameCache::NotRead;
  if (record == nullptr) return;
  // The parent link keeps its own reference.
  if (CCoreRef<ICorePropertyHolder> holder =
          CoreQueryInterface<ICorePropertyHolder>(record, IID_ICorePropertyHolder))
    SetParent(holder.Get());
  m_Cost = static_cast<LONG>(record->GetInt(kPropCost));
}

void CPlanetImprovement::GetName(std::string& out) {
  CCoreVariant value;
  if (HasProperty(kPropName)) GetProperty(value, kPropName).GetString(out);
}

std::string CPlanetImprovement::GetNameText() {
  std::string name;
  GetName(name);
  return name;
}

bool CPlanetImprovement::GetInternalName(std::string& out) {
  if (m_InternalNameCache == NameCache::NotRead) {
    CCoreVariant value;
    const bool named =
        HasProperty(kPropInternalName) && GetProperty(value, kPropInternalName).GetString(m_InternalName);
    m_InternalNameCache = named ? NameCache::Present : NameCache::Absent;
  }
  if (m_InternalNameCache == NameCache::Absent) return false;
  out = m_InternalName;
  return true;
}

const std::string& CPlanetImprovement::GetIconName() {
  if (m_IconName.empty()) {
    m_IconName = " ";
    GetString(m_IconName, kPropIconName);
    if (m_IconName.empty()) m_IconName = " ";
  }
  return m_IconName;
}

const std::string& CPlanetImprovement::GetQueryGraphicName() {
  if (m_QueryGraphicName.empty()) {
    m_QueryGraphicName = " ";
    GetString(m_QueryGraphicName, kPropQueryGraphicName);
    if (m_QueryGraphicName.empty()) m_QueryGraphicName = " ";
  }
  return m_QueryGraphicName;
}

LONG CPlanetImprovement::GetInt(const char* name) {
  if (name == nullptr || !HasProperty(name)) return 0;
  // The base game's records have no growth, food-production or agent
  // property: whatever a data file holds under those names counts for nothing.
  if (IsBaseEdition() && IsExpansionOnlyImprovementProperty(name)) return 0;
  CCoreVariant value;
  GetProperty(value, name);
  // The low 32 bits of a value stored in place, as integer properties are;
  // the pointer-held kinds (texts, GUIDs, blocks) have no such value.
  const std::size_t width = CCoreVariant::ElementWidth(value.GetType());
  if (value.IsArray() || width == 0 || value.GetType() == kCoreVariantGuid ||
      value.GetType() == kCoreVariantBlock || value.GetType() == kCoreVariantUnknown ||
      value.GetData() == nullptr)
    return 0;
  DWORD bits = 0;
  std::memcpy(&bits, value.GetData(), width < sizeof(bits) ? width : sizeof(bits));
  return static_cast<LONG>(bits);
}

float CPlanetImprovement::GetFloat(const char* name) {
  const LONG bits = GetInt(name);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

void CPlanetImprovement::GetString(std::string& out, const char* name) {
  out.clear();
  if (name == nullptr || !HasProperty(name)) return;
  CCoreVariant value;
  GetProperty(value, name).GetString(out);
}

LONG CPlanetImprovement::GetBonus(int number) {
  if (number < 0 || number >= PLANETIMP_NUM_BONUSES) return 0;
  if (m_BonusesCached == 0) {
    for (int i = 0; i < PLANETIMP_NUM_BONUSES; ++i) m_CachedBonuses[i] = GetInt(g_PlanetImpBonusNames[i]);
    m_BonusesCached = 1;
  }
  return m_CachedBonuses[number];
}

LONG CPlanetImprovement::GetType() {
  if (m_CachedKind == kKindNotRead && m_pRecord != nullptr) m_CachedKind = m_pRecord->GetType();
  return m_CachedKind;
}

LONG CPlanetImprovement::GetAbilityType() {
  if (m_CachedAbilityType == -1) m_CachedAbilityType = GetInt(kPropAbilityType);
  return m_CachedAbilityType;
}

bool CPlanetImprovement::IsIndestructible() {
  if (m_Completed != 1) return false;
  if (HasProperty(kPropIndestructible)) return true;
  const LONG kind = GetType();
  return kind == PLANETIMP_SUPER_PROJECT || kind == PLANETIMP_ACHIEVEMENT || kind == PLANETIMP_TRADE_GOOD;
}

LONG CPlanetImprovement::SetCost(LONG cost) {
  m_Cost = cost < 1 ? GetInt(kPropCost) : cost;
  return m_Cost;
}

void CPlanetImprovement::Place(IPlanetSurface* surface, const PlanetTile& tile, bool completed) {
  m_pSurface = surface;
  m_Tile = tile;
  m_Completed = completed ? 1 : 0;
}

DWORD CPlanetImprovement::Save(MemBuffer& buffer) {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_Progress);
  chunk.WriteValue(m_Cost);
  chunk.WriteValue(m_Completed);
  chunk.WriteValue(m_Tile.row);
  chunk.WriteValue(m_Tile.column);
  const LONG index = m_pRecord != nullptr ? m_pRecord->GetIndex() : -1;
  chunk.WriteValue(index);
  return chunk.End();
}

bool CPlanetImprovement::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  in.ReadValue(m_Progress);
  if (version >= kFirstVersionWithCost) in.ReadValue(m_Cost);
  in.ReadValue(m_Completed);
  in.ReadValue(m_Tile.row);
  in.ReadValue(m_Tile.column);
  DWORD recordIndex = 0;  // the surface has already used it to find the record
  in.ReadValue(recordIndex);
  if (version < kFirstVersionWithoutCache) {
    DWORD cached = 0;
    in.ReadValue(m_CachedKind);
    in.ReadValue(m_CachedAbilityType);
    for (LONG& bonus : m_CachedBonuses) in.ReadValue(bonus);
    in.ReadValue(cached);
    m_BonusesCached = cached != 0 ? 1 : 0;
  } else {
    m_BonusesCached = 0;
  }
  consumed = in.GetBytesRead();
  if (in.GetError() != 0) {
    DebugError("Planet improvement record of %lu bytes is cut short", static_cast<unsigned long>(size));
    return false;
  }
  if (m_Cost < 0 || m_Cost > kMaxImprovementCost || m_Progress < -kMaxImprovementCost ||
      m_Progress > kMaxImprovementCost) {
    DebugError("Planet improvement record: cost %d or progress %d is out of range (cost 0 to %d)",
               static_cast<int>(m_Cost), static_cast<int>(m_Progress), static_cast<int>(kMaxImprovementCost));
    return false;
  }
  // Progress beyond the cost would finish a building under construction
  // without the surface noticing; leave it one point short so the next turn
  // completes it. A finished one keeps its progress: an upgrade over it is
  // priced by that progress.
  if (!IsCompleted() && m_Progress > m_Cost) m_Progress = m_Cost - 1;
  return true;
}

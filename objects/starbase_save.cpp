// The saved records of starbase module definitions and starbase records.
//
// Module record: six texts (name, key name, description, model, second
// model, ability text); module size, type, number, cost; a 40-byte block of
// required technologies and the required module; a 144-byte per-empire block,
// the ability value and the ability code; one size word for the attack and
// the defence vectors (12 bytes each). Records that end after the ability
// value are older: their ability code is looked up from the text again.
//
// Starbase record: ship index, the two stored values, the resource's index;
// the module slots and the built flags; type, built count and applicable
// count; one size word for the four vectors (0: rebuild them from the
// modules); the 64-byte ability block; from version 5 the owner, from version
// 50 the extra value and the pairs.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/record_io.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kVectorBytes = 3 * sizeof(float);
constexpr DWORD kFirstVersionWithOwner = 5;
constexpr DWORD kFirstVersionWithPairs = 50;

void WriteText(MemBufferChunk& chunk, const std::string& text) { chunk.WriteString(text); }

}  // namespace

DWORD classStarbaseModule::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  WriteText(chunk, m_Name);
  WriteText(chunk, m_InternalName);
  WriteText(chunk, m_Description);
  WriteText(chunk, m_Model);
  WriteText(chunk, m_Model2);
  WriteText(chunk, m_AbilityText);
  chunk.WriteValue(m_lModuleSize);
  chunk.WriteValue(m_lStarbaseType);
  chunk.WriteValue(m_lModuleNumber);
  chunk.WriteValue(m_lCost);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_RequiredTechs)));
  chunk.Write(m_RequiredTechs, sizeof(m_RequiredTechs));
  chunk.WriteValue(m_lRequiredModule);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_PerEmpire)));
  chunk.Write(m_PerEmpire, sizeof(m_PerEmpire));
  chunk.WriteValue(m_lAbilityValue);
  chunk.WriteValue(m_lAbility);
  chunk.WriteValue(kVectorBytes);
  chunk.Write(m_Attack, sizeof(m_Attack));
  chunk.Write(m_Defense, sizeof(m_Defense));
  return chunk.End();
}

LONG classStarbaseModule::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD /*version*/) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const std::string what = "starbase module record";
  bool ok = ReadCappedText(in, m_Name, kNameWidth - 1, what.c_str()) &&
            ReadCappedText(in, m_InternalName, kNameWidth - 1, what.c_str());
  const std::string named = what + " " + m_InternalName;
  const char* record = named.c_str();
  ok = ok && ReadCappedText(in, m_Description, kNameWidth - 1, record) &&
       ReadCappedText(in, m_Model, kModelWidth - 1, record) &&
       ReadCappedText(in, m_Model2, kModelWidth - 1, record) &&
       ReadCappedText(in, m_AbilityText, kAbilityTextWidth - 1, record);
  if (ok) {
    in.ReadValue(m_lModuleSize);
    in.ReadValue(m_lStarbaseType);
    in.ReadValue(m_lModuleNumber);
    in.ReadValue(m_lCost);
    ok = ReadCappedBlock(in, m_RequiredTechs, sizeof(m_RequiredTechs), record);
  }
  if (ok) {
    in.ReadValue(m_lRequiredModule);
    ok = ReadCappedBlock(in, m_PerEmpire, sizeof(m_PerEmpire), record);
  }
  if (ok) {
    in.ReadValue(m_lAbilityValue);
    ok = !reader.Failed();
  }
  if (ok && in.BytesLeft() == 0) {
    // An older record: no ability code and no vectors.
    m_lAbility = StarbaseAbilityFromKeyword(m_AbilityText.c_str());
  } else if (ok) {
    in.ReadValue(m_lAbility);
    DWORD vectorBytes = 0;
    in.ReadValue(vectorBytes);
    ok = !reader.Failed() && ReadCappedBytes(in, vectorBytes, m_Attack, sizeof(m_Attack), record) &&
         ReadCappedBytes(in, vectorBytes, m_Defense, sizeof(m_Defense), record);
  }
  if (ok && reader.Failed()) {
    DebugError("%s: record ends early", record);
    ok = false;
  }
  if (bytesRead != nullptr) *bytesRead = in.GetPosition();
  return ok ? 0 : 1;
}

DWORD classStarbase::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_lShipId);
  chunk.WriteValue(m_lStored1);
  chunk.WriteValue(m_lStored2);
  chunk.WriteValue(m_pResource != nullptr ? m_pResource->GetIndex() : static_cast<LONG>(-1));
  chunk.WriteValue(static_cast<LONG>(m_dwModuleSlots));
  chunk.WriteValue(static_cast<DWORD>(m_dwModuleSlots * sizeof(LONG)));
  if (m_dwModuleSlots != 0) chunk.Write(m_BuiltModules.data(), m_dwModuleSlots * sizeof(LONG));
  chunk.WriteValue(m_lType);
  chunk.WriteValue(m_dwBuiltCount);
  chunk.WriteValue(m_lApplicableCount);
  chunk.WriteValue(kVectorBytes);
  chunk.Write(m_Attack, sizeof(m_Attack));
  chunk.Write(m_Defense, sizeof(m_Defense));
  chunk.Write(m_AttackAssist, sizeof(m_AttackAssist));
  chunk.Write(m_DefenseAssist, sizeof(m_DefenseAssist));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Abilities)));
  chunk.Write(m_Abilities, sizeof(m_Abilities));
  chunk.WriteValue(m_lOwner);
  chunk.WriteValue(m_lExtra);
  chunk.WriteValue(static_cast<DWORD>(m_Pairs.size()));
  for (const auto& pair : m_Pairs) {
    chunk.WriteValue(pair.first);
    chunk.WriteValue(pair.second);
  }
  return chunk.End();
}

LONG classStarbase::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const char* record = "starbase record";
  in.ReadValue(m_lShipId);
  in.ReadValue(m_lStored1);
  in.ReadValue(m_lStored2);
  LONG resourceIndex = -1;
  in.ReadValue(resourceIndex);
  m_pResource = nullptr;
  if (resourceIndex >= 0 && g_pGalaxy != nullptr && resourceIndex < g_pGalaxy->Objects().GetResourceCount()) {
    m_pResource = g_pGalaxy->Objects().GetResource(resourceIndex);
    // The starbase stands in for its resource on the map from now on.
    if (m_pResource != nullptr && m_pResource->GetSectorMapper() != nullptr)
      m_pResource->GetSectorMapper()->RemoveResource(m_pResource);
  }

  LONG storedSlots = 0;
  DWORD flagBytes = 0;
  in.ReadValue(storedSlots);
  in.ReadValue(flagBytes);
  bool ok = !reader.Failed();
  if (ok && flagBytes > in.BytesLeft()) {
    DebugError("%s of ship %d: %u bytes of built flags run past the end", record, static_cast<int>(m_lShipId),
               flagBytes);
    ok = false;
  }
  if (ok) {
    // Only as many flags as this record has module slots; the rest of the
    // stored block is skipped.
    std::fill(m_BuiltModules.begin(), m_BuiltModules.end(), 0);
    DWORD keep = flagBytes / sizeof(LONG);
    if (storedSlots >= 0 && static_cast<DWORD>(storedSlots) < keep) keep = static_cast<DWORD>(storedSlots);
    if (storedSlots < 0) keep = 0;
    if (keep > m_dwModuleSlots) keep = m_dwModuleSlots;
    if (keep != 0) in.Read(m_BuiltModules.data(), keep * sizeof(LONG));
    if (flagBytes > keep * sizeof(LONG)) in.ReadPointer(flagBytes - keep * static_cast<DWORD>(sizeof(LONG)));

    in.ReadValue(m_lType);
    in.ReadValue(m_dwBuiltCount);
    in.ReadValue(m_lApplicableCount);
    DWORD vectorBytes = 0;
    in.ReadValue(vectorBytes);
    ok = !reader.Failed();
    if (ok && vectorBytes != 0) {
      ok = ReadCappedBytes(in, vectorBytes, m_Attack, sizeof(m_Attack), record) &&
           ReadCappedBytes(in, vectorBytes, m_Defense, sizeof(m_Defense), record) &&
           ReadCappedBytes(in, vectorBytes, m_AttackAssist, sizeof(m_AttackAssist), record) &&
           ReadCappedBytes(in, vectorBytes, m_DefenseAssist, sizeof(m_DefenseAssist), record) &&
           ReadCappedBlock(in, m_Abilities, sizeof(m_Abilities), record);
    } else if (ok) {
      // A record without vectors: what the built modules give is summed
      // again from the galaxy's module definitions.
      for (float* v : {m_Attack, m_Defense, m_AttackAssist, m_DefenseAssist}) std::memset(v, 0, kVectorBytes);
      std::memset(m_Abilities, 0, sizeof(m_Abilities));
      if (g_pGalaxy != nullptr) {
        for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
          if (HasModule(module->m_lModuleNumber)) AddModuleValues(*module);
        }
      }
    }
  }
  if (ok && version >= kFirstVersionWithOwner) in.ReadValue(m_lOwner);
  if (ok && version >= kFirstVersionWithPairs) {
    in.ReadValue(m_lExtra);
    DWORD pairs = 0;
    in.ReadValue(pairs);
    ok = !reader.Failed();
    if (ok && pairs > in.BytesLeft() / (2 * sizeof(LONG))) {
      DebugError("%s of ship %d: %u pairs run past the end", record, static_cast<int>(m_lShipId), pairs);
      ok = false;
    }
    m_Pairs.clear();
    for (DWORD i = 0; ok && i < pairs; ++i) {
      std::pair<LONG, LONG> pair(-1, -1);
      in.ReadValue(pair.first);
      in.ReadValue(pair.second);
      m_Pairs.push_back(pair);
    }
  }
  if (ok && reader.Failed()) {
    DebugError("%s of ship %d: record ends early", record, static_cast<int>(m_lShipId));
    ok = false;
  }
  UpdateModelName();
  if (bytesRead != nullptr) *bytesRead = in.GetPosition();
  return ok ? 0 : 1;
}

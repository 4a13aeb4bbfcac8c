// classTech's saved record.
#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/record_io.h"
#include "data/tech.h"
#include "platform/safeguards.h"

void classTech::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteString(m_ID);
  chunk.WriteString(m_DisplayName);
  chunk.WriteString(m_Model);
  chunk.WriteString(m_Description);
  chunk.WriteString(m_Category);
  chunk.WriteString(m_KindTag);
  chunk.WriteString(m_Details);
  chunk.WriteString(m_Group);
  chunk.WriteValue(m_Id);
  chunk.Write(m_Requirements, sizeof(m_Requirements));
  chunk.WriteValue(m_Cost);
  chunk.WriteValue(m_AIValue);
  chunk.Write(m_Abilities, sizeof(m_Abilities));
  chunk.WriteValue(m_Alignment);
  chunk.WriteValue(m_Disabled);
  chunk.WriteValue(m_Researchable);
  chunk.WriteValue(m_CanBeTraded);
  chunk.WriteValue(m_CanBeStolen);
  chunk.End();
}

int classTech::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  in.ReadString(m_ID);
  in.ReadString(m_DisplayName);
  in.ReadString(m_Model);
  in.ReadString(m_Description);
  in.ReadString(m_Category);
  in.ReadString(m_KindTag);
  in.ReadString(m_Details);
  if (version >= 45) {
    in.ReadString(m_Group);
  } else {
    m_Group.clear();
  }
  in.ReadValue(m_Id);
  in.Read(m_Requirements, sizeof(m_Requirements));
  in.ReadValue(m_Cost);
  in.ReadValue(m_AIValue);
  in.Read(m_Abilities, sizeof(m_Abilities));
  if (version >= 11) {
    in.ReadValue(m_Alignment);
  } else {
    m_Alignment = TECH_ALIGN_NONE;
  }
  in.ReadValue(m_Disabled);
  const bool ok = !reader.Failed();
  // Older records end before these flags; a missing one counts as set.
  DWORD* tail[] = {&m_Researchable, &m_CanBeTraded, &m_CanBeStolen};
  for (DWORD* value : tail) {
    if (ok && in.BytesLeft() >= sizeof(DWORD)) {
      in.ReadValue(*value);
    } else {
      *value = 1;
    }
  }
  // Saved requirement slots hold ids.
  for (std::string& name : m_RequirementNames) name.clear();
  m_Resolved = 1;
  consumed = in.GetPosition();
  if (!ok) DebugError("Tech %s: saved record ends early", m_ID.c_str());
  return ok ? 0 : 1;
}

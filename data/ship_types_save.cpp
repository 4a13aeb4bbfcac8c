// A ship design's saved record and its XML design file.
//
// Saved games are outside input: counts and text lengths are checked against
// the record's bytes and the format's limits before anything is read, and a
// damaged record fails with a log line.
#include <algorithm>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "data/component_def.h"
#include "data/record_io.h"
#include "data/ship_definition_file.h"
#include "data/ship_types.h"
#include "data/ship_types_services.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// Component names are written cut to this many bytes.
constexpr DWORD kSavedComponentNameCut = 260;

// A text of at most limit bytes; a longer stored length fails the read.
bool ReadLimitedText(MemBuffer& in, std::string& out, DWORD limit) {
  DWORD length = 0;
  out.clear();
  if (!in.ReadValue(length)) return false;
  if (length > limit || length > in.BytesLeft()) return false;
  // Up to the first NUL, as the fixed buffers of the format held it.
  return ReadFixedWidthText(in, length, out);
}

void WriteStats(MemBufferChunk& chunk, const ShipStats& stats) {
  BYTE bytes[ShipStats::kSavedSize];
  stats.ToBytes(bytes);
  chunk.Write(bytes, ShipStats::kSavedSize);
}

bool ReadStats(MemBuffer& in, ShipStats& stats) {
  const BYTE* bytes = static_cast<const BYTE*>(in.ReadPointer(ShipStats::kSavedSize));
  if (!bytes) return false;
  stats.FromBytes(bytes);
  return true;
}

}  // namespace

void classShipTypes::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<LONG>(GetShipDesignVersion()));
  chunk.WriteValue(m_lIdentifier);
  chunk.WriteValue(m_lUserDefined);
  chunk.WriteString(m_Name);
  chunk.WriteString(m_DisplayName);
  chunk.WriteString(m_Description);
  chunk.WriteString(m_Model);
  WriteStats(chunk, m_BaseStats);
  WriteStats(chunk, m_Stats);
  chunk.WriteValue(static_cast<DWORD>(m_RequiredTechs.size()));
  for (LONG id : m_RequiredTechs) chunk.WriteValue(id);
  chunk.WriteValue(m_lObsolete);
  chunk.WriteValue(m_lOwner);
  chunk.WriteValue(static_cast<DWORD>(m_Components.size()));
  for (const CComponentDef* c : m_Components) {
    const std::string name = (c && c->GetName()) ? std::string(c->GetName()) : std::string();
    const DWORD length = static_cast<DWORD>(std::min<std::size_t>(name.size(), kSavedComponentNameCut));
    chunk.WriteValue(length);
    if (length) chunk.Write(name.data(), length);
  }
  chunk.WriteValue(m_lVersion);
  chunk.WriteValue(m_lLogistics);
  chunk.WriteValue(m_lAIDesigned);
  chunk.WriteValue(m_lHidden);
  chunk.WriteValue(m_lTemplate);
  chunk.WriteValue(m_lCreationTurn);
  chunk.End();
}

int classShipTypes::Load(const void* data, DWORD size, DWORD& consumed, DWORD saveVersion) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  std::string text;
  auto fail = [&](const char* what) {
    DebugError("Ship design record damaged (%s): %s", what, m_DisplayName.c_str());
    consumed = in.GetBytesRead();
    return -1;
  };

  LONG recordVersion = 0;
  // Saves of versions 1 to 7 began the record with the identifier.
  if (saveVersion == 0 || saveVersion >= 8) in.ReadValue(recordVersion);
  // Kept: the loaded ships name their design by it (and the galaxy's next
  // identifier is saved past every one in use), so a game goes on after a
  // load with the designs it had.
  in.ReadValue(m_lIdentifier);
  in.ReadValue(m_lUserDefined);
  if (!ReadLimitedText(in, m_Name, kMaxSavedText)) return fail("name");
  if (!ReadLimitedText(in, m_DisplayName, kMaxSavedText)) return fail("display name");
  if (!ReadLimitedText(in, text, kMaxSavedText)) return fail("description");
  SetDescription(text.c_str());
  if (!ReadLimitedText(in, m_Model, kMaxSavedText)) return fail("model");
  if (!ReadStats(in, m_BaseStats) || !ReadStats(in, m_Stats)) return fail("statistics");

  DWORD count = 0;
  in.ReadValue(count);
  if (count > in.BytesLeft() / 4) return fail("technology count");
  m_RequiredTechs.clear();
  for (DWORD i = 0; i < count; ++i) {
    LONG id = 0;
    if (saveVersion == 0) {
      // The oldest saves named the technologies; unknown names become 0.
      if (!ReadLimitedText(in, text, kMaxSavedText)) return fail("technology name");
      LONG alignment = 0;
      id = ShipRules::FindTechForDesign(text.c_str(), alignment);
      if (id == -1) id = 0;
    } else {
      in.ReadValue(id);
    }
    m_RequiredTechs.push_back(id);
  }
  in.ReadValue(m_lObsolete);
  in.ReadValue(m_lOwner);
  if (m_lUserDefined) m_lOwner = ShipRules::LocalPlayerNameHash();

  in.ReadValue(count);
  if (count > in.BytesLeft() / 4) return fail("component count");
  m_Components.clear();
  m_lRangeComponents = 1;
  LONG hullLogistics = 0;
  for (DWORD i = 0; i < count; ++i) {
    DWORD length = 0;
    in.ReadValue(length);
    if (length > kSavedComponentNameCut || length > in.BytesLeft()) return fail("component name");
    std::string name;
    if (length) {
      const char* bytes = static_cast<const char*>(in.ReadPointer(length));
      if (!bytes) return fail("component name");
      // The format's buffer held 259 characters.
      name.assign(bytes, std::min<DWORD>(length, kMaxSavedComponentName));
      name = std::string(name.c_str());
    }
    CComponentDef* def = FindComponentDef(name.c_str());
    if (!def) {
      DebugMessage("Cannot find component %s for shiptype %s.", name.c_str(), m_DisplayName.c_str());
      continue;
    }
    // Statistics come from the record; only the list and its counts are rebuilt.
    m_Components.push_back(def);
    if (def->GetComponentClass() == COMPONENT_HULL) hullLogistics = def->GetInt("Logistics", 0);
    if (def->GetInt("Range", 0) > 0) ++m_lRangeComponents;
  }
  in.ReadValue(m_lVersion);
  in.ReadValue(m_lLogistics);
  if (m_lLogistics == 0) m_lLogistics = hullLogistics;
  in.ReadValue(m_lAIDesigned);
  in.ReadValue(m_lHidden);
  if (m_lHidden != 0 && m_lHidden != 1) m_lHidden = 0;
  if (m_lHidden) m_lObsolete = 1;
  in.ReadValue(m_lTemplate);
  in.ReadValue(m_lCreationTurn);
  if (in.GetError()) return fail("record cut short");
  consumed = in.GetBytesRead();
  return recordVersion != kDesignRecordVersion ? 1 : 0;
}

int classShipTypes::SaveDesignXml(int asTemplate) const {
  // The design's name becomes a file name: only a plain single name may be
  // used, so no name can reach outside the player's ships folder.
  if (!IsValidFileName(reinterpret_cast<const unsigned char*>(m_Name.c_str()))) {
    DebugError("Design name \"%s\" is not a valid file name; design file not written.", m_Name.c_str());
    return 1;
  }
  CPropertyBucket bucket;
  bucket.SetString("DisplayName", m_DisplayName.c_str());
  bucket.SetString("Model", m_Model.c_str());
  bucket.SetString("Description", m_Description.c_str());
  bucket.AddInt("UserDefined", m_lUserDefined);
  for (const CComponentDef* c : m_Components)
    if (c && c->GetComponentClass() != COMPONENT_STRUCTURE) bucket.AddValue("Component", c->GetName());
  const std::string folder = asTemplate ? GetShipTemplatesDirectory() : GetShipsDirectory();
  plat::CreateFolder(folder);
  const std::string path = plat::Format("%s\\%s.xml", folder.c_str(), m_Name.c_str());
  if (WriteShipTemplateXml(path.c_str(), m_Name.c_str(), bucket, asTemplate) != S_OK) {
    DebugError("Design %s: could not write %s; the old file is kept.", m_Name.c_str(), path.c_str());
    return 1;
  }
  return 0;
}

// A ship style's saved record and its XML file.
#include <pugixml.hpp>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/xml_writer.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/ship_types_services.h"
#include "platform/safeguards.h"

// The order of writes here is the record layout: Load reads the same fields in the same order, so
// a change to one needs the same change in the other. Templates are saved by name only, never as
// pointers.
void CShipStyle::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_lModuleStyle);
  chunk.WriteString(m_Name);
  chunk.WriteString(m_DisplayName);
  chunk.WriteString(m_Prefix);
  chunk.WriteValue(static_cast<DWORD>(AISHIP_SLOT_COUNT));
  for (const std::string& name : m_TemplateNames) chunk.WriteString(name);
  chunk.WriteValue(m_bHidden);
  chunk.End();
}

int CShipStyle::Load(const void* data, DWORD size, DWORD& consumed) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  // Reports the bytes read on failure as well as on success.
  auto finish = [&](int result) {
    consumed = in.GetBytesRead();
    return result;
  };
  in.ReadValue(m_lModuleStyle);
  in.ReadString(m_Name);
  in.ReadString(m_DisplayName);
  in.ReadString(m_Prefix);
  // Bounding the count by the bytes left keeps a damaged record from driving a huge loop: with 40
  // bytes left, a count of 11 is refused.
  DWORD count = 0;
  in.ReadValue(count);
  // Each name is at least its length word.
  if (in.GetError() || count > in.BytesLeft() / 4) {
    DebugError("Ship style record damaged: %s", m_Name.c_str());
    return finish(0);
  }
  std::string name;
  // Runs to the saved count, not to the slot count, so that the reader stands at the hidden flag
  // afterwards.
  for (DWORD slot = 0; slot < count; ++slot) {
    in.ReadString(name);
    if (slot >= AISHIP_SLOT_COUNT) continue;  // names past the last slot are read over
    // The pointer is looked up anew, and a name with no design behind it leaves a null pointer and
    // an empty name.
    classShipTypes* design = ShipRules::FindShipTemplate(name.c_str());
    m_pTemplates[slot] = design;
    m_TemplateNames[slot] = design ? design->GetName() : "";
  }
  if (count < AISHIP_SLOT_COUNT) {
    // Saved before spore ships: the transport stands in.
    if (m_pTemplates[AISHIP_TRANSPORT]) {
      m_pTemplates[AISHIP_SPORE] = m_pTemplates[AISHIP_TRANSPORT];
      m_TemplateNames[AISHIP_SPORE] = m_TemplateNames[AISHIP_TRANSPORT];
    } else {
      DebugError(
          "Saved game does not support Spore ship templates.  Could not find suitable Transport as "
          "substitute.");
    }
  }
  in.ReadValue(m_bHidden);
  // Members are overwritten as they are read, so a result of 0 leaves the style partly loaded.
  if (in.GetError()) {
    DebugError("Ship style record damaged: %s", m_Name.c_str());
    return finish(0);
  }
  return finish(1);
}

HRESULT CShipStyle::WriteXml(const char* path) const {
  CPropertyBucket bucket;
  ToBucket(bucket);
  XmlDocumentWriter writer("QV2ShipStyles");
  pugi::xml_node& root = writer.GetRootElement();
  if (!root) return E_FAIL;
  pugi::xml_node style;
  writer.AddElement(style, "ShipStyle", root);
  if (!style) return E_FAIL;
  XmlAddAttribute(style, "", "Name", m_Name.c_str());
  for (const auto& pair : bucket.Values()) {
    pugi::xml_node child;
    XmlAddElement(child, style, pair.first.c_str(), pair.second.c_str());
  }
  // Success codes other than S_OK are also reported as E_FAIL.
  return writer.Save(path) == S_OK ? S_OK : E_FAIL;
}

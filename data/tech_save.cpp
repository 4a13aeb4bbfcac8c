// classTech's saved record.
#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/saved_record.h"
#include "data/tech.h"
#include "platform/safeguards.h"

namespace {

// Built on the first call and shared by Save and Load, so both work from one field list. The three
// MayEnd flags have to stay last, because an older record can stop before them.
const SavedRecord<classTech>& TechLayout() {
  using R = classTech;
  using S = SavedRecord<R>;
  static const S layout{"Technology",
                        {
                            S::Text<&R::m_ID>(),
                            S::Text<&R::m_DisplayName>(),
                            S::Text<&R::m_Model>(),
                            S::Text<&R::m_Description>(),
                            S::Text<&R::m_Category>(),
                            S::Text<&R::m_KindTag>(),
                            S::Text<&R::m_Details>(),
                            S::Text<&R::m_Group>().Since(45).Otherwise(),
                            S::Value<&R::m_Id>(),
                            S::Value<&R::m_Requirements>(),
                            S::Value<&R::m_Cost>(),
                            S::Value<&R::m_AIValue>(),
                            S::Value<&R::m_Abilities>(),
                            S::Value<&R::m_Alignment>().Since(11).Otherwise(TECH_ALIGN_NONE),
                            S::Value<&R::m_Disabled>(),
                            // Older records end before these flags; a missing one counts as set.
                            S::Value<&R::m_Researchable>().MayEnd(1),
                            S::Value<&R::m_CanBeTraded>().MayEnd(1),
                            S::Value<&R::m_CanBeStolen>().MayEnd(1),
                        }};
  return layout;
}

}  // namespace

void classTech::Save(MemBuffer& buffer) const { TechLayout().Save(*this, buffer); }

// Returns 0 for success and 1 for a record that ends early, the reverse of the bool it gets from
// the layout.
int classTech::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  // The result is kept instead of returned at once, so the names are cleared and m_Resolved is set
  // on failure too.
  const bool ok = TechLayout().Load(*this, data, size, consumed, version);
  // Saved requirement slots hold ids.
  for (std::string& name : m_RequirementNames) name.clear();
  // With ids loaded there are no requirement names left to look up, so the technology counts as
  // resolved.
  m_Resolved = 1;
  if (!ok) DebugError("Tech %s: saved record ends early", m_ID.c_str());
  return ok ? 0 : 1;
}

#include "core/debug_log.h"
#include "core/name_hash.h"
#include "data/ship_style.h"
#include "empire/civilization.h"
#include "platform/safeguards.h"

LONG classCivilization::GetNameHash() const {
  if (!m_bNameHashValid) {
    m_lNameHash = HashNameNoCase(m_DisplayName.c_str(), static_cast<unsigned>(m_DisplayName.size()));
    m_bNameHashValid = true;
  }
  return m_lNameHash;
}

const char* classCivilization::GetShipStylePrefix() const {
  if (!m_pShipStyle) {
    DebugMessage("WARNING: GetShipStylePrefix called for civ and civ has no ship style");
    return nullptr;
  }
  return m_pShipStyle->GetPrefix();
}

const char* classCivilization::GetShipStyleInternalName() const {
  if (!m_pShipStyle) {
    DebugMessage("WARNING: GetShipStyleInternalName called for civ and civ has no ship style");
    return nullptr;
  }
  return m_pShipStyle->GetName();
}

LONG classCivilization::GetShipStyleID() const {
  if (!m_pShipStyle) {
    DebugMessage("WARNING: GetShipStyleID called for civ and civ has no ship style");
    return -1;
  }
  return m_pShipStyle->GetStyleNumber();
}

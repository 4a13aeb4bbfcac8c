/*
 * Fills ship styles from XML and keeps, for each AI slot, a template name beside the pointer it
 * resolves to. ReadShipStylesXml flattens each style element into a bucket, FromBucket takes the
 * values out and looks the templates up, and the finished style goes to the galaxy. The names are
 * the lasting half of each pair: ResolveTemplates rebuilds the pointers from them, and ToBucket
 * writes the names alone. Role and index are added to give a slot, and SlotKey turns a slot into
 * its element key.
 */
#include "data/ship_style.h"

#include <cstring>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/property_bucket.h"
#include "data/ship_types.h"
#include "data/ship_types_services.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// A run of consecutive slots that share one key format; the number put into the key counts from 1
// within the run.
struct RoleKey {
  DWORD first;
  DWORD count;
  const char* format;
};

// The runs must cover slots 0 to 25 without gap or overlap, since a slot outside them gets an
// empty key in SlotKey.
const RoleKey kRoles[] = {
    {AISHIP_COLONY, 1, "AIColonyShip%u"},
    {AISHIP_DEFENDER, 1, "AIDefender%u"},
    {AISHIP_FRIGATE, 3, "AIFrigate%u"},
    {AISHIP_FREIGHTER, 1, "AIFreighter%u"},
    {AISHIP_FIGHTER, 3, "AIFighter%u"},
    {AISHIP_ATTACKER, 3, "AIAttacker%u"},
    {AISHIP_BATTLESHIP, 3, "AIBattleship%u"},
    {AISHIP_DREADNOUGHT, 3, "AIDreadnought%u"},
    {AISHIP_TRANSPORT, 1, "AITransport%u"},
    {AISHIP_CONSTRUCTOR, 1, "AIConstructor%u"},
    {AISHIP_HEAVYFIGHTER, 3, "AIHeavyFighter%u"},
    {AISHIP_SPACEMINER, 1, "AISpaceMiner%u"},
    {AISHIP_SURVEY, 1, "AISurvey%u"},
    {AISHIP_SPORE, 1, "AISpore%u"},
};

void LogMissingTemplate(const char* style, const char* name) {
  DebugMessage("WARNING: Ship Style '%s': Could not find template: '%s'\n", style, name);
}

}  // namespace

// Slot 13 lies in the battleship run 12 to 14, so 13 - 12 + 1 gives "AIBattleship2".
std::string CShipStyle::SlotKey(DWORD slot) {
  for (const RoleKey& r : kRoles)
    if (slot >= r.first && slot < r.first + r.count) return plat::Format(r.format, slot - r.first + 1);
  return std::string();
}

CShipStyle::CShipStyle() = default;

CShipStyle::CShipStyle(const CShipStyle& other) { *this = other; }

// Copies the template pointers, not the designs, so both styles refer to the same templates; the
// style number is copied too.
CShipStyle& CShipStyle::operator=(const CShipStyle& other) {
  if (this == &other) return *this;
  m_Name = other.m_Name;
  m_DisplayName = other.m_DisplayName;
  m_Prefix = other.m_Prefix;
  for (DWORD i = 0; i < AISHIP_SLOT_COUNT; ++i) {
    m_pTemplates[i] = other.m_pTemplates[i];
    m_TemplateNames[i] = other.m_TemplateNames[i];
  }
  m_bHidden = other.m_bHidden;
  m_lModuleStyle = other.m_lModuleStyle;
  m_lDefaultModuleStyle = other.m_lDefaultModuleStyle;
  m_lStyleNumber = other.m_lStyleNumber;
  return *this;
}

CShipStyle::~CShipStyle() = default;

std::string CShipStyle::GetFilePrefix() const {
  if (IsBaseEdition()) return plat::Format("S%ld", static_cast<long>(m_lStyleNumber));
  return m_Prefix;
}

// Only the sum is checked, not the index against the role's own run: AISHIP_COLONY with index 1
// gives slot 1, the defender's.
classShipTypes* CShipStyle::GetAITemplate(DWORD role, DWORD index) const {
  const DWORD slot = role + index;
  return slot < AISHIP_SLOT_COUNT ? m_pTemplates[slot] : nullptr;
}

const char* CShipStyle::GetAITemplateName(DWORD role, DWORD index) const {
  const DWORD slot = role + index;
  return slot < AISHIP_SLOT_COUNT ? m_TemplateNames[slot].c_str() : "";
}

void CShipStyle::SetAITemplateByName(DWORD role, DWORD index, const char* name) {
  const DWORD slot = role + index;
  if (slot >= AISHIP_SLOT_COUNT) return;
  m_TemplateNames[slot] = name ? name : "";
  // The name stays stored even when no template is found, so a later ResolveTemplates can still
  // find it.
  m_pTemplates[slot] = ShipRules::FindShipTemplate(name);
}

void CShipStyle::SetAITemplate(DWORD role, DWORD index, classShipTypes* design) {
  const DWORD slot = role + index;
  if (slot >= AISHIP_SLOT_COUNT) return;
  m_pTemplates[slot] = design;
  // Taking the name along lets ResolveTemplates find the design again after the pointers are
  // renewed.
  m_TemplateNames[slot] = design ? design->GetName() : "";
}

void CShipStyle::GetAIShipTemplateConfig(std::string& out, DWORD role, DWORD index) const {
  const classShipTypes* design = GetAITemplate(role, index);
  if (!design) {
    DebugError(
        "GetAIShipTemplateConfig.  Could not find template type %u with index %u.  Ship style = %s. prefix = "
        "%s.",
        role, index, m_Name.c_str(), m_Prefix.c_str());
    out.clear();
    return;
  }
  out = design->GetModel();
}

// Slots must be resolved in ascending order: the spore slot, 25, borrows from the transport slot,
// 18, which has to be looked up by then.
void CShipStyle::ResolveTemplates() {
  for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot) {
    m_pTemplates[slot] = ShipRules::FindShipTemplate(m_TemplateNames[slot].c_str());
    // Styles written before spore ships existed carry the transport instead;
    // the slot's name stays empty so the style writes back unchanged.
    if (slot == AISHIP_SPORE && !m_pTemplates[slot] && m_pTemplates[AISHIP_TRANSPORT])
      m_pTemplates[slot] = m_pTemplates[AISHIP_TRANSPORT];
    // Tested after the borrowing, so a spore slot is logged only when the transport has no
    // template either.
    if (!m_pTemplates[slot]) LogMissingTemplate(GetDisplayName(), GetAITemplateName(slot, 0));
  }
}

void CShipStyle::FromBucket(const CPropertyBucket& bucket) {
  m_Name = bucket.GetString("Name", "");
  m_DisplayName = bucket.GetString("DisplayName", "");
  m_Prefix = bucket.GetString("Prefix", "");
  // Only the value 1 hides a style; any other number counts as visible.
  m_bHidden = bucket.GetInt("Hidden", 0) == 1 ? 1 : 0;
  m_lDefaultModuleStyle = bucket.GetInt("ModuleStyle", 0);
  for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot) {
    m_TemplateNames[slot] = bucket.GetString(SlotKey(slot).c_str(), "");
    m_pTemplates[slot] = ShipRules::FindShipTemplate(m_TemplateNames[slot].c_str());
  }
}

void CShipStyle::ToBucket(CPropertyBucket& bucket) const {
  bucket.Clear();
  bucket.AddValue("Name", m_Name.c_str());
  bucket.AddValue("DisplayName", m_DisplayName.c_str());
  bucket.AddValue("Prefix", m_Prefix.c_str());
  bucket.AddInt("Hidden", m_bHidden);
  // Writes names rather than pointers, so a template borrowed for the spore slot doesn't reach the
  // bucket.
  for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot)
    bucket.AddValue(SlotKey(slot).c_str(), m_TemplateNames[slot].c_str());
}

namespace {

// Walks one "ShipStyle" element into a bucket: its attributes, then every
// element below it that carries a text, with that element's attributes.
class CShipStyleParser : public pugi::xml_tree_walker {
 public:
  CPropertyBucket& Bucket() { return m_Bucket; }

  // The walker calls begin for the style element itself and for_each for the nodes below it, so
  // the style's own attributes have to be collected here.
  bool begin(pugi::xml_node& node) override {
    m_Bucket.Clear();
    for (const pugi::xml_attribute& a : node.attributes()) m_Bucket.AddValue(a.name(), a.value());
    return true;
  }

  // Returning false would end the whole traversal, so skipped nodes return true as well, and the
  // children of a skipped element are still visited.
  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_element) return true;
    pugi::xml_node first = node.first_child();
    if (!first || (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)) return true;
    m_Bucket.AddValue(node.name(), first.value());
    for (const pugi::xml_attribute& a : node.attributes()) m_Bucket.AddValue(a.name(), a.value());
    return true;
  }

 private:
  CPropertyBucket m_Bucket;
};

}  // namespace

int ReadShipStylesXml(const pugi::xml_node& document) {
  // Accepts either the root element itself or a node that has it as a child. With neither, root is
  // a null node, the loop has nothing to visit and the result is still 0.
  pugi::xml_node root =
      document.type() == pugi::node_element && std::strcmp(document.name(), "QV2ShipStyles") == 0
          ? document
          : document.child("QV2ShipStyles");
  for (pugi::xml_node element : root.children()) {
    if (element.type() != pugi::node_element) continue;
    // The attribute's presence alone skips the element, whatever its value.
    if (element.attribute("NoParse")) continue;
    CShipStyleParser parser;
    element.traverse(parser);
    CShipStyle* style = new CShipStyle();
    style->FromBucket(parser.Bucket());
    // The galaxy owns the style from here on, so it is neither deleted nor used again in this
    // loop.
    ShipRules::AddShipStyle(style);
  }
  return 0;
}

/*
 * Turns the part and ship elements of an XML document into named definitions, keeps them in the
 * registry of the game definitions and answers lookups, collections and prices from them. Each
 * element is flattened into a property bucket by the parser, its numbers are range checked, and
 * the result is stored under its name; a text pass may then overwrite the display texts. A
 * definition keeps its often-read values cached beside the bucket, so whoever changes the bucket
 * must call CacheFields afterwards. Lookups return pointers into the registry, which go stale once
 * the entry is removed or the registry cleared.
 */
#include "data/component_def.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "data/component_lists.h"
#include "data/game_definitions.h"
#include "data/ship_types_services.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

struct ClassElement {
  const char* element;
  LONG componentClass;
};

// Names are compared with exact letter case. The readers' kOrder lists use the same ten names, so
// an element read through them finds its class here and does not reach the fallback.
const ClassElement kClassElements[] = {
    {"Module", COMPONENT_MODULE},
    {"Weapon", COMPONENT_WEAPON},
    {"Defense", COMPONENT_DEFENSE},
    {"Drive", COMPONENT_DRIVE},
    {"Sensor", COMPONENT_SENSOR},
    {"LifeSupport", COMPONENT_LIFESUPPORT},
    {"Hull", COMPONENT_HULL},
    {"Ship", COMPONENT_SHIP},
    {"ShipTemplate", COMPONENT_SHIPTEMPLATE},
    {"Structure", COMPONENT_STRUCTURE},
};

LONG ClassOfElement(const char* name) {
  for (const ClassElement& e : kClassElements)
    if (std::strcmp(e.element, name) == 0) return e.componentClass;
  return COMPONENT_MODULE;  // an unknown element reads as a module
}

// Weapon "Class" letters: G(0) B(1) M(2); defence letters: A(0) S(1) PD(2).
// Any other text is kept as written and read later by its leading number.
const char* TranslateClassLetter(LONG componentClass, const char* text) {
  // The letters are matched per class and with exact case: "S" becomes "1" for a defence but stays
  // "S" for a weapon.
  if (componentClass == COMPONENT_WEAPON) {
    if (std::strcmp(text, "G") == 0) return "0";
    if (std::strcmp(text, "B") == 0) return "1";
    if (std::strcmp(text, "M") == 0) return "2";
  } else if (componentClass == COMPONENT_DEFENSE) {
    if (std::strcmp(text, "A") == 0) return "0";
    if (std::strcmp(text, "S") == 0) return "1";
    if (std::strcmp(text, "PD") == 0) return "2";
  }
  return text;
}

// A value may be written as plain text or as a CDATA section; both count.
bool IsTextNode(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void AddAttributes(CPropertyBucket& bucket, const pugi::xml_node& node) {
  for (const pugi::xml_attribute& a : node.attributes()) bucket.AddValue(a.name(), a.value());
}

// Fills one definition from its element: the class from the element's name,
// then every text-carrying element below it and the attributes.
class ComponentParser : public pugi::xml_tree_walker {
 public:
  ComponentParser(CComponentDef& def, int mod) : m_Def(def), m_Mod(mod) {}

  // The walker calls this for the definition's own element before anything below it, so m_lClass
  // is known by the time a "Class" child has to be translated.
  bool begin(pugi::xml_node& node) override {
    m_lClass = ClassOfElement(node.name());
    m_Def.AddInt("ComponentClass", m_lClass);
    AddAttributes(m_Def, node);
    return true;
  }

  bool for_each(pugi::xml_node& node) override {
    // Text nodes are visited too, but their content was already taken through their parent.
    // Returning true keeps the walk going; false would end it and leave out the rest of the
    // definition.
    if (node.type() != pugi::node_element) return true;
    pugi::xml_node first = node.first_child();
    if (!first) return true;  // no children: not even its attributes count
    // Just the first child is looked at, so an element that opens with another element adds only
    // its attributes. All depths land in one flat bucket under the element's own name, without a
    // trace of the parent: a "Class" child reading "PD" in a Defense element is stored as Class =
    // "2".
    if (IsTextNode(first)) {
      const char* value = first.value();
      if (std::strcmp(node.name(), "Class") == 0) value = TranslateClassLetter(m_lClass, value);
      m_Def.AddValue(node.name(), value);
    }
    AddAttributes(m_Def, node);
    return true;
  }

  bool end(pugi::xml_node&) override {
    // Caching waits for the end of the walk because the fields need the complete bucket;
    // ReadComponentElements relies on it when it asks for the name right after.
    m_Def.SetInt("Mod", m_Mod ? 1 : 0);
    m_Def.CacheFields();
    return true;
  }

 private:
  CComponentDef& m_Def;
  int m_Mod;
  LONG m_lClass = COMPONENT_MODULE;
};

bool NameLess(const CComponentDef* a, const CComponentDef* b) {
  // Byte order as unsigned characters; a prefix sorts first.
  const char* x = a->GetName() ? a->GetName() : "";
  const char* y = b->GetName() ? b->GetName() : "";
  return std::strcmp(x, y) < 0;
}

void SortByName(std::vector<CComponentDef*>& defs) { std::sort(defs.begin(), defs.end(), NameLess); }

// Null until a clearer is set; clearing the cache then does nothing.
ShipDesignPartCacheClearer g_pfnClearShipDesignPartCache = nullptr;

// Wonder stands for the price prefix "GA", TradeGood for "TG"; see GetCostFor.
enum class AltCostSource { Wonder, TradeGood };

// The alternative price applies when the named galaxy-unique improvement is
// built and stands on a planet of the buyer.
bool AltCostPrerequisiteHolds(AltCostSource source, const std::string& name, const classCivilization* civ) {
  return ShipRules::OwnsPlacedImprovement(civ, source == AltCostSource::TradeGood, name);
}

}  // namespace

CComponentDef::CComponentDef() = default;

// The cache must reflect the copied bucket; this class's own CacheFields is meant.
CComponentDef::CComponentDef(const CComponentDef& other) : CPropertyBucket(other) {
  CComponentDef::CacheFields();
}

// The cached fields are rebuilt, not copied: m_pName points at text held by a bucket, and a copied
// pointer would still refer to the other definition's text.
CComponentDef& CComponentDef::operator=(const CComponentDef& other) {
  if (this != &other) {
    CopyFrom(other);
    CacheFields();
  }
  return *this;
}

CComponentDef::~CComponentDef() = default;

// Must run after each change to a value it reads. Strength has a different source per class:
// Damage for weapons, Absorption for defences, Strength for the rest.
void CComponentDef::CacheFields() {
  m_pName = GetValueText("Name");
  m_lComponentClass = GetInt("ComponentClass", 0);
  m_lSize = GetInt("Size", 0);
  m_lSizeMod = GetInt("SizeMod", 0);
  m_lCost = GetInt("Cost", 0);
  // Both classes are reset first, so a definition that changes its component class keeps no weapon
  // or defence class from before.
  m_lWeaponClass = COMPONENT_NO_CLASS;
  m_lDefenseClass = COMPONENT_NO_CLASS;
  if (m_lComponentClass == COMPONENT_WEAPON) {
    m_lStrength = GetInt("Damage", 0);
    m_lWeaponClass = GetInt("Class", COMPONENT_NO_CLASS);
  } else if (m_lComponentClass == COMPONENT_DEFENSE) {
    m_lStrength = GetInt("Absorption", 0);
    m_lDefenseClass = GetInt("Class", COMPONENT_NO_CLASS);
  } else {
    m_lStrength = GetInt("Strength", 0);
  }
  m_lSpeed = GetInt("Speed", 0);
  m_lHitPoints = GetInt("HP", 0);
  m_lRange = GetInt("Range", 0);
  m_lSensorRange = GetInt("SensorRange", 0);
  if (HasValue("AltCost")) {
    m_lAltCost = GetInt("AltCost", 0);
    m_AltCostPrereq = GetString("AltCostPrereq", "");
  } else {
    // With equal prices GetCostFor returns at its first test, so a leftover prerequisite is not
    // consulted.
    m_lAltCost = m_lCost;  // the prerequisite text is left as it was
  }
  m_lApplyCivLogo = GetInt("ApplyCivLogo", 0);
}

// Cost 40 at speed 16 gives 2.5. A part without speed gives 0, which is also what a free part
// gives, so a caller looking for the lowest ratio has to tell the two apart.
float CComponentDef::GetCostPerSpeed() const {
  return m_lSpeed ? static_cast<float>(m_lCost) / static_cast<float>(m_lSpeed) : 0.0f;
}

// Strength is the class-dependent value from CacheFields, so for a weapon this is cost per point
// of damage; 0 when there is no strength.
float CComponentDef::GetCostPerStrength() const {
  return m_lStrength ? static_cast<float>(m_lCost) / static_cast<float>(m_lStrength) : 0.0f;
}

// Here a higher ratio is the better one, and a part of size 0 ranks lowest with 0.
float CComponentDef::GetStrengthPerSize() const {
  return m_lSize ? static_cast<float>(m_lStrength) / static_cast<float>(m_lSize) : 0.0f;
}

float CComponentDef::GetCostPerRange() const {
  return m_lRange ? static_cast<float>(m_lCost) / static_cast<float>(m_lRange) : 0.0f;
}

const char* CComponentDef::GetModelName() const { return GetString("Model", ""); }

// Falls back to the model name, which is an empty text when absent, so the result is not null.
const char* CComponentDef::GetThumbnailName() const {
  const char* thumb = GetValueText("Thumbnail");
  return thumb ? thumb : GetModelName();
}

// The share of the hull that SizeMod takes, in percent and rounded toward zero: SizeMod 5 on a
// hull of 130 gives 650 / 100 = 6. The fixed Size is not included.
LONG CComponentDef::GetSizeForHull(LONG hullSize) const {
  if (!HasValue("SizeMod")) return 0;
  // The product wraps in 32 bits as the original arithmetic did: an empty
  // design's capacity is 2147483647, so a size modifier before the hull gives
  // the same (odd) value on every build instead of undefined behaviour.
  const LONG product = static_cast<LONG>(static_cast<DWORD>(hullSize) * static_cast<DWORD>(m_lSizeMod));
  // With the empty design's 2147483647 and SizeMod 5 the product wraps to 2147483643, giving
  // 21474836; with SizeMod 2 it wraps to -2, giving 0.
  return product / 100;
}

// The full price holds unless everything about the alternative fits: it is lower, its prerequisite
// is well formed and the buyer meets it. With Cost 50, AltCost 20 and a "GA:" prerequisite the
// buyer pays 20 while owning that improvement, otherwise 50. Without a buyer the full price
// applies.
LONG CComponentDef::GetCostFor(const classCivilization* civ) const {
  if (!civ || m_lAltCost >= m_lCost || m_AltCostPrereq.empty()) return m_lCost;
  // Split at the first colon, so further colons belong to the name. Blanks are not trimmed: one
  // after the colon becomes part of the name looked up.
  const std::size_t colon = m_AltCostPrereq.find(':');
  if (colon == std::string::npos) return m_lCost;
  const std::string prefix = m_AltCostPrereq.substr(0, colon);
  const std::string name = m_AltCostPrereq.substr(colon + 1);
  AltCostSource source;
  if (plat::StrICmp(prefix.c_str(), "GA") == 0) {
    source = AltCostSource::Wonder;
  } else if (plat::StrICmp(prefix.c_str(), "TG") == 0) {
    source = AltCostSource::TradeGood;
  } else {
    return m_lCost;
  }
  return AltCostPrerequisiteHolds(source, name, civ) ? m_lAltCost : m_lCost;
}

// Tries the numbered text, then FlavorText0, then the description, and ends with an empty text.
// The result is a copy and stays valid when the definition changes.
void CComponentDef::GetFlavorText(DWORD index, std::string& out) const {
  const char* text = GetValueText(plat::Format("FlavorText%u", index).c_str());
  if (!text && index != 0) text = GetValueText("FlavorText0");
  if (!text) text = GetString("Description", "");
  out = text;
}

// Empty texts leave the present ones alone, so an incomplete translation does not blank a name.
// Numbers and flavor texts of the other bucket are not taken.
void CComponentDef::SetTextsFrom(const CPropertyBucket& other) {
  const char* display = other.GetString("DisplayName", "");
  if (*display) SetString("DisplayName", display);
  const char* description = other.GetString("Description", "");
  if (*description) SetString("Description", description);
  CacheFields();
}

// ---- registry

ComponentDefMap* GetComponentDefs() {
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? &defs->m_ComponentDefs : nullptr;
}

CComponentDef* FindComponentDefImpl(const char* name) {
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry || !name) return nullptr;
  auto it = registry->find(name);
  return it == registry->end() ? nullptr : &it->second;
}

CComponentDef* FindComponentDef(const char* name) { return FindComponentDefImpl(name); }

// Walks the whole registry, ignoring letter case. Several definitions may share a model; the first
// in registry order is returned.
CComponentDef* FindComponentDefByModel(const char* model) {
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry || !model) return nullptr;
  for (auto& entry : *registry) {
    const char* m = entry.second.GetValueText("Model");
    if (m && plat::StrICmp(m, model) == 0) return &entry.second;
  }
  return nullptr;
}

// Buckets without a name share the key "Unknown", so each replaces the one before. An existing
// entry is overwritten in place: pointers to it stay good but show the new values. The range check
// is made by the XML reader, not here.
CComponentDef* RegisterComponentDef(const CPropertyBucket& bucket) {
  const char* name = bucket.GetString("Name", "Unknown");
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry) {
    DebugError("No galaxy: component definition %s not registered", name);
    return nullptr;
  }
  CComponentDef& stored = (*registry)[name];
  stored.CopyFrom(bucket);
  stored.CacheFields();
  return &stored;
}

// Erases by name, so def may also be a copy. When it is the stored entry itself, it must not be
// used afterwards.
void RemoveComponentDef(const CComponentDef* def) {
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry || !def || !def->GetName()) return;
  // Copy the key first: def may be the stored entry whose text we erase.
  const std::string key = def->GetName();
  registry->erase(key);
}

void ClearComponentDefs() {
  // The part cache goes first, while the definitions still exist, and it is cleared even when
  // there is no registry.
  ClearShipDesignPartCache();
  if (ComponentDefMap* registry = GetComponentDefs()) registry->clear();
}

// Appends to out, then sorts all of it, earlier contents included; the count returned is likewise
// that of the whole list. The class comes from the bucket, not the cached field, because the cache
// turns a missing class into 0 where -1 matches no real class.
int CollectComponentDefsOfClass(LONG componentClass, std::vector<CComponentDef*>& out) {
  ComponentDefMap* registry = GetComponentDefs();
  if (registry) {
    for (auto& entry : *registry)
      if (entry.second.GetInt("ComponentClass", -1) == componentClass) out.push_back(&entry.second);
  }
  SortByName(out);
  return static_cast<int>(out.size());
}

// Fills all lists in a single pass over the registry, each class number being the index of its
// list. lists must point to count vectors. Unlike the single-class collection, these are emptied
// first, and classes from count upward are left out.
void CollectComponentDefsByClass(std::vector<CComponentDef*>* lists, int count) {
  for (int k = 0; k < count; ++k) lists[k].clear();
  if (ComponentDefMap* registry = GetComponentDefs()) {
    for (auto& entry : *registry) {
      // The class as a class's own collection reads it: absent is -1.
      const int componentClass = entry.second.GetInt("ComponentClass", -1);
      if (componentClass >= 0 && componentClass < count) lists[componentClass].push_back(&entry.second);
    }
  }
  for (int k = 0; k < count; ++k) SortByName(lists[k]);
}

// Appends in registry order without sorting. The ability must match in letter case.
int CollectSpaceTruckComponents(std::vector<CComponentDef*>& out) {
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry) return static_cast<int>(out.size());
  for (auto& entry : *registry) {
    const char* ability = entry.second.GetValueText("Ability");
    if (ability && std::strcmp(ability, "SpaceTruck") == 0) out.push_back(&entry.second);
  }
  return static_cast<int>(out.size());
}

// Returns the number of registered definitions, not the length of out, which may have held entries
// before. Sorting covers those earlier entries too.
int CollectAllComponentDefs(std::vector<CComponentDef*>& out, int sort) {
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry || registry->empty()) return 0;
  out.reserve(out.size() + registry->size());
  for (auto& entry : *registry) out.push_back(&entry.second);
  if (sort) SortByName(out);
  return static_cast<int>(registry->size());
}

// Model "m" with prefix "p" gives "p_m.x", or "p_m.shipcfg" for ships and ship templates. A null
// prefix still leaves the underscore, as in "_m.x"; without a definition or model the result is
// empty.
std::string GetComponentModelFile(const CComponentDef* def, const char* stylePrefix) {
  if (!def) return std::string();
  const char* model = def->GetValueText("Model");
  if (!model) return std::string();
  const LONG cls = def->GetComponentClass();
  const char* ext = (cls == COMPONENT_SHIP || cls == COMPONENT_SHIPTEMPLATE) ? ".shipcfg" : ".x";
  return plat::Format("%s_%s%s", stylePrefix ? stylePrefix : "", model, ext);
}

// ---- readers

bool ComponentValuesInRange(const CPropertyBucket& bucket, std::string& why) {
  // Every numeric value the design statistics and the rules read from a part
  // or a predefined ship.
  static const char* const kStatistics[] = {"Size",        "SizeMod",     "Cost",          "AltCost",
                                            "HP",          "HitPoints",   "Speed",         "Range",
                                            "SensorRange", "Damage",      "Absorption",    "Strength",
                                            "MaxCapacity", "Maintenance", "DetonateRadius"};
  // A bucket can hold several values under one name, so each of them is checked and not just the
  // one GetInt would return.
  std::vector<std::string> values;
  for (const char* name : kStatistics) {
    values.clear();
    bucket.GetValues(name, values);
    for (const std::string& text : values) {
      // Read as GetInt reads it: leading blanks, a sign and digits.
      const long long value = std::strtoll(text.c_str(), nullptr, 10);
      // A number too long for 64 bits is clamped by strtoll to its limit and so still fails here
      // instead of wrapping into range. Text without digits reads as 0 and passes.
      if (value >= -kMaxComponentValue && value <= kMaxComponentValue) continue;
      why = plat::Format("%s %s is outside -%d..%d", name, text.c_str(), static_cast<int>(kMaxComponentValue),
                         static_cast<int>(kMaxComponentValue));
      return false;
    }
  }
  return true;
}

void ReadComponentElements(const char* elementName, const pugi::xml_node& document, ComponentDefMap& registry,
                           int mod, int textOnly) {
  // Collect first, depth first in document order, then read.
  std::vector<pugi::xml_node> elements;
  // Matches at any depth, so an element that merely shares a class's name inside another
  // definition is collected as well; if it has no name of its own, it drops out below.
  struct Collector : pugi::xml_tree_walker {
    const char* name;
    std::vector<pugi::xml_node>* out;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) out->push_back(node);
      return true;
    }
  } collector;
  collector.name = elementName;
  collector.out = &elements;
  pugi::xml_node root = document;
  // The walk reports descendants but not the node it starts from, so a root that is itself a
  // definition is added by hand.
  if (root.type() == pugi::node_element && std::strcmp(root.name(), elementName) == 0)
    elements.push_back(root);
  root.traverse(collector);

  for (pugi::xml_node& element : elements) {
    CComponentDef def;
    ComponentParser parser(def, mod);
    element.traverse(parser);
    const char* name = def.GetName();
    if (!name) continue;  // nameless definitions are skipped without a word
    // The text pass changes definitions that already exist and creates none. It needs no range
    // check because just the display texts are taken over.
    if (textOnly) {
      auto it = registry.find(name);
      if (it != registry.end()) it->second.SetTextsFrom(def);
      continue;
    }
    std::string why;
    // A refused definition leaves an earlier one of the same name in place.
    if (!ComponentValuesInRange(def, why)) {
      DebugError("Component definition \"%s\": %s; the definition is skipped.", name, why.c_str());
      continue;
    }
    // A later element of the same name replaces the earlier one whole.
    registry[name] = def;
  }
}

// Kinds are read in this order, not in document order, so when two kinds share a name the later
// kind wins: a ShipTemplate replaces a Ship. The return value is 0 in every case and says nothing
// about success.
int ReadComponentDefinitions(const pugi::xml_node& document, int mod) {
  static const char* const kOrder[] = {"Weapon", "Defense", "Drive",  "Sensor",    "LifeSupport",
                                       "Hull",   "Ship",    "Module", "Structure", "ShipTemplate"};
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry) return 0;
  for (const char* element : kOrder) ReadComponentElements(element, document, *registry, mod, 0);
  return 0;
}

// Has to follow ReadComponentDefinitions, since texts for names not yet registered are dropped.
// The mod flag of 0 does not reach the registry.
int ReadComponentTexts(const pugi::xml_node& document) {
  static const char* const kOrder[] = {"Weapon", "Defense", "Drive",        "Sensor", "LifeSupport",
                                       "Hull",   "Ship",    "ShipTemplate", "Module", "Structure"};
  ComponentDefMap* registry = GetComponentDefs();
  if (!registry) return 0;
  for (const char* element : kOrder) ReadComponentElements(element, document, *registry, 0, 1);
  return 0;
}

// Passing null detaches the clearer again.
void SetShipDesignPartCacheClearer(ShipDesignPartCacheClearer clearer) {
  g_pfnClearShipDesignPartCache = clearer;
}

void ClearShipDesignPartCache() {
  if (g_pfnClearShipDesignPartCache) g_pfnClearShipDesignPartCache();
}

/*
 * Reads technologies from XML in two passes, keeps the lookup from ability tag names to ability
 * indexes, and answers questions about prerequisites. Both passes go through ReadTechnologies,
 * which obtains the record and lets ApplyElementValues hand each name and text to SetField. A name
 * that SetField does not know as a field is looked up as an ability tag, so the tags must be
 * registered before the first pass. RequiresTech and ListRequiredBy compare ids, so their answers
 * mean something only after the requirement names have been resolved.
 */
#include "data/tech.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/text_helpers.h"
#include "data/game_definitions.h"
#include "data/tech_services.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

std::string UnescapedCopy(const char* text) {
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  // The two extra zero bytes guarantee a terminator for the string built below, even when the
  // unescaped text takes all n characters.
  std::vector<char> out(n + 2, '\0');
  UnescapeText(text, out.data(), n);
  return std::string(out.data());
}

// Walks one technology element with the reader's rules: an element below it
// gives a value when its first child is a non-empty text, then its attributes
// follow.
void ApplyElementValues(classTech& tech, const pugi::xml_node& element, bool textsOnly) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    tech.SetField(a.name(), a.value(), textsOnly);
  }
  // Depth-first over every descendant, in document order.
  pugi::xml_node node = element.first_child();
  // The walk needs no stack: it goes down to the first child, otherwise climbs until a node has a
  // next sibling. The starting element acts as the stop mark; it is tested before its sibling is
  // looked at, otherwise the walk would run on into the next technology.
  while (node && node != element) {
    if (node.type() == pugi::node_element) {
      pugi::xml_node first = node.first_child();
      // <Cost>50</Cost> becomes SetField("Cost", "50"). An element that begins with another
      // element gives no value and its attributes are skipped too, but the walk still visits its
      // children.
      if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) &&
          first.value()[0] != '\0') {
        tech.SetField(node.name(), first.value(), textsOnly);
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          tech.SetField(a.name(), a.value(), textsOnly);
        }
      }
    }
    if (node.first_child()) {
      node = node.first_child();
    } else {
      while (node != element && !node.next_sibling()) node = node.parent();
      if (node != element) node = node.next_sibling();
    }
  }
}

}  // namespace

// ---- Ability tags ----

void RegisterAbilityTag(int index, const char* name) {
  CGameDefinitions* defs = GetGameDefinitions();
  // The null test also serves RegisterDefaultAbilityTags, which passes the table's nameless entry
  // straight through and relies on it being ignored here.
  if (!defs || !name || index < 0 || index >= NUM_ABILITIES) return;
  defs->m_AbilityTags[name] = index;
}

int FindAbilityTag(const char* name) {
  const CGameDefinitions* defs = GetGameDefinitions();
  if (!defs || !name) return -1;
  auto it = defs->m_AbilityTags.find(name);
  return it == defs->m_AbilityTags.end() ? -1 : it->second;
}

namespace {
// The base game's tags end with "MiniaturizationAbility".
constexpr int kBaseAbilityTagCount = ABILITY_MINIATURIZATION + 1;
// The position in this table is the ability index, so "RangeAbility" at position 22 sets
// m_Abilities[22]. Keep the order in step with the ability constants: a left-out entry would shift
// the later tags by one and leave a null at the end, and it would still compile.
const char* const kAbilityTagNames[NUM_ABILITIES] = {"EconomicsAbility",
                                                     "WeaponsAbility",
                                                     "DefenseAbility",
                                                     "SpeedAbility",
                                                     "MoraleAbility",
                                                     "PopulationGrowthAbility",
                                                     "SocialProductionAbility",
                                                     "MilitaryProductionAbility",
                                                     "ResearchAbility",
                                                     "CultureAbility",
                                                     "TradeAbility",
                                                     "DiplomacyAbility",
                                                     "HitpointsAbility",
                                                     "RepairAbility",
                                                     "SensorsAbility",
                                                     "EspionageAbility",
                                                     "SoldieringAbility",
                                                     "InterestRatesAbility",
                                                     "PlanetQualityAbility",
                                                     "TradeRoutesAbility",
                                                     "CrimeAbility",
                                                     "CabinetAbility",
                                                     "RangeAbility",
                                                     "LuckAbility",
                                                     "CourageAbility",
                                                     "CreativityAbility",
                                                     "GovernmentAbility",
                                                     "LoyaltyAbility",
                                                     "LogisticsAbility",
                                                     "MiniaturizationAbility",
                                                     nullptr,  // ABILITY_HOME_PLANET_QUALITY has no tag
                                                     "ColonizeHeavyGravityAbility",
                                                     "ColonizeWaterWorldAbility",
                                                     "ColonizeToxicAbility",
                                                     "ColonizeBarrenAbility",
                                                     "ColonizeRadioactiveAbility"};
}  // namespace

void RegisterDefaultAbilityTags() {
  for (int i = 0; i < RegisteredAbilityTagCount(); ++i) RegisterAbilityTag(i, kAbilityTagNames[i]);
}

int RegisteredAbilityTagCount() { return IsBaseEdition() ? kBaseAbilityTagCount : NUM_ABILITIES; }

const char* GetAbilityTagName(int index) {
  // The limit is the whole table, not RegisteredAbilityTagCount(), so the base edition also gets a
  // name for index 31, although its default registration stops at 29.
  if (index < 0 || index >= NUM_ABILITIES) return nullptr;
  return kAbilityTagNames[index];
}

// ---- classTech ----

classTech::classTech() {
  // -1 marks an empty slot. These two arrays have no initializers in the class, so they must be
  // filled here.
  for (LONG& r : m_Requirements) r = -1;
  for (LONG& a : m_Abilities) a = 0;
}

classTech::~classTech() = default;

void classTech::Reset() {
  m_DisplayName.clear();
  m_Model.clear();
  m_Description.clear();
  m_Category.clear();
  m_KindTag.clear();
  m_Details.clear();
  m_Group.clear();
  m_AIValue = 3;
  m_Alignment = TECH_ALIGN_NONE;
  m_Cost = 0;
  m_Disabled = 0;
  m_Researchable = 1;
  m_CanBeTraded = 1;
  m_CanBeStolen = 1;
  for (LONG& a : m_Abilities) a = 0;
  // The slot and its name are cleared together because AddRequirement takes a slot as free only
  // when both are empty. The numeric m_Id is not touched, so the record keeps its place in the
  // table.
  for (int i = 0; i < TECH_MAX_REQUIREMENTS; ++i) {
    m_Requirements[i] = -1;
    m_RequirementNames[i].clear();
  }
  // A reset technology reads its prerequisites as names again.
  m_Resolved = 0;
}

void classTech::SetField(const char* name, const char* text, bool textsOnly) {
  if (!name || !text) return;
  if (std::strcmp(name, "DisplayName") == 0) {
    m_DisplayName = text;
  } else if (std::strcmp(name, "Description") == 0) {
    m_Description = UnescapedCopy(text);
  } else if (std::strcmp(name, "Details") == 0) {
    m_Details = UnescapedCopy(text);
  } else if (std::strcmp(name, "Category") == 0) {
    m_Category = text;
  } else if (std::strcmp(name, "Group") == 0) {
    m_Group = text;
  } else if (textsOnly) {
    // The fields above are display texts and change in both passes; those below are game data,
    // which the text pass must not touch. Without this return, a text file that repeats a Requires
    // value would take up a further requirement slot.
    return;
  } else if (std::strcmp(name, "ID") == 0) {
    m_ID = text;
  } else if (std::strcmp(name, "AIValue") == 0) {
    m_AIValue = static_cast<LONG>(std::atol(text));
  } else if (std::strcmp(name, "Cost") == 0) {
    m_Cost = static_cast<DWORD>(std::atol(text));
  } else if (std::strcmp(name, "CanBeTraded") == 0) {
    // The flags are read as numbers: "1" gives 1, while a word such as "true" gives 0.
    m_CanBeTraded = static_cast<DWORD>(std::atol(text));
  } else if (std::strcmp(name, "CanBeStolen") == 0) {
    m_CanBeStolen = static_cast<DWORD>(std::atol(text));
  } else if (std::strcmp(name, "Model") == 0) {
    m_Model = text;
  } else if (std::strcmp(name, "Alignment") == 0) {
    if (plat::StrICmp(text, "Good") == 0) {
      m_Alignment = TECH_ALIGN_GOOD;
    } else if (plat::StrICmp(text, "Evil") == 0) {
      m_Alignment = TECH_ALIGN_EVIL;
    } else if (plat::StrICmp(text, "Neutral") == 0) {
      m_Alignment = TECH_ALIGN_NEUTRAL;
    } else {
      m_Alignment = TECH_ALIGN_NONE;
    }
  } else if (std::strcmp(name, "Requires") == 0) {
    // Each Requires value adds one prerequisite instead of replacing the last, so three of them
    // fill slots 0, 1 and 2. "None" in any letter case adds nothing.
    if (plat::StrICmp(text, "None") != 0) AddRequirement(text);
  } else {
    // What remains must be an ability tag. Its value replaces the earlier one rather than adding
    // to it, and a tag that is not registered is logged and leaves the record unchanged.
    const int index = FindAbilityTag(name);
    if (index >= 0) {
      m_Abilities[index] = std::atoi(text);
    } else {
      DebugMessage("Could not find tech ability tag %s", name);
    }
  }
}

void classTech::AddRequirement(const char* name) {
  for (int i = 0; i < TECH_MAX_REQUIREMENTS; ++i) {
    // Both tests are needed: a slot waiting for resolution holds 0 and a name, a resolved one
    // holds an id. After a first requirement, slot 0 holds 0, so the second goes into slot 1.
    if (m_Requirements[i] == -1 && m_RequirementNames[i].empty()) {
      m_RequirementNames[i] = name ? name : "";
      // A used slot is no longer -1 while it holds a name; the value is
      // replaced by the id when resolved.
      m_Requirements[i] = 0;
      return;
    }
  }
  // The refused requirement is a name here; its slot number is what the log
  // can show as a number.
  DebugError("Too many tech requirements for tech %s.  Unable add ID %d.", m_ID.c_str(),
             TECH_MAX_REQUIREMENTS);
  DebugError("Refused tech requirement %s", name ? name : "");
}

int classTech::GetRequirementCount() const {
  // Relies on the slots being filled from the front without gaps: 0, 0, -1 counts as 2, and a used
  // slot behind a -1 would not be counted.
  int n = 0;
  while (n < TECH_MAX_REQUIREMENTS && m_Requirements[n] != -1) ++n;
  return n;
}

bool classTech::RequiresTech(LONG id, bool recursive) const {
  for (LONG r : m_Requirements) {
    // The id must be a real one, since -1 would match any empty slot.
    if (r == id) return true;
  }
  if (!recursive) return false;
  // Follow the prerequisites with a visited set, so data with a cycle still
  // ends (the loader logs such cycles).
  const LONG count = TechRules::TechCount();
  std::vector<char> visited(static_cast<size_t>(count > 0 ? count : 0), 0);
  std::vector<const classTech*> pending;
  // Marking the starting technology keeps a cycle that leads back to it from expanding it again;
  // its own slots were already compared above.
  if (m_Id >= 0 && m_Id < count) visited[static_cast<size_t>(m_Id)] = 1;
  pending.push_back(this);
  while (!pending.empty()) {
    const classTech* tech = pending.back();
    pending.pop_back();
    for (LONG r : tech->m_Requirements) {
      // Drops empty slots, ids outside the table and technologies already reached. Each id is
      // therefore expanded at most once, which bounds the work by the technology count.
      if (r < 0 || r >= count || visited[static_cast<size_t>(r)]) continue;
      visited[static_cast<size_t>(r)] = 1;
      const classTech* req = TechRules::GetTech(r, false);
      if (!req) continue;
      // A prerequisite's slots are compared as soon as it is reached. If A requires B and B
      // requires C, asking A for C finds no direct match, reaches B from A's slots and finds C
      // here.
      for (LONG rr : req->m_Requirements) {
        if (rr == id) return true;
      }
      pending.push_back(req);
    }
  }
  return false;
}

bool classTech::IsUnlockingDefinitions() const { return TechRules::HasDefinitionsRequiringTech(this); }

void classTech::ListRequiredBy(std::string& out) const {
  out.clear();
  const LONG count = TechRules::TechCount();
  for (LONG i = 0; i < count; ++i) {
    const classTech* tech = TechRules::GetTech(i, true);
    if (!tech) continue;
    bool needs = false;
    // Collects the answer over the slots first, so a technology that names this one twice is still
    // listed once. m_Id must be set, because -1 would match empty slots.
    for (LONG r : tech->m_Requirements) needs = needs || (r == m_Id);
    if (!needs) continue;
    if (!out.empty()) out += "\n";
    out += "- ";
    out += tech->m_DisplayName;
  }
}

// ---- Reader ----

namespace {

int ReadTechnologies(const pugi::xml_node& root, bool textsPass) {
  for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element) continue;
    // The attribute's presence is enough to skip the element, whatever its value.
    if (element.attribute("NoParse")) continue;
    pugi::xml_attribute idAttr = element.attribute("ID");
    if (!idAttr) continue;
    classTech* tech = nullptr;
    if (textsPass) {
      // The text pass looks up and never creates, so texts for an unknown ID are passed over. It
      // therefore has to run after LoadTechnologies.
      tech = TechRules::FindTech(idAttr.value(), true);
      if (!tech) continue;
    } else {
      tech = TechRules::GetOrCreateTech(idAttr.value());
      if (!tech) continue;
      // Set after the record is obtained, because Reset clears the tag and ApplyElementValues does
      // not supply the element's own name.
      tech->m_KindTag = element.name();
    }
    ApplyElementValues(*tech, element, textsPass);
  }
  return 0;
}

}  // namespace

int LoadTechnologies(const pugi::xml_node& root) { return ReadTechnologies(root, false); }

int LoadTechnologyTexts(const pugi::xml_node& root) { return ReadTechnologies(root, true); }

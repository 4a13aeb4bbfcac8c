// classTech: one technology of the research tree, its XML reader and its
// saved record; the ability-tag registry the reader uses; and two small list
// records (classUnknownTech, classTechIDList).
//
// The galaxy owns every classTech in its technology table (index = id) and
// creates them through classGalaxy::GetOrCreateTech; nothing else frees them.
// Reading, resolving and saving run on the main thread while no turn is in
// progress; afterwards the records are read-only and the AI worker may read
// them. Until ResolveRequirements has run, a technology's prerequisites are
// names; afterwards they are ids. Asking for prerequisite ids before that is
// undefined (the slots hold -1).
#pragma once

#include <cstdint>
#include <string>

#include "core/linked_list.h"
#include "data/game_types.h"
#include "platform/win_types.h"

namespace pugi {
class xml_node;
}
class MemBuffer;
class classCivilization;
class classGalaxy;

constexpr int TECH_MAX_REQUIREMENTS = 10;

// Ability tags: the game definitions' map (game_definitions.h) from tag name
// (case ignored) to an ability index below NUM_ABILITIES. A null name or an
// index outside is ignored; without a galaxy nothing is registered or found.
void RegisterAbilityTag(int index, const char* name);
// The index of a tag, -1 when unknown.
int FindAbilityTag(const char* name);
// Registers the tags of the game (ABILITY_HOME_PLANET_QUALITY has no name),
// those below RegisteredAbilityTagCount(). New game definitions hold them
// already; calling it again changes nothing.
void RegisterDefaultAbilityTags();
// How many abilities, from 0, have their tag registered: all of them, but
// the base game names only abilities 0 to 29, so its data and race records
// cannot set the colonisation abilities by name.
int RegisteredAbilityTagCount();
// The game's own tag name of an ability index, null when none.
const char* GetAbilityTagName(int index);

class classTech : public KXLinkedList {
 public:
  classTech();
  ~classTech() override;

  // Applies one named value from the data file. With textsOnly only the
  // display texts change (the language pass).
  void SetField(const char* name, const char* text, bool textsOnly);
  // Back to the defaults; the ID stays.
  void Reset();

  // Puts a requirement name into the first empty slot; an eleventh is logged
  // and dropped.
  void AddRequirement(const char* name);
  // Turns the requirement names into ids (galaxy/galaxy_techs.cpp: it works
  // on the galaxy's table).
  void ResolveRequirements(classGalaxy* galaxy);
  // Number of slots before the first empty one.
  int GetRequirementCount() const;
  // True when a slot holds id; with recursive also through the prerequisites'
  // own prerequisites. Terminates on cyclic data.
  bool RequiresTech(LONG id, bool recursive) const;
  // True when some definition names this technology as its requirement.
  bool IsUnlockingDefinitions() const;
  // "- DisplayName" lines of every technology that requires this one.
  void ListRequiredBy(std::string& out) const;

  // Research points this technology costs, priced by a count of finished
  // research targets: the local player's empire's whoever asks (an AI
  // empire too), and only without a local empire (an AI-only game) the
  // asking empire's own. -1 when neither exists; the empire rules always
  // pass themselves, so they never see -1. Reads the empire and the galaxy
  // setup: galaxy/galaxy_techs.cpp.
  LONG GetResearchCost(const classCivilization* asking) const;
  // The price as the local player's empire pays it; -1 without one.
  LONG GetResearchCost() const { return GetResearchCost(nullptr); }

  void Save(MemBuffer& buffer) const;
  // Reads one saved record of the given save version. consumed receives the
  // bytes read. 0 on success, nonzero when the record is malformed.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  // Texts.
  std::string m_ID;
  std::string m_DisplayName;
  std::string m_Model;
  std::string m_Description;
  std::string m_Category;
  std::string m_KindTag;  // the XML element name: the technology's branch
  std::string m_Details;
  std::string m_Group;

  LONG m_Id = -1;
  LONG m_Requirements[TECH_MAX_REQUIREMENTS];
  DWORD m_Cost = 0;
  LONG m_AIValue = 3;
  LONG m_Abilities[NUM_ABILITIES];
  LONG m_Alignment = TECH_ALIGN_NONE;
  DWORD m_Disabled = 0;
  DWORD m_Researchable = 1;
  DWORD m_CanBeTraded = 1;
  DWORD m_CanBeStolen = 1;
  DWORD m_Resolved = 0;
  // The small keys the AI's research rows compare instead of the texts
  // (category, branch, identifier, model); 0 for a text no row names. Set
  // whenever the tree is loaded (classGalaxy::CacheSpecialTechIds).
  std::uint8_t m_RuleCategory = 0;
  std::uint8_t m_RuleBranch = 0;
  std::uint8_t m_RuleId = 0;
  std::uint8_t m_RuleModel = 0;

  // Requirement names while m_Resolved is 0, one per used slot.
  std::string m_RequirementNames[TECH_MAX_REQUIREMENTS];

 private:
  bool RequiresTechVisit(LONG id, unsigned* visited, unsigned generation) const;
};

// A name reference to a technology or definition not defined yet when a
// starbase module named it; resolved later by the galaxy.
class classUnknownTech : public KXLinkedList {
 public:
  classUnknownTech() = default;
  ~classUnknownTech() override = default;

  LONG m_Value = -1;
  char m_Name[40] = {};
  LONG m_OwnerId = 0;
};

// A technology id with a text, for lists built by the generator and screens.
class classTechIDList : public KXLinkedList {
 public:
  classTechIDList() = default;
  ~classTechIDList() override = default;

  LONG m_TechId = 0;
  std::string m_Text;
};

// The two passes over a "Technologies" document element: the first creates
// or resets and fills technologies, the second applies only display texts to
// technologies that exist. Both return 0.
int LoadTechnologies(const pugi::xml_node& root);
int LoadTechnologyTexts(const pugi::xml_node& root);

// GalaxyTechs: the technology table, the special technologies, the index from a technology to the
// definitions that need it, the star types and the planet-type entries.
//
// Reached as classGalaxy::Techs(); its state lives in the classGalaxy object.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CPropertyBucket;
class StarType;
class classPlanetTypeEntry;
class classTech;

class GalaxyTechs : public GalaxyPart {
 public:
  // Technology table: index = technology id. The galaxy owns the records.
  // Returns the technology of that ID reset to its defaults, or a new one
  // appended with the next id. Null for a null or empty ID.
  classTech* GetOrCreateTech(const char* id);
  // First technology whose ID equals name exactly; null for a null or empty
  // name, none, or a disabled first match without includeDisabled.
  classTech* FindTech(const char* name, bool includeDisabled = false) const;
  LONG FindTechId(const char* name, bool includeDisabled = false) const;
  classTech* GetTech(LONG index, bool includeDisabled = false) const;
  LONG GetTechCount() const { return static_cast<LONG>(m_Techs.size()); }
  void ClearTechs();
  // Resolves every technology's prerequisite names in table order, then
  // looks once for prerequisite cycles: each one found is logged, its closing
  // prerequisite dropped and its technologies made unresearchable (a cycle
  // could never be researched anyway), so recursive walks always end.
  // Returns the number of cycles found.
  int ResolveTechRequirements();
  // Fills the special-technology cache from the names below.
  void CacheSpecialTechIds();

  static const char* const s_SpecialTechNames[SPECIAL_TECH_COUNT];
  LONG GetSpecialTechId(int which) const;

  // Index from a technology id to the data definitions that name it as their
  // requirement; rebuilt by whoever loads those definitions.
  void AddDefinitionRequiringTech(LONG techId, const CPropertyBucket* definition);
  void ClearDefinitionsRequiringTech() { m_DefinitionsByTech.clear(); }
  bool HasDefinitionsRequiringTech(const classTech* tech) const;
  // The component definitions the technology unlocks, in the index's order;
  // an empty range for none (or a null technology).
  using TechComponentIndex = std::multimap<LONG, const CPropertyBucket*>;
  std::pair<TechComponentIndex::const_iterator, TechComponentIndex::const_iterator> GetComponentsForTech(
      const classTech* tech) const;

  // Star types, in creation order. A star's type value is a type's id
  // ("Type"): GetStarTypeById gives the first type with that id, null when
  // none has it.
  StarType* AddStarType(const char* internalName);
  StarType* StarTypeFromBucket(const CPropertyBucket& bucket);
  StarType* GetStarTypeById(LONG id) const;
  LONG GetStarTypeCount() const { return static_cast<LONG>(m_StarTypes.size()); }

  // Fills values[i] with the race record's value of ability key i (0 when
  // missing); used to check a custom race's points.
  void ReadRaceAbilityValues(const CPropertyBucket& race, int values[NUM_ABILITIES]) const;

  // Planet-type entries exist only in saved games; the galaxy owns them.
  std::vector<std::unique_ptr<classPlanetTypeEntry>>& PlanetTypeEntries() { return m_PlanetTypeEntries; }

  // Deletes the star types and planet-type entries (technologies:
  // ClearTechs; the registries: ClearRegistries).
  void ClearTechDefinitions();

  // Fills out (emptied first) with the technologies whose "Group" equals
  // the name exactly, in table order; hidden ones only with includeHidden.
  void GetTechsInGroup(const char* group, std::vector<classTech*>& out, bool includeHidden) const;

 private:
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyTechs(classGalaxy& galaxy);
  ~GalaxyTechs();

  std::vector<std::unique_ptr<classTech>> m_Techs;
  LONG m_SpecialTechIds[SPECIAL_TECH_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  TechComponentIndex m_DefinitionsByTech;

  std::vector<std::unique_ptr<StarType>> m_StarTypes;
  std::vector<std::unique_ptr<classPlanetTypeEntry>> m_PlanetTypeEntries;
};

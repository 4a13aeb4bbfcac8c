// GalaxyRegistries: the data definitions read item by item.
//
// Reached as classGalaxy::Registries(); its state lives in the classGalaxy object.
//
//
// The data definitions the data loader reads item by item. Fixed tables
// (anomaly types, event definitions, Rovere Zavozuz issues, invasion
// tactics) keep their entries below a counter that is also the next
// entry's index; a registration past a table's capacity is refused and
// logged with the item's name. Lists (parties, starbase modules,
// mining-base modules, resource types) keep creation order. Names compare
// exactly; a name is kept to its field's length, and an item read again
// under its name refills the definition it made instead of adding one.
// Registration runs on the main thread while data loads; the lookups are
// also used by the AI worker, when nothing registers.
#pragma once

#include <memory>
#include <vector>

#include "core/owned_list.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CAsteroidFieldMiningBaseModule;
class CPropertyBucket;
class classAnomalyType;
class classInvasionTacticType;
class classPoliticalPartyType;
class classRZIssueType;
class classRandomEventType;
class classResourceType;
class classStarbaseModule;
class classUnknownTech;

class GalaxyRegistries : public GalaxyPart {
 public:
  // Political parties, found by internal or display name; a new party takes
  // the counter's value as its identifier and the counter grows (also when
  // the item then gives its own "ID").
  classPoliticalPartyType* GetOrCreatePoliticalParty(const char* name);
  classPoliticalPartyType* OnPoliticalPartyItem(const CPropertyBucket& item);
  classPoliticalPartyType* FindPoliticalPartyByName(const char* name) const;
  classPoliticalPartyType* FindPoliticalPartyById(LONG id) const;
  classPoliticalPartyType* GetFirstPoliticalParty() const;
  LONG GetPoliticalPartyCount() const { return m_NextPartyId; }
  // Every party whose opposing party's name finds a party takes that
  // party's identifier as its opposing identifier; the others keep theirs.
  void LinkOpposingParties();
  // Appends a party read from a saved game (ownership passes).
  void AppendPoliticalParty(classPoliticalPartyType* party);

  // Starbase modules: a module's identifier, which is also its number in
  // every starbase record's built flags, is the module counter's value when
  // it was created; the counter only grows until the modules are cleared.
  using StarbaseModuleList = std::vector<std::unique_ptr<classStarbaseModule>>;
  classStarbaseModule* GetOrCreateStarbaseModule(const char* name);
  classStarbaseModule* OnStarbaseModuleItem(const CPropertyBucket& item);
  classStarbaseModule* FindStarbaseModuleByName(const char* name) const;
  classStarbaseModule* FindStarbaseModuleById(LONG id) const;
  LONG GetStarbaseModuleCount() const { return m_lNextStarbaseModuleId; }
  const StarbaseModuleList& GetStarbaseModules() const { return m_StarbaseModules; }
  // Name references that module items made before the technology or module
  // they name was known (m_OwnerId: the module's identifier).
  std::vector<std::unique_ptr<classUnknownTech>>& UnresolvedModuleTechs() { return m_UnresolvedTechs; }
  std::vector<std::unique_ptr<classUnknownTech>>& UnresolvedModuleRequirements() {
    return m_UnresolvedModules;
  }
  // Fills in what the lists above name, now that every item is read, and
  // empties them: a technology name takes its module's first free slot, a
  // module name becomes its module's required module. A name still unknown
  // is logged and left empty. Returns how many were unknown.
  int ResolveStarbaseModuleReferences();
  // Deletes the modules and the unresolved references; the counter restarts.
  void ClearStarbaseModules();

  // Mining-base modules: the module of the internal name (else a new one,
  // appended and counted) takes all ten values.
  CAsteroidFieldMiningBaseModule* RegisterMiningBaseModule(const char* internalName, const char* displayName,
                                                           const char* nextModule, LONG turns,
                                                           LONG bonusValue, LONG cost,
                                                           const char* techRequirement,
                                                           const char* description, const char* model,
                                                           const char* thumbnail);
  CAsteroidFieldMiningBaseModule* OnMiningBaseModuleItem(const CPropertyBucket& item);
  CAsteroidFieldMiningBaseModule* FindMiningBaseModule(const char* internalName) const;
  // The first module of a base type (1 research, 2 morale, 3 population,
  // 4 industrial); null for another type or when the data set lacks it.
  CAsteroidFieldMiningBaseModule* GetBaseMiningBaseModule(LONG type) const;
  LONG GetMiningBaseModuleCount() const { return static_cast<LONG>(m_MiningBaseModules.size()); }
  // Changes whenever the module table is cleared or a module is read into
  // it (a data set, a mod or a saved game's definitions loaded), and never
  // repeats a number any galaxy of the process had: a screen that lists the
  // modules keeps the number it listed and lists them again when it
  // differs. Not saved.
  ULONG GetMiningBaseModulesSerial() const { return m_MiningBaseModulesSerial; }

  // Resource types, numbered by their item's "ID".
  classResourceType* GetOrCreateResourceType(const char* name);
  classResourceType* OnResourceTypeItem(const CPropertyBucket& item);
  classResourceType* FindResourceTypeByName(const char* name) const;
  classResourceType* FindResourceTypeById(LONG id) const;
  LONG GetResourceTypeCount() const { return static_cast<LONG>(m_ResourceTypes.size()); }

  // Anomaly types, numbered by their table index.
  classAnomalyType* GetOrCreateAnomalyType(const char* name);
  classAnomalyType* OnAnomalyTypeItem(const CPropertyBucket& item);
  classAnomalyType* FindAnomalyTypeByName(const char* name) const;
  classAnomalyType* FindAnomalyTypeById(LONG id) const;
  classAnomalyType* GetAnomalyType(LONG index) const;
  LONG GetAnomalyTypeCount() const { return m_lAnomalyTypeCount; }
  // The types a new anomaly can take: the set entries below the count, in
  // table order (empty when the data set has none).
  std::vector<classAnomalyType*> GetExistingAnomalyTypes() const;

  // Random event definitions, each of an event kind.
  classRandomEventType* GetOrCreateRandomEventType(const char* name);
  // Items without "InternalName" make nothing.
  classRandomEventType* RandomEventTypeFromBucket(const CPropertyBucket& item);
  classRandomEventType* FindEventDefByName(const char* name) const;
  classRandomEventType* GetRandomEventType(LONG index) const;
  LONG GetRandomEventTypeCount() const { return m_NumRandomEventTypes; }
  // A uniformly drawn definition among those of the kind; null when there
  // is none (one crt_rand draw when there are some).
  classRandomEventType* GetRandomEventDef(LONG kind) const;

  // Rovere Zavozuz issues; an issue's index is its identifier and the
  // senate law of that number belongs to it.
  classRZIssueType* GetOrCreateRZIssue(const char* name);
  classRZIssueType* OnRZIssueItem(const CPropertyBucket& item);
  classRZIssueType* FindRZIssueByName(const char* name) const;
  // The entry at the index (may be empty); null outside the table.
  classRZIssueType* GetRZIssue(LONG index) const;
  LONG GetRZIssueCount() const { return m_NumRZIssues; }
  // A random issue, the "NeutralZones" issue in about one call in twenty
  // while law 33 is not in force; null with no issues. Draws a random entry
  // (when there are issues), then always a chance of 20.
  classRZIssueType* PickRandomRZIssue() const;

  // Invasion tactics.
  classInvasionTacticType* GetOrCreateInvasionTactic(const char* name);
  classInvasionTacticType* OnInvasionTacticItem(const CPropertyBucket& item);
  classInvasionTacticType* FindInvasionTacticByName(const char* name) const;
  classInvasionTacticType* GetInvasionTactic(LONG index) const;
  LONG GetInvasionTacticCount() const { return m_lInvasionTacticCount; }

  // Deletes every definition of the registries and zeroes their counters.
  void ClearRegistries();

 private:
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyRegistries(classGalaxy& galaxy);
  ~GalaxyRegistries();

  KXOwnedList<classPoliticalPartyType> m_PoliticalParties;
  LONG m_NextPartyId = 0;
  StarbaseModuleList m_StarbaseModules;
  LONG m_lNextStarbaseModuleId = 0;
  std::vector<std::unique_ptr<classUnknownTech>> m_UnresolvedTechs;
  std::vector<std::unique_ptr<classUnknownTech>> m_UnresolvedModules;
  std::vector<std::unique_ptr<CAsteroidFieldMiningBaseModule>> m_MiningBaseModules;
  static ULONG NewMiningBaseModulesSerial();
  ULONG m_MiningBaseModulesSerial = NewMiningBaseModulesSerial();
  std::vector<std::unique_ptr<classResourceType>> m_ResourceTypes;
  std::unique_ptr<classAnomalyType> m_AnomalyTypes[MAX_ANOMALY_TYPES];
  LONG m_lAnomalyTypeCount = 0;
  std::unique_ptr<classRandomEventType> m_RandomEventTypes[MAX_RANDOM_EVENT_TYPES];
  LONG m_NumRandomEventTypes = 0;
  std::unique_ptr<classRZIssueType> m_RZIssues[MAX_RZ_ISSUES];
  LONG m_NumRZIssues = 0;
  std::unique_ptr<classInvasionTacticType> m_InvasionTactics[MAX_INVASION_TACTICS];
  LONG m_lInvasionTacticCount = 0;
};

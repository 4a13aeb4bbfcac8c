// The galaxy's registries of data definitions: political parties, starbase
// modules, mining-base modules, resource types, anomaly types, random event
// definitions, Rovere Zavozuz issues and invasion tactics.
#include "galaxy/galaxy_registries.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/property_bucket.h"
#include "data/high_score.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/tech.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/starbase.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// The name as a definition keeps it: at most fieldSize - 1 characters (the
// records' name fields hold a terminator). Lookups before a registration
// use this form, so an item read again under a long name finds the
// definition it made the first time.
std::string KeptName(const char* name, size_t fieldSize) {
  // A null name becomes an empty string. The field size must be at least 1; with a field of 32
  // bytes, 31 characters are kept.
  std::string kept = name != nullptr ? name : "";
  if (kept.size() > fieldSize - 1) kept.resize(fieldSize - 1);
  return kept;
}

bool IsEmptyName(const char* name) { return name == nullptr || *name == '\0'; }

// The next free entry of a fixed table, or null (logged with the item's
// name) when the table is full.
template <typename T, size_t N>
std::unique_ptr<T>* NextTableEntry(std::unique_ptr<T> (&table)[N], LONG& count, const char* what,
                                   const std::string& name) {
  // The negative test comes first because the cast to size_t would turn a negative count into a
  // huge number.
  if (count < 0 || static_cast<size_t>(count) >= N) {
    DebugError("%s: the table of %lu is full; %s not added", what, static_cast<unsigned long>(N),
               name.c_str());
    return nullptr;
  }
  // The count is raised before the entry holds anything, so the caller must fill the returned
  // pointer at once. With a count of 3 the caller gets entry 3 and the count becomes 4.
  return &table[count++];
}

// The first non-empty entry below count that passes.
template <typename T, size_t N, typename Pass>
T* FindInTable(const std::unique_ptr<T> (&table)[N], LONG count, Pass pass) {
  // The count is held to the table's size so that the scan cannot run past the array. Empty
  // entries are skipped, so the test passed in can rely on a real object.
  if (count > static_cast<LONG>(N)) count = static_cast<LONG>(N);
  for (LONG i = 0; i < count; ++i)
    if (table[i] && pass(*table[i])) return table[i].get();
  return nullptr;
}

// Checks against the size of the table, not the number of entries in use; an unused entry simply
// yields null. Callers must therefore be ready for null even with an index in range.
template <typename T, size_t N>
T* TableAt(const std::unique_ptr<T> (&table)[N], LONG index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index].get() : nullptr;
}

// Empties the whole array rather than just the counted part. The objects are destroyed here, so
// pointers handed out by the lookups must not be used afterwards.
template <typename T, size_t N>
void ClearTable(std::unique_ptr<T> (&table)[N], LONG& count) {
  for (std::unique_ptr<T>& entry : table) entry.reset();
  count = 0;
}

// These sizes count the terminator. The first two are taken from the records' own arrays and
// follow a change of length, but sizeof would lose that meaning if a field became a pointer or a
// string object.
constexpr size_t kPartyNameField = sizeof(classPoliticalPartyType::m_InternalName);
constexpr size_t kIssueNameField = sizeof(classRZIssueType::m_InternalName);
constexpr size_t kAnomalyNameField = classAnomalyType::NAME_LENGTH;

// The senate law that keeps the neutral zones from being proposed.
constexpr LONG kNeutralZonesLaw = 33;

}  // namespace

// ---- Political parties

classPoliticalPartyType* GalaxyRegistries::FindPoliticalPartyByName(const char* name) const {
  // Either name of a party matches, and the first party in list order wins. An earlier party's
  // display name can therefore be found before a later party's internal name.
  if (IsEmptyName(name)) return nullptr;
  for (classPoliticalPartyType* party = m_PoliticalParties.First(); party != nullptr;
       party = m_PoliticalParties.Next(party))
    if (std::strcmp(party->m_InternalName, name) == 0 || std::strcmp(party->m_DisplayName, name) == 0)
      return party;
  return nullptr;
}

classPoliticalPartyType* GalaxyRegistries::FindPoliticalPartyById(LONG id) const {
  for (classPoliticalPartyType* party = m_PoliticalParties.First(); party != nullptr;
       party = m_PoliticalParties.Next(party))
    if (party->m_ID == id) return party;
  return nullptr;
}

classPoliticalPartyType* GalaxyRegistries::GetFirstPoliticalParty() const { return m_PoliticalParties.First(); }

classPoliticalPartyType* GalaxyRegistries::GetOrCreatePoliticalParty(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  const std::string kept = KeptName(name, kPartyNameField);
  // The search uses the shortened name because that is the form the record stores; searching with
  // a longer one would miss the party and add a second.
  if (classPoliticalPartyType* party = FindPoliticalPartyByName(kept.c_str())) return party;
  auto* party = new classPoliticalPartyType();
  party->SetInternalName(kept.c_str());
  // Ids follow the order of creation. A party that is read again is found above and keeps its id,
  // so stored ids stay valid.
  party->m_ID = m_NextPartyId++;
  m_PoliticalParties.Append(party);
  return party;
}

// Reading an item for a known party loads it into the existing object, so pointers and the id
// survive. An item without a name yields null and changes nothing.
classPoliticalPartyType* GalaxyRegistries::OnPoliticalPartyItem(const CPropertyBucket& item) {
  classPoliticalPartyType* party = GetOrCreatePoliticalParty(item.GetValueText("InternalName"));
  if (party != nullptr) party->LoadFromBucket(item);
  return party;
}

// Run this once all parties are read, since a party may name an opponent that appears later in the
// data. A name that matches no party leaves the opposing id untouched.
void GalaxyRegistries::LinkOpposingParties() {
  for (classPoliticalPartyType* party = m_PoliticalParties.First(); party != nullptr;
       party = m_PoliticalParties.Next(party))
    if (const classPoliticalPartyType* opposing = FindPoliticalPartyByName(party->m_OpposingParty))
      party->m_OpposingID = opposing->m_ID;
}

// The party keeps the id it came with; only the counter moves on. After parties 0, 1 and 2 are
// appended to a cleared registry, the next one created gets 3.
void GalaxyRegistries::AppendPoliticalParty(classPoliticalPartyType* party) {
  if (party == nullptr) return;
  m_PoliticalParties.Append(party);
  ++m_NextPartyId;
}

// ---- Starbase modules

classStarbaseModule* GalaxyRegistries::FindStarbaseModuleByName(const char* name) const {
  if (IsEmptyName(name)) return nullptr;
  // The comparison is with the full name, since module names are not shortened as party names are.
  for (const auto& module : m_StarbaseModules)
    if (module->m_InternalName == name) return module.get();
  return nullptr;
}

classStarbaseModule* GalaxyRegistries::FindStarbaseModuleById(LONG id) const {
  for (const auto& module : m_StarbaseModules)
    if (module->m_lModuleNumber == id) return module.get();
  return nullptr;
}

classStarbaseModule* GalaxyRegistries::GetOrCreateStarbaseModule(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  if (classStarbaseModule* module = FindStarbaseModuleByName(name)) return module;
  // The vector holds owning pointers, so the module objects stay where they are when it grows and
  // pointers returned earlier remain valid until the registry is cleared.
  auto module = std::make_unique<classStarbaseModule>(name);
  module->m_lModuleNumber = m_lNextStarbaseModuleId++;
  m_StarbaseModules.push_back(std::move(module));
  return m_StarbaseModules.back().get();
}

classStarbaseModule* GalaxyRegistries::OnStarbaseModuleItem(const CPropertyBucket& item) {
  classStarbaseModule* module = GetOrCreateStarbaseModule(item.GetValueText("InternalName"));
  if (module != nullptr) module->LoadFromXml(item);
  return module;
}

// Second step of loading: requirements are kept as names until all modules and technologies exist,
// then turned into ids. The result counts names that were not found, so two unknown technologies
// and one unknown module return 3. Each of those is logged and skipped, and the rest are still
// linked.
int GalaxyRegistries::ResolveStarbaseModuleReferences() {
  int unknown = 0;
  for (const auto& ref : m_UnresolvedTechs) {
    classStarbaseModule* module = FindStarbaseModuleById(ref->m_OwnerId);
    const LONG techId = Galaxy().Techs().FindTechId(ref->m_Name, true);
    // A reference whose owning module is not registered is dropped silently and is not part of the
    // returned count.
    if (module == nullptr) continue;
    if (techId < 0) {
      DebugMessage("Starbase module %s requires unknown technology %s", module->m_InternalName.c_str(),
                   ref->m_Name);
      ++unknown;
      continue;
    }
    module->AddRequiredTech(techId);
  }
  for (const auto& ref : m_UnresolvedModules) {
    classStarbaseModule* module = FindStarbaseModuleById(ref->m_OwnerId);
    const classStarbaseModule* required = FindStarbaseModuleByName(ref->m_Name);
    if (module == nullptr) continue;
    if (required == nullptr) {
      DebugMessage("Starbase module %s requires unknown module %s", module->m_InternalName.c_str(),
                   ref->m_Name);
      ++unknown;
      continue;
    }
    // The link is stored as the module's number rather than a pointer, so numbers must not be
    // reassigned while modules are in use.
    module->SetRequiredModule(required->m_lModuleNumber);
  }
  // Both lists are emptied, including the names that failed, so a second call neither links nor
  // reports the same references again.
  m_UnresolvedTechs.clear();
  m_UnresolvedModules.clear();
  return unknown;
}

// The waiting references must go together with the modules because they name their owner by
// number. With numbering restarted at 0, an old reference to module 2 would otherwise attach to
// the new module 2.
void GalaxyRegistries::ClearStarbaseModules() {
  m_StarbaseModules.clear();
  m_UnresolvedTechs.clear();
  m_UnresolvedModules.clear();
  m_lNextStarbaseModuleId = 0;
}

// ---- Mining-base modules

ULONG GalaxyRegistries::NewMiningBaseModulesSerial() {
  // One counter for the process, so a new galaxy's first number is one no
  // earlier galaxy had; galaxies are made on the main thread and by tests'
  // workers alike.
  static std::atomic<ULONG> last{0};
  // Increment and read are one atomic step, so two threads cannot receive the same number. The
  // first number handed out is 1.
  return ++last;
}

CAsteroidFieldMiningBaseModule* GalaxyRegistries::FindMiningBaseModule(const char* internalName) const {
  if (IsEmptyName(internalName)) return nullptr;
  for (const auto& module : m_MiningBaseModules)
    if (module->m_InternalName == internalName) return module.get();
  return nullptr;
}

// Adds a module or overwrites all fields of the one with the same internal name, so fields absent
// from a later reading are replaced too, not kept. Returns null without a name.
CAsteroidFieldMiningBaseModule* GalaxyRegistries::RegisterMiningBaseModule(
    const char* internalName, const char* displayName, const char* nextModule, LONG turns, LONG bonusValue,
    LONG cost, const char* techRequirement, const char* description, const char* model,
    const char* thumbnail) {
  if (IsEmptyName(internalName)) return nullptr;
  CAsteroidFieldMiningBaseModule* module = FindMiningBaseModule(internalName);
  if (module == nullptr) {
    // A module read again (a mod's) keeps its place and the count.
    m_MiningBaseModules.push_back(std::make_unique<CAsteroidFieldMiningBaseModule>());
    module = m_MiningBaseModules.back().get();
  }
  module->SetFields(internalName, displayName, nextModule, turns, bonusValue, cost, techRequirement,
                    description, model, thumbnail);
  // Changes on every registration, also for a module read again, because its fields may differ.
  // Comparing a remembered serial with this one shows that the modules have been touched.
  m_MiningBaseModulesSerial = NewMiningBaseModulesSerial();
  return module;
}

// Missing texts become empty and missing numbers 0; only a missing name stops the registration.
CAsteroidFieldMiningBaseModule* GalaxyRegistries::OnMiningBaseModuleItem(const CPropertyBucket& item) {
  return RegisterMiningBaseModule(item.GetValueText("InternalName"), item.GetString("DisplayName", ""),
                                  item.GetString("NextModule", ""), item.GetInt("TurnsToComplete", 0),
                                  item.GetInt("BonusValue", 0), item.GetInt("Cost", 0),
                                  item.GetString("TechRequirement", ""), item.GetString("Description", ""),
                                  item.GetString("Model", ""), item.GetString("Thumbnail", ""));
}

CAsteroidFieldMiningBaseModule* GalaxyRegistries::GetBaseMiningBaseModule(LONG type) const {
  // The first module of each base type goes by a fixed name.
  static constexpr const char* kBaseModules[] = {"ResearchMiningBase00", "MoraleMiningBase00",
                                                 "PopulationMiningBase00", "IndustrialMiningBase00"};
  // Types count from 1 while the table counts from 0, so type 2 gives MoraleMiningBase00. A type
  // out of range returns null without a log entry; a module missing from the data is logged.
  if (type < 1 || type > 4) return nullptr;
  CAsteroidFieldMiningBaseModule* module = FindMiningBaseModule(kBaseModules[type - 1]);
  if (module == nullptr)
    DebugError("Cannot find base asteroid field mining base module: %s", kBaseModules[type - 1]);
  return module;
}

// ---- Resource types

classResourceType* GalaxyRegistries::FindResourceTypeByName(const char* name) const {
  if (IsEmptyName(name)) return nullptr;
  for (const auto& type : m_ResourceTypes)
    if (type->m_InternalName == name) return type.get();
  return nullptr;
}

// Searches by the number from the data, which need not match the position in the vector.
classResourceType* GalaxyRegistries::FindResourceTypeById(LONG id) const {
  for (const auto& type : m_ResourceTypes)
    if (type->m_lNumber == id) return type.get();
  return nullptr;
}

// A new type gets only its name here. Its number is set by OnResourceTypeItem, so a type made
// directly through this call has no number from the data yet.
classResourceType* GalaxyRegistries::GetOrCreateResourceType(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  if (classResourceType* type = FindResourceTypeByName(name)) return type;
  m_ResourceTypes.push_back(std::make_unique<classResourceType>());
  m_ResourceTypes.back()->m_InternalName = name;
  return m_ResourceTypes.back().get();
}

classResourceType* GalaxyRegistries::OnResourceTypeItem(const CPropertyBucket& item) {
  classResourceType* type = GetOrCreateResourceType(item.GetValueText("InternalName"));
  if (type == nullptr) return nullptr;
  // The current number serves as the default, so an item that is read again without an ID keeps
  // the one it had.
  type->m_lNumber = item.GetInt("ID", type->m_lNumber);
  type->LoadFromXml(item);
  return type;
}

// ---- Anomaly types

classAnomalyType* GalaxyRegistries::FindAnomalyTypeByName(const char* name) const {
  // The null test is needed because comparing a string object with a null pointer is undefined.
  // The name is compared as given; shortening is left to GetOrCreateAnomalyType.
  if (name == nullptr) return nullptr;
  return FindInTable(m_AnomalyTypes, m_lAnomalyTypeCount,
                     [name](const classAnomalyType& type) { return type.m_InternalName == name; });
}

classAnomalyType* GalaxyRegistries::FindAnomalyTypeById(LONG id) const {
  return FindInTable(m_AnomalyTypes, m_lAnomalyTypeCount,
                     [id](const classAnomalyType& type) { return type.m_lNumber == id; });
}

classAnomalyType* GalaxyRegistries::GetAnomalyType(LONG index) const { return TableAt(m_AnomalyTypes, index); }

// Empty entries are left out, so a position in the result need not equal the index that
// GetAnomalyType takes.
std::vector<classAnomalyType*> GalaxyRegistries::GetExistingAnomalyTypes() const {
  std::vector<classAnomalyType*> types;
  for (LONG i = 0; i < GetAnomalyTypeCount(); ++i)
    if (classAnomalyType* type = GetAnomalyType(i); type != nullptr) types.push_back(type);
  return types;
}

classAnomalyType* GalaxyRegistries::GetOrCreateAnomalyType(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  const std::string kept = KeptName(name, kAnomalyNameField);
  if (classAnomalyType* type = FindAnomalyTypeByName(kept.c_str())) return type;
  // The index must be saved before NextTableEntry raises the count; read afterwards, the number
  // would be one too high.
  const LONG index = m_lAnomalyTypeCount;
  std::unique_ptr<classAnomalyType>* entry =
      NextTableEntry(m_AnomalyTypes, m_lAnomalyTypeCount, "Anomaly types", kept);
  if (entry == nullptr) return nullptr;
  *entry = std::make_unique<classAnomalyType>();
  (*entry)->m_InternalName = kept;
  (*entry)->m_lNumber = index;
  return entry->get();
}

classAnomalyType* GalaxyRegistries::OnAnomalyTypeItem(const CPropertyBucket& item) {
  classAnomalyType* type = GetOrCreateAnomalyType(item.GetValueText("InternalName"));
  if (type == nullptr) return nullptr;
  type->LoadFromXml(item);
  // Generation draws a type one time in its rarity: a rarity below 1
  // would divide by zero there.
  if (type->m_lCommonness < 1) {
    DebugError("Anomaly type %s: rarity %ld counts as 1", type->m_InternalName.c_str(),
               static_cast<long>(type->m_lCommonness));
    type->m_lCommonness = 1;
  }
  return type;
}

// ---- Random event definitions

classRandomEventType* GalaxyRegistries::FindEventDefByName(const char* name) const {
  if (name == nullptr) return nullptr;
  return FindInTable(m_RandomEventTypes, m_NumRandomEventTypes,
                     [name](const classRandomEventType& type) { return type.m_InternalName == name; });
}

classRandomEventType* GalaxyRegistries::GetRandomEventType(LONG index) const {
  return TableAt(m_RandomEventTypes, index);
}

// Finds or adds a definition under its full name. When the table is full, NextTableEntry logs it
// and null is returned, so loaders must check before filling in the rest.
classRandomEventType* GalaxyRegistries::GetOrCreateRandomEventType(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  if (classRandomEventType* type = FindEventDefByName(name)) return type;
  std::unique_ptr<classRandomEventType>* entry =
      NextTableEntry(m_RandomEventTypes, m_NumRandomEventTypes, "Random event definitions", name);
  if (entry == nullptr) return nullptr;
  *entry = std::make_unique<classRandomEventType>();
  (*entry)->m_InternalName = name;
  return entry->get();
}

classRandomEventType* GalaxyRegistries::RandomEventTypeFromBucket(const CPropertyBucket& item) {
  classRandomEventType* type = GetOrCreateRandomEventType(item.GetValueText("InternalName"));
  if (type != nullptr) type->LoadFromBucket(item);
  return type;
}

classRandomEventType* GalaxyRegistries::GetRandomEventDef(LONG kind) const {
  // The matching entries are gathered first: drawing table indexes until
  // one of the kind turns up would never end when the table has none.
  std::vector<classRandomEventType*> matching;
  // The count is limited to the table's size because this loop reads the array directly, without
  // the checks of FindInTable.
  const LONG count =
      m_NumRandomEventTypes < MAX_RANDOM_EVENT_TYPES ? m_NumRandomEventTypes : MAX_RANDOM_EVENT_TYPES;
  for (LONG i = 0; i < count; ++i)
    if (m_RandomEventTypes[i] && m_RandomEventTypes[i]->m_EventType == kind)
      matching.push_back(m_RandomEventTypes[i].get());
  // Must come before the draw, as a remainder by 0 is undefined. No random number is used up in
  // this case.
  if (matching.empty()) return nullptr;
  // Each draw picks among the matching entries only: with three matches, a draw of 10 gives 10 % 3
  // = 1, the second one.
  return matching[static_cast<size_t>(crt_rand()) % matching.size()];
}

// ---- Rovere Zavozuz issues

classRZIssueType* GalaxyRegistries::FindRZIssueByName(const char* name) const {
  if (name == nullptr) return nullptr;
  return FindInTable(m_RZIssues, m_NumRZIssues, [name](const classRZIssueType& issue) {
    return std::strcmp(issue.m_InternalName, name) == 0;
  });
}

classRZIssueType* GalaxyRegistries::GetRZIssue(LONG index) const { return TableAt(m_RZIssues, index); }

// As with parties, the name is shortened before both the search and the storing, so a long name
// leads to the same issue each time it is read.
classRZIssueType* GalaxyRegistries::GetOrCreateRZIssue(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  const std::string kept = KeptName(name, kIssueNameField);
  if (classRZIssueType* issue = FindRZIssueByName(kept.c_str())) return issue;
  std::unique_ptr<classRZIssueType>* entry =
      NextTableEntry(m_RZIssues, m_NumRZIssues, "Rovere Zavozuz issues", kept);
  if (entry == nullptr) return nullptr;
  *entry = std::make_unique<classRZIssueType>();
  (*entry)->SetInternalName(kept.c_str());
  return entry->get();
}

classRZIssueType* GalaxyRegistries::OnRZIssueItem(const CPropertyBucket& item) {
  classRZIssueType* issue = GetOrCreateRZIssue(item.GetValueText("InternalName"));
  if (issue != nullptr) issue->LoadFromBucket(item);
  return issue;
}

classRZIssueType* GalaxyRegistries::PickRandomRZIssue() const {
  // With no issues there is nothing to draw an entry from (the draw would
  // divide by zero); the chance of 20 below is still drawn, as on every
  // call, so the rolls that follow stay where they were.
  classRZIssueType* candidate = nullptr;
  // Draws an index among the registered issues: with 5 issues, a draw of 12 gives entry 2. This
  // roll comes before the chance roll, and swapping them would change the outcome for a given
  // random seed.
  if (m_NumRZIssues > 0)
    candidate =
        GetRZIssue(static_cast<LONG>(static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(m_NumRZIssues)));
  classRZIssueType* neutralZones = FindRZIssueByName("NeutralZones");
  const int chance = crt_rand() % 20;
  if (m_NumRZIssues <= 0) return nullptr;
  // One roll in twenty replaces the drawn issue with the neutral zones, provided that issue is
  // registered and its law is not active. Both rolls are already made, so these conditions do not
  // affect how many random numbers are used.
  if (neutralZones != nullptr && !Galaxy().Senate().IsRZLawActive(kNeutralZonesLaw) && chance == 1) return neutralZones;
  return candidate;
}

// ---- Invasion tactics

classInvasionTacticType* GalaxyRegistries::FindInvasionTacticByName(const char* name) const {
  if (name == nullptr) return nullptr;
  return FindInTable(m_InvasionTactics, m_lInvasionTacticCount,
                     [name](const classInvasionTacticType& tactic) { return tactic.m_InternalName == name; });
}

classInvasionTacticType* GalaxyRegistries::GetInvasionTactic(LONG index) const {
  return TableAt(m_InvasionTactics, index);
}

// Same path as the random events: the full name is looked up, then a table entry is claimed and
// filled. Tactics get no number here; their place in the table is the index GetInvasionTactic
// takes.
classInvasionTacticType* GalaxyRegistries::GetOrCreateInvasionTactic(const char* name) {
  if (IsEmptyName(name)) return nullptr;
  if (classInvasionTacticType* tactic = FindInvasionTacticByName(name)) return tactic;
  std::unique_ptr<classInvasionTacticType>* entry =
      NextTableEntry(m_InvasionTactics, m_lInvasionTacticCount, "Invasion tactics", name);
  if (entry == nullptr) return nullptr;
  *entry = std::make_unique<classInvasionTacticType>();
  (*entry)->m_InternalName = name;
  return entry->get();
}

// Loading into an existing tactic keeps its table index, so a later reading can change its values
// without moving the others.
classInvasionTacticType* GalaxyRegistries::OnInvasionTacticItem(const CPropertyBucket& item) {
  classInvasionTacticType* tactic = GetOrCreateInvasionTactic(item.GetValueText("InternalName"));
  if (tactic != nullptr) tactic->FromBucket(item);
  return tactic;
}

// ---- Clearing

void GalaxyRegistries::ClearRegistries() {
  // Destroys the definitions, so pointers to them held elsewhere must be dropped first. The party
  // ids start again at 0, which is only sound because the old parties go in the same call.
  m_PoliticalParties.Clear();
  m_NextPartyId = 0;
  ClearStarbaseModules();
  m_MiningBaseModules.clear();
  // A fresh serial rather than 0 lets a holder of the old number notice that the list has been
  // emptied.
  m_MiningBaseModulesSerial = NewMiningBaseModulesSerial();
  m_ResourceTypes.clear();
  ClearTable(m_AnomalyTypes, m_lAnomalyTypeCount);
  ClearTable(m_RandomEventTypes, m_NumRandomEventTypes);
  ClearTable(m_RZIssues, m_NumRZIssues);
  ClearTable(m_InvasionTactics, m_lInvasionTacticCount);
}

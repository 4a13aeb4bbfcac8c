/*
 * Keeps planet-improvement records in memory and answers questions about them. AddRecord takes in
 * a record whose index and properties are already set, and files it in a list, a parallel list of
 * rule rows and several maps that the lookups then read. A record reads its own properties through
 * typed getters, but goes back to its database to follow upgrade chains and to find the factory
 * that handles building. Rule rows and maps are copies made at that moment, so a later property
 * change does not reach them by itself.
 */
#include "data/planet_imp_database.h"

#include <cstring>
#include <set>

#include "core/debug_log.h"
#include "core/edition.h"
#include "data/name_tables.h"
#include "data/planet_improvement.h"
#include "platform/text.h"
#include "platform/safeguards.h"

// MakeRuleRow stores values by position, so this order must match PlanetImpRuleInt. A swapped pair
// would still compile and put one property's value under the other's id.
const char* const g_PlanetImpRuleIntNames[NUM_PLANETIMP_RULE_INTS] = {
    kPropFood,          kPropIndustry,           kPropResearch,         kPropEconomicBonus,
    kPropMoraleBonus,   kPropEnhanceLevel,       kPropManufactureBonus, kPropResearchBonus,
    kPropPrestigeBonus, kPropFoodProductionBonus};

namespace {

// QueryInterface as every non-scene object answers it: null first, then the
// pointer with a reference on a match.
template <typename T>
bool Answer(T* object, ICoreUnknown* unknown, void** out) {
  *out = object;
  unknown->AddRef();
  return true;
}

}  // namespace

// ---- CPlanetImpDBRecord ----

bool CPlanetImpDBRecord::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IPlanetImpDBRecord))
    return Answer(static_cast<IPlanetImpDBRecord*>(this), static_cast<IPlanetImpDBRecord*>(this), out);
  // The property-holder base can sit at another address than the record interface, so the cast
  // must name it before the pointer becomes void*. The reference is taken through the record
  // interface.
  if (IsEqualInterfaceId(iid, IID_ICorePropertyHolder))
    return Answer(static_cast<ICorePropertyHolder*>(this), static_cast<IPlanetImpDBRecord*>(this), out);
  return false;
}

// Looks at the first letter only, in either case, so "Super" and "s" give the same kind. A type
// that is missing, empty or not text counts as ordinary.
LONG CPlanetImpDBRecord::GetType() {
  const std::string type = GetString(kPropType);
  if (type.empty()) return PLANETIMP_ORDINARY;
  switch (plat::ToUpperAscii(type[0])) {
    case 'S':
      return PLANETIMP_SUPER_PROJECT;
    case 'G':
      return PLANETIMP_ACHIEVEMENT;
    case 'T':
      return PLANETIMP_TRADE_GOOD;
    case 'D':
      return PLANETIMP_ORDER;
    default:
      return PLANETIMP_ORDINARY;
  }
}

bool CPlanetImpDBRecord::FindInt(const char* name, DWORD& out) {
  if (name == nullptr || !HasProperty(name)) return false;
  CCoreVariant value;
  GetProperty(value, name);
  // A number stored under another type code, signed integers included, is treated as not found.
  if (value.GetType() != kCoreVariantUInt) return false;
  return value.GetUInt(out);
}

bool CPlanetImpDBRecord::FindString(const char* name, std::string& out) {
  if (name == nullptr || !HasProperty(name)) return false;
  CCoreVariant value;
  GetProperty(value, name);
  return value.GetString(out);
}

bool CPlanetImpDBRecord::FindGuid(const char* name, GUID& out) {
  if (name == nullptr || !HasProperty(name)) return false;
  CCoreVariant value;
  GetProperty(value, name);
  return value.GetGuid(out);
}

DWORD CPlanetImpDBRecord::GetInt(const char* name) {
  // As an improvement's own GetInt: the base game's records lack these.
  if (IsBaseEdition() && IsExpansionOnlyImprovementProperty(name)) return 0;
  DWORD value = 0;
  // A missing property and a stored 0 look alike here; FindInt tells them apart, but does not
  // apply the edition check above.
  return FindInt(name, value) ? value : 0;
}

std::string CPlanetImpDBRecord::GetString(const char* name) {
  std::string text;
  FindString(name, text);
  return text;
}

GUID CPlanetImpDBRecord::GetGuid(const char* name) {
  GUID guid = GUID_NULL;
  FindGuid(name, guid);
  return guid;
}

// The id starts as the default factory's, so a record without a factory property finds that one at
// the first lookup. The result is borrowed from the database.
IPlanetImpFactory* CPlanetImpDBRecord::ChooseFactory() {
  if (m_pDatabase == nullptr) return nullptr;
  GUID id = CLSID_CDefaultPlanetImpFactory;
  const bool named = FindGuid(kPropFactory, id);
  IPlanetImpFactory* factory = m_pDatabase->FindFactory(id);
  // Retrying makes sense only when the record named a factory; otherwise the lookup that failed
  // was already for the default.
  if (factory == nullptr && named) factory = m_pDatabase->FindFactory(CLSID_CDefaultPlanetImpFactory);
  return factory;
}

bool CPlanetImpDBRecord::CanBuild(IPlanet* planet, LONG civIndex) {
  IPlanetImpFactory* factory = ChooseFactory();
  return factory != nullptr && factory->CanBuild(this, planet, civIndex);
}

bool CPlanetImpDBRecord::CreateImprovement(IPlanetImprovement** out) {
  IPlanetImpFactory* factory = ChooseFactory();
  return factory != nullptr && factory->CreateImprovement(this, out);
}

bool CPlanetImpDBRecord::MatchesName(const char* text) {
  if (text == nullptr) return false;
  std::string value;
  if (FindString(kPropInternalName, value) && value == text) return true;
  return FindString(kPropName, value) && value == text;
}

bool CPlanetImpDBRecord::IsUpgradeOfImprovement(IPlanetImprovement* improvement) {
  return improvement != nullptr && IsUpgradeOf(improvement->GetRecord());
}

// Walks from target to target by name. With A upgrading to B and B to C, A asked about C compares
// B, fetches B's record, reads C and answers true. A record is not its own upgrade unless its
// chain loops.
bool CPlanetImpDBRecord::IsUpgradeOf(IPlanetImpDBRecord* other) {
  if (other == nullptr) return false;
  const std::string name = other->GetString(kPropInternalName);
  std::string target = GetString(kPropUpgradeTarget);
  // A chain longer than the records there are has come back on itself
  // (reported at load); stop there instead of walking on for ever.
  LONG steps = m_pDatabase != nullptr ? m_pDatabase->GetRecordCount() + 1 : 1;
  while (!target.empty()) {
    // Compared before the lookup, so a target matches even if the database has no record under
    // that name. Case is ignored here, while FindRecord below needs the exact spelling.
    if (plat::EqualsNoCase(target, name)) return true;
    // With 3 records steps starts at 4, which allows four lookups and stops at the fifth. Without
    // a database only the direct target is compared.
    if (m_pDatabase == nullptr || --steps < 0) return false;
    IPlanetImpDBRecord* next = m_pDatabase->FindRecord(target.c_str());
    if (next == nullptr) return false;
    target = next->GetString(kPropUpgradeTarget);
  }
  return false;
}

void CPlanetImpDBRecord::CopyTextsFrom(IPlanetImpDBRecord* other) {
  if (other == nullptr) return;
  for (const char* name : {kPropName, kPropDescription, kPropBriefDescription}) {
    const std::string text = other->GetString(name);
    // Changes the property alone. The database's rule row has its own copy of the name and must be
    // refreshed separately.
    if (!text.empty()) SetProperty(name, CCoreVariant(text));
  }
}

// ---- CPlanetImpDatabase ----

bool CPlanetImpDatabase::GuidLess::operator()(const GUID& a, const GUID& b) const {
  // Fields are compared in a fixed order, and the first difference decides. The map needs such a
  // consistent ordering to find a key again.
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
  // Equal ids must give false both ways, since that is how the map recognises the same key.
  return false;
}

CPlanetImpDatabase::CPlanetImpDatabase() {
  m_Factories[CLSID_CDefaultPlanetImpFactory] = CCoreRef<IPlanetImpFactory>(new CDefaultPlanetImpFactory());
}

CPlanetImpDatabase::~CPlanetImpDatabase() = default;

bool CPlanetImpDatabase::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IPlanetImpDatabase))
    return Answer(static_cast<IPlanetImpDatabase*>(this), static_cast<IPlanetImpDatabase*>(this), out);
  return false;
}

// Factories and the next index stay. The trade-good ids must go with the records, or reloading the
// same goods would reject them as duplicates. Borrowed record and row pointers must not be used
// after this.
void CPlanetImpDatabase::ClearRecords() {
  m_Records.clear();
  m_RuleRows.clear();
  m_ByIndex.clear();
  m_ByName.clear();
  m_UpgradeTargets.clear();
  m_PlacementLimits.clear();
  m_TradeGoodIds.clear();
}

bool CPlanetImpDatabase::CreateIterator(IPlanetImpDBIterator** out) {
  if (out == nullptr) return false;
  CCoreRef<CPlanetImpDBIterator> iterator(new CPlanetImpDBIterator());
  // The iterator starts on the first record and holds no reference to the database, so it must not
  // outlive it.
  iterator->Init(this);
  *out = iterator.Detach();  // the caller's reference
  return true;
}

IPlanetImpFactory* CPlanetImpDatabase::FindFactory(REFGUID guid) {
  // Uses find rather than operator[], which would insert an empty entry and turn a lookup into a
  // write.
  const auto found = m_Factories.find(guid);
  return found != m_Factories.end() ? found->second.Get() : nullptr;
}

// The index is the number the record carries, not its place in the list; GetRecordAt takes the
// place.
IPlanetImpDBRecord* CPlanetImpDatabase::GetRecordByIndex(LONG index) {
  const auto found = m_ByIndex.find(index);
  return found != m_ByIndex.end() ? found->second.Get() : nullptr;
}

IPlanetImpDBRecord* CPlanetImpDatabase::GetRecordAt(LONG position) const {
  if (position < 0 || position >= static_cast<LONG>(m_Records.size())) return nullptr;
  return m_Records[static_cast<std::size_t>(position)].Get();
}

const PlanetImpRuleRow* CPlanetImpDatabase::GetRuleRow(LONG position) const {
  if (position < 0 || position >= static_cast<LONG>(m_RuleRows.size())) return nullptr;
  // Points into the vector, so adding or clearing records can invalidate it.
  return &m_RuleRows[static_cast<std::size_t>(position)];
}

IPlanetImpDBRecord* CPlanetImpDatabase::FindRecord(const char* name) {
  if (name == nullptr) return nullptr;
  const auto found = m_ByName.find(name);
  return found != m_ByName.end() ? found->second.Get() : nullptr;
}

std::string CPlanetImpDatabase::GetUpgradeTarget(const char* name) {
  if (name == nullptr) return std::string();
  const auto found = m_UpgradeTargets.find(name);
  return found != m_UpgradeTargets.end() ? found->second : std::string();
}

LONG CPlanetImpDatabase::GetPlacementLimit(const char* name) {
  if (name == nullptr) return 0;
  const auto found = m_PlacementLimits.find(name);
  // 0 stands for an unknown name, a record without a limit and a stored limit of 0 alike.
  return found != m_PlacementLimits.end() ? found->second : 0;
}

PlanetImpRuleRow CPlanetImpDatabase::MakeRuleRow(IPlanetImpDBRecord* record) {
  PlanetImpRuleRow row;
  for (int id = 0; id < NUM_PLANETIMP_RULE_INTS; ++id)
    row.values[id] = record->GetInt(g_PlanetImpRuleIntNames[id]);
  row.type = record->GetType();
  row.hasInternalName = record->FindString(kPropInternalName, row.internalName);
  row.hasName = record->FindString(kPropName, row.name);
  return row;
}

// The one check that can refuse a non-null record runs before the lists and maps change, so a
// rejected trade good leaves no trace in them.
bool CPlanetImpDatabase::AddRecord(IPlanetImpDBRecord* record, bool assignSpecialId) {
  if (record == nullptr) return false;
  if (record->GetType() == PLANETIMP_TRADE_GOOD) {
    // Trade goods are numbered by their own SpecialID: a second one with a
    // taken number is dropped.
    if (!m_TradeGoodIds.insert(record->GetInt(kPropSpecialID)).second) return false;
  } else if (assignSpecialId) {
    if (CCoreRef<ICorePropertyHolder> holder =
            CoreQueryInterface<ICorePropertyHolder>(record, IID_ICorePropertyHolder)) {
      CCoreVariant id;
      // Stored unsigned because FindInt accepts no other type. A record with index 104 gets
      // SpecialID 104.
      id.SetUInt(static_cast<DWORD>(record->GetIndex()));
      holder->SetProperty(kPropSpecialID, id);
    }
  }
  const CCoreRef<IPlanetImpDBRecord> held(record);
  m_Records.push_back(held);
  // Pushed right after the record so that both lists keep the same positions, which GetRuleRow
  // relies on.
  m_RuleRows.push_back(MakeRuleRow(record));
  m_ByIndex[record->GetIndex()] = held;

  std::string name;
  // A record without a textual internal name is still reachable by index and by position, but not
  // by name.
  if (record->FindString(kPropInternalName, name)) {
    m_ByName[name] = held;  // an earlier one of the name stays in the list
    std::string target;
    if (record->FindString(kPropUpgradeTarget, target)) m_UpgradeTargets[name] = target;
    DWORD limit = 0;
    if (record->FindInt(kPropPlacementLimit, limit)) m_PlacementLimits[name] = static_cast<LONG>(limit);
  }
  return true;
}

// Walks the chain from each name that has a target. For A to B, B to C and C back to B, the walk
// from A meets B twice and logs "B -> C -> B"; the later starts at B and C are then skipped.
int CPlanetImpDatabase::ReportUpgradeCycles() {
  std::set<std::string> reported;
  int cycles = 0;
  for (const auto& start : m_UpgradeTargets) {
    if (reported.count(start.first) != 0) continue;
    // Follow the chain from this name; a name met twice closes a loop.
    std::vector<std::string> path;
    std::set<std::string> seen;
    std::string name = start.first;
    while (true) {
      if (reported.count(name) != 0) break;  // runs into a loop already told
      if (!seen.insert(name).second) {
        std::string loop;
        bool inLoop = false;
        for (const std::string& step : path) {
          // Stays true once the repeated name is reached, so names that merely lead into the loop,
          // such as A above, are neither printed nor marked as reported.
          inLoop = inLoop || step == name;
          if (!inLoop) continue;
          loop += step + " -> ";
          reported.insert(step);
        }
        loop += name;
        DebugError("Improvement upgrade chain loops back on itself: %s", loop.c_str());
        ++cycles;
        break;
      }
      path.push_back(name);
      const auto next = m_UpgradeTargets.find(name);
      // A name without a target, or a target without a record, ends the chain, as it does in
      // IsUpgradeOf.
      if (next == m_UpgradeTargets.end() || m_ByName.count(next->second) == 0) break;
      name = next->second;
    }
  }
  return cycles;
}

// ---- CPlanetImpDBIterator ----

bool CPlanetImpDBIterator::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IPlanetImpDBIterator))
    return Answer(static_cast<IPlanetImpDBIterator*>(this), static_cast<IPlanetImpDBIterator*>(this), out);
  return false;
}

void CPlanetImpDBIterator::Init(IPlanetImpDatabase* database) {
  // GetRecordAt is not part of the interface, so the concrete class is needed. Another
  // implementation gives null and leaves the iterator unbound.
  m_pDatabase = dynamic_cast<CPlanetImpDatabase*>(database);
  m_Position = 0;
}

IPlanetImpDBRecord* CPlanetImpDBIterator::Current() {
  return m_pDatabase != nullptr ? m_pDatabase->GetRecordAt(m_Position) : nullptr;
}

// Moves first and then reads, so a loop must begin with Current or it misses the first record.
// With 3 records the position stops at 3, where further calls keep returning null.
IPlanetImpDBRecord* CPlanetImpDBIterator::Next() {
  if (m_pDatabase == nullptr || m_Position >= m_pDatabase->GetRecordCount()) return nullptr;
  ++m_Position;
  return Current();
}

// ---- CDefaultPlanetImpFactory ----

bool CDefaultPlanetImpFactory::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IPlanetImpFactory))
    return Answer(static_cast<IPlanetImpFactory*>(this), static_cast<IPlanetImpFactory*>(this), out);
  return false;
}

bool CDefaultPlanetImpFactory::CreateImprovement(IPlanetImpDBRecord* record, IPlanetImprovement** out) {
  if (record == nullptr || out == nullptr) return false;
  // Objects start with a count of 0, so this takes the first reference before Init runs; Detach
  // then passes it on without releasing it.
  CCoreRef<CPlanetImprovement> improvement(new CPlanetImprovement());
  improvement->Init(record);
  *out = improvement.Detach();  // the caller's reference
  return true;
}

// The planet-improvement database: one definition record per kind of planet
// improvement (farms, factories, wonders, trade goods, terrain enhancements,
// demolition orders...), each a bag of named, typed properties read from
// "PlanetImprovements.xml" and mod files, looked up by internal name or by
// index, saved with the game's definitions.
//
// Records decide through a factory whether an empire may build them on a
// planet and create the improvement objects placed on tiles
// (planet_improvement.h). Only the default factory exists; it is made with
// the database, so lookups never change the database.
//
// Ownership: every object here is reference counted (core_unknown.h) and
// starts at 0; its creator takes the first reference. The database holds a
// reference (CCoreRef) on each record in its list and maps and on each
// factory.
// Pointers returned by lookups are borrowed. Records point back to the
// database without a reference; improvements rely on the database outliving
// them (the galaxy keeps it for the whole game).
//
// Threads: filled on the main thread while data or a saved game load; during
// a game read by the main thread and the AI worker, with no lock, because
// nothing in a lookup writes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/property_holder.h"
#include "platform/win_types.h"

namespace pugi {
class xml_node;
}
class MemBuffer;
class IPlanet;
class IPlanetImprovement;
class IPlanetImpDatabase;
class CPlanetImpDatabase;

// {D4EF30EF-FBAD-4CA0-B4EF-047526824AB4}
inline constexpr IID IID_ICorePropertyHolder{
    0xD4EF30EF, 0xFBAD, 0x4CA0, {0xB4, 0xEF, 0x04, 0x75, 0x26, 0x82, 0x4A, 0xB4}};
// {C2884FE0-C5FA-4551-AA50-9C07BDDC0152}
inline constexpr IID IID_IPlanetImpDatabase{
    0xC2884FE0, 0xC5FA, 0x4551, {0xAA, 0x50, 0x9C, 0x07, 0xBD, 0xDC, 0x01, 0x52}};
// {C1E29D03-C688-41EB-BBD6-F9E16755C7C0}
inline constexpr IID IID_IPlanetImpDBRecord{
    0xC1E29D03, 0xC688, 0x41EB, {0xBB, 0xD6, 0xF9, 0xE1, 0x67, 0x55, 0xC7, 0xC0}};
// {0DC7E788-36EB-4935-85DD-4F89C7111575}
inline constexpr IID IID_IPlanetImpDBIterator{
    0x0DC7E788, 0x36EB, 0x4935, {0x85, 0xDD, 0x4F, 0x89, 0xC7, 0x11, 0x15, 0x75}};
// {30557D3D-FDB8-4264-BD80-6965709DC9BA}
inline constexpr IID IID_IPlanetImpFactory{
    0x30557D3D, 0xFDB8, 0x4264, {0xBD, 0x80, 0x69, 0x65, 0x70, 0x9D, 0xC9, 0xBA}};
// {51E36A55-BB8B-4B88-BE26-6E292506F05A}
inline constexpr IID IID_IPlanetImprovement{
    0x51E36A55, 0xBB8B, 0x4B88, {0xBE, 0x26, 0x6E, 0x29, 0x25, 0x06, 0xF0, 0x5A}};
// The value a record's G_Factory names to choose the default factory.
// {2842E675-AA49-46F4-86D6-54F95F15322A}
inline constexpr GUID CLSID_CDefaultPlanetImpFactory{
    0x2842E675, 0xAA49, 0x46F4, {0x86, 0xD6, 0x54, 0xF9, 0x5F, 0x15, 0x32, 0x2A}};

// Kinds of improvement (first letter of S_Type, either case).
enum : LONG {
  PLANETIMP_ORDINARY = 0,       // "N" and anything else
  PLANETIMP_SUPER_PROJECT = 1,  // "S": one per empire
  PLANETIMP_ACHIEVEMENT = 2,    // "G": one in the galaxy (wonders)
  PLANETIMP_TRADE_GOOD = 3,     // "T": one in the galaxy, numbered by SpecialID
  PLANETIMP_ORDER = 4,          // "D": done as soon as production arrives, then cleared
};

// The integer properties that the computer empires' colony rules read for
// every record in every colony, each resolved to an id once, as the record is
// taken into its database, so those loops index a row instead of looking a
// name up (CPlanetImpDatabase::GetRuleRow).
enum PlanetImpRuleInt : int {
  PLANETIMP_INT_FOOD = 0,
  PLANETIMP_INT_INDUSTRY,
  PLANETIMP_INT_RESEARCH,
  PLANETIMP_INT_ECONOMIC_BONUS,
  PLANETIMP_INT_MORALE_BONUS,
  PLANETIMP_INT_ENHANCE_LEVEL,
  PLANETIMP_INT_MANUFACTURE_BONUS,
  PLANETIMP_INT_RESEARCH_BONUS,
  PLANETIMP_INT_PRESTIGE_BONUS,
  PLANETIMP_INT_FOOD_PRODUCTION_BONUS,
  NUM_PLANETIMP_RULE_INTS,
};
// The property name of each id, in the order above.
extern const char* const g_PlanetImpRuleIntNames[NUM_PLANETIMP_RULE_INTS];

// A record's rule integers (GetInt of each name, 0 when absent) and its kind,
// as the record held them when the database took it in, and its two names
// as its texts last left them: the colony rules ask every record for a name
// in every colony, and a record's MatchesName reads two properties for it.
struct PlanetImpRuleRow {
  DWORD values[NUM_PLANETIMP_RULE_INTS] = {};
  LONG type = PLANETIMP_ORDINARY;
  bool hasInternalName = false;  // an S_InternalName that reads as text
  bool hasName = false;          // an S_Name that reads as text
  std::string internalName;
  std::string name;

  // The record's MatchesName: its internal name or its name is text.
  bool MatchesName(const char* text) const {
    if (text == nullptr) return false;
    return (hasInternalName && internalName == text) || (hasName && name == text);
  }
};

// First word of a saved database.
constexpr DWORD PLANETIMP_DB_MAGIC = 0xDB000001;

class IPlanetImpDBRecord;

class IPlanetImpFactory : public ICoreUnknown {
 public:
  virtual bool CanBuild(IPlanetImpDBRecord* record, IPlanet* planet, LONG civIndex) = 0;
  // A new improvement initialised from the record, with one reference owned
  // by the caller.
  virtual bool CreateImprovement(IPlanetImpDBRecord* record, IPlanetImprovement** out) = 0;

 protected:
  ~IPlanetImpFactory() = default;
};

class IPlanetImpDBRecord : public ICoreUnknown {
 public:
  virtual LONG GetIndex() = 0;
  virtual void SetIndex(LONG index) = 0;
  virtual const char* GetInternalName() = 0;
  virtual void SetInternalName(const char* name) = 0;
  virtual DWORD Save(MemBuffer& buffer) = 0;
  // False (logged) when the record is cut short or a length does not fit.
  virtual bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version) = 0;
  // One of the PLANETIMP_ kinds.
  virtual LONG GetType() = 0;
  // Typed getters accept only the exact type: 0, an empty text or the null
  // GUID otherwise.
  virtual DWORD GetInt(const char* name) = 0;
  virtual std::string GetString(const char* name) = 0;
  virtual GUID GetGuid(const char* name) = 0;
  virtual bool FindGuid(const char* name, GUID& out) = 0;
  virtual bool FindString(const char* name, std::string& out) = 0;
  virtual bool FindInt(const char* name, DWORD& out) = 0;
  virtual bool CanBuild(IPlanet* planet, LONG civIndex) = 0;
  virtual bool CreateImprovement(IPlanetImprovement** out) = 0;
  // text equals S_InternalName or S_Name (case counts).
  virtual bool MatchesName(const char* text) = 0;
  virtual bool IsUpgradeOfImprovement(IPlanetImprovement* improvement) = 0;
  // True when other's name lies on this record's upgrade chain.
  virtual bool IsUpgradeOf(IPlanetImpDBRecord* other) = 0;
  // Takes other's non-empty S_Name, S_Description and S_BriefDescription.
  virtual void CopyTextsFrom(IPlanetImpDBRecord* other) = 0;

 protected:
  ~IPlanetImpDBRecord() = default;
};

class IPlanetImpDBIterator : public ICoreUnknown {
 public:
  virtual void Reset() = 0;
  // Null at the end or when unbound.
  virtual IPlanetImpDBRecord* Current() = 0;
  virtual IPlanetImpDBRecord* Next() = 0;
  virtual void Init(IPlanetImpDatabase* database) = 0;

 protected:
  ~IPlanetImpDBIterator() = default;
};

class IPlanetImpDatabase : public ICoreUnknown {
 public:
  // Reads the "PlanetImprovements" child of node; the number of Improvement
  // elements found. Without append the records are replaced.
  virtual int LoadFromXml(const pugi::xml_node& node, bool append) = 0;
  // 0 (logged) when the file cannot be read or parsed.
  virtual int LoadFromFile(const char* path, bool append) = 0;
  virtual bool CreateIterator(IPlanetImpDBIterator** out) = 0;
  virtual IPlanetImpFactory* FindFactory(REFGUID guid) = 0;
  virtual IPlanetImpDBRecord* GetRecordByIndex(LONG index) = 0;
  // Exact, case-sensitive; the latest record of the name.
  virtual IPlanetImpDBRecord* FindRecord(const char* name) = 0;
  virtual std::string GetUpgradeTarget(const char* name) = 0;
  virtual LONG GetPlacementLimit(const char* name) = 0;
  virtual LONG GetRecordCount() = 0;
  virtual DWORD Save(MemBuffer& buffer) = 0;
  // False for a wrong magic number or a malformed record; the database is
  // then left empty.
  virtual bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version) = 0;
  virtual bool AddRecord(IPlanetImpDBRecord* record, bool assignSpecialId) = 0;

 protected:
  ~IPlanetImpDatabase() = default;
};

class CPlanetImpDBRecord : public IPlanetImpDBRecord, public CCoreRefCount, public CCorePropertyHolder {
 public:
  explicit CPlanetImpDBRecord(CPlanetImpDatabase* database) : m_pDatabase(database) {}

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  LONG GetIndex() override { return m_Index; }
  void SetIndex(LONG index) override { m_Index = index; }
  const char* GetInternalName() override { return m_InternalName.c_str(); }
  void SetInternalName(const char* name) override { m_InternalName = name != nullptr ? name : ""; }
  DWORD Save(MemBuffer& buffer) override;
  bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version) override;
  LONG GetType() override;
  DWORD GetInt(const char* name) override;
  std::string GetString(const char* name) override;
  GUID GetGuid(const char* name) override;
  bool FindGuid(const char* name, GUID& out) override;
  bool FindString(const char* name, std::string& out) override;
  bool FindInt(const char* name, DWORD& out) override;
  bool CanBuild(IPlanet* planet, LONG civIndex) override;
  bool CreateImprovement(IPlanetImprovement** out) override;
  bool MatchesName(const char* text) override;
  bool IsUpgradeOfImprovement(IPlanetImprovement* improvement) override;
  bool IsUpgradeOf(IPlanetImpDBRecord* other) override;
  void CopyTextsFrom(IPlanetImpDBRecord* other) override;

  CPlanetImpDatabase* GetDatabase() const { return m_pDatabase; }
  // The factory that decides for this record: its G_Factory, else (or when
  // that is unknown) the default one. Null without a database.
  IPlanetImpFactory* ChooseFactory();

 private:
  CPlanetImpDatabase* m_pDatabase;  // not counted
  LONG m_Index = -1;
  std::string m_InternalName;
};

class CPlanetImpDatabase : public IPlanetImpDatabase, public CCoreRefCount {
 public:
  // Makes the default factory at once: it is the one factory there is, and
  // making it here keeps every later lookup read-only for the AI worker.
  CPlanetImpDatabase();
  ~CPlanetImpDatabase() override;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  int LoadFromXml(const pugi::xml_node& node, bool append) override;
  int LoadFromFile(const char* path, bool append) override;
  bool CreateIterator(IPlanetImpDBIterator** out) override;
  IPlanetImpFactory* FindFactory(REFGUID guid) override;
  IPlanetImpDBRecord* GetRecordByIndex(LONG index) override;
  IPlanetImpDBRecord* FindRecord(const char* name) override;
  std::string GetUpgradeTarget(const char* name) override;
  LONG GetPlacementLimit(const char* name) override;
  LONG GetRecordCount() override { return static_cast<LONG>(m_Records.size()); }
  DWORD Save(MemBuffer& buffer) override;
  bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version) override;
  bool AddRecord(IPlanetImpDBRecord* record, bool assignSpecialId) override;

  // Replaces the display texts of existing records from another folder's
  // improvement file; the number of Improvement elements.
  int LoadTextOverrides(const pugi::xml_node& node);

  // Looks once for S_UpgradeTarget chains that come back on themselves and
  // logs each such loop once; the number found. Run after every load, so a
  // data error shows at start-up; upgrade walks end on such chains anyway.
  int ReportUpgradeCycles();

  DWORD GetNextIndex() const { return m_NextIndex; }
  const std::set<DWORD>& GetTradeGoodIds() const { return m_TradeGoodIds; }
  // The record at a position of the list (saving order), null outside.
  IPlanetImpDBRecord* GetRecordAt(LONG position) const;
  // The rule integers of the record at that position (the iterator's
  // order), null outside. Read-only between loads, like the records.
  const PlanetImpRuleRow* GetRuleRow(LONG position) const;

 private:
  struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const;
  };

  // Releases the records and empties the lists, maps and trade-good ids.
  void ClearRecords();
  // A record's rule row as it stands now.
  static PlanetImpRuleRow MakeRuleRow(IPlanetImpDBRecord* record);

  std::vector<CCoreRef<IPlanetImpDBRecord>> m_Records;
  std::vector<PlanetImpRuleRow> m_RuleRows;  // one per entry of m_Records
  std::map<LONG, CCoreRef<IPlanetImpDBRecord>> m_ByIndex;
  std::map<std::string, CCoreRef<IPlanetImpDBRecord>> m_ByName;
  std::map<std::string, std::string> m_UpgradeTargets;
  std::map<std::string, LONG> m_PlacementLimits;
  std::map<GUID, CCoreRef<IPlanetImpFactory>, GuidLess> m_Factories;
  DWORD m_NextIndex = 100;
  std::set<DWORD> m_TradeGoodIds;
};

class CPlanetImpDBIterator : public IPlanetImpDBIterator, public CCoreRefCount {
 public:
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  void Reset() override { m_Position = 0; }
  IPlanetImpDBRecord* Current() override;
  IPlanetImpDBRecord* Next() override;
  void Init(IPlanetImpDatabase* database) override;

 private:
  CPlanetImpDatabase* m_pDatabase = nullptr;  // not counted
  LONG m_Position = 0;
};

class CDefaultPlanetImpFactory : public IPlanetImpFactory, public CCoreRefCount {
 public:
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  // The empire's technologies, its unique improvements, obsolescence and the
  // planet's placement limit; empire rules, so the body lives with the empire
  // (empire/civilization_improvements.cpp).
  bool CanBuild(IPlanetImpDBRecord* record, IPlanet* planet, LONG civIndex) override;
  bool CreateImprovement(IPlanetImpDBRecord* record, IPlanetImprovement** out) override;
};

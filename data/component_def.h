// CComponentDef: the definition record of one ship part, predefined ship or
// ship template, and the registry of them by name that the game definitions
// hold (game_definitions.h).
//
// A definition is a property bucket holding every element and attribute of
// the XML element it was read from, plus a cache of the values read most
// often. The cache always reflects the bucket: copying or assigning a
// definition recomputes it.
//
// Ownership: the registry owns every registered definition. Ship designs
// and the design screens keep raw pointers into it; those stay valid until the
// entry is removed or the registry is cleared or replaced by a saved game's
// section (ClearComponentDefs, LoadComponentDefs).
//
// Threads: the registry is filled on the main thread while data is loaded and
// when the player or the AI registers a design; the AI worker reads it during
// the AI phases, when nothing writes it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "platform/win_types.h"

class classCivilization;
class MemBuffer;
namespace pugi {
class xml_node;
}

// Component classes: the element name a definition is read from decides it.
enum EComponentClass : LONG {
  COMPONENT_MODULE = 0,
  COMPONENT_WEAPON = 1,
  COMPONENT_DEFENSE = 2,
  COMPONENT_DRIVE = 3,
  COMPONENT_SENSOR = 4,
  COMPONENT_LIFESUPPORT = 5,
  COMPONENT_HULL = 6,
  COMPONENT_SHIP = 7,
  COMPONENT_SHIPTEMPLATE = 8,
  COMPONENT_STRUCTURE = 9,
};

// Weapon and defence class of a part that has none.
constexpr LONG COMPONENT_NO_CLASS = 3;

// Largest magnitude of a definition's statistics (sizes, costs, speeds,
// ranges, strengths, hit points, capacities, upkeep). Data files and saved
// games are outside input; a definition with a value beyond it is refused by
// the readers, so the sums over a design's parts stay meaningful.
constexpr LONG kMaxComponentValue = 1000000;

class CComponentDef : public CPropertyBucket {
 public:
  CComponentDef();
  CComponentDef(const CComponentDef& other);
  CComponentDef& operator=(const CComponentDef& other);
  ~CComponentDef() override;

  // Re-reads the cached fields from the bucket.
  virtual void CacheFields();

  // The first "Name" value inside the bucket, or null.
  const char* GetName() const { return m_pName; }
  LONG GetComponentClass() const { return m_lComponentClass; }
  LONG GetSize() const { return m_lSize; }
  LONG GetSizeMod() const { return m_lSizeMod; }
  LONG GetCost() const { return m_lCost; }
  LONG GetStrength() const { return m_lStrength; }
  LONG GetSpeed() const { return m_lSpeed; }
  LONG GetHitPoints() const { return m_lHitPoints; }
  LONG GetRange() const { return m_lRange; }
  LONG GetSensorRange() const { return m_lSensorRange; }
  LONG GetWeaponClass() const { return m_lWeaponClass; }
  LONG GetDefenseClass() const { return m_lDefenseClass; }
  LONG GetAltCost() const { return m_lAltCost; }
  const std::string& GetAltCostPrereq() const { return m_AltCostPrereq; }
  LONG GetApplyCivLogo() const { return m_lApplyCivLogo; }

  // Sort keys of the design screen and the AI designer. A part without the
  // divisor (a weapon's speed, a drive's strength) gives 0, never NaN or an
  // infinity, so sorting mixed parts stays well defined.
  float GetCostPerSpeed() const;
  float GetCostPerStrength() const;
  float GetStrengthPerSize() const;
  float GetCostPerRange() const;

  // The first "Model" value, or "".
  const char* GetModelName() const;
  // "Thumbnail", else "Model", else "".
  const char* GetThumbnailName() const;
  // hull size x SizeMod / 100 when the bucket has "SizeMod", else 0.
  LONG GetSizeForHull(LONG hullSize) const;
  // The cost this civilization pays (the alternative cost when its
  // prerequisite holds for it); the plain cost for null.
  LONG GetCostFor(const classCivilization* civ) const;
  // "FlavorText<index>", else "FlavorText0", else "Description", else "".
  void GetFlavorText(DWORD index, std::string& out) const;
  // Copies the other bucket's non-empty "DisplayName" and "Description".
  void SetTextsFrom(const CPropertyBucket& other);

  // The bucket record of the "Component Defs" section: u32 record length,
  // u32 pair count, then name and value texts in bucket order.
  void SaveBucket(MemBuffer& buffer) const;
  // Rebuilds the bucket from such a record body and recomputes the cache.
  // consumed receives the bytes read. 0 when the record is damaged (a count
  // or a text length that cannot fit in the record); the bucket is then
  // left empty.
  int LoadBucket(const void* data, DWORD size, DWORD& consumed);

 private:
  const char* m_pName = nullptr;  // points into m_Values
  LONG m_lComponentClass = 0;
  LONG m_lSize = 0;
  LONG m_lSizeMod = 0;
  LONG m_lCost = 0;
  LONG m_lStrength = 0;
  LONG m_lSpeed = 0;
  LONG m_lHitPoints = 0;
  LONG m_lRange = 0;
  LONG m_lSensorRange = 0;
  LONG m_lWeaponClass = COMPONENT_NO_CLASS;
  LONG m_lDefenseClass = COMPONENT_NO_CLASS;
  LONG m_lAltCost = 0;
  std::string m_AltCostPrereq;
  LONG m_lApplyCivLogo = 0;
};

// The registry: one definition per name (case-sensitive). Ordered by name so
// that every walk over it (FindComponentDefByModel, the saved section) is the
// same on every run.
using ComponentDefMap = std::map<std::string, CComponentDef>;
// The registry of the installed galaxy's definitions; null without a galaxy,
// when the lookups below find nothing and RegisterComponentDef stores nothing
// (logged) and answers null.
ComponentDefMap* GetComponentDefs();

CComponentDef* FindComponentDef(const char* name);
CComponentDef* FindComponentDefImpl(const char* name);
// First definition in registry order whose "Model" equals the name, case
// ignored.
CComponentDef* FindComponentDefByModel(const char* model);
// Stores a copy under the bucket's "Name" ("Unknown" without one), replacing
// a stored definition of that name. Returns the stored definition.
CComponentDef* RegisterComponentDef(const CPropertyBucket& bucket);
// Removes the definition stored under def's cached name (nothing when absent).
// def may be the stored definition itself.
void RemoveComponentDef(const CComponentDef* def);
void ClearComponentDefs();

// Appends the definitions of one class, then sorts the whole vector by name;
// returns its size.
int CollectComponentDefsOfClass(LONG componentClass, std::vector<CComponentDef*>& out);
// Appends every definition whose first "Ability" is "SpaceTruck"; unsorted.
int CollectSpaceTruckComponents(std::vector<CComponentDef*>& out);
// Appends every definition (sorted by name when asked); returns the registry's
// count. An empty registry leaves out alone and returns 0.
int CollectAllComponentDefs(std::vector<CComponentDef*>& out, int sort);
// "<prefix>_<Model>.shipcfg" for ships and templates, "<prefix>_<Model>.x"
// for parts; "" without a model.
std::string GetComponentModelFile(const CComponentDef* def, const char* stylePrefix);

// true when every statistic of the bucket lies within +-kMaxComponentValue;
// otherwise false, with the first offending name and value in why.
bool ComponentValuesInRange(const CPropertyBucket& bucket, std::string& why);

// Readers over a parsed document (its document node or any element).
// A definition whose statistics are out of range is skipped with a log line.
// Every definition element kind; mod = 1 flags the records as the mod's.
int ReadComponentDefinitions(const pugi::xml_node& document, int mod);
// The language pass: only display names and descriptions of existing records.
int ReadComponentTexts(const pugi::xml_node& document);
// The common step: every element of that name, depth first.
void ReadComponentElements(const char* elementName, const pugi::xml_node& document, ComponentDefMap& registry,
                           int mod, int textOnly);

// The "Component Defs" section. Save returns the record length.
DWORD SaveComponentDefs(MemBuffer& buffer);
// Replaces the registry by the section's content. consumed receives the bytes
// read. 0 (registry left empty, a log line written) when the section is
// damaged: a count or length that cannot fit in the bytes given, or a
// statistic out of range.
int LoadComponentDefs(const void* data, DWORD size, DWORD& consumed);

// The ship-design screen caches entries that point into the registry; it
// installs its cache-clearing function here while it exists, so clearing or
// replacing the registry can make it forget them first. Null when no screen.
using ShipDesignPartCacheClearer = void (*)();
void SetShipDesignPartCacheClearer(ShipDesignPartCacheClearer clearer);
void ClearShipDesignPartCache();

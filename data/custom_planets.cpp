/*
 * Reads star systems from XML into the table of the game definitions and answers lookups by name,
 * position or planet. Loading walks the elements under CUSTOMPLANETS, gathers raw values into
 * property buckets, lets Apply turn them into typed fields and registers a deep copy. The text
 * pass uses the same walk but only hands display names to systems already stored. The map by name
 * owns the systems, while the list keeps registration order with plain pointers into it, so both
 * are filled and cleared together.
 */
#include "data/custom_planets.h"

#include <cstring>
#include <map>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "core/edition.h"
#include "data/game_definitions.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

std::string BucketText(const CPropertyBucket& bucket, const char* name) { return bucket.GetString(name, ""); }

void AddAttributes(CPropertyBucket& bucket, const pugi::xml_node& node) {
  for (const pugi::xml_attribute& attribute : node.attributes())
    bucket.AddValue(attribute.name(), attribute.value());
}

// An element with children adds its name and text when its first child is
// non-empty text, then its attributes; an element without children adds
// nothing.
void AddElement(CPropertyBucket& bucket, const pugi::xml_node& node) {
  if (node.type() != pugi::node_element || !node.first_child()) return;
  // An element node has an empty value of its own, so one that wraps other elements adds only its
  // attributes here, while <Class>3</Class> adds Class with the text 3.
  const char* text = node.first_child().value();
  if (text[0] != '\0') bucket.AddValue(node.name(), text);
  AddAttributes(bucket, node);
}

// Flattens the whole subtree into one record, depth first in document order. Text nodes also come
// by as children, but AddElement turns them away and they have nothing below them.
void ReadRecordBelow(CPropertyBucket& record, const pugi::xml_node& node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    AddElement(record, child);
    ReadRecordBelow(record, child);
  }
}

// Everything below a planet or asteroid-field element is a value of that
// record, whatever its name.
void ReadRecord(CPropertyBucket& record, const pugi::xml_node& node) {
  record.Clear();
  AddAttributes(record, node);
  ReadRecordBelow(record, node);
}

// Walks what lies below a system element. Planets and asteroid fields are
// recognised by their exact element names, and what is inside them belongs
// to them: an element such as "PlanetType" inside a planet is that planet's
// value, never a further planet.
void ReadSystemBelow(CCustomStarSystem& system, const pugi::xml_node& node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "Planet") == 0) {
      CCustomPlanet planet;
      ReadRecord(planet, child);
      // AddPlanetCopy builds the stored planet from the bucket and applies that itself; the fields
      // set here supply the planet's name for its log line when the system is full.
      planet.Apply();
      system.AddPlanetCopy(planet);
    } else if (std::strcmp(child.name(), "AsteroidField") == 0) {
      // The base game's systems hold planets alone. Its field is passed
      // over whole: read as plain values, the field's own Name would land
      // in the system's record.
      if (IsBaseEdition()) continue;
      CCustomAsteroidField field;
      ReadRecord(field, child);
      field.Apply();
      system.AddAsteroidFieldCopy(field);
    } else {
      // Any other element gives its value to the system and is then searched as well, so planets
      // grouped inside a wrapper element are still found.
      AddElement(system, child);
      ReadSystemBelow(system, child);
    }
  }
}

// Reads one system element into work; false for a NoParse element.
bool ReadSystem(CCustomStarSystem& work, const pugi::xml_node& element) {
  // The mere presence of the attribute counts, so NoParse="0" skips the element too. The work
  // record is left untouched in that case, which is why callers must not use it after false.
  if (element.attribute("NoParse")) return false;
  work.Reset();
  AddAttributes(work, element);
  ReadSystemBelow(work, element);
  work.Apply();
  return true;
}

CustomStarSystemTable* Table() {
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? &defs->m_CustomStarSystems : nullptr;
}

// A name read again refills the stored object instead of replacing it, so list pointers to it stay
// valid, though its former planets and fields are gone. Reading one name twice leaves one map
// entry and two list entries, both showing the later content.
void Register(CustomStarSystemTable& table, const CCustomStarSystem& read) {
  std::unique_ptr<CCustomStarSystem>& stored = table.byName[read.m_Name];
  if (stored == nullptr) stored = std::make_unique<CCustomStarSystem>();
  stored->CopyFrom(read);
  table.list.push_back(stored.get());
}

}  // namespace

// ---- records ----

void CCustomPlanet::Apply() {
  m_Name = BucketText(*this, "Name");
  m_DisplayName = BucketText(*this, "DisplayName");
  m_Texture = BucketText(*this, "Texture");
  m_RAWTerrain = BucketText(*this, "RAWTerrain");
  m_TerrainPalette = BucketText(*this, "TerrainPalette");
  m_Moon = BucketText(*this, "Moon");
  m_Rings = BucketText(*this, "Rings");
  m_Class = GetInt("Class", 0);
  m_PercentOfStarSize = GetFloat("PercentOfStarSize", 0);
  m_InnerRadius = GetFloat("InnerRadius", 0);
  m_OuterRadius = GetFloat("OuterRadius", 0);
  m_Orbit = GetFloat("Orbit", 0);

  // Class has the first word: class 0 gives no planet type even when PlanetType names one, and a
  // planet without PlanetType is habitable by all as soon as its class is not 0.
  const char* type = GetValueText("PlanetType");
  if (type == nullptr) {
    m_PlanetType = m_Class != 0 ? CUSTOM_PLANET_HABITABLE_BY_ALL : CUSTOM_PLANET_NONE;
    return;
  }
  if (m_Class == 0) {
    m_PlanetType = CUSTOM_PLANET_NONE;
    return;
  }
  // The order must follow the planet type codes, since the code is the index plus one: "Aquatic"
  // at index 2 becomes 3. The match is case-sensitive.
  static const char* const kTypes[] = {"HabitableByAll", "HeavyGravity", "Aquatic",
                                       "Toxic",          "Barren",       "Radioactive"};
  for (int i = 0; i < 6; ++i) {
    if (std::strcmp(type, kTypes[i]) == 0) {
      m_PlanetType = i + 1;
      return;
    }
  }
  // Reached only for an unknown type name with a class other than 0. The unsigned cast sends
  // negative classes to the second branch: classes 1 to 3 become toxic, while 4 and above, or -1
  // (4294967295 unsigned), become habitable by all.
  m_PlanetType = static_cast<DWORD>(m_Class) < 4 ? CUSTOM_PLANET_TOXIC : CUSTOM_PLANET_HABITABLE_BY_ALL;
}

void CCustomPlanet::Reset() {
  // Applying an empty bucket is what returns the typed fields to their defaults, so the two calls
  // must stay in this order.
  Clear();
  Apply();
}

void CCustomPlanet::TakeDisplayName(const CCustomPlanet& other) {
  const std::string name = BucketText(other, "DisplayName");
  if (name.empty()) return;
  // The name goes into the bucket as well as the field, because copies are made from the bucket
  // and a change to the field alone would be lost in them.
  SetString("DisplayName", name.c_str());
  m_DisplayName = name;
}

void CCustomAsteroidField::Apply() {
  m_Name = BucketText(*this, "Name");
  m_DisplayName = BucketText(*this, "DisplayName");
  m_Size = GetInt("Size", 0);
}

void CCustomAsteroidField::Reset() {
  Clear();
  Apply();
}

void CCustomAsteroidField::TakeDisplayName(const CCustomAsteroidField& other) {
  const std::string name = BucketText(other, "DisplayName");
  if (name.empty()) return;
  SetString("DisplayName", name.c_str());
  m_DisplayName = name;
}

CCustomStarSystem::~CCustomStarSystem() { DeleteChildren(); }

void CCustomStarSystem::DeleteChildren() {
  m_Planets.clear();
  m_AsteroidFields.clear();
}

void CCustomStarSystem::Apply() {
  m_Name = BucketText(*this, "Name");
  m_DisplayName = BucketText(*this, "DisplayName");
}

void CCustomStarSystem::Reset() {
  Clear();
  DeleteChildren();
  m_Name.clear();
  m_DisplayName.clear();
}

// Planets and fields are paired by position, not by name, so a text file has to list them in the
// same order as the stored system. With three stored planets and two in other, the third keeps its
// name.
void CCustomStarSystem::TakeDisplayNames(const CCustomStarSystem& other) {
  const std::string name = BucketText(other, "DisplayName");
  if (!name.empty()) {
    SetString("DisplayName", name.c_str());
    m_DisplayName = name;
  }
  for (std::size_t i = 0; i < m_Planets.size() && i < other.m_Planets.size(); ++i)
    m_Planets[i]->TakeDisplayName(*other.m_Planets[i]);
  for (std::size_t i = 0; i < m_AsteroidFields.size() && i < other.m_AsteroidFields.size(); ++i)
    m_AsteroidFields[i]->TakeDisplayName(*other.m_AsteroidFields[i]);
}

CCustomPlanet* CCustomStarSystem::GetPlanet(int index) const {
  return index >= 0 && index < GetPlanetCount() ? m_Planets[static_cast<std::size_t>(index)].get() : nullptr;
}

CCustomAsteroidField* CCustomStarSystem::GetAsteroidField(int index) const {
  return index >= 0 && index < GetAsteroidFieldCount()
             ? m_AsteroidFields[static_cast<std::size_t>(index)].get()
             : nullptr;
}

bool CCustomStarSystem::AddPlanetCopy(const CCustomPlanet& planet) {
  if (GetPlanetCount() >= CUSTOM_SYSTEM_MAX_PLANETS) {
    DebugError("Custom star system %s has more than %d planets; planet %s is ignored", m_Name.c_str(),
               CUSTOM_SYSTEM_MAX_PLANETS, planet.m_Name.c_str());
    return false;
  }
  auto copy = std::make_unique<CCustomPlanet>();
  // Only the bucket is copied; Apply then derives the typed fields from it, so a value set in a
  // field alone does not reach the copy.
  copy->CPropertyBucket::CopyFrom(planet);
  copy->Apply();
  m_Planets.push_back(std::move(copy));
  return true;
}

void CCustomStarSystem::AddAsteroidFieldCopy(const CCustomAsteroidField& field) {
  auto copy = std::make_unique<CCustomAsteroidField>();
  copy->CPropertyBucket::CopyFrom(field);
  copy->Apply();
  m_AsteroidFields.push_back(std::move(copy));
}

void CCustomStarSystem::CopyFrom(const CCustomStarSystem& other) {
  // Copying a system onto itself would otherwise delete its planets and fields before they are
  // read.
  if (this == &other) return;
  DeleteChildren();
  CPropertyBucket::CopyFrom(other);
  Apply();
  // The children were just deleted and other obeys the same planet limit, so no planet is refused
  // here.
  for (const std::unique_ptr<CCustomPlanet>& planet : other.m_Planets) AddPlanetCopy(*planet);
  for (const std::unique_ptr<CCustomAsteroidField>& field : other.m_AsteroidFields)
    AddAsteroidFieldCopy(*field);
}

// ---- the table ----

int LoadCustomStarSystems(const pugi::xml_node& node) {
  CustomStarSystemTable* table = Table();
  if (table == nullptr) return 0;
  CCustomStarSystem work;
  // Without a CUSTOMPLANETS child pugixml yields null nodes and the loop does not run. The
  // element's own name is not checked: each element directly below counts as a system.
  for (pugi::xml_node element = node.child("CUSTOMPLANETS").first_child(); element;
       element = element.next_sibling()) {
    if (element.type() != pugi::node_element || !ReadSystem(work, element)) continue;
    Register(*table, work);
    work.Reset();
  }
  return 0;
}

int LoadCustomStarSystemTexts(const pugi::xml_node& node) {
  CCustomStarSystem work;
  for (pugi::xml_node element = node.child("CUSTOMPLANETS").first_child(); element;
       element = element.next_sibling()) {
    if (element.type() != pugi::node_element || !ReadSystem(work, element)) continue;
    // The system's Name is the key between the two files, so a text file must keep it and change
    // only DisplayName. Systems not found in the table are passed over.
    CCustomStarSystem* stored = FindCustomStarSystem(work.m_Name.c_str());
    if (stored != nullptr) stored->TakeDisplayNames(work);
    work.Reset();
  }
  return 0;
}

CCustomStarSystem* FindCustomStarSystem(const char* name) {
  CustomStarSystemTable* table = Table();
  if (table == nullptr || name == nullptr) return nullptr;
  const auto found = table->byName.find(name);
  return found != table->byName.end() ? found->second.get() : nullptr;
}

CCustomStarSystem* GetCustomStarSystem(int index) {
  if (index < 0 || index >= GetCustomStarSystemCount()) return nullptr;
  // The count is 0 without a table, so an index that got this far proves that Table() is not null.
  return Table()->list[static_cast<std::size_t>(index)];
}

int GetCustomStarSystemCount() {
  const CustomStarSystemTable* table = Table();
  return table != nullptr ? static_cast<int>(table->list.size()) : 0;
}

CCustomStarSystem* FindCustomStarSystemOfPlanet(const char* name) {
  CustomStarSystemTable* table = Table();
  // Planets read without a Name hold an empty one, so an empty search text would match the first
  // of those.
  if (table == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  for (const auto& entry : table->byName)
    for (int i = 0; i < entry.second->GetPlanetCount(); ++i)
      if (plat::StrICmp(entry.second->GetPlanet(i)->m_Name.c_str(), name) == 0) return entry.second.get();
  return nullptr;
}

void ClearCustomStarSystems() {
  if (CustomStarSystemTable* table = Table()) {
    table->list.clear();
    table->byName.clear();
  }
}

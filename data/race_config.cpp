/*
 * Reads race XML into property records, keeps them in the playable, minor and game lists of the
 * game definitions, and looks them up there. ReadRacesXml has ReadRaceElement flatten one element
 * into a record and hands it to StoreRaceConfig, which picks the list; Store then replaces a
 * record or appends. The language pass parses elements the same way but only changes records
 * already stored, so the race files have to be loaded before it. CopyRaceConfigsForGame snapshots
 * the playable list as the game list, and RestoreRaceConfigsFromGame copies that snapshot back.
 */
#include "data/race_config.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/text_helpers.h"
#include "core/xml_writer.h"
#include "data/game_definitions.h"
#include "data/tech.h"
#include "data/xml_file.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The position is the ability index, from 0 for ECONOMICS to 35 for COLONIZERADIOACTIVE. Moving a
// key would make ReadNamedAbilities put a race's value under another ability. With a larger
// NUM_ABILITIES and no new keys, the last entries would be null, which ReadNamedAbilities reads as
// 0.
const char* const kAbilityKeys[NUM_ABILITIES] = {"ECONOMICS",
                                                 "WEAPONS",
                                                 "DEFENSE",
                                                 "SPEED",
                                                 "MORALE",
                                                 "POPULATIONGROWTH",
                                                 "SOCIALPRODUCTION",
                                                 "MILITARYPRODUCTION",
                                                 "RESEARCH",
                                                 "INFLUENCE",
                                                 "TRADE",
                                                 "DIPLOMACY",
                                                 "HITPOINTS",
                                                 "REPAIR",
                                                 "SENSORS",
                                                 "ESPIONAGE",
                                                 "SOLDIERING",
                                                 "INTERESTRATES",
                                                 "PLANETQUALITY",
                                                 "TRADEROUTES",
                                                 "CRIME",
                                                 "CABINET",
                                                 "RANGE",
                                                 "LUCK",
                                                 "COURAGE",
                                                 "CREATIVITY",
                                                 "GOVERNMENT",
                                                 "LOYALTY",
                                                 "LOGISTICS",
                                                 "MINIATURIZATION",
                                                 "HOMEPLANETQUALITY",
                                                 "COLONIZEHEAVYGRAVITY",
                                                 "COLONIZEWATERWORLD",
                                                 "COLONIZETOXIC",
                                                 "COLONIZEBARREN",
                                                 "COLONIZERADIOACTIVE"};

// A record without CivType is judged as type 0. ReadRaceTextsXml therefore asks HasValue first, to
// tell a missing type from a stated one.
bool IsMinor(const CPropertyBucket& record) { return record.GetInt("CivType", 0) == CIV_TYPE_MINOR; }

RaceConfig* At(RaceConfigList& list, int index) {
  // The negative test has to come before the cast to size_t, which would turn -1 into a huge
  // index.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(index)];
}

// Compares with letter case and returns the first match. A record without a Name is compared as
// "UnknownRace".
RaceConfig* FindByName(RaceConfigList& list, const char* name) {
  for (RaceConfig& r : list) {
    if (std::strcmp(r.GetString("Name", "UnknownRace"), name) == 0) return &r;
  }
  return nullptr;
}

// An index inside the list wins over the name, so the record there is overwritten even when its
// Name differs. With three records, index 1 replaces the second, while -1 or 3 goes on to the name
// search and then to appending.
int Store(RaceConfigList& list, const RaceConfig& record, bool replaceByName, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) {
    list[static_cast<size_t>(index)] = record;
    return 1;
  }
  if (replaceByName) {
    // This default differs from the one used for the stored records, so a record without a Name
    // does not replace another one without a Name.
    const char* name = record.GetString("Name", "InvalidName");
    for (RaceConfig& r : list) {
      if (std::strcmp(r.GetString("Name", "UnknownRace"), name) == 0) {
        r = record;
        return 1;
      }
    }
  }
  // Appending can move the whole vector, which leaves earlier record pointers dangling.
  list.push_back(record);
  return 0;
}

// Attributes go into the same flat set of values as the element texts, under their bare names,
// without a trace of the element they stood on.
void AddAttributes(const pugi::xml_node& node, CPropertyBucket& bucket) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    bucket.AddValue(a.name(), a.value());
  }
}

// The value of one element below a Race element.
void AddElementValue(const char* name, const char* text, RaceConfig& out) {
  // The test is for "Color" anywhere in the element name, in exactly this letter case; such a
  // value is stored as a colour and not as text.
  if (std::strstr(name, "Color")) {
    // At most the first 30 characters: "red,green,blue".
    char buffer[31];
    plat::CopyString(buffer, sizeof(buffer), text);
    int rgb[3] = {0, 0, 0};
    char* part = buffer;
    // atoi stops at the comma, so the parts need no splitting. "200,100" gives 200 and 100; no
    // further comma is found, part becomes null, the loop ends and blue keeps its 0.
    for (int i = 0; i < 3 && part; ++i) {
      rgb[i] = std::atoi(part);
      part = std::strchr(part, ',');
      if (part) ++part;
    }
    // The text holds no alpha, so the colour is stored fully opaque.
    out.AddColor(name, rgb[0], rgb[1], rgb[2], 255);
  } else {
    // "ConfigVersion" is only a version check when a minimum is asked for;
    // none of these readers asks, so it is kept as a value like the others.
    out.AddValue(name, text);
  }
}

}  // namespace

DWORD GetRaceConfigVersion() { return 25; }

const char* GetRaceAbilityKey(int index) {
  return index >= 0 && index < NUM_ABILITIES ? kAbilityKeys[index] : nullptr;
}

RaceConfig* GetRaceConfig(int index) {
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? At(defs->m_RaceConfigs, index) : nullptr;
}

RaceConfig* GetMinorRaceConfig(int index) {
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? At(defs->m_MinorRaceConfigs, index) : nullptr;
}

RaceConfig* GetGameRaceConfig(int index) {
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? At(defs->m_GameRaceConfigs, index) : nullptr;
}

int GetMinorRaceConfigCount() {
  const CGameDefinitions* defs = GetGameDefinitions();
  return defs ? static_cast<int>(defs->m_MinorRaceConfigs.size()) : 0;
}

RaceConfig* FindRaceConfig(const char* name) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs || !name || !*name) return nullptr;
  return FindByName(defs->m_RaceConfigs, name);
}

// The whole list is searched by display name first, so a race shown under this text wins over
// another whose Name is the same text. Only then is the text tried as a Name, where null or empty
// text ends in null.
RaceConfig* FindRaceConfigByDisplayName(const char* text) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (defs && text) {
    for (RaceConfig& r : defs->m_RaceConfigs) {
      const char* display = r.GetValueText("DisplayName");
      if (display && std::strcmp(display, text) == 0) return &r;
    }
  }
  return FindRaceConfig(text);
}

// An empty name is not turned away here, unlike in the playable and game lookups, but compared
// like any other.
RaceConfig* FindMinorRaceConfig(const char* name) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs || !name) return nullptr;
  return FindByName(defs->m_MinorRaceConfigs, name);
}

RaceConfig* FindGameRaceConfig(const char* name) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs || !name || !*name) return nullptr;
  return FindByName(defs->m_GameRaceConfigs, name);
}

const char* FindRaceNameOfEmpire(LONG raceId, const char* displayName) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs) return nullptr;
  // Both passes depend on this order: the first takes the earliest exact match, and the second
  // reads only entries 0 and 1, which keeps the minor races out.
  const RaceConfigList* lists[] = {&defs->m_GameRaceConfigs, &defs->m_RaceConfigs, &defs->m_MinorRaceConfigs};
  for (const RaceConfigList* list : lists)
    for (const RaceConfig& r : *list) {
      const char* display = r.GetValueText("DisplayName");
      if (r.GetInt("RaceID", -1) == raceId && display != nullptr && displayName != nullptr &&
          std::strcmp(display, displayName) == 0)
        return r.GetValueText("Name");
    }
  // A renamed empire: its race id alone, where it names one race. Minor
  // races share a few ids, so they never match this way.
  const char* only = nullptr;
  for (int i = 0; i < 2; ++i)
    for (const RaceConfig& r : *lists[i]) {
      const char* name = r.GetValueText("Name");
      if (r.GetInt("RaceID", -1) != raceId || name == nullptr || *name == '\0') continue;
      // One race can stand in both lists, because the game list is a copy of the playable one, so
      // meeting the same Name again is no conflict. "A" followed by "A" returns "A"; "A" followed
      // by "B" means the id is ambiguous and returns null.
      if (only != nullptr && std::strcmp(only, name) != 0) return nullptr;
      only = name;
    }
  return only;
}

// The index is handed on unchanged, so for a minor record it counts in the minor list, not in the
// playable one.
int StoreRaceConfig(const RaceConfig& record, bool replaceByName, int index) {
  if (IsMinor(record)) return StoreMinorRaceConfig(record, replaceByName, index);
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? Store(defs->m_RaceConfigs, record, replaceByName, index) : 0;
}

// Does not look at CivType: the caller decides that the record belongs in the minor list.
int StoreMinorRaceConfig(const RaceConfig& record, bool replaceByName, int index) {
  CGameDefinitions* defs = GetGameDefinitions();
  return defs ? Store(defs->m_MinorRaceConfigs, record, replaceByName, index) : 0;
}

void ClearRaceConfigs() {
  if (CGameDefinitions* defs = GetGameDefinitions()) {
    defs->m_RaceConfigs.clear();
    defs->m_GameRaceConfigs.clear();
  }
}

HRESULT CopyRaceConfigsForGame() {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs) return E_FAIL;
  // Replaces the whole game list. When there are no playable races, the old game races are gone
  // too, although the call then reports E_FAIL.
  defs->m_GameRaceConfigs = defs->m_RaceConfigs;
  return defs->m_GameRaceConfigs.empty() ? E_FAIL : 0;
}

void RestoreRaceConfigsFromGame(int index) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs) return;
  RaceConfigList& races = defs->m_RaceConfigs;
  const RaceConfigList& game = defs->m_GameRaceConfigs;
  if (index == -1) {
    races = game;
    return;
  }
  // Records are paired by position, not by Name, so both lists must still have the order they had
  // when copied. With 10 playable races, 8 game races and index 3, records 0 to 2 and 4 to 7 are
  // overwritten, while 3, 8 and 9 stay as they are.
  const size_t n = races.size() < game.size() ? races.size() : game.size();
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<int>(i) != index) races[i] = game[i];
  }
}

bool ReadRaceElement(const pugi::xml_node& element, RaceConfig& out) {
  // The mere presence of the attribute counts, whatever its value. The test comes before Clear, so
  // a skipped element leaves out untouched.
  if (element.attribute("NoParse")) return false;
  out.Clear();
  AddAttributes(element, out);
  // Every element below, in document order.
  pugi::xml_node node = element.first_child();
  // A depth-first walk without recursion: down to the first child, else to the next sibling, else
  // up until a parent has one. Climbing back to element ends it, which keeps the walk from running
  // on into the next race.
  while (node && node != element) {
    if (node.type() == pugi::node_element) {
      pugi::xml_node first = node.first_child();
      // Only an element that starts with text is a value. An empty element or a pure container
      // adds nothing, not even its attributes, but the walk still goes down into a container's
      // children.
      if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        AddElementValue(node.name(), first.value(), out);
        AddAttributes(node, out);
      }
    }
    if (node.first_child()) {
      node = node.first_child();
    } else {
      while (node != element && !node.next_sibling()) node = node.parent();
      if (node != element) node = node.next_sibling();
    }
  }
  return true;
}

// Child elements are taken whatever their tag name, and a document without "Races" simply yields
// none. An index inside the list suits a file with one race: several playable races would be
// stored in the same place, and the last would remain.
void ReadRacesXml(const pugi::xml_node& document, int index) {
  pugi::xml_node races = document.child("Races");
  for (pugi::xml_node element = races.first_child(); element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element) continue;
    RaceConfig record;
    if (ReadRaceElement(element, record)) StoreRaceConfig(record, true, index);
  }
}

// -1 lies outside every list, so each race replaces the record of the same Name or is appended.
void ReadRaceConfigs(const pugi::xml_node& document) { ReadRacesXml(document, -1); }

void ReadRaceTextsXml(const pugi::xml_node& document) {
  CGameDefinitions* defs = GetGameDefinitions();
  if (!defs) return;
  pugi::xml_node races = document.child("Races");
  for (pugi::xml_node element = races.first_child(); element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element) continue;
    RaceConfig texts;
    if (!ReadRaceElement(element, texts)) continue;
    const char* name = texts.GetString("Name", "InvalidName");
    RaceConfig* stored = nullptr;
    bool playable = false;
    // A stated CivType restricts the search to one list. Without it the playable races are tried
    // first, then the minor ones, and the list that matched decides whether the race counts as
    // playable.
    if (texts.HasValue("CivType")) {
      playable = !IsMinor(texts);
      stored = FindByName(playable ? defs->m_RaceConfigs : defs->m_MinorRaceConfigs, name);
    } else {
      stored = FindByName(defs->m_RaceConfigs, name);
      playable = stored != nullptr;
      if (!stored) stored = FindByName(defs->m_MinorRaceConfigs, name);
    }
    // Texts for an unknown race are dropped; this pass does not create records.
    if (!stored) continue;
    static const char* const kTextKeys[] = {"DisplayName",     "Description", "RaceLeader",
                                            "ShortEmpireName", "Homeworld",   "Homestar"};
    for (const char* key : kTextKeys) {
      const char* value = texts.GetValueText(key);
      // A missing or empty translation keeps the text already stored.
      if (value && *value) stored->SetString(key, value);
    }
    const char* display = texts.GetValueText("DisplayName");
    // As an unsigned number a missing id of -1 becomes the largest value, so it fails the test
    // below together with the custom ids. A race that passes gets its display name as Name, which
    // is the lookup key: from then on FindRaceConfig finds it under the translated text only.
    const DWORD raceId = static_cast<DWORD>(stored->GetInt("RaceID", -1));
    if (playable && raceId < static_cast<DWORD>(RACE_ID_CUSTOM) && display && *display)
      stored->SetString("Name", display);
  }
}

bool LoadRacesFile(const char* path, int index) {
  pugi::xml_document doc;
  if (!ParseDataFile(path, doc)) return false;
  ReadRacesXml(doc, index);
  return true;
}

// Goes around Store: nothing is replaced by Name and minor races are not split off, so list
// receives the records in file order. The game definitions are not touched.
bool LoadRacesInto(const char* path, RaceConfigList& list) {
  pugi::xml_document doc;
  if (!ParseDataFile(path, doc)) return false;
  pugi::xml_node races = doc.child("Races");
  for (pugi::xml_node element = races.first_child(); element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element) continue;
    RaceConfig record;
    if (ReadRaceElement(element, record)) list.push_back(record);
  }
  return true;
}

const char* CustomRaceFileExtension() { return IsBaseEdition() ? "raceconfig" : "customracexml"; }

bool MakeCustomRaceFilePath(std::string& out, const char* userFolder, const char* raceName,
                            const char* extension) {
  out.clear();
  // The name comes from the player: it must not reach outside the folder.
  if (!IsValidFileName(reinterpret_cast<const unsigned char*>(raceName))) {
    DebugError("Refusing race file name '%s': not a valid file name", raceName ? raceName : "");
    return false;
  }
  // Folder "Races", name "Terran" and no extension give "Races\Terran.raceconfig" in the base
  // edition.
  out = plat::Format("%s\\%s.%s", userFolder ? userFolder : "", raceName,
                     extension ? extension : CustomRaceFileExtension());
  return true;
}

void ReadNumberedAbilities(const CPropertyBucket& race, std::vector<LONG>& values) {
  // Only grows the vector; entries past NUM_ABILITIES in a longer one keep their values.
  if (values.size() < static_cast<size_t>(NUM_ABILITIES)) values.resize(NUM_ABILITIES);
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    // The longest key, "Ability35", needs 10 bytes with its terminator.
    char key[16];
    std::snprintf(key, sizeof(key), "Ability%d", i);
    values[static_cast<size_t>(i)] = race.GetInt(key, 0);
  }
}

void ReadNamedAbilities(const CPropertyBucket& race, std::vector<LONG>& values) {
  if (values.size() < static_cast<size_t>(NUM_ABILITIES)) values.resize(NUM_ABILITIES);
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    // The race files write the upper-case key ("ECONOMICS"); a record that
    // uses the ability's registered name ("EconomicsAbility") wins.
    const char* name = GetAbilityTagName(i);
    const char* fileKey = GetRaceAbilityKey(i);
    LONG value = fileKey != nullptr ? race.GetInt(fileKey, 0) : 0;
    // Presence decides, not the value: ECONOMICS 10 together with an EconomicsAbility of 0 gives
    // 0. The count check leaves abilities without a registered tag to their upper-case key.
    if (name != nullptr && i < RegisteredAbilityTagCount() && race.HasValue(name) != 0)
      value = race.GetInt(name, 0);
    values[static_cast<size_t>(i)] = value;
  }
}

// Race configurations: the data record of each playable race and minor race
// ("RaceConfig.xml", its language text file and custom race files), the
// three lists of the game definitions that hold them (game_definitions.h)
// and their lookups; without a galaxy they find and store nothing. (The race
// file written from an empire's settings is the empire's: WriteRaceXml,
// civilization.h.)
//
// A RaceConfig is a property bucket: every text element and attribute of a
// "Race" element is a value; colours are stored as ARGB numbers. The lists
// own their records (copies); pointers returned by the lookups stay valid
// until the list changes. Main thread only: the data loader and the
// new-game and custom-race screens fill and change the lists.
#pragma once

#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "data/game_types.h"
#include "platform/win_types.h"

namespace pugi {
class xml_node;
class xml_document;
}  // namespace pugi

class RaceConfig : public CPropertyBucket {};

using RaceConfigList = std::vector<RaceConfig>;

// The version written as "ConfigVersion" of race files.
DWORD GetRaceConfigVersion();

// The race-file key of an ability index, null outside.
const char* GetRaceAbilityKey(int index);

RaceConfig* GetRaceConfig(int index);
RaceConfig* GetMinorRaceConfig(int index);
RaceConfig* GetGameRaceConfig(int index);
int GetMinorRaceConfigCount();
RaceConfig* FindRaceConfig(const char* name);
RaceConfig* FindRaceConfigByDisplayName(const char* text);
RaceConfig* FindMinorRaceConfig(const char* name);
RaceConfig* FindGameRaceConfig(const char* name);

// The race-definition key ("Name") of an empire a saved game keeps only by
// race id and display name: the race of both (game races, then playable,
// then minor), else the one playable race of the id. Null when none or
// several fit (a custom race gone from the lists, a renamed minor race).
const char* FindRaceNameOfEmpire(LONG raceId, const char* displayName);

// Stores a copy: a minor race goes to the minor list; an index inside the
// list replaces that record; else with replaceByName the record of the same
// "Name" is replaced; else it is appended. 1 when it replaced one.
int StoreRaceConfig(const RaceConfig& record, bool replaceByName, int index);
int StoreMinorRaceConfig(const RaceConfig& record, bool replaceByName, int index);
// Empties the playable and game races (minor races stay).
void ClearRaceConfigs();
// 0, or E_FAIL when there is no playable race.
HRESULT CopyRaceConfigsForGame();
// -1: playable races = the game races; else every playable race i below
// both counts except index takes game race i.
void RestoreRaceConfigsFromGame(int index);

// Walks one "Race" element. false when it is marked NoParse.
bool ReadRaceElement(const pugi::xml_node& element, RaceConfig& out);
// Stores every valid race of the document's "Races" element.
void ReadRacesXml(const pugi::xml_node& document, int index);
void ReadRaceConfigs(const pugi::xml_node& document);
// The language pass: display texts of stored records.
void ReadRaceTextsXml(const pugi::xml_node& document);
// Parses a race file (a game path) and stores its races. false when the file
// cannot be read or parsed.
bool LoadRacesFile(const char* path, int index);
// Parses a race file and appends its valid races to list.
bool LoadRacesInto(const char* path, RaceConfigList& list);

// The race's ability adjustments "Ability0".."Ability35" (default 0) and its
// own ability values, each into values (grown to NUM_ABILITIES when
// shorter). The own values are read under the race files' upper-case keys
// ("ECONOMICS"); a record that names one by its registered ability name
// ("EconomicsAbility") gives that value instead.
void ReadNumberedAbilities(const CPropertyBucket& race, std::vector<LONG>& values);
void ReadNamedAbilities(const CPropertyBucket& race, std::vector<LONG>& values);

// Custom race files are user files named after the race: "folder\name.ext".
// The race name must be a valid single file name (no separators, dots or
// other reserved characters), else false and out is left empty. Without an
// extension the running edition's is used (CustomRaceFileExtension).
bool MakeCustomRaceFilePath(std::string& out, const char* userFolder, const char* raceName,
                            const char* extension = nullptr);
// The custom race files' extension: "raceconfig" in the base game,
// "customracexml" in the expansion (the same races document in both).
const char* CustomRaceFileExtension();

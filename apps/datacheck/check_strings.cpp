// The string tables: the "*.str" files of the English data folder, loaded
// through the game's StringTable, must hold every text the data and the game
// rules look up by name, and a text the game formats printf-style must carry
// exactly the conversions the game passes to it (a text shown as written must
// hold no "%" at all). Each mod's own "Data/*.str" files are loaded over them
// the way the game loads them, and what the mod replaces is reported.
//
// A mod's texts are outside input; the game formats them safely whatever they
// hold (FormatTableText), but a wrong text still shows the player nonsense,
// so the check fails it here.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "galaxy/story_log_texts.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// One text the game asks for by name. A numbered row stands for the entries
// entry + first .. entry + last ("Difficulty0".."Difficulty11").
struct RequiredText {
  // First argument of the lookups, StringTable::GetString(table, entry, ...), and the first half
  // of the name a message prints. The rows below are filled by position, so the order of these six
  // fields is part of the table's layout: a field added or moved here shifts the meaning of each
  // row, and neighbouring fields of the same pointer type would swap without a complaint from the
  // language.
  const char* table;
  // For a single row this is the whole entry name; for a numbered row it is the part before the
  // number, and no entry of that bare name is asked for. "Difficulty" with 0 and 11 asks for
  // "Difficulty0" to "Difficulty11" and never for "Difficulty" itself. Where both forms are needed
  // two rows stand side by side, as with "Habitability" of "ContextWnd", once as a single entry
  // and once numbered 0 to 6.
  const char* entry;
  // The test for a numbered row is "not equal to kSingle", so 0 is an ordinary first number.
  // Ranges that start at 1, such as "Level" with 1 and 4, leave entry 0 out of the requirement
  // altogether.
  int first;  // -1: a single entry named exactly `entry`
  // Included in the range: 0 and 11 make twelve entries. A single row carries 0 here, which
  // WantedEntries never reads, because it leaves the row before its loop. A numbered row whose
  // last is below its first would ask for nothing at all and say nothing about it.
  int last;
  // ConversionProblem tells four uses apart by this value. Null means no "%" may appear; "%%"
  // marks a unit that may be one lone percent sign; words such as "%NAME%" are variables filled in
  // by name; anything else is a printf format whose conversions the text must match in number,
  // order and kind. The letters beside the conversions do not matter, so "%s %s" and "%s%s" ask
  // for the same thing.
  const char* format;  // the literal format the game fills the text into; null: shown as written
  // Printed in round brackets at the end of an error, so that whoever reads the report learns
  // where the text turns up in the game. It takes no part in any comparison, and rows for the same
  // entry may describe it differently.
  const char* shownAs;
};

// Lies outside the numbers a range can use, since ranges begin at 0 or above. WantedEntries
// compares with this exact value, so another negative number in the first column would be counted
// up from as a range, giving names such as "Month-2".
constexpr int kSingle = -1;

// clang-format off
const RequiredText kRequiredTexts[] = {
  // table            entry                                  numbered        format            what shows it
  {"Common",          "Fleet",                               kSingle, 0,     nullptr,          "default fleet name, before the fleet's number"},
  {"Common",          "Anomaly",                             kSingle, 0,     nullptr,          "anomaly name, before its number"},
  {"Common",          "Resource",                            kSingle, 0,     nullptr,          "space resource name, before its number"},
  {"Common",          "AsteroidField",                       kSingle, 0,     nullptr,          "asteroid field name, after the star's name"},
  {"Common",          "AsteroidFieldMiningBase",             kSingle, 0,     nullptr,          "mining base name, before its number"},
  {"Common",          "RallyPoint",                          kSingle, 0,     nullptr,          "rally point name, before its number"},
  {"Common",          "Difficulty",                          0, 11,          nullptr,          "difficulty level names"},
  {"Common",          "Relations_",                          0, 10,          nullptr,          "relation level names, no contact to team"},
  {"Common",          "and",                                 kSingle, 0,     nullptr,          "the word before the last of several ship names"},
  {"Common",          "MillionAbbreviation",                 kSingle, 0,     nullptr,          "population unit after millions"},
  {"Common",          "BillionAbbreviation",                 kSingle, 0,     nullptr,          "population unit after thousands of millions"},
  {"Common",          "TrillionAbbreviation",                kSingle, 0,     nullptr,          "population unit after millions of millions"},
  {"MessageBoxWnd",   "Yes",                                 kSingle, 0,     nullptr,          "message box button"},
  {"MessageBoxWnd",   "No",                                  kSingle, 0,     nullptr,          "message box button"},
  {"MessageBoxWnd",   "Cancel",                              kSingle, 0,     nullptr,          "message box button"},
  {"MessageBoxWnd",   "Done",                                kSingle, 0,     nullptr,          "message box button"},
  {"AlertWnd",        "DoneBtn",                             kSingle, 0,     nullptr,          "alert button"},
  {"MiniMapWnd",      "DoneBtn",                             kSingle, 0,     nullptr,          "mini-map dialog button"},
  {"MiniMapWnd",      "Title",                               kSingle, 0,     nullptr,          "mini-map dialog title"},
  {"RallyPointWnd",   "CancelBtn",                           kSingle, 0,     nullptr,          "rally point window button"},
  {"RallyPointWnd",   "DisbandBtn",                          kSingle, 0,     nullptr,          "rally point window button"},
  {"RallyPointWnd",   "SetBtn",                              kSingle, 0,     nullptr,          "rally point window button"},
  {"RallyPointWnd",   "RallyPointType",                      0, 2,           nullptr,          "rally point behaviours"},
  {"RallyPointWnd",   "RallyPointTypeDescription",           0, 2,           nullptr,          "rally point behaviour descriptions"},
  {"RallyPointWnd",   "ChoosePromptSet",                     kSingle, 0,     nullptr,          "rally point window: the list heading when setting up"},
  {"RallyPointWnd",   "RallyPointWndSet",                    kSingle, 0,     nullptr,          "rally point window: the title when setting up"},
  {"RallyPointWnd",   "ChoosePromptAssign",                  kSingle, 0,     nullptr,          "rally point window: the list heading when assigning"},
  {"RallyPointWnd",   "RallyPointWndAssign",                 kSingle, 0,     nullptr,          "rally point window: the title when assigning"},
  {"RallyPointWnd",   "Home",                                kSingle, 0,     nullptr,          "rally point window: the home planet line"},
  {"RallyPointWnd",   "None",                                kSingle, 0,     nullptr,          "rally point window: the no-rally-point line"},
  {"RallyPointWnd",   "NoRallyPoint",                        kSingle, 0,     nullptr,          "rally point window: description without a rally point"},
  {"MainWnd",         "NowResearching",                      kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "FindBtn",                             kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "TurnBtn",                             kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "SkipBtn",                             kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MenuBtn",                             kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "ClearIcons",                          kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "LaunchShips",                         kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "Approval",                            kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "Move",                                kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "Details",                             kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "Disband",                             kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "EmpTreasury",                         kSingle, 0,     "%ld %ld %ld",    "game screen treasury tooltip: income, spending, net"},
  {"MainWnd",         "SectorTitle",                         kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "WeekSingular",                        kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "WeekPlural",                          kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Default",                          kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_AutoPilot",                        kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Trade",                            kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_ZOC",                              kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Industry",                         kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Population",                       kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_RallyPoints",                      kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Ships",                            kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Planets",                          kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Stars",                            kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Anomalies",                        kSingle, 0,     nullptr,          "game screen"},
  {"MainWnd",         "MM_Asteroids",                        kSingle, 0,     nullptr,          "game screen"},
  {"GameScreenWnd",   "AgentButtonTip",                      kSingle, 0,     "%ld",            "game screen agent button tooltip: agents ready"},
  {"ResearchWnd",     "Never",                               kSingle, 0,     nullptr,          "research time that never ends"},
  {"Common",          "NotApplicable",                       kSingle, 0,     nullptr,          "a figure that does not apply"},
  {"PlaceAgentWnd",   "EspionageDisabled",                   kSingle, 0,     nullptr,          "agent placement refused: espionage off"},
  {"GalaxySetup",     "ColonyShip",                          kSingle, 0,     nullptr,          "starting colony ship, after the empire's name"},
  {"GalaxySetup",     "Flagship",                            kSingle, 0,     nullptr,          "starting survey ship, after the empire's name"},
  {"GalaxySetup",     "SpaceMiner",                          kSingle, 0,     nullptr,          "starting mining ship, after the empire's name"},
  {"GalaxySetup",     "bc",                                  kSingle, 0,     nullptr,          "currency word after amounts of money"},
  {"ShipTypes",       "Defender",                            kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Frigate",                             kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Transport",                           kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Fighter",                             kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Battleship",                          kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "ColonyShip",                          kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Freighter",                           kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Constructor",                         kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Cruiser",                             kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Escort",                              kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Dreadnought",                         kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "HeavyFighter",                        kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "Scout",                               kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "SpaceMiner",                          kSingle, 0,     nullptr,          "AI design role name"},
  {"ShipTypes",       "SporeShip",                           kSingle, 0,     nullptr,          "AI design role name"},
  {"Abilities",       "Ability",                             0, NUM_ABILITIES - 1, nullptr,          "empire ability names, in ability order"},
  {"Abilities",       "ShipAbilityColonize",                 kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityTrade",                    kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityTroops",                   kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityStealth",                  kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityDetStealth",               kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityConstructStarbase",        kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityDockShips",                kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityAttack",                   kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityDetonate",                 kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityBombard",                  kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityMissile",                  kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityVampire",                  kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityHeal",                     kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityWraith",                   kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityAntiWraith",               kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityStarbase",                 kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityFleet",                    kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilityMonster",                  kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilitySurvey",                   kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilitySpaceTruck",               kSingle, 0,     nullptr,          "ship ability line"},
  {"Abilities",       "ShipAbilitySpore",                    kSingle, 0,     nullptr,          "ship ability line"},
  {"ResearchScrStrings", "Ability",                              kSingle, 0,     nullptr,          "technology description: section title"},
  {"ResearchScrStrings", "NewShips",                             kSingle, 0,     nullptr,          "technology description: section title"},
  {"ResearchScrStrings", "NewImprovements",                      kSingle, 0,     nullptr,          "technology description: section title"},
  {"ResearchScrStrings", "NewTechs",                             kSingle, 0,     nullptr,          "technology description: section title"},
  {"GameScrStrings", "string_cost",                          kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "Maintenance",                          kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "string_TotalAttack",                   kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "string_TotalDefense",                  kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "string_Attack",                        kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "string_Defense",                       kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "string_Hitpoints",                     kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "string_Speed",                         kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "Range",                                kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "Sensor",                               kSingle, 0,     nullptr,          "ship statistics label"},
  {"GameScrStrings", "Logistics",                            kSingle, 0,     nullptr,          "ship statistics label"},
  {"ShipStr",       "ParsecAbbreviation",                   kSingle, 0,     nullptr,          "ship statistics: after the range in sectors"},
  {"Improvements",  "MaintenanceLabel",                     kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "CostLabel",                            kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "IndustryLabel",                        kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "ResearchLabel",                        kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "FoodLabel",                            kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "ManufacturingBonusLabel",              kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "MoraleBonusLabel",                     kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "EconomicBonusLabel",                   kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "PrestigeBonusLabel",                   kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "PlanetaryDefenseBonusLabel",           kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "StarshipQualityBonusLabel",            kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "ResearchBonusLabel",                   kSingle, 0,     nullptr,          "improvement description label"},
  {"Improvements",  "ResistBonusLabel",                     kSingle, 0,     nullptr,          "improvement description label"},
  {"PlanetWnd",     "ManufacturingUnit",                    kSingle, 0,     nullptr,          "improvement description unit"},
  {"PlanetWnd",     "ResearchUnit",                         kSingle, 0,     nullptr,          "improvement description unit"},
  {"PlanetWnd",     "FoodProductionPointsUnit",             kSingle, 0,     nullptr,          "improvement description unit"},
  {"PlanetWnd",     "Percent",                              kSingle, 0,     "%%",             "improvement description unit (may be a percent sign)"},
  {"PlanetWnd",     "InfluencePointsUnit",                  kSingle, 0,     nullptr,          "improvement description unit"},
  {"StarbaseAbilities", "RepairAssist",                         kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "AttackAssist",                         kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "DefenseAssist",                        kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "SpeedAssist",                          kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "SlowEnemies",                          kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "ProductionAssist",                     kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "Trade",                                kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "Culture",                              kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "Mining",                               kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "Range",                                kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "RuinStar",                             kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "DockShips",                            kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "StarbaseAttack",                       kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "StarbaseDefense",                      kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "StarbaseSensors",                      kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "RepairSB",                             kSingle, 0,     nullptr,          "starbase ability line"},
  {"StarbaseAbilities", "Military",                             kSingle, 0,     nullptr,          "starbase ability line"},
  {"Dialog",        "Cheater",                              kSingle, 0,     nullptr,          "message: the data failed its check"},
  {"Abilities",       "SuperDominatorShip",                  kSingle, 0,     nullptr,          "name of the dominator's summoned warships"},
  {"MinorRaces",      "Morvanes",                            kSingle, 0,     nullptr,          "menace empire's name"},
  {"MinorRaces",      "MorvanesLeader",                      kSingle, 0,     nullptr,          "menace empire's leader"},
  {"MinorRaces",      "Pirates",                             kSingle, 0,     nullptr,          "pirate empire's name and race"},
  {"OptionsModsWnd",  "DefaultModName",                      kSingle, 0,     nullptr,          "name of a mod that gives none"},
  {"OptionsModsWnd",  "GenericDescription",                  kSingle, 0,     nullptr,          "description in a new mod description file"},
  {"BrowseWnd",       "EmptyModsDir",                        kSingle, 0,     nullptr,          "mod browser, for a mod without description"},
  {"BrowseWnd",       "Title",                               kSingle, 0,     nullptr,          "mod browser's title"},
  {"BrowseWnd",       "CurrDirectory",                       kSingle, 0,     nullptr,          "mod browser: the heading over the mod folder's path"},
  {"BrowseWnd",       "CancelBtn",                           kSingle, 0,     nullptr,          "mod browser button"},
  {"BrowseWnd",       "DefaultBtn",                          kSingle, 0,     nullptr,          "mod browser button"},
  {"BrowseWnd",       "DoneBtn",                             kSingle, 0,     nullptr,          "mod browser button"},
  {"AchievementWnd",  "DoneBtn",                             kSingle, 0,     nullptr,          "achievement window button"},
  {"AchievementWnd",  "AchievementBuiltTitle",               kSingle, 0,     nullptr,          "achievement window: a super project's title"},
  {"AchievementWnd",  "AchievementBuilt",                    kSingle, 0,     "%s%s",           "achievement window: a super project (empire, project)"},
  {"AchievementWnd",  "WonderBuiltTitle",                    kSingle, 0,     nullptr,          "achievement window: a wonder's title"},
  {"AchievementWnd",  "WonderBuilt",                         kSingle, 0,     "%s%s%s",         "achievement window: a wonder (empire, wonder twice)"},
  {"AchievementWnd",  "TradeGoodBuiltTitle",                 kSingle, 0,     nullptr,          "achievement window: a trade good's title"},
  {"AchievementWnd",  "TradeGoodBuilt",                      kSingle, 0,     "%s%s",           "achievement window: a trade good (empire, good)"},
  {"AchievementWnd",  "BreakingNews",                        kSingle, 0,     "%s",             "achievement window: the headline (planet)"},
  {"HighScoresWnd",   "SectorRange3",                        kSingle, 0,     nullptr,          "high-score galaxy size, 3 sectors across"},
  {"HighScoresWnd",   "SectorRange4",                        kSingle, 0,     nullptr,          "high-score galaxy size, 4 sectors across"},
  {"HighScoresWnd",   "SectorRange5",                        kSingle, 0,     nullptr,          "high-score galaxy size, 5 sectors across"},
  {"HighScoresWnd",   "SectorRange8",                        kSingle, 0,     nullptr,          "high-score galaxy size, 8 sectors across"},
  {"HighScoresWnd",   "SectorRange12",                       kSingle, 0,     nullptr,          "high-score galaxy size, 12 sectors across"},
  {"HighScoresWnd",   "SectorRange18",                       kSingle, 0,     nullptr,          "high-score galaxy size, 18 sectors across"},
  {"HighScoresWnd",   "GameLengthYearSingular",              kSingle, 0,     "%lu",            "high-score game length: the years"},
  {"HighScoresWnd",   "GameLengthYearPlural",                kSingle, 0,     "%lu",            "high-score game length: the years"},
  {"HighScoresWnd",   "GameLengthMonthSingular",             kSingle, 0,     "%lu",            "high-score game length: the months"},
  {"HighScoresWnd",   "GameLengthMonthPlural",               kSingle, 0,     "%lu",            "high-score game length: the months"},
  {"HighScoresWnd",   "GameLengthWeekSingular",              kSingle, 0,     "%lu",            "high-score game length: the weeks"},
  {"HighScoresWnd",   "GameLengthWeekPlural",                kSingle, 0,     "%lu",            "high-score game length: the weeks"},
  {"ForeignStats",    "Saintly",                             kSingle, 0,     nullptr,          "alignment 76 and above"},
  {"ForeignStats",    "Good",                                kSingle, 0,     nullptr,          "alignment 60 to 75"},
  {"ForeignStats",    "Neutral",                             kSingle, 0,     nullptr,          "alignment 41 to 59"},
  {"ForeignStats",    "Evil",                                kSingle, 0,     nullptr,          "alignment 25 to 40"},
  {"ForeignStats",    "Demonic",                             kSingle, 0,     nullptr,          "alignment below 25"},
  {"RZLaws",          "AntiAggression_CantAttack",           kSingle, 0,     nullptr,          "popup: attack refused under the anti-aggression law"},
  {"RZLaws",          "AntiAggression_CantInvade",           kSingle, 0,     nullptr,          "popup: invasion refused under the anti-aggression law"},
  {"RZLaws",          "AntiAggression_CantUseGermWarfare",   kSingle, 0,     nullptr,          "popup: germ warfare refused under the anti-aggression law"},
  {"RZLaws",          "RestrictModules",                     kSingle, 0,     "%lu",            "popup: starbase at the module limit (the limit)"},
  {"RZLaws",          "AnomalyOwnership",                    kSingle, 0,     nullptr,          "popup: survey of a foreign anomaly refused"},
  {"RZLaws",          "NoTrade",                             kSingle, 0,     nullptr,          "popup: trade refused under sanctions"},
  {"RZLaws",          "TradeFed",                            kSingle, 0,     nullptr,          "popup: attack on a freighter refused"},
  {"RZLaws",          "NoAttackStarbases",                   kSingle, 0,     nullptr,          "popup: attack on a starbase refused"},
  {"RZLaws",          "PrisonBreakout",                      kSingle, 0,     "%s",             "popup: prison breakout (the planet's name)"},
  {"RZLaws",          "NeutralGround_Enforced",              kSingle, 0,     "%ld %ld %s",     "popup: neutral ground (own ships moved, theirs, their name)"},
  {"ErrorMessages",   "OutOfRange",                          kSingle, 0,     nullptr,          "popup: a destination beyond supply range"},
  {"ErrorMessages",   "WeAreOutOfRange",                     kSingle, 0,     nullptr,          "popup: the ship itself beyond supply range"},
  {"ErrorMessages",   "Ally",                                kSingle, 0,     nullptr,          "popup: an attack on an ally's ship, planet or base refused"},
  {"Dialog",          "AnomalyBlocked",                      kSingle, 0,     nullptr,          "popup: a ship without survey sent into an anomaly"},
  {"Dialog",          "CannotFindAnomalies",                 kSingle, 0,     "%s",             "prompt: AutoSurvey found no anomaly (the ship's name)"},
  {"Dialog",          "CannotFindAsteroidFields",            kSingle, 0,     "%s",             "prompt: AutoImprove found no field or base (the ship's name)"},
  {"Dialog",          "CantAutoAttack",                      kSingle, 0,     "%s",             "prompt: AutoAttack found no target (the ship's name)"},
  {"Dialog",          "CantAutoExplore",                     kSingle, 0,     "%s",             "prompt: SectorSweep found no unseen tile (the ship's name)"},
  {"Dialog",          "StartWar",                            kSingle, 0,     "%s %s %s %s",    "prompt: attacking a ship starts a war"},
  {"Dialog",          "StartWarPlanet",                      kSingle, 0,     "%s %s %s %s",    "prompt: attacking a planet or base starts a war"},
  {"Dialog",          "StartWarRuinStar",                    kSingle, 0,     "%s %s",          "prompt: a Ruin Star strike starts a war"},
  {"Dialog",          "StartWarInvade",                      kSingle, 0,     "%s %s %s",       "prompt: an invasion starts a war (their empire, the world, ours)"},
  {"Dialog",          "DeleteShip",                          kSingle, 0,     "%s %ld",         "prompt: scrap one ship, its name and the refund"},
  {"Dialog",          "DeleteMultipleShips",                 kSingle, 0,     "%s %ld",         "prompt: scrap several ships, their names and the refund"},
  {"Dialog",          "CannotAttackAllyPlanet",              kSingle, 0,     "%s %s %s %s",    "prompt: an attack on an ally's planet refused"},
  {"Dialog",          "UpgradeStarbase",                     kSingle, 0,     "%s",             "prompt: a constructor reaches its own starbase (the starbase)"},
  {"Trade",           "Embargo",                             kSingle, 0,     "%s",             "popup: trade refused by our embargo (the other empire's name)"},
  {"Trade",           "RouteDestroyed",                      kSingle, 0,     "%ld %s %s",      "popup: a route ended by its freighter's loss (number, both planets)"},
  {"Dialog",          "ShipDestroyed",                       kSingle, 0,     "%s %s",          "news: our ship won a battle (ours, the enemy's)"},
  {"Dialog",          "ShipDefeated",                        kSingle, 0,     "%s %s",          "news: our ship lost a battle (ours, the enemy's)"},
  {"Dialog",          "CannotAttackAlly",                    kSingle, 0,     "%s %s %s %s",    "prompt: an attack on an ally's ship refused"},
  {"Dialog",          "ResourceBlocked",                     kSingle, 0,     nullptr,          "popup: a fleet without constructors sent onto a resource"},
  {"SpecialImprovementMessages", "ProtectedByGalPrivateer",  kSingle, 0,     nullptr,          "popup: an attack on a privateer's freighter refused"},
  {"EventScreen",     "FirstFreighterKilled",                kSingle, 0,     nullptr,          "event screen: the first freighter knocked out"},
  {"ShipContextWnd",  "Destination",                         kSingle, 0,     nullptr,          "ship panel: the word before a destination tile"},
  {"EndOfGame",       "AITechWin",                           kSingle, 0,     "%s",             "message: another empire reached the victory technology (its name)"},
  {"EndOfGame",       "EndGameSave",                         kSingle, 0,     nullptr,          "save name of the end-of-game save"},
  {"EventScreen",     "FirstCloseToCWin",                    kSingle, 0,     nullptr,          "message: the player's culture is close to winning"},
  {"SocialNews",      "CulturalDefeat_Warning",              kSingle, 0,     "%s %s %s",       "event screen: a rival's culture leads (its name twice, yours)"},
  {"SaveGame",        "AutoSave",                            kSingle, 0,     nullptr,          "save name of the autosave"},
  {"SaveGame",        "PreviousAutoSave",                    kSingle, 0,     nullptr,          "save name of the autosave before the last"},
  {"SaveGame",        "End_Game_Save",                       kSingle, 0,     nullptr,          "log line of the end-of-game save"},
  {"OptionsMenu",     "OFF",                                 kSingle, 0,     nullptr,          "victory display of a rule that is off"},
  {"RovereZavozuzWin", "AssemblesNextWeek",                  kSingle, 0,     nullptr,          "message: the senate meets next week"},
  {"Months",          "Month",                               0, 11,          nullptr,          "month names, first month of the year first"},
  {"Units",           "His",                                 kSingle, 0,     nullptr,          "a foreign leader's pronoun"},
  {"Dialog",          "ShipComplete",                        kSingle, 0,     "%s %s",          "news: a ship is built (its name, the planet)"},
  {"ONNWnd",          "InvasionWin",                         kSingle, 0,     "%s %s %s",       "news: a planet taken by invasion (invader, defender, planet)"},
  {"ONNWnd",          "InvasionLose",                        kSingle, 0,     "%s %s %s",       "news: a planet held against invasion (invader, defender, planet)"},
  {"Dialog",          "CompletedOn",                         kSingle, 0,     nullptr,          "news: between an improvement's name and its planet's"},
  {"SocialProjects",  "NowBuilding",                         kSingle, 0,     nullptr,          "news: before the colony's next project"},
  {"SocialProjects",  "NowIdle",                             kSingle, 0,     nullptr,          "news: a colony with no next project"},
  {"Dialog",          "TradeGoodBuilt",                      kSingle, 0,     "%s %s",          "news: a trade good is made (its name, the planet)"},
  {"Dialog",          "WonderBuilt",                         kSingle, 0,     "%s %s",          "news: a wonder is finished (its name, the planet)"},
  {"EventScreen",     "FirstBattleship",                     kSingle, 0,     "%s",             "event screen: the first battleship (its name)"},
  {"PlanetDetailsWnd", "Age",                                kSingle, 0,     nullptr,          "word on the street: the word before the citizen's age"},
  {"Anomalies",       "Anomaly00",                           kSingle, 0,     nullptr,          "anomaly name of group 0, the names of any group without its own"},
  {"EventScreen",     "FirstAnomaly",                        kSingle, 0,     nullptr,          "event screen: the first anomaly explored"},
  {"Dialog",          "Flagship",                            kSingle, 0,     nullptr,          "popup: a ship without survey at an anomaly"},
  {"Dialog",          "NoColonyModules",                     kSingle, 0,     nullptr,          "popup: a ship without colony modules told to settle"},
  {"Dialog",          "DoNotMeetTechReqAsteroidFieldMiningBaseModule", kSingle, 0,     "%s %s",          "popup: mining work waits for a technology (the place, the technology)"},
  {"Dialog",          "CannotAffordAsteroidFieldMiningBaseModule", kSingle, 0,     "%s %ld %ld",     "popup: no money for a module (the base, cost, treasury)"},
  {"Dialog",          "CannotAffordAsteroidFieldMiningBase", kSingle, 0,     "%s %ld %ld",     "popup: no money for a base (the field, cost, treasury)"},
  {"Dialog",          "CannotAffordStarbase",                kSingle, 0,     "%ld",            "popup: no money for a resource starbase (the fee)"},
  {"Dialog",          "HarvestResource",                     kSingle, 0,     "%ld %ld %ld",    "prompt: build a resource starbase (Logistics, starbases, fee)"},
  {"Dialog",          "HumanPlanetConquered",                kSingle, 0,     "%s %s",          "popup: a planet of ours conquered (the empire, the planet)"},
  {"Dialog",          "HumanPlanetConqueredSpore",           kSingle, 0,     "%s %s",          "popup: a toxic planet of ours taken by spores (the empire, the planet)"},
  {"Dialog",          "HumanPlanetConqueredSporeToxic",      kSingle, 0,     "%s %s",          "popup: a planet of ours taken by spores (the empire, the planet)"},
  {"Dialog",          "UpgradeShipInOrbitNextWeek",          kSingle, 0,     "%s",             "popup: a ship in refit stays one more week (the ship)"},
  {"Dialog",          "UpgradeShipInOrbitWeeks",             kSingle, 0,     "%s %ld",         "popup: a ship in refit stays (the ship, the weeks)"},
  {"Dialog",          "StarbaseError_1.11",                  kSingle, 0,     nullptr,          "popup: four starbases in the sector already"},
  {"Dialog",          "StarbaseError_1.12",                  kSingle, 0,     nullptr,          "popup: a starbase in an asteroid field refused"},
  {"Dialog",          "UpgradeStarbaseNoModules",            kSingle, 0,     nullptr,          "popup: no module left for the starbase"},
  {"Dialog",         "NamePlanet",                           kSingle, 0,     nullptr,          "prompt: name a new colony"},
  {"Dialog",         "RenamePlanet",                         kSingle, 0,     nullptr,          "prompt: rename a world"},
  {"Dialog",         "RenameStar",                           kSingle, 0,     nullptr,          "prompt: rename a star"},
  {"Dialog",         "RenameMiningBase",                     kSingle, 0,     nullptr,          "prompt: rename a mining base"},
  {"Dialog",         "SearchPlanet",                         kSingle, 0,     nullptr,          "prompt: find a world by name"},
  {"Dialog",         "SearchShip",                           kSingle, 0,     nullptr,          "prompt: find a ship by name"},
  {"Dialog",         "NameShip",                             kSingle, 0,     nullptr,          "prompt: rename a ship"},
  {"Dialog",         "Available",                            kSingle, 0,     nullptr,          "prompt: the end of a starbase upgrade line"},
  {"ONNWnd",         "StoriesTitle",                         kSingle, 0,     nullptr,          "news window title"},
  {"ONNWnd",         "OptionLabel",                          kSingle, 0,     nullptr,          "news window: the automatic news check box"},
  {"ONNWnd",         "GotoBtn",                              kSingle, 0,     nullptr,          "news window button"},
  {"ONNWnd",         "DoneBtn",                              kSingle, 0,     nullptr,          "news window button"},
  {"HeadlineWnd",    "NetworkTitle",                         kSingle, 0,     nullptr,          "headline: the news network's name"},
  {"HeadlineWnd",    "ResearchComplete",                     kSingle, 0,     nullptr,          "headline: the ticker"},
  {"HeadlineWnd",    "Perfected",                            kSingle, 0,     nullptr,          "headline: after the technology's name"},
  {"HeadlineWnd",    "DoneBtn",                              kSingle, 0,     nullptr,          "headline button"},
  {"ResearchScrStrings", "OtherTechsReq",                    kSingle, 0,     nullptr,          "headline: after the count of other technologies a design needs"},
  {"ResearchScrStrings", "NeedsMiniturization",              kSingle, 0,     nullptr,          "headline: a design too large for the empire's hulls"},
  {"YearlyStatsWin", "ScreenTitle",                          kSingle, 0,     "%s %ld",         "yearly report title (month, year)"},
  {"YearlyStatsWin", "PollValue",                            kSingle, 0,     "%lu %s",         "yearly report poll row (rank, empire)"},
  {"YearlyStatsWin", "PollTitle",                            kSingle, 0,     "%lu %s",         "yearly report poll title (empires, poll)"},
  {"YearlyStatsWin", "Poll0Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll1Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll2Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll3Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll4Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll5Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll6Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll7Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Poll8Title",                           kSingle, 0,     nullptr,          "yearly report poll name"},
  {"YearlyStatsWin", "Done",                                 kSingle, 0,     nullptr,          "yearly report button"},
  {"YearlyStatsWin", "ShowReports",                          kSingle, 0,     nullptr,          "yearly report: the check box"},
  {"GraphContextWnd", "Population",                          kSingle, 0,     nullptr,          "graph panel button"},
  {"GraphContextWnd", "Military",                            kSingle, 0,     nullptr,          "graph panel button"},
  {"GraphContextWnd", "Economy",                             kSingle, 0,     nullptr,          "graph panel button"},
  {"GraphContextWnd", "Research",                            kSingle, 0,     nullptr,          "graph panel button"},
  {"GraphContextWnd", "Influence",                           kSingle, 0,     nullptr,          "graph panel button"},
  {"GraphContextWnd", "Production",                          kSingle, 0,     nullptr,          "graph panel button"},
  {"MainGraphWnd",   "ScreenTitle",                          kSingle, 0,     nullptr,          "graphs screen title"},
  {"MainGraphWnd",   "Timeline",                             kSingle, 0,     nullptr,          "graphs screen: the timeline's title"},
  {"MainGraphWnd",   "AvailableGraphs",                      kSingle, 0,     nullptr,          "graphs screen: the series buttons' title"},
  {"MainGraphWnd",   "ScreenPurposeTitle",                   kSingle, 0,     nullptr,          "graphs screen: what it shows"},
  {"MainGraphWnd",   "Economy",                              kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Military",                             kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Population",                           kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Research",                             kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Manufacturing",                        kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Production",                           kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Influence",                            kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Morale",                               kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Popularity",                           kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Diplomacy",                            kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "Treasury",                             kSingle, 0,     nullptr,          "graphs screen series"},
  {"MainGraphWnd",   "AllBtn",                               kSingle, 0,     nullptr,          "graphs screen: every series"},
  {"MainGraphWnd",   "DoneBtn",                              kSingle, 0,     nullptr,          "graphs screen button"},
  {"MainGraphWnd",   "MaxBtn",                               kSingle, 0,     nullptr,          "graphs screen: the whole history"},
  {"MainGraphWnd",   "MinBtn",                               kSingle, 0,     nullptr,          "graphs screen: the last week"},
  {"MainGraphWnd",   "PastWeeks",                            kSingle, 0,     "%lu",            "graphs screen: a timeline entry (weeks)"},
  {"SDesignWnd",     "InvalidNameHeader",                    kSingle, 0,     nullptr,          "message title: a design name no file can carry"},
  {"SDesignWnd",     "InvalidName",                          kSingle, 0,     nullptr,          "message: a design name no file can carry"},
  {"SBUpgradeWin",   "Modules",                              kSingle, 0,     nullptr,          "prompt: a starbase upgrade line, after the type"},
  {"ErrorMessages",  "InsufficientFundsSB",                  kSingle, 0,     "%ld %ld %ld",    "message: a starbase costs too much (Logistics, starbases, fee)"},
  {"TradeWnd",       "StarbaseRuleAdd",                      kSingle, 0,     "%s %s %ld %ld",  "message: a starbase refused by the four-starbases rule (starbase, receiver, sector column, row)"},
  {"TradeWnd",       "StarbaseRuleRemove",                   kSingle, 0,     "%s %s %ld %ld",  "message: a starbase kept in the offer by the four-starbases rule (starbase, giver, sector column, row)"},
  {"Dialog",         "CannotOverwriteModShipTemplate",       kSingle, 0,     nullptr,          "message: a mod's template cannot be changed"},
  {"Dialog",         "CannotOverwriteModShipType",           kSingle, 0,     nullptr,          "message: a mod's design cannot be changed"},
  {"Dialog",         "CannotModifyCoreShipTemplate",         kSingle, 0,     nullptr,          "message: a core template cannot be changed"},
  {"Dialog",         "CannotModifyCoreShipType",             kSingle, 0,     nullptr,          "message: a core design cannot be changed"},
  {"Dialog",         "CannotDeleteModShipTemplate",          kSingle, 0,     nullptr,          "message: a mod's template cannot be deleted"},
  {"Dialog",         "CannotDeleteModShipType",              kSingle, 0,     nullptr,          "message: a mod's design cannot be deleted"},
  {"Dialog",         "CannotDeleteCoreShipTemplate",         kSingle, 0,     nullptr,          "message: a core template cannot be deleted"},
  {"Dialog",         "CannotDeleteCoreShipType",             kSingle, 0,     nullptr,          "message: a core design cannot be deleted"},
  {"Dialog",         "OverwriteShipDesignAndTemplate",       kSingle, 0,     "%s %s",          "prompt: replace a design and a template (new design, old template)"},
  {"Dialog",         "OverwriteShipDesign",                  kSingle, 0,     "%s",             "prompt: replace a design (its name)"},
  {"Dialog",         "OverwriteShipTemplate",                kSingle, 0,     "%s",             "prompt: replace a template (its name)"},
  {"Dialog",         "LeaveRZ",                              kSingle, 0,     nullptr,          "prompt: leave the senate"},
  {"Dialog",         "AreYouSureYouWantToQuit",              kSingle, 0,     nullptr,          "prompt: quit the game"},
  {"Dialog",         "AreYouSureYouWantToRetire",            kSingle, 0,     nullptr,          "prompt: retire"},
  {"Dialog",         "ConfirmDestroyColony",                 kSingle, 0,     nullptr,          "prompt: abandon a colony"},
  {"Dialog",         "PlanetColonized",                      kSingle, 0,     "%s",             "news: a colony named in its founding week (the name)"},
  {"Dialog",         "InvalidRaceConfig",                    kSingle, 0,     nullptr,          "message: a custom race that cannot be used"},
  {"Dialog",         "CannotAffordAbilityOption",            kSingle, 0,     nullptr,          "message: no race points left for an ability"},
  {"Dialog",         "CannotAffordTechnology",               kSingle, 0,     nullptr,          "message: no race points left for a technology"},
  {"Dialog",         "ModuleCost",                           kSingle, 0,     "%s %ld",         "prompt: buy a starbase module (its name, its cost)"},
  {"Dialog",         "ComponentWontFit",                     kSingle, 0,     nullptr,          "message: a component too big for the hull"},
  {"Dialog",         "UnhideCannotNameSameAsComponent",      kSingle, 0,     nullptr,          "message: a design named like a component"},
  {"Dialog",         "CannotDeleteComponent",                kSingle, 0,     nullptr,          "message: a component that cannot be removed"},
  {"Dialog",         "CannotMoveComponent",                  kSingle, 0,     nullptr,          "message: a component that cannot be moved"},
  {"Dialog",         "LoseDesignChanges",                    kSingle, 0,     nullptr,          "prompt: drop a design's unsaved changes"},
  {"Dialog",         "DeleteShipDesign",                     kSingle, 0,     "%s",             "prompt: delete a design (its name)"},
  {"Dialog",         "DecommissionDeletedDesigns",           kSingle, 0,     "%ld %s %ld",     "prompt: scrap a deleted design's ships (count, design, refund)"},
  {"Dialog",         "DeleteCampaignSave",                   kSingle, 0,     "%s %s",          "prompt: delete a campaign's save (campaign, file)"},
  {"Dialog",         "DeleteSaveGame",                       kSingle, 0,     "%s",             "prompt: delete a saved game (file)"},
  {"Dialog",         "OverwriteCampaignSave",                kSingle, 0,     "%s %s",          "prompt: replace a campaign's save (campaign, file)"},
  {"Dialog",         "OverwriteSaveGame",                    kSingle, 0,     "%s",             "prompt: replace a saved game (file)"},
  {"Dialog",         "DeleteCustomRace",                     kSingle, 0,     "%s",             "prompt: delete a custom race (its name)"},
  {"Dialog",         "DeleteCustomShipStyle",                kSingle, 0,     "%s",             "prompt: delete a ship style (its name)"},
  {"ErrorMessages",  "InsufficientFunds",                    kSingle, 0,     nullptr,          "message: the starbase window cannot pay"},
  {"ErrorMsgs",      "OverwriteCustomRace",                  kSingle, 0,     "%s",             "prompt: replace a custom race (its name)"},
  {"ErrorMsgs",      "OverwriteCustomShipStyle",             kSingle, 0,     "%s",             "prompt: replace a ship style (its name)"},
  {"PlaceAgentWnd",  "NoMinorRaces",                         kSingle, 0,     nullptr,          "agent placement refused: no minor race"},
  {"PlaceAgentWnd",  "NoAgents",                             kSingle, 0,     nullptr,          "agent placement refused: no agent ready"},
  {"PlaceAgentWnd",  "CounterSpy",                           kSingle, 0,     "%s",             "message: an agent caught (the world)"},
  {"PlaceAgentWnd",  "NoPlanet",                             kSingle, 0,     nullptr,          "agent placement refused: not a world"},
  {"PlaceAgentWnd",  "YourColony",                           kSingle, 0,     nullptr,          "agent placement refused: our own colony"},
  {"PlaceAgentWnd",  "NoColony",                             kSingle, 0,     nullptr,          "agent placement refused: nobody lives there"},
  {"CustomShipStyleWnd", "NoUserDefinedTemplates",               kSingle, 0,     nullptr,          "message: no template of the player's own"},
  {"EspionageTips",   "Level",                               1, 4,           nullptr,          "espionage tip titles 1..4"},
  {"EspionageTips",   "Level1Para",                          kSingle, 0,     nullptr,          "espionage tip 1"},
  {"EspionageTips",   "Level2Para",                          kSingle, 0,     nullptr,          "espionage tip 2"},
  {"EspionageTips",   "Level3Para",                          kSingle, 0,     nullptr,          "espionage tip 3"},
  {"EspionageTips",   "Level4Para",                          kSingle, 0,     nullptr,          "espionage tip 4"},
  {"EventScreen",     "FirstInvasion",                       kSingle, 0,     nullptr,          "event screen: the first conquered planet"},
  {"EventScreen",     "FirstStarbase",                       kSingle, 0,     nullptr,          "event screen: the first starbase"},
  {"EventScreen",     "Event_PlayerDies",                    kSingle, 0,     "%s %s %s %s",    "event screen: an empire eliminated (it, the conqueror, the planet, it)"},
  {"SocialNews",      "Defection_Victory_Header",            kSingle, 0,     nullptr,          "news header: the last planet of an empire defected"},
  {"SocialNews",      "Defection_Victory",                   kSingle, 0,     "%s %s",          "news: it defected to us (the empire, the planet)"},
  {"SocialNews",      "Defection_Victory_AI",                kSingle, 0,     "%s %s %s",       "news: it defected (the empire, the gainer twice)"},
  {"SocialNews",      "Defection",                           kSingle, 0,     "%s %s",          "popup: our planet defected (the planet, the gainer)"},
  {"SocialNews",      "Defection_Alien",                     kSingle, 0,     "%s %s %s",       "popup: a planet defected (the planet, the loser, the gainer)"},
  {"SocialNews",      "Defection_Warning",                   kSingle, 0,     "%s %s %s",       "popup: our planet may defect (the planet, the gainer, our empire)"},
  {"SocialNews",      "Defection_MiningBase",                kSingle, 0,     "%s %s",          "popup: our mining base defected (the base, the gainer)"},
  {"SocialNews",      "Defection_MiningBase_Alien",          kSingle, 0,     "%s %s %s",       "popup: a mining base defected (the base, the loser, the gainer)"},
  {"SocialNews",      "Defection_MiningBase_Warning",        kSingle, 0,     "%s %s %s",       "popup: our mining base may defect (the base, the gainer, our empire)"},
  {"ShipStr",         "Starbase",                            kSingle, 0,     nullptr,          "starbase name, before its number"},
  {"ShipStr",         "StarbaseType",                        0, 4,           nullptr,          "starbase names by type, before the number; 4 the modules of every type"},
  {"ShipStr",         "RuinStar",                            kSingle, 0,     nullptr,          "Ruin Star name, before its number"},
  {"Common",          "Class",                               kSingle, 0,     nullptr,          "galaxy map hover: the word before a planet's class"},
  {"Common",          "ResourceType",                        1, 7,           nullptr,          "galaxy map hover: space resource type names"},
  {"Common",          "AnomalyType",                         0, 18,          nullptr,          "galaxy map hover: anomaly type names"},
  {"ShipStr",         "AutoAttack",                          kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "AutoRetreat",                         kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "AutoSurveyStandby",                   kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "AutoImproveStandby",                  kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "AutoSurvey",                          kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "SectorSweep",                         kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "Sentry",                              kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "Guard",                               kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "AutoImproveAsteroidFields",           kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "AutoPilot",                           kSingle, 0,     nullptr,          "galaxy map: a ship's order label"},
  {"ShipStr",         "UpgradeNextWeek",                     kSingle, 0,     nullptr,          "galaxy map: a refit ends next week"},
  {"ShipStr",         "UpgradeRaw",                          kSingle, 0,     "%ld",            "galaxy map: a refit's weeks left"},
  {"ShipStr",         "UpgradeFleet",                        kSingle, 0,     "%ld %ld",        "galaxy map: a fleet's refit weeks (fewest, most)"},
  {"ShipStr",         "ImproveAsteroidFieldNextWeek",        kSingle, 0,     nullptr,          "galaxy map: an outpost is built next week"},
  {"ShipStr",         "ImproveAsteroidFieldRaw",             kSingle, 0,     "%ld",            "galaxy map: an outpost's weeks left"},
  {"Units",           "TimeUnit",                            kSingle, 0,     nullptr,          "galaxy map: after a destination's travel time"},
  {"ContextWnd",      "PlanetsInSystem",                     kSingle, 0,     nullptr,          "star side panel: after the planet count"},
  {"ContextWnd",      "HabitablePlanets",                    kSingle, 0,     nullptr,          "star side panel: after the habitable planet count"},
  {"ContextWnd",      "ColonizedPlanets",                    kSingle, 0,     nullptr,          "star side panel: after the colony count"},
  {"ContextWnd",      "AsteroidFields",                      kSingle, 0,     nullptr,          "star side panel: after the asteroid field count"},
  {"ContextWnd",      "PlanetOwners",                        kSingle, 0,     nullptr,          "star side panel: before the planets' owners"},
  {"ContextWnd",      "AsteroidFieldOwners",                 kSingle, 0,     nullptr,          "star side panel: before the mining bases' owners"},
  {"ContextWnd",      "NumberOfAsteroids",                   kSingle, 0,     nullptr,          "field side panel: before the asteroid count"},
  {"ContextWnd",      "AsteroidText",                        kSingle, 0,     nullptr,          "field side panel: the field's description"},
  {"ContextWnd",      "PlanetClass",                         kSingle, 0,     nullptr,          "planet side panel: before the class number"},
  {"ContextWnd",      "Habitability",                        kSingle, 0,     nullptr,          "planet side panel: before the verdict"},
  {"ContextWnd",      "Habitable",                           kSingle, 0,     nullptr,          "planet side panel: the local empire can settle it"},
  {"ContextWnd",      "Uninhabitable",                       kSingle, 0,     nullptr,          "planet side panel: the local empire cannot settle it"},
  {"ContextWnd",      "Context_Name_Title",                  kSingle, 0,     nullptr,          "side panel: the star title's tooltip"},
  {"ContextWnd",      "Context_Rename_Button",               kSingle, 0,     nullptr,          "side panel: the rename button's tooltip"},
  {"ContextWnd",      "RequiresTech",                        kSingle, 0,     "%s",             "planet side panel: the technology a kind needs"},
  {"ContextWnd",      "Habitability",                        0, 6,           nullptr,          "planet side panel: the habitability kinds"},
  {"ContextWnd",      "AnomalyHeader",                       0, 18,          nullptr,          "anomaly side panel: the type's title"},
  {"ContextWnd",      "AnomalyDescription",                  0, 18,          nullptr,          "anomaly side panel: the type's text"},
  {"ContextWnd",      "ResourceHeader",                      1, 7,           nullptr,          "resource side panel: the type's title"},
  {"Trade",           "EnemyStarDest",                       kSingle, 0,     "%s %s %s",       "popup: no trade at war (the planet, its owner, our empire)"},
  {"Trade",           "RouteEstablished",                    kSingle, 0,     "%s %s %ld",      "popup: our route opened (home, destination, value)"},
  {"Trade",           "AlienTradeRoute",                     kSingle, 0,     "%s %ld",         "popup: a foreign route to us (the empire, value)"},
  {"Trade",           "TradeRouteLimit",                     kSingle, 0,     "%s %s %s",       "popup: at the route limit (the planet, its owner, our empire)"},
  {"Dialog",          "MilitaryTechResearched",              kSingle, 0,     "%s",             "news: a military technology is researched (its name)"},
  {"Dialog",          "DefenseTechResearched",               kSingle, 0,     "%s",             "news: a defence technology is researched (its name)"},
  {"Dialog",          "MiscTechResearched",                  kSingle, 0,     "%s",             "news: any other technology is researched (its name)"},
  {"Dialog",          "AITechVictoryWarning",                kSingle, 0,     "%s %s",          "message: an AI empire near the technology goal (empire, goal)"},
  {"Dialog",          "Government",                          1, 3,           nullptr,          "prompt: change to government 1..3"},
  {"EspionageText",   "StolenTech",                          kSingle, 0,     "%s %s",          "popup: a technology stolen (technology, victim)"},
  {"Dialog",          "UnhabitablePlanet",                   kSingle, 0,     nullptr,          "popup: colonisation of an uninhabitable planet refused"},
  {"Dialog",          "NeedHeavyGravityModule",              kSingle, 0,     nullptr,          "popup: colonisation refused for want of the heavy-gravity ability"},
  {"Dialog",          "NeedWaterWorldModule",                kSingle, 0,     nullptr,          "popup: colonisation refused for want of the water-world ability"},
  {"Dialog",          "NeedToxicModule",                     kSingle, 0,     nullptr,          "popup: colonisation refused for want of the toxic ability"},
  {"Dialog",          "NeedBarrenModule",                    kSingle, 0,     nullptr,          "popup: colonisation refused for want of the barren ability"},
  {"Dialog",          "NeedRadioactiveModule",               kSingle, 0,     nullptr,          "popup: colonisation refused for want of the radioactive ability"},
  {"Dialog",          "AlienElectionWon",                    kSingle, 0,     "%s %s %s",       "popup: an election won (leader, party, empire)"},
  {"Dialog",          "AlienElectionLost",                   kSingle, 0,     "%s %s %s",       "popup: an election lost (leader, party, empire)"},
  {"Dialog",          "AlienElectionLack",                   kSingle, 0,     "%s %s %s",       "popup: an election not won again (leader, party, empire)"},
  {"Dialog",          "CivDestroyed",                        kSingle, 0,     "%s",             "news: an empire destroyed (its name)"},
  {"Dialog",          "FirstContact",                        kSingle, 0,     "%s %s",          "news: first contact (leader, empire)"},
  {"Dialog",          "SurrenderedEvent",                    kSingle, 0,     "%s %s",          "news: a surrender (loser, winner)"},
  {"PlanetWnd",       "HeavyGravity",                        kSingle, 0,     nullptr,          "planet window: the overlay of habitability kind 2"},
  {"PlanetWnd",       "Aquatic",                             kSingle, 0,     nullptr,          "planet window: the overlay of habitability kind 3"},
  {"PlanetWnd",       "Toxic",                               kSingle, 0,     nullptr,          "planet window: the overlay of habitability kind 4"},
  {"PlanetWnd",       "Barren",                              kSingle, 0,     nullptr,          "planet window: the overlay of habitability kind 5"},
  {"PlanetWnd",       "Radioactive",                         kSingle, 0,     nullptr,          "planet window: the overlay of habitability kind 6"},
  {"PlanetWnd",       "ColonizationAbilityBonus",            kSingle, 0,     "%ld",            "planet window: the colonisation bonus (percent)"},
  {"PlanetWnd",       "PlanetScreenTitleLabel",               kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetMapTitleLabel",                  kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetPopLabel",                       kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetFoodLabel",                      kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetApprovalLabel",                  kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetInfluenceLabel",                 kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetIncomeLabel",                    kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetSpendingLabel",                  kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetMaintenanceLabel",               kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetMilitaryLabel",                  kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetSocialLabel",                    kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetResearchLabel",                  kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetShipyardLabel",                  kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetBuildQueueLabel",                kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "AvailableProjects",                    kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "PlanetSocialProjectLabel",             kSingle, 0,     nullptr,          "planet screen: a label"},
  {"PlanetWnd",       "DoneBtn",                              kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "PlanetDetailsBtn",                     kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "BuildingDetailsBtn",                   kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "SummaryBtn",                           kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "PrevPlanetBtn",                        kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "NextPlanetBtn",                        kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "BuildBtn",                             kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "ShipyardDetailsBtn",                   kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "BuyImpBtn",                            kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "AgentBtn",                             kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "ImprovementFilter01",                  kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "ImprovementFilter02",                  kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "ImprovementFilter03",                  kSingle, 0,     nullptr,          "planet screen: a button"},
  {"PlanetWnd",       "PlanetClassFormatString",              kSingle, 0,     "%ld",            "planet screen: the class (effective class)"},
  {"PlanetWnd",       "InfluenceText",                        kSingle, 0,     "%lu %lu %lu %ld %lu %lu", "planet screen: the influence tooltip (total, base, people, improvements, abilities, empire)"},
  {"PlanetWnd",       "Tip_Morale",                           kSingle, 0,     nullptr,          "planet screen: approval tooltip start"},
  {"PlanetWnd",       "Tip_Morale_Population",                kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_Taxes",                     kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_Buildings",                 kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_Debt",                      kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_Ability",                   kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_NicePlanet",                kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_PlanetBonus",               kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "Tip_Morale_Misc",                      kSingle, 0,     "%ld",            "planet screen: approval tooltip part"},
  {"PlanetWnd",       "MilitarySpending1",                    kSingle, 0,     "%lu %lu %lu",    "planet screen: military tooltip (total, on the ship, bonus)"},
  {"PlanetWnd",       "MilitarySpending2",                    kSingle, 0,     "%lu %lu %lu %lu", "planet screen: military tooltip (total, own, bonus, shifted)"},
  {"PlanetWnd",       "MilitarySpending3",                    kSingle, 0,     "%lu",            "planet screen: military tooltip with no ship (total)"},
  {"PlanetWnd",       "MilitarySpending4",                    kSingle, 0,     "%lu %lu %lu %lu", "planet screen: idle military tooltip (total, own, bonus, shifted)"},
  {"PlanetWnd",       "Tip_Agent_Btn",                        kSingle, 0,     "%ld",            "planet screen: agent button tooltip (agents available)"},
  {"PlanetWnd",       "InfoNotAvailable",                     kSingle, 0,     nullptr,          "planet screen: shipyard panel"},
  {"PlanetWnd",       "NoShipyardMessage",                    kSingle, 0,     nullptr,          "planet screen: shipyard panel"},
  {"PlanetWnd",       "BuildingShipyardMessage",              kSingle, 0,     nullptr,          "planet screen: shipyard panel"},
  {"PlanetWnd",       "ShipyardIdleMessage",                  kSingle, 0,     nullptr,          "planet screen: shipyard panel"},
  {"PlanetWnd",       "StarportFull",                         kSingle, 0,     nullptr,          "planet screen: shipyard panel"},
  {"PlanetWnd",       "InfiniteBuildTime",                    kSingle, 0,     nullptr,          "planet screen: build weeks"},
  {"PlanetWnd",       "WeekSingular",                         kSingle, 0,     nullptr,          "planet screen: build weeks"},
  {"PlanetWnd",       "WeekPlural",                           kSingle, 0,     nullptr,          "planet screen: build weeks"},
  {"PlanetWnd",       "Upgrading",                            kSingle, 0,     "%NAME%",         "planet screen: a queued upgrade (the standing improvement, expanded as a template)"},
  {"PlanetContextWnd", "Population", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "Approval", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "Influence", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "Revenue", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "Spending", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "View", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "BuildButton", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "SpyButton", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "LaunchBtn", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "SpeakToButton", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "ShipsInOrbit", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "Remaining", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "NoRoom", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "Idle", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "BuildingShipYard", kSingle, 0, nullptr, "planet side panel"},
  {"PlanetContextWnd", "NoShipYard", kSingle, 0, nullptr, "planet side panel"},
  {"ShipContextWnd", "HP", kSingle, 0, nullptr, "planet side panel: the ship view's hit-point title"},
  {"PlanetWnd", "Tip_Planet_Quality", kSingle, 0, "%lu", "planet side panel: the class tooltip"},
  {"Units", "HPUnit", kSingle, 0, nullptr, "planet side panel: an orbiting ship's hit points"},
  {"FleetCombatWnd", "StatBreakdown", kSingle, 0, "%s %ld %ld %ld", "planet side panel: a combat value's parts"},
  {"FleetCombatWnd", "MassTitle", kSingle, 0, nullptr, "planet side panel: combat value titles"},
  {"FleetCombatWnd", "BeamTitle", kSingle, 0, nullptr, "planet side panel: combat value titles"},
  {"FleetCombatWnd", "MissileTitle", kSingle, 0, nullptr, "planet side panel: combat value titles"},
  {"FleetCombatWnd", "ArmorTitle", kSingle, 0, nullptr, "planet side panel: combat value titles"},
  {"FleetCombatWnd", "ShieldTitle", kSingle, 0, nullptr, "planet side panel: combat value titles"},
  {"FleetCombatWnd", "PointTitle", kSingle, 0, nullptr, "planet side panel: combat value titles"},
  {"PlanetDetailsWnd", "Planet_Details_Manager_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Stats_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Starbase_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Word_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Events_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Discription_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Stat_Name_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_CivRank_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_GalRank_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Previous_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Next_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Done_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Back_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Homeworld_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Rename_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Destroy_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Gov_Button", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Of", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Age", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Population", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Approval", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Food", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Military", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Social", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Research", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Influence", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_TaxRevenue", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Spending", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Stat_Maint", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "FromStarbases", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "SBProduction", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "NoStarbaseBonuses", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "FromAsteroidFieldMiningBases", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "AFMBMorale", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "AFMBPopGrowth", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "AFMBResearch", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "AFMBIndustrial", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "NoAFMBBonuses", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Production_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Morale_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Research_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Economic_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Planet_Quality_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Population_Growth_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "Planet_Details_Starship_Bonus_Title", kSingle, 0, nullptr, "planet details"},
  {"PlanetDetailsWnd", "ClassValue", kSingle, 0, "%ld", "planet details: the class heading"},
  {"ForeignStatsWnd", "FirstAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"ForeignStatsWnd", "EleventhAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "SecondAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "ThirdAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "FourthAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "FifthAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "SixthAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "SeventhAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "EighthAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "NinthAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"CivManagerStatsWnd", "TenthAbbreviation", kSingle, 0, nullptr, "rank abbreviations"},
  {"RZLaws", "PlanetDescription_RZHQ", kSingle, 0, nullptr, "planet details: the senate's headquarters"},
  {"RZLaws", "PlanetDescription_RZPrision", kSingle, 0, nullptr, "planet details: the senate's prison"},
  {"Common", "bc", kSingle, 0, nullptr, "planet details: the currency"},
  {"Common", "BCPerTurn", kSingle, 0, nullptr, "planet list: after an income per turn"},
  {"PlanetWnd",       "NoSectorMessage",                       kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "NoColonyMessage",                       kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryUsableMsg",                  kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryUnusableMsg",                kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryNeedsEnhancementMsg",        kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryNeedsEnhancementMsg2",       kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryNeedsEnhancementMsg3",       kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryImprovementUnderConstruction", kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryImprovementDestroyed",       kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "SectorQueryUpgradeInProgress",          kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "UnuseableTileMessage",                  kSingle, 0,     nullptr,          "planet screen: district or project text"},
  {"PlanetWnd",       "TerrainTypePrairie",                    kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeTundra",                     kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeSwamp",                      kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeFoothills",                  kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeJungle",                     kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeWater",                      kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeMountain",                   kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeWasteland",                  kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "TerrainTypeDesert",                     kSingle, 0,     nullptr,          "planet screen: a tile's terrain"},
  {"PlanetWnd",       "BonusResearch",                         kSingle, 0,     nullptr,          "planet screen: a tile's bonus category"},
  {"PlanetWnd",       "BonusFoodProduction",                   kSingle, 0,     nullptr,          "planet screen: a tile's bonus category"},
  {"PlanetWnd",       "BonusManufacturing",                    kSingle, 0,     nullptr,          "planet screen: a tile's bonus category"},
  {"PlanetWnd",       "BonusApproval",                         kSingle, 0,     nullptr,          "planet screen: a tile's bonus category"},
  {"PlanetWnd",       "BonusInfluence",                        kSingle, 0,     nullptr,          "planet screen: a tile's bonus category"},
  {"PlanetWnd",       "NoBonus",                               kSingle, 0,     nullptr,          "planet screen: a tile's bonus category"},
  {"PlanetWnd",       "UnuseableTile",                         kSingle, 0,     nullptr,          "planet screen: project panel title"},
  {"PlanetWnd",       "ChooseProjectPrompt",                   kSingle, 0,     nullptr,          "planet screen: project panel title"},
  {"PlanetWnd",       "UpgradeImpBtn",                         kSingle, 0,     nullptr,          "planet screen: the build button"},
  {"PlanetWnd",       "DestroyImpBtn",                         kSingle, 0,     nullptr,          "planet screen: the build button"},
  {"PlanetWnd",       "ImpTypeSuperProject",                   kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "ImpTypeGalacticAchievement",            kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "ImpTypeTradeGood",                      kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuTimeLabel",                    kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuUpgradeTimeLabel",             kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuMaintLabel",                   kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuIndustryLabel",                kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuResearchLabel",                kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuFoodLabel",                    kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuManufacturingBonusLabel",      kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuMoraleBonusLabel",             kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuEconomicBonusLabel",           kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuPrestigeBonusLabel",           kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuPlanetaryDefenseBonusLabel",   kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuStarshipQualityBonusLabel",    kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuResearchBonusLabel",           kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuResistBonusLabel",             kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuShipSpeedBonusLabel",          kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuPopulationBonusLabel",         kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "BuildMenuFoodProductionBonusLabel",     kSingle, 0,     nullptr,          "planet screen: a project stat label"},
  {"PlanetWnd",       "WeeksAbbreviation",                     kSingle, 0,     nullptr,          "planet screen: a project stat unit"},
  {"PlanetWnd",       "SensorUnit",                            kSingle, 0,     nullptr,          "planet screen: a project stat unit"},
  {"PlanetWnd",       "LogisticsUnit",                         kSingle, 0,     nullptr,          "planet screen: a project stat unit"},
  {"PlanetWnd",       "Ability",                              0, NUM_ABILITIES - 1, nullptr,    "planet screen: the ability an improvement grants, by number"},
  {"PlanetWnd", "BuildMenuDefenseBonusLabel", kSingle, 0, nullptr, "improvement summary: a row's figure label"},
  {"PlanetWnd", "BuildMenuResistanceBonusLabel", kSingle, 0, nullptr, "improvement summary: a row's figure label"},
  {"PlanetWnd", "MoraleUnit", kSingle, 0, nullptr, "improvement summary: a mining base's approval unit"},
  {"ImprovementSummaryWnd", "Improvemts_Title", kSingle, 0, nullptr, "improvement summary: title"},
  {"ImprovementSummaryWnd", "Improvments_Totals_Title", kSingle, 0, nullptr, "improvement summary: totals title"},
  {"ImprovementSummaryWnd", "Improvments_Done_Button", kSingle, 0, nullptr, "improvement summary: button"},
  {"FleetReportWnd", "CombatStats", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "ShipsLost", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Close", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "DamageInflicted", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "DamageReceived", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "CrewLost", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "ShotsFired", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "InitHP", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "CurrHP", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "MaxHP", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "BonusHP", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Attack", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "StarbaseAttack", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Defense", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "StarbaseDefense", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Shots", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Victory", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Defeat", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"FleetReportWnd", "Draw", kSingle, 0, nullptr, "battle report: titles, rows and outcome"},
  {"InvasionOptionsWnd", "WindowTitle", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "ListTitle", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "AttackBtn", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "CancelBtn", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "DefendingRace", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "AttackingRace", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "Troops", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "Advantage", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "Morale", kSingle, 0, nullptr, "invasion options: titles, buttons and summaries"},
  {"InvasionOptionsWnd", "InvasionTitle", kSingle, 0, "%s %s", "invasion options: the ship and the planet"},
  {"InvasionOptionsWnd", "Cost", kSingle, 0, "%ld", "invasion options: the tactic's price"},
  {"InvasionOptionsWnd", "OurMilitary", kSingle, 0, "%lld %lld", "invasion options: the tactic's bonus or penalty, least and most"},
  {"InvasionOptionsWnd", "TheirMilitary", kSingle, 0, "%lld %lld", "invasion options: the tactic's bonus or penalty, least and most"},
  {"InvasionOptionsWnd", "UnhappyCitizens", kSingle, 0, "%lld %lld", "invasion options: the tactic's bonus or penalty, least and most"},
  {"InvasionOptionsWnd", "PQualPenalty", kSingle, 0, "%lld %lld", "invasion options: the tactic's bonus or penalty, least and most"},
  {"InvasionOptionsWnd", "ImpPenalty", kSingle, 0, "%lld %lld", "invasion options: the tactic's bonus or penalty, least and most"},
  {"InvasionOptionsWnd", "InfPenalty", kSingle, 0, "%lld %lld", "invasion options: the tactic's bonus or penalty, least and most"},
  {"InvasionWnd", "ScreenTitle", kSingle, 0, "%PLANETNAME%", "invasion view: title, the planet expanded as a template"},
  {"InvasionWnd", "InvasionTitle", kSingle, 0, "%SHIPNAME% %PLANETNAME%", "invasion view: the landing, ship and planet expanded as a template"},
  {"InvasionWnd", "AttackBtn", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "SkipBattleBtn", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "DoneBtn", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Advantage", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "vs", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Offense", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Defense", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Tech", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Troops", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Successful", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "Thwarted", kSingle, 0, nullptr, "invasion view: titles, buttons and outcome"},
  {"InvasionWnd", "OurTacticsSummary", kSingle, 0, "%s %s", "invasion view: the tactic and the planet"},
  {"InvasionWnd", "TheirTacticsSummary", kSingle, 0, "%s", "invasion view: the tactic"},
  {"InvasionWnd", "PlanetQualOverview", kSingle, 0, "%ld", "invasion view: the quality lost"},
  {"InvasionWnd", "ImprovementsOverview", kSingle, 0, "%ld", "invasion view: the improvements destroyed"},
  {"InvasionWnd", "InfluenceOverview", kSingle, 0, "%ld", "invasion view: the influence lost"},
  {"Units", "Soldiers", kSingle, 0, nullptr, "battle report: the crew lost"},
  {"CombatLogEntryWnd", "ShipKilled", kSingle, 0, "%s %s", "battle viewer: the combat log's kill tooltip"},
  {"FleetCombatWnd", "Title", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "DoneBtn", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "ReportBtn", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "ShowDetails", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "ShipsTab", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "StatsTab", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "StatsTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "StatsMore", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "LogAttackTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "LogDefendTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "WepTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "DefTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "DamageTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "BeamTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "ShieldTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "MassTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "ArmorTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "MissileTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "PointTitle", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "Ships", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "SpeedBtn", kSingle, 0, nullptr, "battle viewer: titles and buttons"},
  {"FleetCombatWnd", "StatBreakdown", kSingle, 0, "%s %d %d %d", "battle viewer: a combat value's tooltip"},
  {"FleetCombatWnd", "Speed", 0, 4, nullptr, "battle viewer: the speeds"},
  {"FleetCombatWnd", "Camera", 0, 12, nullptr, "battle viewer: the camera modes"},
  {"PlaceAgentWnd", "PlaceRemoveTitle", kSingle, 0, nullptr, "agent placement: title"},
  {"PlaceAgentWnd", "NullifyTitle", kSingle, 0, nullptr, "agent placement: title"},
  {"PlaceAgentWnd", "NumActiveAgentsLabel", kSingle, 0, nullptr, "agent placement: label"},
  {"PlaceAgentWnd", "NumAvailableAgents", kSingle, 0, nullptr, "agent placement: label"},
  {"PlaceAgentWnd", "PlanetaryProductionTitle", kSingle, 0, nullptr, "agent placement: label"},
  {"PlaceAgentWnd", "MilitaryLabel", kSingle, 0, nullptr, "agent placement: label"},
  {"PlaceAgentWnd", "SocialLabel", kSingle, 0, nullptr, "agent placement: label"},
  {"PlaceAgentWnd", "ResearchLabel", kSingle, 0, nullptr, "agent placement: label"},
  {"PlaceAgentWnd", "CancelBtn", kSingle, 0, nullptr, "agent placement: button"},
  {"PlaceAgentWnd", "PlaceAgentBtn", kSingle, 0, nullptr, "agent placement: button"},
  {"PlaceAgentWnd", "RemoveAgentBtn", kSingle, 0, nullptr, "agent placement: button"},
  {"PlaceAgentWnd", "NullifyAgentBtn", kSingle, 0, nullptr, "agent placement: button"},
  {"PlaceAgentWnd", "PlaceDescriptionText", kSingle, 0, nullptr, "agent placement: what the action does"},
  {"PlaceAgentWnd", "RemoveDescriptionText", kSingle, 0, nullptr, "agent placement: what the action does"},
  {"PlaceAgentWnd", "NullifyDescriptionText", kSingle, 0, nullptr, "agent placement: what the action does"},
  {"PlaceAgentWnd", "PercentFormat", kSingle, 0, "%ld", "agent placement: an improvement's figure"},
  {"PlaceAgentWnd", "SensorFormat", kSingle, 0, "%ld", "agent placement: an improvement's figure"},
  {"PlaceAgentWnd", "LogisticsFormat", kSingle, 0, "%ld", "agent placement: an improvement's figure"},
  {"PlaceAgentWnd", "ManufacturingUnit", kSingle, 0, "%ld", "agent placement: an improvement's figure"},
  {"PlaceAgentWnd", "ResearchUnit", kSingle, 0, "%ld", "agent placement: an improvement's figure"},
  {"PlaceAgentWnd", "FoodProductionPointsUnit", kSingle, 0, "%ld", "agent placement: an improvement's figure"},
  {"PlaceAgentWnd", "BuildMenuIndustryLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuResearchLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuFoodLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuManufacturingBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuMoraleBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuEconomicBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuPrestigeBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuPlanetaryDefenseBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuStarshipQualityBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuResearchBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuResistBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuShipSpeedBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuPopulationBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "BuildMenuFoodProductionBonusLabel", kSingle, 0, nullptr, "agent placement: a figure's label"},
  {"PlaceAgentWnd", "ImpTypeSuperProject", kSingle, 0, nullptr, "agent placement: an improvement's kind"},
  {"PlaceAgentWnd", "ImpTypeGalacticAchievement", kSingle, 0, nullptr, "agent placement: an improvement's kind"},
  {"PlaceAgentWnd", "ImpTypeTradeGood", kSingle, 0, nullptr, "agent placement: an improvement's kind"},
  {"PlaceAgentWnd", "TerrainTypePrairie", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeTundra", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeSwamp", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeFoothills", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeJungle", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeWater", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeMountain", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeWasteland", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "TerrainTypeDesert", kSingle, 0, nullptr, "agent placement: a free tile's terrain"},
  {"PlaceAgentWnd", "Ability", 0, NUM_ABILITIES - 1, nullptr, "agent placement: the ability an improvement grants, by number"},
  {"PlanetBonuses",   "ArtifactsBonus",                        kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "FertileSoilBonus",                      kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "MineralDepositsBonus",                  kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "MysticSpringBonus",                     kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "RuinsBonus",                            kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "PrecursorArtifactsBonus",               kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "SplendidSoilBonus",                     kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "RareElementsBonus",                     kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "PrecursorLibraryBonus",                 kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetBonuses",   "PrecursorMineBonus",                    kSingle, 0,     nullptr,          "planet screen: a tile bonus by kind"},
  {"PlanetShipListWnd", "SortByArmor", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByBeam", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByClass", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByCost", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByCrew", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByDefended", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByDestinationSector", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByDistanceRange", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByExpenses", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByFleetID", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByHabitability", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByHitPoints", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByIncome", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByLevel", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMaintenance", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMassDriver", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMaxHitPoints", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMililtaryProduction", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMilitaryProject", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMilitaryTurnsLeft", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMissile", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMorale", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByMovesLeft", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByName", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByOverallAttack", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByOverallDefense", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByOverallProduction", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByPlanetOrbiting", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByPointDefense", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByPopulation", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByRallyPoint", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByResearchProduction", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortBySector", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortBySensorRange", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByShields", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortBySocialProduction", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortBySocialProject", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortBySocialTurnsLeft", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByStarSystem", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByStarbase", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByStatus", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "SortByTotalMoves", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "ShowAll", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "ShowMine", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "ShowAliens", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "ShowUnowned", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "ShowStarbases", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "Morale", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "Population", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "Income", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "Expenses", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "FleetSize", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "Maintenance", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "MilitaryRank", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetShipListWnd", "NumStarbases", kSingle, 0, nullptr, "planet and ship list"},
  {"PlanetListEntry", "NoRoom", kSingle, 0, nullptr, "planet list row"},
  {"PlanetListEntry", "Nothing", kSingle, 0, nullptr, "planet list row"},
  {"PlanetListEntry", "NoShipyard", kSingle, 0, nullptr, "planet list row"},
  {"PlanetListEntry", "Population", kSingle, 0, nullptr, "planet list row"},
  {"PlanetListEntry", "Morale", kSingle, 0, nullptr, "planet list row"},
  {"PlanetListEntry", "NoStarport", kSingle, 0, nullptr, "planet list row"},
  {"PlanetListEntry", "NoStarportHeader", kSingle, 0, nullptr, "planet list row"},
  {"ErrorMessages",   "RallyPointOutOfRange",                kSingle, 0,     "%ld",            "popup: ships out of a moved rally point's reach (number)"},
  {"EthicsWnd",       "Good",                                kSingle, 0,     nullptr,          "ethics window: the good path"},
  {"EthicsWnd",       "Neutral",                             kSingle, 0,     nullptr,          "ethics window: the neutral path"},
  {"EthicsWnd",       "Evil",                                kSingle, 0,     nullptr,          "ethics window: the evil path"},
  {"EthicsWnd",       "NoneLeaning",                         kSingle, 0,     "%s",             "ethics window: undecided (the leaning's name)"},
  {"EthicsWnd",       "DialogTitle",                         kSingle, 0,     nullptr,          "ethics window: title"},
  {"EthicsWnd",       "WindowDescriptionTitle",              kSingle, 0,     nullptr,          "ethics window: description heading"},
  {"EthicsWnd",       "WindowDescription",                   kSingle, 0,     nullptr,          "ethics window: description"},
  {"EthicsWnd",       "Cost",                                kSingle, 0,     nullptr,          "ethics window: cost label"},
  {"EthicsWnd",       "DoneBtn",                             kSingle, 0,     nullptr,          "ethics window: done button"},
  {"EthicsWnd",       "GoodBtn",                             kSingle, 0,     nullptr,          "ethics window: align button"},
  {"EthicsWnd",       "NeutralBtn",                          kSingle, 0,     nullptr,          "ethics window: align button"},
  {"EthicsWnd",       "EvilBtn",                             kSingle, 0,     nullptr,          "ethics window: align button"},
  {"EthicsWnd",       "CurrentlyLeaning",                    kSingle, 0,     nullptr,          "ethics window: undecided empire's heading"},
  {"EthicsWnd",       "CurrentlyAligned",                    kSingle, 0,     nullptr,          "ethics window: aligned empire's heading"},
  {"EthicsWnd",       "NotEnoughMoney",                      kSingle, 0,     "%s %lu %lu",     "ethics window: choice, instalments, each instalment"},
  {"EthicsWnd",       "ToolTipGoodYes",                      kSingle, 0,     nullptr,          "ethics window: cost tooltip"},
  {"EthicsWnd",       "ToolTipGoodNo",                       kSingle, 0,     "%s",             "ethics window: cost tooltip (the leaning's name)"},
  {"EthicsWnd",       "ToolTipNeutralYes",                   kSingle, 0,     nullptr,          "ethics window: cost tooltip"},
  {"EthicsWnd",       "ToolTipNeutralNo",                    kSingle, 0,     "%s",             "ethics window: cost tooltip (the leaning's name)"},
  {"EthicsWnd",       "ToolTipEvilYes",                      kSingle, 0,     nullptr,          "ethics window: cost tooltip"},
  {"EthicsWnd",       "ToolTipEvilNo",                       kSingle, 0,     "%s",             "ethics window: cost tooltip (the leaning's name)"},
  {"CivManagerGovernmentWnd","AlignmentDescription",                1, 3,           nullptr,          "ethics window: the choices' descriptions"},
  {"CivManagerGovernmentWnd","AlignmentBonuses",                    1, 3,           nullptr,          "ethics window: the choices' bonuses"},
  {"CivManagerGovernmentWnd","Bonus",                               kSingle, 0,     nullptr,          "ethics window: bonuses heading"},
  {"ElectionWnd",    "ScreenTitle",                         kSingle, 0,     nullptr,          "senate dialog: title"},
  {"ElectionWnd",    "PreambleTitle",                       kSingle, 0,     nullptr,          "senate dialog: session heading"},
  {"ElectionWnd",    "SenateTitle",                         kSingle, 0,     nullptr,          "senate dialog: seats heading"},
  {"ElectionWnd",    "YourPartyTitle",                      kSingle, 0,     nullptr,          "senate dialog: own party heading"},
  {"ElectionWnd",    "LeadPartyTitle",                      kSingle, 0,     nullptr,          "senate dialog: leading party heading"},
  {"ElectionWnd",    "DoneBtn",                             kSingle, 0,     nullptr,          "senate dialog: done button"},
  {"ElectionWnd",    "VoteBtn",                             kSingle, 0,     nullptr,          "senate dialog: vote button"},
  {"ElectionWnd",    "PartyPercent",                        kSingle, 0,     "%ld",            "senate dialog: a party's share"},
  {"ElectionWnd",    "ElectionTitle",                       kSingle, 0,     nullptr,          "senate dialog: election heading"},
  {"ElectionWnd",    "PreElectionParagraph",                kSingle, 0,     nullptr,          "senate dialog: before an election"},
  {"ElectionWnd",    "WarVoteTitle",                        kSingle, 0,     nullptr,          "senate dialog: war vote heading"},
  {"ElectionWnd",    "PreWarVoteParagraph",                 kSingle, 0,     "%s",             "senate dialog: before a war vote (the empire)"},
  {"ElectionWnd",    "ChangeGovernmentVoteTitle",           kSingle, 0,     nullptr,          "senate dialog: government vote heading"},
  {"ElectionWnd",    "GovVoteParagraph",                    kSingle, 0,     "%s %s",          "senate dialog: before a government vote (present, proposed)"},
  {"ElectionWnd",    "KeptControl",                         kSingle, 0,     nullptr,          "senate dialog: election kept"},
  {"ElectionWnd",    "GainedControl",                       kSingle, 0,     nullptr,          "senate dialog: election won"},
  {"ElectionWnd",    "LostControl",                         kSingle, 0,     nullptr,          "senate dialog: election lost"},
  {"ElectionWnd",    "ContinueLack",                        kSingle, 0,     nullptr,          "senate dialog: election lost again"},
  {"ElectionWnd",    "AbilityModifiers",                    kSingle, 0,     nullptr,          "senate dialog: the senate's modifiers heading"},
  {"ElectionWnd",    "GoToWar",                             kSingle, 0,     "%s",             "senate dialog: war voted (the empire)"},
  {"ElectionWnd",    "NoWar",                               kSingle, 0,     "%s",             "senate dialog: war refused (the empire)"},
  {"ElectionWnd",    "ChangeGov",                           kSingle, 0,     "%s %s",          "senate dialog: government changed (government, empire)"},
  {"ElectionWnd",    "DoNotChangeGov",                      kSingle, 0,     "%s",             "senate dialog: government kept (the empire)"},
  {"SenateScreen",   "ForAgainst",                          kSingle, 0,     "%ld %ld",        "senate dialog: shares for and against"},
  {"DomGovernmentScreen", "Imperial",                            kSingle, 0,     nullptr,          "senate dialog: government name"},
  {"DomGovernmentScreen", "Republic",                            kSingle, 0,     nullptr,          "senate dialog: government name"},
  {"DomGovernmentScreen", "Democracy",                           kSingle, 0,     nullptr,          "senate dialog: government name"},
  {"DomGovernmentScreen", "StarFed",                             kSingle, 0,     nullptr,          "senate dialog: government name"},
  {"DomesticGovernmentWnd", "Imperial",                            kSingle, 0,     nullptr,          "senate dialog: passed government name"},
  {"DomesticGovernmentWnd", "Republic",                            kSingle, 0,     nullptr,          "senate dialog: passed government name"},
  {"DomesticGovernmentWnd", "Democracy",                           kSingle, 0,     nullptr,          "senate dialog: passed government name"},
  {"DomesticGovernmentWnd", "Federation",                          kSingle, 0,     nullptr,          "senate dialog: passed government name"},
  {"EspionageText",   "LowLevelReached",                     kSingle, 0,     "%s %s",          "event: espionage level 1 (the empire twice)"},
  {"EspionageText",   "MediumLevelReached",                  kSingle, 0,     "%s %s",          "event: espionage level 2 (the empire twice)"},
  {"EspionageText",   "HighLevelReached",                    kSingle, 0,     "%s %s",          "event: espionage level 3 (the empire twice)"},
  {"EspionageText",   "SuperLevelReached",                   kSingle, 0,     "%s %s",          "event: espionage level 4 (the empire twice)"},
  {"ONNWnd",          "AgentAvailable",                      kSingle, 0,     nullptr,          "news: an agent trained"},
  {"ONNWnd",          "AgentDetected",                       kSingle, 0,     nullptr,          "news: a foreign agent found (the planet's name follows)"},
  {"ONNWnd",          "AgentNullified",                      kSingle, 0,     "%s %s",          "news: our agent removed (planet, empire)"},
  {"Diplomacy",       "CannotSpeak",                         kSingle, 0,     nullptr,          "popup: diplomacy without a translator"},
  {"Diplomacy",       "DeadCivsCannotSpeak",                 kSingle, 0,     nullptr,          "popup: diplomacy with an eliminated empire"},
  {"Diplomacy",       "WelcomeMessage",                      kSingle, 0,     "%s",             "popup: first contact without a greeting phrase (the empire)"},
  {"Diplomacy",       "WelcomeGarbled",                      kSingle, 0,     nullptr,          "popup: first contact without a translator"},
  {"Diplomacy",       "DefendHumanAlly",                     kSingle, 0,     "%s",             "box: an AI ally goes to war for us (the aggressor)"},
  {"Diplomacy",       "HumanHelpsAlly",                      kSingle, 0,     "%s %s",          "popup: we go to war for an ally (ally, aggressor)"},
  {"Diplomacy",       "HelpMessage",                         kSingle, 0,     "%s",             "box: an AI ally gives us warships (our enemy)"},
  {"Diplomacy",       "Espionage_WarEnd",                    kSingle, 0,     "%s %s",          "message: two empires made peace (the two)"},
  {"Diplomacy",       "Espionage_WarEnd2",                   kSingle, 0,     "%s %s",          "message: peace bought (payer, paid)"},
  {"EventScreen",     "Report_Tribute_1",                    kSingle, 0,     "%s %s %s",       "event: tribute unpaid, war (demander, victim, victim)"},
  {"EventScreen",     "Report_Tribute_2",                    kSingle, 0,     "%s %s",          "event: tribute paid (payer, demander)"},
  {"EventScreen",     "Report_Tribute_3",                    kSingle, 0,     "%s %s %s",       "event: tribute unpaid (victim, demander, demander)"},
  {"Dialog",          "BuildupWarningEvent",                 kSingle, 0,     "%s %s",          "news: an AI warns of our forces (leader, empire)"},
  {"Dialog",          "StarbaseWarningEvent",                kSingle, 0,     "%s %s",          "news: an AI complains of our starbase (leader, base)"},
  {"TradeWnd",        "Trade_War",                           kSingle, 0,     nullptr,          "popup: diplomacy refused during a war"},
  {"TradeWnd",        "Trade_TooOften",                      kSingle, 0,     nullptr,          "popup: diplomacy refused too soon"},
  {"TradeWnd",        "Trade_WarDiplomat",                   kSingle, 0,     nullptr,          "popup: diplomacy refused during a war (Diplomat)"},
  {"TradeWnd",        "Trade_TooOftenDiplomat",              kSingle, 0,     nullptr,          "popup: diplomacy refused too soon (Diplomat)"},
  {"ConqueredShipsSurvive", "BaseMessage",                         kSingle, 0,     "%s",             "popup: a fallen empire's warships (its name)"},
  {"ConqueredShipsSurvive", "EvilPirates",                         kSingle, 0,     nullptr,          "popup: the warships turn pirate"},
  {"ConqueredShipsSurvive", "GoodPirates",                         kSingle, 0,     nullptr,          "popup: the warships turn pirate without friends"},
  {"ConqueredShipsSurvive", "NeutralPirates",                      kSingle, 0,     "%ld",            "popup: part of the warships turn pirate (number)"},
  {"ConqueredShipsSurvive", "SeekRefugeUs",                        kSingle, 0,     "%ld",            "popup: warships join us (number)"},
  {"ConqueredShipsSurvive", "SeekRefuge",                          kSingle, 0,     "%ld %s",         "popup: warships join another empire (number, empire)"},
  {"DomesticLeaseAndMaintWnd", "LeasePayoffTooHigh",         kSingle, 0,     nullptr,          "message: a lease the treasury cannot pay off"},
  {"RelationNews",   "WeDeclareWar",                        kSingle, 0,     "%s %s",          "news: we declared war (us, them)"},
  {"RelationNews",   "TheyDeclareWar",                      kSingle, 0,     "%s %s",          "news: war declared on us (them, us)"},
  {"RelationNews",   "OtherDeclareWar",                     kSingle, 0,     "%s %s",          "news: a war of others (aggressor, victim)"},
  {"RelationNews",   "WeMakePeace",                         kSingle, 0,     "%s %s",          "news: we made peace (us, them)"},
  {"RelationNews",   "TheyMakePeace",                       kSingle, 0,     "%s %s",          "news: peace made with us (them, us)"},
  {"RelationNews",   "OtherMakePeace",                      kSingle, 0,     "%s %s",          "news: a peace of others (both)"},
  {"RelationNews",   "AllianceTriggeredWar",                kSingle, 0,     "%s %s",          "news: an ally of our victim joins (the ally, us)"},
  {"RelationNews",   "AllianceAidPlayer",                   kSingle, 0,     "%s %s",          "news: our ally joins our war (the ally, the aggressor)"},
  {"RelationNews",   "SuperOrganizerTriggeredWar",          kSingle, 0,     "%s %s",          "news: a call to arms against us (the joiner, us)"},
  {"RelationNews",   "HelpForTheSuperOrganizer",            kSingle, 0,     "%s %s",          "news: our call to arms heard (the joiner, the attacker)"},
  {"Dialog",         "HumanHonorAlliance",                  kSingle, 0,     "%s %s",          "prompt: honour an alliance against an aggressor (aggressor, the other empire)"},
  {"Dialog",         "HumanHelpSuperOrganizer",             kSingle, 0,     "%s %s",          "prompt: join an Organizer's war (aggressor, the other empire)"},
  {"Dialog",         "TradeRouteEstablished",               kSingle, 0,     "%s %s %s",       "news: a route opened (our planet, their empire, their planet)"},
  {"Dialog",         "TradeRouteBrokenEvent",               kSingle, 0,     "%s %s",          "news: a route broken (both planets)"},
  {"Diplomacy",      "Offended_Civ",                        kSingle, 0,     nullptr,          "popup: our war broke a partnership we gave in"},
  {"EventScreen",    "FirstTradeRoute",                     kSingle, 0,     nullptr,          "event screen: the first trade route"},
  {"Treaties",        "BreakAlliance",                       kSingle, 0,     nullptr,          "treaty name"},
  {"Treaties",        "DeclareWar",                          kSingle, 0,     nullptr,          "treaty name"},
  {"Treaties",        "ShareEconomy",                        kSingle, 0,     nullptr,          "treaty name"},
  {"Treaties",        "ShareResearch",                       kSingle, 0,     nullptr,          "treaty name"},
  {"Treaties",        "BreakShareEconomy",                   kSingle, 0,     nullptr,          "treaty name"},
  {"Treaties",        "BreakShareResearch",                  kSingle, 0,     nullptr,          "treaty name"},
  {"Treaties",        "Generic",                             kSingle, 0,     nullptr,          "name of any other treaty"},
  // The random events, the mega events and the yearly status report.
  {"EventScreen", "Event_UltraDrive", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Omnicron", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_HyperSensors", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_BoomEconomy_1", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_BoomEconomy_2", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Recession_1", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Recession_2", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Xenophobia_1", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Xenophobia_2", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Xenophile_1", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "Event_Xenophile_2", kSingle, 0, nullptr, "event message: a technology gift or an economy switch"},
  {"EventScreen", "NewEvent_PopBoom_1", kSingle, 0, "%s %s", "event message: the population boom begins (the player's empire twice)"},
  {"EventScreen", "NewEvent_PopBoom_2", kSingle, 0, "%s %s", "event message: the population boom ends (the player's empire twice)"},
  {"EventScreen", "Espionage_1", kSingle, 0, "%s %s", "event screen: a minor race stole technologies (it, the victim)"},
  {"EventScreen", "Event_Culture_1", kSingle, 0, "%s %s", "event screen: native culture (the empire twice)"},
  {"EventScreen", "Event_Philosophy_1", kSingle, 0, "%s", "event message: an empire turned good"},
  {"EventScreen", "Event_Philosophy_2", kSingle, 0, "%s", "event message: an empire turned evil"},
  {"EventScreen", "Event_CometHitsPlanet_1", kSingle, 0, "%s", "event message: a comet destroyed a planet"},
  {"EventScreen", "Comeback_1", kSingle, 0, "%s", "event message: an empire vows to return (evil)"},
  {"EventScreen", "Comeback_2", kSingle, 0, "%s", "event message: an empire vows to return"},
  {"EventScreen", "Gaia_1", kSingle, 0, "%s", "event message: a planet's class doubled (the planet)"},
  {"EventScreen", "Gaia_2", kSingle, 0, "%s", "event message: our planet's class doubled (the planet)"},
  {"EventScreen", "Miracle_1", kSingle, 0, "%s %s %d", "event message: miracle worlds around a star and its neighbours (empire, star, classes)"},
  {"EventScreen", "Miracle_2", kSingle, 0, "%s %d", "event message: our miracle worlds (star, classes)"},
  {"EventScreen", "Miracle_3", kSingle, 0, "%s %s %d", "event message: miracle worlds around a star (empire, star, classes)"},
  {"EventScreen", "Event_EvilMustDie_1", kSingle, 0, "%s", "event message: the religious war took our planets"},
  {"EventScreen", "Event_EvilMustDie_2", kSingle, 0, "%s", "event message: the religious war began"},
  {"EventScreen", "Religion_Civ", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "Religion_Description", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "LuckyRanger", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "PreCursorRanger", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "PreCursorCorvette", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "ShipName_Vengeance", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewEvent_Luck_1", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "Event_Pirates", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "Event_Pirates2", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "Event_League_4", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewCiv_11", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewCiv_11_Leader", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewCiv_Description_11", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewMenanceCiv", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewMenanceLeader", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "NewMenanceDescription", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "PeacekeepersCiv", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "PeacekeepersLeader", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "PeacekeepersDescription", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "RobotShipName", kSingle, 0, nullptr, "a name, description or message of a random event"},
  {"EventScreen", "Event_NewShip_1", kSingle, 0, "%s", "event screen: a precursor ranger for an empire"},
  {"EventScreen", "Event_NewShip_2", kSingle, 0, "%s", "event message: a precursor ranger for us (the planet)"},
  {"EventScreen", "Event_NewShip_3", kSingle, 0, "%s", "event message: precursor corvettes for an empire"},
  {"EventScreen", "Event_NewShip_4", kSingle, 0, "%s", "event message: precursor corvettes for us (the planet)"},
  {"EventScreen", "Event_Assasinate_Alien", kSingle, 0, "%s %s %s", "event message: an assassination starts a war (planet, first, second)"},
  {"EventScreen", "Event_Insult_Alien", kSingle, 0, "%s %s %s %s", "event message: an insult starts a war (first, second, first, second)"},
  {"EventScreen", "Event_Insult_Human", kSingle, 0, "%s %s", "event message: an empire takes offence at us (it twice)"},
  {"EventScreen", "Event_Assasinate_Human", kSingle, 0, "%s %s %s %s", "event message: vengeance on us (empire, planet, leader, empire)"},
  {"EventScreen", "Event_MoralUprising_Human", kSingle, 0, "%s %s", "event message: moralists leave our empire (us, them)"},
  {"EventScreen", "Event_MoralUprising_Foreign", kSingle, 0, "%s %s", "event message: moralists leave an empire (it, them)"},
  {"EventScreen", "Event_League_1", kSingle, 0, "%s %s", "event message: the league formed (it, its planet)"},
  {"EventScreen", "Event_League_2", kSingle, 0, "%s %s", "event message: a planet joined the league (planet, former owner)"},
  {"EventScreen", "Event_League_3", kSingle, 0, "%s", "event message: our planet joined the league"},
  {"EventScreen", "EVENT_NewCivilization", kSingle, 0, "%s %s", "event message: a new minor empire (it, its planet)"},
  {"EventScreen", "Event_NewMenance", kSingle, 0, "%ld", "event message: the menace took planets (count)"},
  {"EventScreen", "Event_NewMenance_PlayerLostPlanets", kSingle, 0, "%ld %ld", "event message: the menace took planets (count, ours)"},
  {"EventScreen", "NewCiv_", 1, 10, nullptr, "new minor empires' names (1..10)"},
  {"EventScreen", "NewCiv_Description_", 1, 10, nullptr, "new minor empires' descriptions (1..10)"},
  {"RandomEventWnd", "DoneBtn", kSingle, 0, nullptr, "random event screen: done button"},
  {"MilitaryNews", "RevolutionNews", kSingle, 0, "%s %s %s", "event message: rebels (the empire twice, the rebels)"},
  {"RebelCivs", "Race", 0, 12, nullptr, "rebels' names by race id"},
  {"RebelCivs", "RebelLeader", 0, 4, nullptr, "rebel leaders"},
  {"RebelCivs", "RebelCivDescription", kSingle, 0, "%s %ld", "rebels' description (name, year)"},
  {"Moralists", "Race", 0, 12, nullptr, "moralists' names by race id"},
  {"CivDescriptions", "Moralists", kSingle, 0, nullptr, "moralists' description"},
  {"MegaEvents", "Alliance", kSingle, 0, "%s", "mega event: allied war (the aggressor)"},
  {"MegaEvents", "CultureShock", kSingle, 0, "%s", "mega event: culture shock (the empire)"},
  {"MegaEvents", "UltimateDoom", kSingle, 0, "%s", "mega event: ultimate doom (the empire)"},
  {"MegaEvents", "NoRangeLimit", kSingle, 0, "%s %ld %ld", "mega event: unlimited range (planet, sector column, row)"},
  {"MegaEvents", "PeaceKeepers", kSingle, 0, "%s", "mega event: peacekeepers (our planet)"},
  {"MegaEvents", "SubSpaceTear", kSingle, 0, "%ld", "mega event: subspace tear (the move cap)"},
  {"MegaEvents", "Plague", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "Morvanes", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "PirateWar", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "Disease", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "Corruption", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "Tourism", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "SuperTourism", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "OrganizedCrime", kSingle, 0, nullptr, "mega event screen"},
  {"MegaEvents", "Somber", kSingle, 0, nullptr, "mega event screen"},
  {"YearlyStatsWin", "1_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "1_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "2_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "2_Message", kSingle, 0, "%s %s %s %s", "yearly report message"},
  {"YearlyStatsWin", "3_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "3_Message", kSingle, 0, "%s %s %ld %ld", "yearly report message"},
  {"YearlyStatsWin", "4_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "4_Message", kSingle, 0, "%s %s %ld %ld", "yearly report message"},
  {"YearlyStatsWin", "5_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "5_Message", kSingle, 0, "%ld", "yearly report message"},
  {"YearlyStatsWin", "6_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "6_Message", kSingle, 0, "%f %f %f", "yearly report message"},
  {"YearlyStatsWin", "8_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "8_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "9_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "9_Message", kSingle, 0, "%s %s %ld %ld %ld", "yearly report message"},
  {"YearlyStatsWin", "10_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "10_Message", kSingle, 0, "%ld", "yearly report message"},
  {"YearlyStatsWin", "11_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "11_Message", kSingle, 0, "%ld %ld", "yearly report message"},
  {"YearlyStatsWin", "13_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "13_Message", kSingle, 0, "%s %ld %s %s", "yearly report message"},
  {"YearlyStatsWin", "14_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "14_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "15_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "15_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "16_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "16_Message", kSingle, 0, "%ld %ld", "yearly report message"},
  {"YearlyStatsWin", "17_Title", kSingle, 0, "%s", "yearly report title"},
  {"YearlyStatsWin", "17_Message", kSingle, 0, "%ld %ld %s", "yearly report message"},
  {"YearlyStatsWin", "18_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "18_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "19_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "19_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "20_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "20_Message", kSingle, 0, "%lu", "yearly report message"},
  {"YearlyStatsWin", "21_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "21_Message", kSingle, 0, "%ld %ld", "yearly report message"},
  {"YearlyStatsWin", "22_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "22_Message", kSingle, 0, "%s", "yearly report message"},
  {"YearlyStatsWin", "23_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "23_Message", kSingle, 0, "%s %s", "yearly report message"},
  {"YearlyStatsWin", "24_Title", kSingle, 0, "%s", "yearly report title"},
  {"YearlyStatsWin", "24_Message", kSingle, 0, "%s %s", "yearly report message"},
  {"YearlyStatsWin", "25_Title", kSingle, 0, "%s %s", "yearly report title"},
  {"YearlyStatsWin", "25_Message", kSingle, 0, "%s %s %ld %ld", "yearly report message"},
  {"YearlyStatsWin", "26_Title", kSingle, 0, "%s", "yearly report title"},
  {"YearlyStatsWin", "26_Message", kSingle, 0, "%s %s %s", "yearly report message"},
  {"YearlyStatsWin", "27_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "27_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "28_Title", kSingle, 0, "%s", "yearly report title"},
  {"YearlyStatsWin", "28_Message", kSingle, 0, "%s %s", "yearly report message"},
  {"YearlyStatsWin", "29_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "29_Message", kSingle, 0, "%s %ld %ld %ld %s %ld %ld", "yearly report message"},
  {"YearlyStatsWin", "30_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "30_Message", kSingle, 0, "%s %ld %s %s", "yearly report message"},
  {"YearlyStatsWin", "31_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "31_Message", kSingle, 0, "%s %ld %s", "yearly report message"},
  {"YearlyStatsWin", "32_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "32_Message", kSingle, 0, "%s", "yearly report message"},
  {"YearlyStatsWin", "33_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "33_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "34_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "34_Message", kSingle, 0, nullptr, "yearly report message"},
  {"YearlyStatsWin", "35_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "35_Message", kSingle, 0, "%ld %ld", "yearly report message"},
  {"YearlyStatsWin", "36_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "36_Message", kSingle, 0, "%s %ld %ld %ld %ld", "yearly report message"},
  {"YearlyStatsWin", "37_Title", kSingle, 0, nullptr, "yearly report title"},
  {"YearlyStatsWin", "37_Message", kSingle, 0, "%f %ld %ld %ld %ld %ld %f %ld", "yearly report message"},
  {"YearlyStatsWin", "38_Title", kSingle, 0, "%s", "yearly report title"},
  {"YearlyStatsWin", "38_Message", kSingle, 0, nullptr, "yearly report message"},
  // The purchase window and the quick project dialog.
  {"PurchaseWnd", "PurchaseShip", kSingle, 0, nullptr, "purchase window: title for a ship"},
  {"PurchaseWnd", "PurchaseImp", kSingle, 0, nullptr, "purchase window: title for an improvement"},
  {"PurchaseWnd", "Buisiness", 0, 3, nullptr, "purchase window: the four plans' names"},
  {"PurchaseWnd", "CostInital", kSingle, 0, "%ld", "purchase window: a plan's price now"},
  {"PurchaseWnd", "CostWeekly", kSingle, 0, "%ld %ld", "purchase window: a plan's weekly payment and weeks"},
  {"PurchaseWnd", "TreasuryAfter", kSingle, 0, nullptr, "purchase window: a label"},
  {"PurchaseWnd", "WeeklyAfter", kSingle, 0, nullptr, "purchase window: a label"},
  {"PurchaseWnd", "Accept", kSingle, 0, nullptr, "purchase window: a button"},
  {"PurchaseWnd", "Cancel", kSingle, 0, nullptr, "purchase window: a button"},
  {"QuickProjectWnd", "Title", kSingle, 0, nullptr, "quick project dialog: its title"},
  {"QuickProjectWnd", "AttackTitle", kSingle, 0, nullptr, "quick project dialog: a label"},
  {"QuickProjectWnd", "DefenseTitle", kSingle, 0, nullptr, "quick project dialog: a label"},
  {"QuickProjectWnd", "SocialTitle", kSingle, 0, nullptr, "quick project dialog: the build queue's heading"},
  {"QuickProjectWnd", "Filter", 0, 2, nullptr, "quick project dialog: the design filters"},
  {"QuickProjectWnd", "DoneBtn", kSingle, 0, nullptr, "quick project dialog: a button"},
  {"QuickProjectWnd", "Buy", kSingle, 0, nullptr, "quick project dialog: a button"},
  {"QuickProjectWnd", "Cancel", kSingle, 0, nullptr, "quick project dialog: a button"},
  {"QuickProjectWnd", "BuildNothing", kSingle, 0, nullptr, "quick project dialog: the list's first row"},
  {"QuickProjectWnd", "Mass", kSingle, 0, nullptr, "quick project dialog: an attack value's label"},
  {"QuickProjectWnd", "Beam", kSingle, 0, nullptr, "quick project dialog: an attack value's label"},
  {"QuickProjectWnd", "Missile", kSingle, 0, nullptr, "quick project dialog: an attack value's label"},
  {"QuickProjectWnd", "Armor", kSingle, 0, nullptr, "quick project dialog: a defence value's label"},
  {"QuickProjectWnd", "Shield", kSingle, 0, nullptr, "quick project dialog: a defence value's label"},
  {"QuickProjectWnd", "Point", kSingle, 0, nullptr, "quick project dialog: a defence value's label"},
  // The mining-base windows.
  {"MiningBaseContextWnd", "DecommissionBtn", kSingle, 0, nullptr, "mining-base panel: a button"},
  {"MiningBaseContextWnd", "ConstructionTime", kSingle, 0, nullptr, "mining-base panel: a label"},
  {"MiningBaseContextWnd", "Cost", kSingle, 0, nullptr, "mining-base panel: a label"},
  {"MiningBaseContextWnd", "Bonus", kSingle, 0, nullptr, "mining-base panel: a label"},
  {"MiningBaseContextWnd", "Level", kSingle, 0, nullptr, "mining-base panel: a label"},
  {"MiningBaseContextWnd", "NearestColony", kSingle, 0, nullptr, "mining-base panel: a label"},
  {"MiningBaseContextWnd", "Distance", kSingle, 0, nullptr, "mining-base panel: a label"},
  {"MiningBaseContextWnd", "ChangeColony", kSingle, 0, nullptr, "mining-base panel: a button"},
  {"MiningBaseContextWnd", "Research", kSingle, 0, nullptr, "mining-base panel: a base type after its bonus"},
  {"MiningBaseContextWnd", "Morale", kSingle, 0, nullptr, "mining-base panel: a base type after its bonus"},
  {"MiningBaseContextWnd", "PopulationGrowth", kSingle, 0, nullptr, "mining-base panel: a base type after its bonus"},
  {"MiningBaseContextWnd", "Industrial", kSingle, 0, nullptr, "mining-base panel: a base type after its bonus"},
  {"MiningBaseContextWnd", "NextModule", kSingle, 0, nullptr, "mining-base panel: above the next module"},
  {"MiningBaseContextWnd", "UpgradingTo", kSingle, 0, nullptr, "mining-base panel: above the module being built"},
  {"MiningBaseContextWnd", "NoModules", kSingle, 0, nullptr, "mining-base panel: a base at its chain's end"},
  {"MiningBaseContextWnd", "Building", kSingle, 0, nullptr, "mining-base panel: a field being built on"},
  {"MiningBaseContextWnd", "Of", kSingle, 0, nullptr, "mining-base panel: between level and levels"},
  {"MiningBaseContextWnd", "Requires", kSingle, 0, "%s", "mining-base panel: the next module's technology"},
  {"MiningBaseContextWnd", "RenameMiningBaseTip", kSingle, 0, nullptr, "mining-base panel: the name's tooltip"},
  {"MiningBaseContextWnd", "TipInfluenceWarningPlayer", kSingle, 0, "%f", "mining-base panel: influence warning"},
  {"MiningBaseContextWnd", "TipInfluenceWarning", kSingle, 0, "%f", "mining-base panel: influence warning"},
  {"MiningBaseContextWnd", "TipInfluenceForeignPlayer", kSingle, 0, "%f", "mining-base panel: influence warning"},
  {"MiningBaseContextWnd", "TipInfluenceForeign", kSingle, 0, "%f", "mining-base panel: influence warning"},
  {"MiningBaseWnd", "Title", kSingle, 0, nullptr, "mining-base chooser: its title"},
  {"MiningBaseWnd", "ListTitle", kSingle, 0, nullptr, "mining-base chooser: a label"},
  {"MiningBaseWnd", "Time", kSingle, 0, nullptr, "mining-base chooser: a label"},
  {"MiningBaseWnd", "Accept", kSingle, 0, nullptr, "mining-base chooser: a button"},
  {"MiningBaseWnd", "Cancel", kSingle, 0, nullptr, "mining-base chooser: a button"},
  {"MiningBaseWnd", "Research", kSingle, 0, nullptr, "mining-base chooser: a base type after its bonus"},
  {"MiningBaseWnd", "Morale", kSingle, 0, nullptr, "mining-base chooser: a base type after its bonus"},
  {"MiningBaseWnd", "PopulationGrowth", kSingle, 0, nullptr, "mining-base chooser: a base type after its bonus"},
  {"MiningBaseWnd", "Industrial", kSingle, 0, nullptr, "mining-base chooser: a base type after its bonus"},
  {"MiningBaseEntryWnd", "Bonus", kSingle, 0, nullptr, "mining-base chooser row: a label"},
  {"MiningBaseEntryWnd", "Cost", kSingle, 0, nullptr, "mining-base chooser row: a label"},
  {"Units", "SensorUnit", kSingle, 0, nullptr, "mining-base panel: after a distance in tiles"},
  {"GameScrStrings", "BuildTime", kSingle, 0, nullptr, "quick project dialog: before the build weeks"},
  {"Units", "Weeks", kSingle, 0, nullptr, "quick project dialog: after the build time"},
  {"Units", "Money", kSingle, 0, nullptr, "an amount of money's unit"},
  // Other empires: their messages, the advisers' descriptions, the campaign page.
  {"AlienMsgWnd",    "DoneBtn",                              kSingle, 0,     nullptr,          "alien message button"},
  {"AlienMsgWnd",    "SpeakToBtn",                           kSingle, 0,     nullptr,          "alien message button"},
  {"ForeignPolicy",  "Esp_LowShipInfo",                      kSingle, 0,     "%s %s %ld %ld %s", "description: a ship (empire, ship, hit points, most, bound for)"},
  {"ForeignPolicy",  "Esp_LowShipInfoNoDest",                kSingle, 0,     "%s %s %ld %ld",  "description: a ship without orders"},
  {"ForeignPolicy",  "Esp_LowPlanetInfo",                    kSingle, 0,     "%s %ld %ld %ld", "description: a colony (planet, people, approval, expenses)"},
  {"ForeignPolicy",  "Esp_MidPlanetInfo",                    kSingle, 0,     "%s %ld %ld %s",  "description: a colony (planet, influence, income, yards)"},
  {"ForeignPolicy",  "Esp_InfoError",                        kSingle, 0,     nullptr,          "description: what spies could not learn"},
  {"ForeignPolicy",  "Relations_",                           1, 10,          nullptr,          "description: the relation levels, war to team"},
  {"ForeignReportWnd", "RelationsStatus",                    kSingle, 0,     nullptr,          "description: the relations heading"},
  {"ForeignReportWnd", "Factors",                            kSingle, 0,     nullptr,          "description: the factors heading"},
  {"ForeignReportWnd", "FactorPositive",                     kSingle, 0,     nullptr,          "description: a factor's qualifier"},
  {"ForeignReportWnd", "FactorNegative",                     kSingle, 0,     nullptr,          "description: a factor's qualifier"},
  {"ForeignReportWnd", "FactorVeryPositive",                 kSingle, 0,     nullptr,          "description: a factor's qualifier"},
  {"ForeignReportWnd", "FactorVeryNegative",                 kSingle, 0,     nullptr,          "description: a factor's qualifier"},
  {"ForeignReportWnd", "Factor_Military",                         kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Treaty",                           kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Grudge",                           kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Help",                             kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Trade",                            kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Ethics",                           kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Diplomacy",                        kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Influence",                        kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Distance",                         kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_OtherWar",                         kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Militaristic",                     kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Racial",                           kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Trust",                            kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Friendship",                       kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Animosity",                        kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Warmonger",                        kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Peaceful",                         kSingle, 0,     nullptr,          "description: a factor line"},
  {"ForeignReportWnd", "Factor_Fear",                             kSingle, 0,     nullptr,          "description: a factor line"},
  {"SetupStrings",   "And",                                  kSingle, 0,     nullptr,          "description: before the last technology named"},
  {"SetupStrings",   "NoTechsKnown",                         kSingle, 0,     nullptr,          "description: no technology named"},
  {"CivManagerWnd",  "VictoryStatus",                        kSingle, 0,     nullptr,          "campaign page: the progress title"},
  {"CampaignWnd",    "Status",                               kSingle, 0,     nullptr,          "campaign page: the objectives title"},
  {"MissionWnd",     "WinCondition",                         0, 4,           nullptr,          "objective rows: the standard victory kinds"},
  {"TradeWnd",        "ScreenTitle",                         kSingle, 0,     nullptr,          "trade window title"},
  {"TradeWnd",        "MoneyTitle",                          kSingle, 0,     nullptr,          "trade list heading"},
  {"TradeWnd",        "TradeGoodsTitle",                     kSingle, 0,     nullptr,          "trade list heading"},
  {"TradeWnd",        "TreatiesTitle",                       kSingle, 0,     nullptr,          "trade list heading"},
  {"TradeWnd",        "PlanetsTitle",                        kSingle, 0,     nullptr,          "trade list heading"},
  {"TradeWnd",        "TechsTitle",                          kSingle, 0,     nullptr,          "trade list heading"},
  {"TradeWnd",        "ShipsTitle",                          kSingle, 0,     nullptr,          "trade list heading"},
  {"TradeWnd",        "SendBtn",                             kSingle, 0,     nullptr,          "trade button"},
  {"TradeWnd",        "ClearBtn",                            kSingle, 0,     nullptr,          "trade button"},
  {"TradeWnd",        "DoneBtn",                             kSingle, 0,     nullptr,          "trade button"},
  {"TradeWnd",        "Accept",                              kSingle, 0,     nullptr,          "trade button on a proposal"},
  {"TradeWnd",        "RejectBtn",                           kSingle, 0,     nullptr,          "trade button on a proposal"},
  {"TradeWnd",        "AddBtn",                              kSingle, 0,     nullptr,          "trade add button"},
  {"TradeWnd",        "RemoveBtn",                           kSingle, 0,     nullptr,          "trade remove button"},
  {"TradeWnd",        "We Have",                             kSingle, 0,     nullptr,          "trade: the player's offer heading"},
  {"TradeWnd",        "ReportTitle",                         kSingle, 0,     nullptr,          "trade report heading"},
  {"TradeWnd",        "NoReport",                            kSingle, 0,     nullptr,          "trade report choice"},
  {"TradeWnd",        "TradeReport",                         kSingle, 0,     nullptr,          "trade report choice"},
  {"TradeWnd",        "RelationsReport",                     kSingle, 0,     nullptr,          "trade report choice"},
  {"TradeWnd",        "ViewpointReport",                     kSingle, 0,     nullptr,          "trade report choice"},
  {"TradeWnd",        "TechReport",                          kSingle, 0,     nullptr,          "trade report choice"},
  {"TradeWnd",        "TreatiesReport",                      kSingle, 0,     nullptr,          "trade report choice"},
  {"TradeWnd",        "Max",                                 kSingle, 0,     nullptr,          "amount popup: before the maximum"},
  {"TradeWnd",        "Cancel",                              kSingle, 0,     nullptr,          "amount popup button"},
  {"TradeWnd",        "Done",                                kSingle, 0,     nullptr,          "trade popup button"},
  {"TradeWnd",        "AmountPopupHeader",                   kSingle, 0,     nullptr,          "amount popup title"},
  {"TradeWnd",        "TreatyPopupHeader",                   kSingle, 0,     nullptr,          "treaty popup title"},
  {"TradeWnd",        "They Have",                           kSingle, 0,     "%s",             "trade: the partner's offer heading (its empire)"},
  {"TradeWnd",        "NoMoneyForTradePartner",              kSingle, 0,     "%s",             "message: the player has no money (partner)"},
  {"TradeWnd",        "NoMoneyForTradePlayer",               kSingle, 0,     "%s",             "message: the partner has no money (partner)"},
  {"TradeWnd",        "Money",                               kSingle, 0,     "%ld",            "trade: the money item (amount)"},
  {"TradeWnd",        "Influence",                           kSingle, 0,     "%ld",            "trade: the influence item (points)"},
  {"TradeWnd",        "TreatyDesc_Peace",                    kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_Attack",                   kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_Alliance",                 kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_MakePeace",                kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_Surrender",                kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_BreakAlliance",            kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_Economy",                  kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_Research",                 kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_BreakEconomy",             kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"TradeWnd",        "TreatyDesc_BreakResearch",            kSingle, 0,     nullptr,          "trade: a treaty item's description"},
  {"Diplomacy",       "Diplomacy_PeaceTreaty",               kSingle, 0,     nullptr,          "trade: a treaty item's name"},
  {"Diplomacy",       "Diplomacy_Attack",                    kSingle, 0,     nullptr,          "trade: a treaty item's name"},
  {"Diplomacy",       "Diplomacy_Alliance",                  kSingle, 0,     nullptr,          "trade: a treaty item's name"},
  {"Diplomacy",       "Diplomacy_MakePeace",                 kSingle, 0,     nullptr,          "trade: a treaty item's name"},
  {"Diplomacy",       "Diplomacy_Surrender",                 kSingle, 0,     nullptr,          "trade: a treaty item's name"},
  {"Diplomacy",       "NewConcern_1",                        kSingle, 0,     nullptr,          "trade: the partner's concern"},
  {"Diplomacy",       "NewConcern_2",                        kSingle, 0,     nullptr,          "trade: the partner's concern"},
  {"Diplomacy",       "NewConcern_3",                        kSingle, 0,     nullptr,          "trade: the partner's concern"},
  {"ErrorMsgs",       "StringNotFound",                      kSingle, 0,     nullptr,          "an unknown treaty item"},
  {"Diplomacy",       "Human_Diplomacy_",                    1, 4,           nullptr,          "trade: the opening of the player's line (text 3 also with the partner's empire)"},
  {"Diplomacy",       "Human_Diplomacy_5",                   kSingle, 0,     "%s",             "trade: the base game's even opening (the partner's empire)"},
  {"Diplomacy",       "Human_Trade2",                        kSingle, 0,     nullptr,          "trade: between what the player gives and asks"},
  {"Diplomacy",       "and",                                 kSingle, 0,     nullptr,          "trade: before the last item of an offer"},
  {"Diplomacy",       "Human_Accept",                        kSingle, 0,     nullptr,          "trade: the player's line after a deal"},
  {"Diplomacy",       "Human_Greeting",                      kSingle, 0,     nullptr,          "trade: the player's line without a topic"},
  {"Diplomacy",       "MinorRaceWar",                        kSingle, 0,     nullptr,          "trade: the partner's line at war when stronger"},
  {"Diplomacy",       "TradeTech_Error",                     kSingle, 0,     nullptr,          "trade: a swap without two technologies"},
  {"Diplomacy",       "Diplomacy_Error",                     kSingle, 0,     nullptr,          "trade: the partner's line in an unknown state"},
  {"Diplomacy",       "Info_Trade_Summary",                  kSingle, 0,     "%s %lu",         "trade report (the partner's empire, percent)"},
  {"Diplomacy",       "Info_Trade_Humans",                   kSingle, 0,     "%lu",            "trade report (percent)"},
  {"Diplomacy",       "DiplomacyStatus",                     kSingle, 0,     nullptr,          "relations report heading"},
  {"Diplomacy",       "AtWarWith",                           kSingle, 0,     nullptr,          "relations report, before an empire"},
  {"Diplomacy",       "AlliedWith",                          kSingle, 0,     nullptr,          "relations report, before an empire"},
  {"Diplomacy",       "FriendsWith",                         kSingle, 0,     nullptr,          "relations report, before an empire"},
  {"Diplomacy",       "Viewpoint",                           kSingle, 0,     nullptr,          "viewpoint report heading"},
  {"Diplomacy",       "Viewpoint_",                          1, 4,           nullptr,          "viewpoint report texts"},
  {"Diplomacy",       "Diplomatic",                          kSingle, 0,     nullptr,          "viewpoint report heading"},
  {"Diplomacy",       "Diplomatic_",                         0, 6,           nullptr,          "viewpoint report texts"},
  {"Diplomacy",       "Aggression",                          kSingle, 0,     nullptr,          "viewpoint report heading"},
  {"Diplomacy",       "Aggression_",                         1, 2,           nullptr,          "viewpoint report texts"},
  {"TradeWnd",        "NoReport",                            kSingle, 0,     nullptr,          "trade: report combo item"},
  {"TradeWnd",        "TradeReport",                         kSingle, 0,     nullptr,          "trade: report combo item"},
  {"TradeWnd",        "RelationsReport",                     kSingle, 0,     nullptr,          "trade: report combo item"},
  {"TradeWnd",        "ViewpointReport",                     kSingle, 0,     nullptr,          "trade: report combo item"},
  {"TradeWnd",        "TechReport",                          kSingle, 0,     nullptr,          "trade: report combo item"},
  {"TradeWnd",        "TreatiesReport",                      kSingle, 0,     nullptr,          "trade: report combo item and treaties report heading"},
  {"TradeWnd",        "TechsInCommon",                       kSingle, 0,     nullptr,          "technology report heading"},
  {"TradeWnd",        "WithThe",                             kSingle, 0,     nullptr,          "treaties report, before the second party"},
  {"TradeWnd",        "FromThe",                             kSingle, 0,     nullptr,          "treaties report, before the first party"},
  // The research screen.
  {"ResearchWnd",     "ScreenTitle",                         kSingle, 0,     nullptr,          "research: the screen's title"},
  {"ResearchWnd",     "ScreenHeader",                        kSingle, 0,     nullptr,          "research: the chosen technology's heading"},
  {"ResearchWnd",     "DoneBtn",                             kSingle, 0,     nullptr,          "research button"},
  {"ResearchWnd",     "ExpandBtn",                           kSingle, 0,     nullptr,          "research button: the large tree"},
  {"ResearchWnd",     "ContractBtn",                         kSingle, 0,     nullptr,          "research button: the normal tree"},
  {"ResearchWnd",     "ResearchSpending",                    kSingle, 0,     nullptr,          "research: the output's title"},
  {"ResearchWnd",     "ResearchTreaties",                    kSingle, 0,     nullptr,          "research: the treaties' share's title"},
  {"ResearchWnd",     "ResearchTotal",                       kSingle, 0,     nullptr,          "research: the total's title"},
  {"ResearchWnd",     "CurrentlyResearching",                kSingle, 0,     nullptr,          "research: the current research's title"},
  {"ResearchWnd",     "HypotheticalTech",                    kSingle, 0,     nullptr,          "research: a technology not researchable yet"},
  {"ResearchWnd",     "TimeToComplete",                      kSingle, 0,     nullptr,          "research: the time's title"},
  {"ResearchWnd",     "TechAlreadyKnown",                    kSingle, 0,     nullptr,          "research: the time of a known technology"},
  {"ResearchWnd",     "Unknown",                             kSingle, 0,     nullptr,          "research: the time of a technology out of reach"},
  {"ResearchWnd",     "Never",                               kSingle, 0,     nullptr,          "research: the time without any research"},
  {"ResearchWnd",     "WeekSingular",                        kSingle, 0,     nullptr,          "research: after one week (or none)"},
  {"ResearchWnd",     "WeekPlural",                          kSingle, 0,     nullptr,          "research: after two weeks or more"},
  {"ResearchWnd",     "SortOption",                          0, 5,           nullptr,          "research: the list's sort options"},
  {"ResearchScrStrings", "Modules",                          kSingle, 0,     nullptr,          "research bonus list: section title"},
  {"ResearchScrStrings", "NewShipComponents",                kSingle, 0,     nullptr,          "research bonus list: section title"},
  {"ResearchScrStrings", "NewTactics",                       kSingle, 0,     nullptr,          "research bonus list: section title"},
  {"ResearchScrStrings", "NewAsteroidFieldMiningBaseModules", kSingle, 0,    nullptr,          "research bonus list: section title"},
  // The rows of ship parts and ships.
  {"SDesignEntryWnd", "NoName",                              kSingle, 0,     nullptr,          "parts list: a part without a name"},
  {"SDesignEntryWnd", "Class",                               kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Size",                                kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Cost",                                kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Damage",                              kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Defense",                             kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Speed",                               kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Sensors",                             kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Range",                               kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "HitPoints",                           kSingle, 0,     nullptr,          "parts list: a figure's label"},
  {"SDesignEntryWnd", "Capacity",                            kSingle, 0,     nullptr,          "parts list: a hull's capacity label"},
  {"SDesignEntryWnd", "Nothing",                             kSingle, 0,     nullptr,          "parts list: the row of no part"},
  {"SDesignEntryWnd", "NothingDescription",                  kSingle, 0,     nullptr,          "parts list: the row of no part's line"},
  {"ShipListEntry",   "LevelLabel",                          kSingle, 0,     nullptr,          "ship list row: before the level"},
  {"ShipListEntry",   "SectorLabel",                         kSingle, 0,     nullptr,          "ship list row: before the sector"},
  {"ShipStr",         "GunClass",                            kSingle, 0,     nullptr,          "weapon class: mass driver"},
  {"ShipStr",         "BeamClass",                           kSingle, 0,     nullptr,          "weapon class: beam"},
  {"ShipStr",         "MissileClass",                        kSingle, 0,     nullptr,          "weapon class: missile"},
  {"ShipStr",         "ArmorClass",                          kSingle, 0,     nullptr,          "defence class: armour"},
  {"ShipStr",         "ShieldClass",                         kSingle, 0,     nullptr,          "defence class: shield"},
  {"ShipStr",         "PointDefenseClass",                   kSingle, 0,     nullptr,          "defence class: point defence"},
  {"Common",          "HullSize",                            0, 7,           nullptr,          "hull size class names, tiny to none"},
};
// clang-format on

// One required entry with its own name.
struct Wanted {
  // Points into kRequiredTexts or into the static list of StoryTexts, both of which last until the
  // program ends, so a Wanted can be copied and kept freely. It owns nothing and is never null as
  // WantedEntries fills it. Several Wanted share one row when the row is numbered: the twelve
  // difficulty names all point at the same one.
  const RequiredText* row;
  // The complete name to look up, number included, so "Difficulty3" where row->entry holds just
  // "Difficulty". Lookups and messages have to use this one; row->entry would ask for the bare
  // prefix. It is a string of its own because the numbered names exist nowhere else.
  std::string entry;
};

// The story log's texts (galaxy/story_log_texts.h), the pronouns of its
// epic history and the population units it prints.
const std::vector<RequiredText>& StoryTexts() {
  // Built on the first call and kept for the rest of the run. WantedEntries stores the addresses
  // of these rows, so the list must neither be rebuilt nor grow afterwards; being const and filled
  // in one go by the lambda, it does neither.
  static const std::vector<RequiredText> rows = [] {
    // May move its rows while it grows, which does no harm at this stage: no address of a row is
    // taken until the finished list has been returned.
    std::vector<RequiredText> out;
    // Filled in by StoryLogTextFormats, which hands back the start of an array and reports its
    // length through this argument. The zero is the starting value, and with it left at zero the
    // loop below would add no story paragraph.
    std::size_t count = 0;
    // The expected formats come from the game's own list instead of being typed again here, so a
    // paragraph added or changed there is checked without a change to this file. The rows take
    // over the pointers and not the characters, which means that the array's strings have to stay
    // alive as long as the static rows do.
    const StoryLogTextFormat* texts = StoryLogTextFormats(count);
    // Each paragraph becomes a single row under the table name "StoryLogs". Its format goes
    // through the same four cases as in the table above, so a null format asks for a text without
    // "%" and any other is compared conversion by conversion.
    for (std::size_t i = 0; i < count; ++i)
      out.push_back({"StoryLogs", texts[i].key, kSingle, 0, texts[i].format, "story log paragraph"});
    // Shown as written, hence the null format. "His" of "Units" stands in kRequiredTexts as well,
    // for a foreign leader, so it is looked up twice, and if it were missing the report would name
    // it twice, each time with the place that needs it.
    for (const char* pronoun : {"He", "She", "Him", "Her", "His", "Sir", "Maam"})
      out.push_back({"Units", pronoun, kSingle, 0, nullptr, "a leader's pronoun in the epic history"});
    // The same three units are rows of kRequiredTexts too. The repetition keeps the story log's
    // needs complete in one place: should the other user of the units go and its rows with it, the
    // texts stay required here.
    for (const char* unit : {"MillionAbbreviation", "BillionAbbreviation", "TrillionAbbreviation"})
      out.push_back({"Common", unit, kSingle, 0, nullptr, "population unit"});
    // One numbered row for twelve texts, "Month0" to "Month11"; WantedEntries spells them out. The
    // count starts at 0, so the first month of the year is "Month0".
    out.push_back({"Months", "Month", 0, 11, nullptr, "month names of the dates"});
    // Ends the building lambda; its result becomes the static list. The rows can be moved or
    // copied freely at this point, as they hold plain pointers and numbers.
    return out;
  }();
  // Handed out by reference on purpose. A copy would be a temporary in the loop of WantedEntries
  // that dies with that loop, and the row pointers taken from it would point at freed memory when
  // the names are looked up.
  return rows;
}

// Turns the rows into the flat list both checks walk through, one element for each name to look
// up. It first collects pointers to all rows, the story log's before the table's, then expands the
// numbered ones. Nothing is sorted out as a duplicate: "TradeWnd"/"NoReport" has two rows and
// gives two elements, which is how one text can be held to the needs of two users.
std::vector<Wanted> WantedEntries() {
  // Pointers and not copies, because each Wanted made below keeps the address of its row beyond
  // this function. Copies held in this vector would vanish on return.
  std::vector<const RequiredText*> rows;
  // Placed first, so the errors of the story log lead the report. The order changes the order of
  // messages and nothing else.
  for (const RequiredText& row : StoryTexts()) rows.push_back(&row);
  // The loop variable is a reference to the array element itself, so &row is an address inside
  // kRequiredTexts. Written without the "&" it would be the address of one local copy, the same
  // for each turn and gone after the loop.
  for (const RequiredText& row : kRequiredTexts) rows.push_back(&row);
  // Grows to more elements than there are rows, since a numbered row adds one for each number. Its
  // size is what the check without mods reports as "required".
  std::vector<Wanted> out;
  // A single loop serves both sources, now that they are merged into one list of pointers; from
  // here on nothing depends on which of the two a row came from.
  for (const RequiredText* at : rows) {
    // A reference to the original row, so that &row in the lines below is the lasting address and
    // not that of a local copy.
    const RequiredText& row = *at;
    // Has to come before the counting loop. A single row holds -1 and 0 as its numbers, so the
    // loop would make two names of it, "Fleet-1" and "Fleet0", and miss the real one, "Fleet".
    if (row.first == kSingle) {
      // The name is taken over exactly as written, digits and all. "Anomaly00" and
      // "StarbaseError_1.11" are single rows for that reason: their numbers are part of the name
      // and are not counted.
      out.push_back({&row, row.entry});
      // Skips the expansion below, which would read the row's unused second number.
      continue;
    }
    // The number is appended in plain decimal without leading zeros, so "Viewpoint_" with 1 and 4
    // gives "Viewpoint_1" to "Viewpoint_4". A name such as "Anomaly00" cannot come out of a range,
    // which would write "Anomaly0". Both ends are included; the ability rows therefore end at
    // NUM_ABILITIES - 1, one entry for each ability.
    for (int i = row.first; i <= row.last; ++i) out.push_back({&row, row.entry + std::to_string(i)});
  }
  // An element holds a pointer to a lasting row and its own copy of the name, so the list can be
  // returned by value and nothing in it refers to this function's locals.
  return out;
}

// Gives a message its subject, for instance 'Common'/'Difficulty3', in the same form that the
// check for repeated entries prints. The expanded name is used, so an error about a numbered row
// tells which number is meant. The first quote is wrapped in a std::string because two plain
// character pointers cannot be joined with "+".
std::string Name(const Wanted& w) { return std::string("'") + w.row->table + "'/'" + w.entry + "'"; }

// The printf conversions of a text as written ("%lu", "%-5s"), and the
// argument kind each takes: 'i' integer or character, 'f' floating point,
// 's' text, '?' a conversion the game never formats (%n, %p, "*" widths,
// positional arguments). "%%" takes no argument and is not listed.
struct Conversions {
  // Kept for the messages, so that a reader sees "%-5s" as the file has it. Runs in step with
  // kinds: the third string here belongs to the third letter there, as ConversionsOf adds to both
  // or to neither.
  std::vector<std::string> specs;
  // One letter for each conversion, in the order of the text; "%s owes %ld" gives "si". Comparing
  // two of these strings compares number, order and kind of the arguments at once, while width,
  // precision and length letters drop out: "%d" and "%ld" are both "i".
  std::string kinds;
};

// Walks the text once and reads each "%" the way printf would: skip the flags, width, precision
// and length letters, then take the next character as the conversion. Text that merely looks like
// prose is read just as strictly. In "100% sure" the space counts as a flag and the "s" as the
// conversion, so the result is one spec "% s" of kind 's', which is what the game's formatting
// would make of it too.
Conversions ConversionsOf(const char* text) {
  // Stays empty for a text without conversions, which compares equal to the result for a format
  // without any.
  Conversions out;
  // The pointer is moved inside the loop as well, to the last character of what was read, so that
  // the step here lands on the character after it. The places that leave the loop body early have
  // to keep to this.
  for (const char* p = text; *p != '\0'; ++p) {
    // Ordinary characters pass by; from here on p stands on a percent sign, and p[1] can be read
    // without going past the end because it is at worst the terminating zero.
    if (*p != '%') continue;
    // A doubled sign prints one "%" and takes no argument. It has to be dealt with before the
    // general reading, which would take the second sign for an unknown conversion letter and
    // record '?'.
    if (p[1] == '%') {
      // Goes on to the second sign, and the loop's own step then goes past it. In "%%%s" this
      // consumes the first two signs, and the third correctly starts "%s"; without it the second
      // sign would be paired with the third.
      ++p;
      // Leaves specs and kinds untouched, so "100%% of %s" yields the single kind 's'.
      continue;
    }
    // Keeps the position of the sign for the copy made below and moves p to the character behind
    // it. The loop that follows passes over flags, width, precision and length letters; for "%-5s"
    // it passes "-" and "5" and stops at "s". It tests for the terminating zero itself, since
    // strchr would find that zero in its list and the loop would run off the end of the text.
    const char* start = p++;
    while (*p != '\0' && std::strchr("-+ #0'123456789.*$hlLqjzt", *p) != nullptr) ++p;
    // The starting assumption: a letter that none of the tests below knows leaves it in place. No
    // ordinary format of the table yields '?', so a text with such a conversion cannot match one.
    // "%n" and "%p" end up here, and so does a sign at the very end of the text.
    char kind = '?';
    // Characters count as integers because printf receives a char argument as an int. The test for
    // the terminating zero is needed in front of strchr, which treats the zero as part of the
    // searched string and would report a sign at the end of the text as an integer conversion.
    if (*p != '\0' && std::strchr("diouxXc", *p) != nullptr) kind = 'i';
    // The floating-point letters in both cases, with the same guard against the terminating zero.
    // In the table these belong to the yearly report and to the influence warnings of the
    // mining-base panel, which pass "%f". The sets of letters do not overlap, so at most one of
    // these tests changes the kind.
    if (*p != '\0' && std::strchr("fFeEgGaA", *p) != nullptr) kind = 'f';
    // A plain comparison needs no guard: the terminating zero is not an 's'. Capital "S" is left
    // as '?', since it is not one of the conversions listed here.
    if (*p == 's') kind = 's';
    // Stands after the letter tests because it overrules them. "%*d" would pass for an integer,
    // yet the star takes an argument of its own, and "%2$s" picks its argument by number; in both
    // the order of conversions no longer tells the order of arguments. The searched piece runs
    // from the sign up to, but without, the conversion letter.
    if (std::string(start, p).find_first_of("*$") != std::string::npos) kind = '?';
    // The second pointer is exclusive, so p + 1 takes in the conversion letter: "%lu" is copied
    // whole. When the text ended first there is no letter to include and the copy stops at the
    // zero, giving "%" for a text such as "50%" and "%5" for one that ends in "%5".
    out.specs.emplace_back(start, *p != '\0' ? p + 1 : p);
    // Added right after the spec to keep the two lists the same length. An unknown conversion is
    // recorded and not dropped, so that a text carrying one cannot look like a text without it.
    out.kinds += kind;
    // With p on the terminating zero, the step of the for loop would move past the end and its
    // test would read memory beyond the text. The break leaves before that happens; the unfinished
    // conversion has already been recorded.
    if (*p == '\0') break;
  }
  // For the text "%s costs %ld bc (100%%)" the result is the specs "%s" and "%ld" with the kinds
  // "si"; the doubled sign leaves no trace.
  return out;
}

// Writes a list of conversions for a message, apart by single spaces: the specs "%s" and "%ld"
// become "%s %ld".
std::string Joined(const std::vector<std::string>& specs) {
  // A message then reads "has the conversions none but the game passes %s" in place of a gap. The
  // word also appears for a text shown as written whose percent signs are all doubled, because
  // ConversionsOf lists nothing for those.
  if (specs.empty()) return "none";
  // Also serves as the mark for the first element: as long as it is empty no space is put in
  // front.
  std::string out;
  // The separator depends on what has been written so far, so there is none before the first spec
  // and none after the last. Each spec holds at least its "%" and therefore makes the string
  // non-empty for the next turn.
  for (const std::string& s : specs) out += (out.empty() ? "" : " ") + s;
  // Made for reading alone; the comparison of texts works on the kinds and never on this string.
  return out;
}

// One variable of the text expander ("%NAME%"), which the screens fill by
// name rather than printf-style.
bool IsTemplateVariable(const std::string& word) {
  // Three characters are the least a sign, a name and a sign can take. That keeps out "%%", which
  // has its own meaning as a format, and "%s". The length is tested first because front() and
  // back() may not be called on an empty string, which TemplateVariables does pass in for an empty
  // format or for two spaces in a row.
  if (word.size() < 3 || word.front() != '%' || word.back() != '%') return false;
  // Looks at the characters between the two signs. Writing the bound as i + 1 < size avoids a
  // subtraction from an unsigned size. Capitals and underscores alone are accepted, so "%s%" with
  // its small letter is no variable, and neither is a name with a digit or with another "%"
  // inside, such as "%A%%B%".
  for (size_t i = 1; i + 1 < word.size(); ++i)
    if (!(word[i] == '_' || (word[i] >= 'A' && word[i] <= 'Z'))) return false;
  // Reached when the signs and all characters between them fit, as in "%PLANETNAME%".
  return true;
}

// A format naming variables of the text expander, one or several apart by
// spaces ("%SHIPNAME% %PLANETNAME%"); empty for any other format.
std::vector<std::string> TemplateVariables(const char* format) {
  // Returned empty for "not a template", and empty is also what a caller tests for; a template has
  // at least one word, so the two cannot be confused.
  std::vector<std::string> words;
  // Has to precede the copy below, as building a std::string from a null pointer is undefined.
  // Rows shown as written carry null and come through here for each lookup.
  if (format == nullptr) return words;
  // Copied into a string for find and substr; the words are cut from it as strings of their own,
  // so the result does not depend on it.
  const std::string all(format);
  // Cuts the format at its spaces. For "%SHIPNAME% %PLANETNAME%", 23 characters long, the first
  // turn takes characters 0 to 9 and continues at 11, the second takes 11 to 22 and sets the
  // position to 24, which ends the loop. The bound includes the size itself, so a space at the end
  // yields a last, empty word and the format is then refused as a template.
  for (size_t at = 0; at <= all.size();) {
    // For the last word find returns npos, the largest value of its type, and the minimum turns
    // that into the end of the string. Left unclamped, end + 1 would wrap round to 0 and the loop
    // would start over without end.
    const size_t end = std::min(all.find(' ', at), all.size());
    // Two spaces in a row give an empty word here, which IsTemplateVariable refuses; variables are
    // therefore expected one space apart.
    words.push_back(all.substr(at, end - at));
    // Steps over the space. After the last word this is one more than the size, which is the value
    // that ends the loop.
    at = end + 1;
  }
  // All or nothing: one word that is no variable makes the whole format an ordinary one, and the
  // words already collected are thrown away. "%s %s" fails at its first word, and so would a
  // mixture such as "%NAME% %s", which would then be read as printf conversions.
  for (const std::string& word : words)
    if (!IsTemplateVariable(word)) return {};
  // In the order of the format, though the caller does not ask the text to keep to that order.
  return words;
}

// Empty when the text suits the way the game uses it, else what is wrong.
std::string ConversionProblem(const char* text, const RequiredText& row) {
  // The template case is settled first because the printf reading cannot make sense of it:
  // ConversionsOf would split "%NAME%" into "%N" and "%", both of unknown kind, and compare texts
  // by that. For null, "%%" and ordinary printf formats the list is empty and the later cases
  // decide.
  const std::vector<std::string> variables = TemplateVariables(row.format);
  // A text for such a row may name its variables in any order and as often as it likes, since they
  // are filled in by name; a printf text has neither freedom.
  if (!variables.empty()) {
    // The text names each variable and holds no other "%".
    std::string rest(text);
    // Takes the variables out one after the other, so that what remains afterwards can be searched
    // for stray signs. From "%SHIPNAME% lands on %PLANETNAME%" the two turns leave " lands on ".
    for (const std::string& variable : variables) {
      // Tested before the removal, which would otherwise hide that a variable was never there.
      // Since all occurrences are removed in the turn of that variable, a format has to list each
      // variable once; a second mention of the same one would find nothing left. The comparison is
      // exact, so "%ShipName%" does not count as "%SHIPNAME%".
      if (rest.find(variable) == std::string::npos) return "does not name the variable " + variable;
      // Each removal starts the search again from the front, so an occurrence that comes into
      // being when the pieces on both sides close up is found as well. The loop ends because the
      // string gets shorter by the variable's length, at least three characters, each time.
      for (size_t at = rest.find(variable); at != std::string::npos; at = rest.find(variable))
        rest.erase(at, variable.size());
    }
    // What is left must be plain words. A misspelt variable such as "%PLANETNAM%", a doubled sign
    // or a printf conversion all show up here, because none of them was taken out above. The
    // message names the permitted variables by quoting the row's format.
    if (rest.find('%') != std::string::npos) return "holds a \"%\" beside the variables " + std::string(row.format);
    // The empty string is the answer for "nothing wrong", and both callers test for it with
    // empty().
    return std::string();
  }
  // Null is tested first because strcmp may not be given a null pointer. This mark needs a case of
  // its own: as a printf format "%%" has no conversions, so the general comparison would turn down
  // the very text it is meant to allow, a lone "%", which ConversionsOf reads as one unfinished
  // conversion. In the table it belongs to "PlanetWnd"/"Percent". A text of "%" passes, so does a
  // word without any sign, while "%%" and "5 %" do not.
  if (row.format != nullptr && std::strcmp(row.format, "%%") == 0) {
    // A unit put beside a number as an argument, never used as a format: a
    // lone percent sign is the unit itself.
    if (std::strcmp(text, "%") != 0 && std::strchr(text, '%') != nullptr)
      return std::string("holds a \"%\" and is not the percent sign alone");
    // Returns here so that the unit never reaches the general comparison below.
    return std::string();
  }
  // The usual case, as most rows carry no format. It has to be left before the last step, which
  // reads the format as a string. The percent sign is refused in any form, because nothing between
  // the table and the screen would take a doubled one back to a single one.
  if (row.format == nullptr) {
    // Shown as written: even "%%" would show as two percent signs.
    if (std::strchr(text, '%') != nullptr)
      return "is shown as written but holds \"%\" (" + Joined(ConversionsOf(text).specs) + ")";
    // An empty text passes too: the entry exists and holds no sign. Whether an entry is there at
    // all is for the caller to find out before it calls.
    return std::string();
  }
  // Read by the same function as the row's format in the next line, so both sides are judged by
  // one set of rules and a conversion that it cannot name counts as '?' on either side.
  const Conversions have = ConversionsOf(text);
  // For "%s %ld" the kinds are "si". A translation that turns the order round, "%ld for %s", gives
  // "is" and fails, since printf hands out its arguments in order and would take the number for a
  // text pointer.
  const Conversions want = ConversionsOf(row.format);
  // Both tests have to agree. The kinds catch a wrong number, order or type of conversions;
  // IsTableFormatCompatible comes from the game's own formatting code and is asked as well, so a
  // text it turns down fails even when the kinds match. "%d" against "%ld" passes the first test,
  // "i" on both sides, which lets one entry serve two rows: "FleetCombatWnd"/"StatBreakdown" is
  // listed once with "%ld" and once with "%d".
  if (have.kinds != want.kinds || !IsTableFormatCompatible(text, row.format))
    return "has the conversions " + Joined(have.specs) + " but the game passes " + Joined(want.specs);
  // The words around the conversions are never judged; a text in which two "%s" have changed
  // places in meaning looks the same from here.
  return std::string();
}

// The "*.str" files of one folder: each loaded alone through the game's
// reader (to know which file gives which text), and the table names they
// declare (for the report only).
struct StringFile {
  // Folder, slash and file name, as handed to the reader. Messages pass it through Shown first, so
  // the folder in front of the data does not appear in the report. CheckModStrings also loads this
  // path a second time, on top of the bundled tables.
  std::string path;
  // A table that holds this one file and nothing else, so a lookup in it answers whether the file
  // itself gives a text. Held through a pointer, the table keeps its address when the list of
  // files grows and its elements move. It also makes a StringFile movable but not copyable.
  std::unique_ptr<StringTable> texts;
};

// Reads each file twice: through StringTable for its entries and as raw text for the names of its
// tables. The result keeps the order in which the folder was listed, which DefiningFile depends on
// to find the file that wins. The names are added to the set the caller passes in, without
// clearing it. A folder with no such file gives an empty list, which CheckModStrings takes as
// "nothing to check".
std::vector<StringFile> LoadEachFile(const std::string& folder, std::set<std::string>& tables) {
  // Filled in listing order and never sorted afterwards.
  std::vector<StringFile> out;
  // Whatever these loads log, the combined load logs again; it is reported
  // there once.
  datacheck::LogCapture quiet;
  // The file names come without their folder, so the path is put together below. The loading order
  // decides which text the game shows, and the combined load of the same folder has to agree with
  // this list for a message to name the right file.
  for (const std::string& name : plat::ListFolder(folder, "*.str")) {
    // A fresh table for each file. Loading them into one shared table would let a later text
    // replace an earlier one, and it could no longer be told which file it came from.
    StringFile file{folder + "/" + name, std::make_unique<StringTable>()};
    file.texts->LoadFiles(file.path.c_str());
    // Declared inside the loop, so that no text of the file before can be searched again.
    std::string text;
    // The raw text serves the count of tables alone. The return value is not needed for that: the
    // entries of the file come from the load above and do not depend on this read.
    plat::ReadWholeFile(file.path, text);
    // Searches the raw text because the table names are wanted as the file writes them. The
    // opening bracket is part of the search word, so the bare word TABLEALIAS in a text is passed
    // over. Starting again one character further on finds a second declaration on the same line as
    // well.
    for (std::size_t at = text.find("[TABLEALIAS"); at != std::string::npos;
         at = text.find("[TABLEALIAS", at + 1)) {
      // Looks for whichever comes first, the closing bracket or the end of the line. A declaration
      // has to be closed on its own line; searching for "]" alone could run on to the bracket of
      // some later entry and take everything in between for a name.
      const std::size_t close = text.find_first_of("]\r\n", at);
      // Gives up on this one and goes on with the next: either the line ended before the bracket
      // was closed or the text did. The test for npos comes first, as the index would otherwise
      // lie outside the string.
      if (close == std::string::npos || text[close] != ']') continue;
      // Begins right behind the 11 characters of "[TABLEALIAS", and the loop below then passes
      // over the spaces in front of the name. In "[TABLEALIAS Common]" that moves from 11 to 12.
      // The bound at the closing bracket keeps it from leaving the declaration when there is
      // nothing but spaces.
      std::size_t from = at + std::strlen("[TABLEALIAS");
      while (from < close && text[from] == ' ') ++from;
      // For "[TABLEALIAS Common]" the bracket is at 18, so the six characters from 12 on,
      // "Common", are taken. A set makes a table that several files add to count once. The
      // comparison is exact, unlike the game's lookup, so two spellings of a name that differ in
      // case count as two in the report.
      tables.insert(text.substr(from, close - from));
    }
    // Moved because the table inside has a single owner and cannot be copied. After this line the
    // local file is empty and must not be used again.
    out.push_back(std::move(file));
  }
  // The caller has to keep this list while it uses what DefiningFile returns, which points into
  // it.
  return out;
}

// The last file of the list that defines the entry (the one whose text the
// game shows), or null.
const StringFile* DefiningFile(const std::vector<StringFile>& files, const Wanted& w) {
  // Stays null when no file of the list has the entry. CheckModStrings uses that to tell which
  // texts a mod leaves alone; CheckBundledStrings falls back to naming the folder.
  const StringFile* found = nullptr;
  // Runs through to the end and overwrites an earlier find, because the last file loaded wins. If
  // three files a, b and c are listed and a and c hold the entry, the answer is c. Leaving at the
  // first hit would blame a file whose text never reaches the screen. The loop variable is a
  // reference, so the address kept is that of the list's element.
  for (const StringFile& f : files)
    if (f.texts->GetString(w.row->table, w.entry.c_str(), 1, 0) != nullptr) found = &f;
  // A pointer into the caller's list and not a copy. It holds as long as that list is neither
  // changed nor destroyed, and both callers keep theirs const until they return.
  return found;
}

// What a message prints for a path: relative to the install folder ("Data/...")
// or to the mod folder ("mod Data/..."), as the other checks print their
// files, so a copy of the data reports the same names.
std::string Shown(const std::string& path, const std::string& folder, const char* label) {
  // The slash is part of the comparison, so that "/games/DataOld/a.str" is not taken to lie within
  // "/games/Data". With the folder "/g" and the path "/g/Data/English/a.str" the first three
  // characters are "/g/", which are cut off, and the rest follows the label: "Data/English/a.str"
  // with an empty label, and for a file of a mod "mod Data/a.str". A path shorter than the folder
  // just compares unequal.
  if (path.compare(0, folder.size() + 1, folder + "/") == 0) return label + path.substr(folder.size() + 1);
  // A path from elsewhere is printed in full and without the label. The folder itself ends up here
  // as well, since it has no slash behind it; the callers pass folders and files below it.
  return path;
}

// For loads whose complaints belong to another pass or have been reported already. It adds to
// whatever the table holds, which the mod check builds on: calling it for the bundled files and
// then for one of the mod's gives the table as the game would have it. The mask may be a single
// path.
void LoadQuietly(StringTable& table, const std::string& mask) {
  // Lives until the function returns and so covers the one load. What it collects is never handed
  // to a result, which is what makes the load quiet.
  datacheck::LogCapture quiet;
  // Leaves texts loaded earlier in place, except where the new files give the same entry again;
  // the order of calls for one table is therefore the order of precedence.
  table.LoadFiles(mask.c_str());
}

// Checks the game's own texts. The files are loaded twice: one by one, to be able to name the file
// at fault, and together, to see the texts as the game does. Every required name is then looked up
// in the combined table. A missing text or one with wrong conversions is an error, and so is
// whatever the reader logs during the combined load.
datacheck::CheckResult CheckBundledStrings(const std::string& install, const std::string& english) {
  // Collects errors and counts and is returned whatever was found; no problem ends the check
  // early, so one run lists them all.
  datacheck::CheckResult result;
  // Bound to the install folder with an empty label, so that a file prints as "Data/English/..."
  // wherever the game is installed.
  auto shown = [&](const std::string& path) { return Shown(path, install, ""); };
  // Filled by LoadEachFile and read once, for the number of tables at the end.
  std::set<std::string> tables;
  // Used to name the file behind a faulty text and to count the files. Whether a required text
  // exists is decided by the combined table and not by this list.
  const std::vector<StringFile> files = LoadEachFile(english, tables);

  // Holds the texts of all files together, the later ones over the earlier. It is filled in one
  // call with a mask, the way the game fills its own table.
  StringTable all;
  {
    // Opened just around the load, so that it holds what the reader says about the files and
    // nothing logged by the lookups further down. LoadEachFile has read the same files before,
    // with its own capture, which is why a syntax error appears once in the report.
    datacheck::LogCapture log;
    // The parentheses join the mask into a string before c_str() is taken; that string lives until
    // the end of the statement and so through the whole load.
    all.LoadFiles((english + "/*.str").c_str());
    // Each complaint of the reader turns into an error of this check, reported under the folder's
    // name, as the load covers all files in one go. It has to be called while the capture is still
    // in scope.
    log.MoveLinesTo(result.errors, shown(english));
  }

  // Built once and used twice, for the lookups and for the count "required". The row pointers in
  // it refer to lists that outlast this function.
  const std::vector<Wanted> wanted = WantedEntries();
  // One lookup for each expanded name. An entry needed in two places comes up twice and is held
  // against the format of each.
  for (const Wanted& w : wanted) {
    // Asks the combined table, so it does not matter which file a text stands in and a text given
    // twice is judged by the version that wins. The entry comes from w and not from the row,
    // because the row of a numbered text holds just the prefix.
    const char* text = all.GetString(w.row->table, w.entry.c_str(), 1, 0);
    // Null is how the lookup says that no file has the entry. An entry that is there with an empty
    // text gets past this test and is judged by its conversions.
    if (text == nullptr) {
      // No file can be blamed for a text that none of them has, so the message names the folder.
      // It reads, for example, "Data/English: 'Common'/'Difficulty3' is missing (difficulty level
      // names)".
      result.errors.push_back(shown(english) + ": " + Name(w) + " is missing (" + w.row->shownAs + ")");
      // Needed and not just tidy: ConversionProblem reads the text character by character and must
      // not be given a null pointer.
      continue;
    }
    // Judged against the row's format, which all numbers of a range share: "Month0" and "Month11"
    // are held to the same rule.
    const std::string problem = ConversionProblem(text, *w.row);
    // An empty answer means that the text fits. Looking for the file is put off until here, as it
    // searches all files and is of use for an error alone.
    if (!problem.empty()) {
      // Finds the last file with the entry, whose text is the one in the combined table and thus
      // the one that was just judged. Naming an earlier file would send the reader to a text that
      // has no effect.
      const StringFile* file = DefiningFile(files, w);
      // The folder's name stands in if no single file admits to the entry, so that the pointer is
      // not followed when it is null. The problem is written to follow the entry's name in one
      // sentence, as in "'Trade'/'Embargo' has the conversions none but the game passes %s", and
      // the place where the text is shown closes the message.
      result.errors.push_back(shown(file ? file->path : english) + ": " + Name(w) + " " + problem + " (" +
                              w.row->shownAs + ")");
    }
  }
  // The counts let a reader see that the check had something to work on. With an empty folder this
  // one is 0, and the report is then full of missing entries.
  result.counts.push_back({"files", static_cast<int>(files.size())});
  // Distinct names across all files, exactly as spelled there.
  result.counts.push_back({"tables", static_cast<int>(tables.size())});
  // Taken from the combined table and not added up over the files.
  result.counts.push_back({"entries", static_cast<int>(all.Count())});
  // Counts the expanded names, so the row "Difficulty" adds twelve. It can be larger than the
  // number of different entries, as some are listed for more than one use.
  result.counts.push_back({"required", static_cast<int>(wanted.size())});
  // Carries no notes; those belong to the check of a mod, which describes what is replaced.
  return result;
}

// Checks what a mod changes and leaves the rest alone. It loads the mod's files over the bundled
// ones, reports what the reader logs about the mod's part, notes for each file how many bundled
// texts it replaces and which required ones, and tests the conversions of the required texts the
// mod provides. A required text that is missing altogether is no matter for this pass: a mod is
// not expected to bring the full set.
datacheck::CheckResult CheckModStrings(const std::string& english, const std::string& modFolder) {
  // Here the notes matter as much as the errors: they tell what the mod does, while the errors
  // tell what it does wrong.
  datacheck::CheckResult result;
  // Bound to the mod's folder, so its files print as "mod Data/...". The label keeps them apart
  // from the bundled files, which print as "Data/...".
  auto shown = [&](const std::string& path) { return Shown(path, modFolder, "mod "); };
  // The mod's files lie directly in its "Data" folder, unlike the bundled ones, which are one
  // level deeper in "Data/English". Subfolders of it are not part of the mask used below.
  const std::string modData = modFolder + "/Data";
  // Receives the names of the tables the mod's files declare; the bundled tables are not added to
  // it.
  std::set<std::string> tables;
  // Holds the mod's files and none of the bundled ones. The rest of the function relies on that:
  // finding an entry in this list means that the mod provides it.
  const std::vector<StringFile> files = LoadEachFile(modData, tables);
  // Tested before any of the larger loads, since without files there is nothing to lay over the
  // bundled texts.
  if (files.empty()) {
    // A note and not an error, as a mod is free to change other things and leave the texts alone.
    result.notes.push_back("no string tables of its own");
    // Returns without counts, so the report shows the note in their place.
    return result;
  }
  // The bundled tables' own faults are reported by the pass without mods.
  StringTable bundled;
  // Loaded for the number of its entries alone, which the loop over the files uses again and
  // again. Its texts are never looked up.
  LoadQuietly(bundled, english + "/*.str");
  // Becomes the table as the game has it with the mod switched on: first the bundled texts, then
  // the mod's. It is kept apart from the table above, whose count must not grow with the mod's
  // entries.
  StringTable all;
  // Has to run before the mod's load, because the texts loaded later win; the other way round the
  // bundled texts would cover the mod's and be judged in their place. It is quiet because
  // complaints about the bundled files would show up as errors of the mod.
  LoadQuietly(all, english + "/*.str");
  {
    // Opened after the bundled files are in, so the lines it catches are about the mod's files
    // alone.
    datacheck::LogCapture log;
    // All of the mod's files in one call, loaded over the bundled texts already in the table.
    // Where two of them give the same entry the later one wins, in step with DefiningFile.
    all.LoadFiles((modData + "/*.str").c_str());
    // Syntax errors in the mod's files are errors of this check, listed under "mod Data". The
    // quiet loads of the same files, before and after, keep them from being listed again.
    log.MoveLinesTo(result.errors, shown(modData));
  }

  // The same list as for the bundled texts; a mod is held to the formats of the game and has no
  // list of its own. It is walked once for each file for the notes and once more for the errors.
  const std::vector<Wanted> wanted = WantedEntries();
  // Adds up the replaced texts over all files. Each file is compared with the bundled tables by
  // itself, so a bundled text that two of the mod's files replace counts in both.
  int replaced = 0;
  // Likewise a sum over the files and not the size of a combined table.
  int entries = 0;
  // Each turn treats one file as if it were the mod's only one, which is what makes the numbers in
  // its note true for that file.
  for (const StringFile& file : files) {
    // Entries the file shares with the bundled tables: the bundled count plus
    // the file's own, less what the two hold together.
    StringTable together;
    // Starts from an empty table for each file, so entries of the mod's other files cannot blur
    // the count. Reloading the bundled files each time is the price for that. The load is quiet,
    // since these files have been dealt with already.
    LoadQuietly(together, english + "/*.str");
    // The single file laid over the bundled texts. Entries that exist already are replaced and add
    // nothing to the count; new ones add one each, and the calculation below rests on this
    // difference.
    LoadQuietly(together, file.path);
    // Counted in the table that LoadEachFile filled from this file alone, so bundled entries do
    // not come into it.
    const int own = static_cast<int>(file.texts->Count());
    // With 1000 bundled entries, 30 in the file and 1010 in both together, 1000 + 30 - 1010 gives
    // 20 entries that stand in both; the other 10 are new. The sum is formed before anything is
    // taken away, so the result does not fall below zero on the way, and the conversion to int is
    // applied to the finished number.
    const int overrides = static_cast<int>(bundled.Count() + file.texts->Count() - together.Count());
    // Feeds the count "overrides" at the end, which is the sum of the numbers in the notes.
    replaced += overrides;
    // Includes replacing and new entries alike; the count of overrides tells how the two divide.
    entries += own;
    // Written before the notes of the replaced texts, which do not name their file: a reader takes
    // them to belong to the nearest line of this kind above. A line reads, for example, "mod
    // Data/texts.str: 30 entries, 20 replace bundled texts".
    result.notes.push_back(shown(file.path) + ": " + std::to_string(own) + " entries, " +
                           std::to_string(overrides) + " replace bundled texts");
    // Lists the replaced texts one by one, but just those the game asks for by name. A file's
    // other replacements appear in the number above and not here.
    for (const Wanted& w : wanted) {
      // Asks the file's own table and not the combined one, where nearly every required text would
      // be found, the bundled ones included.
      const char* text = file.texts->GetString(w.row->table, w.entry.c_str(), 1, 0);
      // Quotes the new text in full, so that a reader can judge it without opening the file. It is
      // noted whether or not its conversions are right; that is tested in the loop further down. A
      // text that a later file of the mod replaces again is noted for both files.
      if (text != nullptr) result.notes.push_back("replaces " + Name(w) + ": \"" + text + "\"");
    }
  }
  // Only the texts the mod gives: a bundled fault is not the mod's.
  for (const Wanted& w : wanted) {
    // Searches the mod's files, so a find means that the mod provides this text, and the last one
    // is named because its text wins.
    const StringFile* file = DefiningFile(files, w);
    // The mod leaves this text as it is. Going on would test the bundled text under the mod's
    // name, and there would be no file to put in the message.
    if (file == nullptr) continue;
    // Read from the combined table, so that what is tested is the text as the game shows it with
    // the mod on. As the mod's files were loaded last, it is the one from the file found above.
    const char* text = all.GetString(w.row->table, w.entry.c_str(), 1, 0);
    // Asks for a problem only if there is a text, since ConversionProblem cannot take a null
    // pointer. Without one the problem stays empty and nothing is reported, in line with the rule
    // that missing texts are left to the pass without mods.
    const std::string problem = text ? ConversionProblem(text, *w.row) : std::string();
    // Built like the message for a bundled text, except that a file is always known here and no
    // folder has to stand in. The same text may have been listed in a note before; the note says
    // that it was replaced, the error that it does not fit.
    if (!problem.empty())
      result.errors.push_back(shown(file->path) + ": " + Name(w) + " " + problem + " (" + w.row->shownAs +
                              ")");
  }
  // At least 1, because a mod without such files has returned long before.
  result.counts.push_back({"files", static_cast<int>(files.size())});
  // Names declared in the mod's files, whether or not the bundled files have tables of the same
  // name.
  result.counts.push_back({"tables", static_cast<int>(tables.size())});
  // Entries of the mod's files added up, unlike the count of the same name in the pass without
  // mods, which is the size of the combined table.
  result.counts.push_back({"entries", entries});
  // The number to look at for how much of the bundled text a mod changes; 0 means that it adds
  // texts and replaces none.
  result.counts.push_back({"overrides", replaced});
  // Has no count of required texts, since the mod is not asked to provide them.
  return result;
}

// The one entry point for both passes. Whether a mod folder is given decides which of them runs,
// never both in one call: the bundled texts are judged for themselves in the call without a mod,
// and a call with one reports on that mod alone.
datacheck::CheckResult CheckStrings(const datacheck::CheckContext& context) {
  // The bundled texts are needed in both passes, as the thing checked in one and as the base under
  // the mod's texts in the other.
  const std::string english = context.installFolder + "/Data/English";
  // An empty folder name means that no mod is being looked at. This pass also needs the install
  // folder by itself, to shorten the paths in its messages.
  if (context.modFolder.empty()) return CheckBundledStrings(context.installFolder, english);
  // Gets just the path of the bundled texts, because every file this pass names lies in the mod's
  // folder and is shortened against that.
  return CheckModStrings(english, context.modFolder);
}

// Built when the program starts, before main runs, which is how the check makes itself known
// without being called by name anywhere in this file. The scope says that it is meant for the base
// data and for mods, and CheckStrings has a branch for each. The name is the one the check is
// registered under, and the check for repeated entries refers to this one in its comments as "the
// string tables' check".
datacheck::DataCheckRegistrar s_registerStrings("string tables", &CheckStrings,
                                                datacheck::Scope::BaseAndMods);

}  // namespace

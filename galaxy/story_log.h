// The story log's event records: CStoryEvent (a story code, the turn, a map
// position and lists of players, texts and numbers) and CStoryGenerator, the
// ordered list that collects them for a story log.
//
// The galaxy has a slot for a generator that stays empty in play, so no
// event is made; the -STORYLOG option and aigame's --story place one at game
// start. Once filled, events arrive from three threads (the main thread, the
// AI worker and the defection worker): the generator's one mutex is taken by
// AddEvent and by every walk over the list.
#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/win_types.h"

class CPropertyBucket;
class CTradeRoute;
class IPlanetImprovement;
class QVObject;
class classAnomaly;
class classColony;
class classGalaxy;
class classPlanet;
class classShipTypes;
class classStarShip;
struct BattleLogEntry;

// The galaxy's story generator; null without a galaxy or a generator (the
// usual game, where every recording site does nothing).
class CStoryGenerator;
CStoryGenerator* GalaxyStoryGenerator();

// The story codes the game records, as the story log's catalogue numbers
// them.
enum StoryCode : LONG {
  STORY_RACE_STATUS = 0,
  STORY_GALAXY_STATUS = 1,
  STORY_ALIGNMENT_CHOSEN = 4,
  STORY_LAW_TIMED_OUT = 7,
  STORY_RACE_LEFT_COUNCIL = 8,
  STORY_TREASURY_BELOW_ZERO = 11,
  STORY_OUT_OF_DEBT = 12,
  STORY_GOVERNMENT_CHANGED = 14,
  STORY_MORALE_UNDER_FIFTY = 19,
  STORY_RELATION_RAISED = 21,
  STORY_RELATION_LOWERED = 22,
  STORY_ALLIANCE_FORMED = 23,
  STORY_ALLIANCE_BROKEN = 24,
  STORY_ALLIED_WAR_ACCEPTED = 31,
  STORY_ALLIED_WAR_REJECTED = 32,
  STORY_SHIP_BUILDUP_NOTICED = 33,
  // An AI empire noticed the player's influence (culture) or military
  // starbase near its worlds.
  STORY_INFLUENCE_BASE_NOTICED = 34,
  STORY_MILITARY_BASE_NOTICED = 35,
  STORY_CULTURE_BASE_STARTED = 36,
  STORY_ECONOMY_BASE_STARTED = 37,
  STORY_MILITARY_BASE_STARTED = 38,
  STORY_MINING_BASE_STARTED = 39,
  STORY_WARSHIP_DESIGNED = 40,
  STORY_COLONY_SHIP_BUILT = 41,
  STORY_TRANSPORT_BUILT = 42,
  STORY_CONSTRUCTOR_BUILT = 43,
  STORY_FREIGHTER_BUILT = 44,
  STORY_ATTACK_SHIP_BUILT = 45,
  STORY_OTHER_SHIP_BUILT = 46,
  STORY_WAR_STARTED = 47,
  // An invasion, by its result (InvasionResult).
  STORY_INVASION_REPELLED = 48,
  STORY_PLANET_INVADED = 49,
  STORY_INVASION_STALEMATE = 50,
  STORY_RACE_SURRENDERED = 54,
  STORY_RACE_DESTROYED = 55,
  // A battle's code is its kind (below) plus its outcome (0 both sides
  // destroyed, 1 the defender won, 2 the attacker won).
  STORY_BATTLE_SHIP_DUEL = 56,
  STORY_BATTLE_SMALL = 59,
  STORY_BATTLE_MEDIUM = 62,
  STORY_BATTLE_LARGE = 65,
  STORY_BATTLE_LONE_DEFENDER = 68,
  STORY_BATTLE_LONE_ATTACKER = 71,
  STORY_BATTLE_ATTACKER_OUTNUMBERED = 74,
  STORY_BATTLE_DEFENDER_OUTNUMBERED = 77,
  STORY_BATTLE_STARBASE = 80,
  STORY_SHIP_DESTROYED_IN_BATTLE = 83,
  STORY_SHIP_SHOT_AT_IN_BATTLE = 84,
  STORY_PLANET_DEFENCELESS = 85,
  STORY_PLANET_COLONIZED = 86,
  STORY_WONDER_BUILT = 87,
  STORY_TRADE_GOOD_BUILT = 88,
  STORY_SUPER_PROJECT_BUILT = 89,
  STORY_CULTURE_FLIP_DANGER = 90,
  STORY_PLANET_REVOLTS = 91,
  STORY_ROUTE_SHIP_DESTROYED = 93,
  STORY_TRADE_ROUTE_ENDED = 94,
  STORY_ANOMALY_FOUND = 95,
  STORY_ECONOMIC_BOOM_BEGINS = 98,
  STORY_ECONOMIC_BOOM_ENDS = 99,
  STORY_RECESSION_BEGINS = 100,
  STORY_RECESSION_ENDS = 101,
  STORY_CULTURE_BOOM_BEGINS = 102,
  STORY_CULTURE_BOOM_ENDS = 103,
  STORY_CULTURE_BACKLASH_BEGINS = 104,
  STORY_CULTURE_BACKLASH_ENDS = 105,
  STORY_CULTURE_VICTORY = 106,
  STORY_MILITARY_VICTORY = 107,
  STORY_TECHNOLOGY_VICTORY = 108,
  STORY_ALLIANCE_VICTORY = 109,
  STORY_MILITARY_DEFEAT = 110,
  STORY_TECHNOLOGY_DEFEAT = 111,
  STORY_FLEET_FORMED = 114,
  STORY_FLEET_DISBANDED = 115,
  STORY_SHIP_PURCHASED = 118,
  STORY_IMPROVEMENT_PURCHASED = 119,
  STORY_MINOR_RACE_STATUS = 120,
  STORY_SHIP_LEVELLED_UP = 121,
  STORY_SPECIAL_RACE_21_STATUS = 122,
  STORY_SPECIAL_RACE_22_STATUS = 123,
  STORY_SPECIAL_RACE_27_STATUS = 124,
  STORY_PLAYER_COMEBACK = 125,
  STORY_CLOSE_TO_CULTURE_VICTORY = 126,
  STORY_SHIP_CHANGED_OWNERS = 127,
  STORY_PLANET_CLASS_CHANGED = 128,
  STORY_COLONY_EXTREMES = 129,
};

// The battle kind of a fight between a attacking and d defending ships (a
// lone ship counts 1, a fleet its members); a defending starbase decides
// the kind alone.
LONG StoryBattleKind(LONG attackers, LONG defenders, bool defenderIsStarbase);

class CStoryEvent {
 public:
  // An index above this is refused: event files are outside input and the
  // fill rule would otherwise grow a list to any size.
  static constexpr LONG kMaxIndex = 1024;

  CStoryEvent(LONG storyId, LONG turn, LONG x, LONG y)
      : m_StoryId(static_cast<SHORT>(storyId)), m_Turn(static_cast<SHORT>(turn)), m_X(x), m_Y(y) {}

  void Reserved0() {}
  void SetTurn(LONG turn) { m_Turn = static_cast<SHORT>(turn); }
  void SetStoryId(LONG code) { m_StoryId = static_cast<SHORT>(code); }
  void SetFlags(BYTE flags) { m_Flags = flags; }
  void SetPosition(LONG x, LONG y) {
    m_X = x;
    m_Y = y;
  }
  // Appends the player, unless `unique` is set and it is listed already.
  void AddPlayerUnique(LONG player, bool unique);
  // Each list setter appends at index -1 or 0; any larger index stores the
  // value there, first filling the list up to it (0 or empty texts). A
  // player is kept as its 16-bit value, sign-extended.
  void SetPlayer(LONG player, LONG index);
  void SetString(const std::string& text, LONG index);
  void SetLong(LONG value, LONG index);

  LONG GetStoryId() const { return m_StoryId; }
  LONG GetTurn() const { return m_Turn; }
  LONG GetX() const { return m_X; }
  LONG GetY() const { return m_Y; }
  // Outside the list: -1 for players and numbers, an empty text for texts.
  LONG GetPlayer(ULONG i) const { return i < m_Players.size() ? m_Players[i] : -1; }
  LONG GetLong(ULONG i) const { return i < m_Longs.size() ? m_Longs[i] : -1; }
  std::string GetString(ULONG i) const { return i < m_Strings.size() ? m_Strings[i] : std::string(); }
  LONG GetLongCount() const { return static_cast<LONG>(m_Longs.size()); }
  LONG GetStringCount() const { return static_cast<LONG>(m_Strings.size()); }
  LONG GetPlayerCount() const { return static_cast<LONG>(m_Players.size()); }
  bool HasPlayer(LONG player) const;

  SHORT m_StoryId;
  SHORT m_Turn;
  LONG m_X;
  LONG m_Y;
  BYTE m_Flags = 0;
  std::vector<LONG> m_Players;
  std::vector<std::string> m_Strings;
  std::vector<LONG> m_Longs;
};

// The epic history's view of the story: whose story it tells and, per
// player, the events that describe that player now. Rebuilt by every walk
// (WriteEpicHistory); the references point into the generator's own list.
struct StoryJournalState {
  static constexpr LONG kPlayers = 36;
  LONG perspectivePlayer = 0;
  LONG perspectiveAlignment = 50;
  const CStoryEvent* raceStatus[kPlayers] = {};
  const CStoryEvent* latestArmedDesign[kPlayers] = {};
  const CStoryEvent* previousArmedDesign[kPlayers] = {};
  const CStoryEvent* lastInvasionSuffered[kPlayers] = {};
  LONG otherRace = -1;
  const CStoryEvent* war = nullptr;
  const CStoryEvent* invasion = nullptr;
  const CStoryEvent* revolt = nullptr;
};

class CStoryGenerator {
 public:
  // The display stream of the epic history's phrase choices starts from the
  // clock; SeedDisplayRandom makes it repeat (tests).
  CStoryGenerator();
  // Takes ownership; a null event is ignored.
  void AddEvent(std::unique_ptr<CStoryEvent> event);
  // Deletes every event.
  void ClearEvents();
  // Writes the event file; true when written.
  bool SaveEvents(const char* path) const;

  // The searches. An event matches when its code equals `code` and `player`
  // is -1 or its first player. Positions are unsigned, so a negative start
  // finds nothing. Results are copies: the list may grow under them.
  std::string FindStringValue(LONG code, LONG textIndex, LONG start, LONG player) const;
  std::string FindLastStringValue(LONG code, LONG textIndex, LONG ignored, LONG player) const;
  // 0 when nothing matches (and when the number found is 0); -1 when the
  // matching event lacks the number.
  LONG FindLongValue(LONG code, LONG index, LONG start, LONG player) const;
  LONG FindLastLongValue(LONG code, LONG index, LONG ignored, LONG player) const;
  // The first match at or after `start`; each non-matching event examined
  // counts one, and with a limit of 0 or more the search gives up once the
  // count exceeds it. A negative limit means no bound.
  const CStoryEvent* FindEvent(LONG code, LONG start, LONG player, LONG limit) const;
  const CStoryEvent* FindLastEvent(LONG code, LONG ignored, LONG player) const;
  const CStoryEvent* GetNewestEvent() const;
  const CStoryEvent* GetEvent(LONG i) const;
  size_t EventCount() const;

  // ---- Recording (story_generator.cpp, story_recording.cpp). Each builds
  // its events and adds them; nothing here draws from the rule stream or
  // changes game state. Operations given a null object record nothing.

  // An event without a position: its players, then its numbers, in order.
  void Record(LONG code, LONG turn, std::initializer_list<LONG> players, std::initializer_list<LONG> values);
  void RecordPlayerEvent(LONG code, LONG turn, LONG player);
  // 34 (influence) or 35 (military): `player` noticed a starbase. At the
  // base's tile; the player and the base's owner; its name and table index.
  void RecordStarbaseNoticed(LONG code, LONG turn, LONG player, const classStarShip* starbase);
  // 91: a colony's planet went over to `newOwner` (the defection worker).
  // At the planet's tile (0, 0 without one); the new and the old owner; the
  // planet's name; its class and population in millions. Nothing for a null
  // colony.
  void RecordPlanetRevolt(LONG turn, const classColony* colony, LONG newOwner);
  // Code 1 on turn 0: the sectors across, the civilizations in play, twice
  // the sectors across (at most 30) and the local player.
  void RecordGalaxyStatus(LONG sectorsAcross, LONG civilizations, LONG localPlayer);
  // An ally joined (31) or refused (32) a war: the ally, the empire it
  // defends, the aggressor.
  void RecordAlliedWarAccepted(LONG turn, LONG ally, LONG defended, LONG aggressor) {
    Record(STORY_ALLIED_WAR_ACCEPTED, turn, {ally, defended, aggressor}, {});
  }
  void RecordAlliedWarRejected(LONG turn, LONG ally, LONG defended, LONG aggressor) {
    Record(STORY_ALLIED_WAR_REJECTED, turn, {ally, defended, aggressor}, {});
  }

  // The turn start's periodic recording (the galaxy's calendar step): code 1
  // on turn 0; on turns 0 and 24 of every 48 the race status of all, else
  // on every 4th turn the minor races' status; with either, the colony
  // extremes.
  void RecordTurnStart(const classGalaxy& galaxy);
  // Code 0 for every civilization (slot 26 only on turn 0), with the
  // race-status layout N0..N10.
  void RecordRaceStatusAll(const classGalaxy& galaxy);
  // One event of `code` for the slot's civilization, numbers N0..N8 only.
  void RecordRaceStatus(const classGalaxy& galaxy, LONG slot, LONG code);
  // Code 120 for every civilization but slot 26.
  void RecordMinorRaceStatus(const classGalaxy& galaxy);
  // Code 129 for every major civilization: its most and least populous
  // colonies (name and population in millions).
  void RecordColonyExtremes(const classGalaxy& galaxy);
  // 33: empire `a` noticed the build-up of empire `b` around `object` (the
  // strongest intruder). The AI worker calls it.
  void RecordShipBuildupNoticed(const classGalaxy& galaxy, LONG a, LONG b, const classStarShip* object);
  // 40: a design with its statistics, for `player` on `turn`. The AI worker
  // calls it for the warship designs it accepts.
  void RecordWarshipDesigned(const classShipTypes* design, LONG player, LONG turn);
  // 56..82 for a fought battle (outcome 0, 1 or 2), then 83 or 84 for the
  // records of the attacker's battle log, newest first. A shot that
  // destroyed nothing is left out one time in three, drawn from the story's
  // own stream.
  void RecordBattle(classGalaxy& galaxy, classStarShip* attacker, classStarShip* defender, LONG outcome,
                    classPlanet* planet);
  // The ship's fleet: its member count, then each member's table index.
  void AppendFleetMembers(CStoryEvent& event, classStarShip& ship);
  void RecordShipDestroyed(classGalaxy& galaxy, const BattleLogEntry& record);
  void RecordShipShotAt(classGalaxy& galaxy, const BattleLogEntry& record);
  // 85: a ship at an undefended planet was attacked.
  void RecordPlanetDefenceless(const classGalaxy& galaxy, classPlanet* planet, const classStarShip* defender,
                               const classStarShip* attacker);

  // ---- The game model's own sites (story_sites.cpp). Each is called where
  // the game changes; it reads what the change left and adds one event.

  // An event with a text: its players, its numbers, then its texts.
  void RecordWithTexts(LONG code, LONG turn, std::initializer_list<LONG> players,
                       std::initializer_list<LONG> values, std::initializer_list<const char*> texts);
  // 36..39 by the starbase's kind: a constructor became this starbase.
  void RecordStarbaseStarted(const classGalaxy& galaxy, const classStarShip* starbase);
  // 41..46 by the ship's abilities: a colony finished the ship.
  void RecordShipBuilt(const classGalaxy& galaxy, classStarShip* ship);
  // 87..89 by the improvement's kind (nothing for other kinds): a colony
  // finished a wonder, trade good or super project; every other empire
  // whose colony was building the same one is a further player.
  void RecordProjectBuilt(const classGalaxy& galaxy, LONG turn, IPlanetImprovement* improvement,
                          const classColony* colony);
  // 90: the planet may go over to `presser`'s culture.
  void RecordCultureFlipDanger(const classGalaxy& galaxy, const classPlanet* planet, LONG presser);
  // 93: a route freighter was destroyed.
  void RecordRouteShipDestroyed(const classGalaxy& galaxy, const classStarShip* freighter);
  // 94: the route ends (too risky): nothing unless both planets exist.
  void RecordTradeRouteEnded(const classGalaxy& galaxy, CTradeRoute& route);
  // 95: a ship (never a fleet) explored an anomaly.
  void RecordAnomalyFound(const classGalaxy& galaxy, const classStarShip* ship, const classAnomaly* anomaly);
  // 114 (formed) or 115 (disbanded): the fleet with its members.
  void RecordFleetStory(const classGalaxy& galaxy, LONG code, classStarShip* fleet);
  // 118 (a ship) or 119 (an improvement) bought at a colony; `price` -1
  // when the project was finished without payment.
  void RecordPurchase(const classGalaxy& galaxy, LONG code, const classColony* colony, LONG price,
                      const std::string& name, const std::string& internalName);
  // 121: the ship reached a new level.
  void RecordShipLevelledUp(const classGalaxy& galaxy, const classStarShip* ship);
  // 127: the ship went from `oldOwner` to its present owner.
  void RecordShipChangedOwners(const classGalaxy& galaxy, const classStarShip* ship, LONG oldOwner);
  // 128: the planet's class changed from `oldClass` to its present one.
  void RecordPlanetClassChanged(const classGalaxy& galaxy, const classPlanet* planet, LONG oldClass);

  // ---- The story log (story_writer.cpp)

  // Writes "<user data folder>/Story Logs/<name>.storylog": one paragraph
  // per event, from the "StoryLogs" texts. No file when the list holds no
  // event or the folder is missing; nothing is reported.
  void WriteStoryLog(const char* name) const;
  // The same into a file of the caller's; true when written.
  bool WriteStoryLogAt(const std::string& path) const;
  // The whole text WriteStoryLog writes.
  std::string BuildStoryLog() const;
  // One event's paragraph (without its two line breaks).
  static std::string BuildStoryLine(const CStoryEvent& event);

  // ---- The journal and the epic history (story_journal.cpp)

  // Builds the epic text from the perspective player's view; `name` names
  // nothing (no file is written).
  void WriteEpicHistory(const char* name);
  std::string GetEpicText() const;
  void SeedDisplayRandom(DWORD seed);

  // The journal, public for the token tests.
  void ResetJournalState();
  void AnalyseStory();
  void TrackEvent(const CStoryEvent& event);
  static LONG DesignAttack(const CStoryEvent& event);
  const StoryJournalState& Journal() const { return m_Journal; }
  StoryJournalState& MutableJournal() { return m_Journal; }
  // Text k (0 leader, 1 empire, 2 short empire name, 3 home world) of the
  // player's race status; empty when unknown.
  std::string GetStatusText(LONG player, int k) const;
  // N3 (the alignment) of the player's race status; -1 when unknown.
  LONG GetStatusNumber(LONG player) const;
  const CStoryEvent* LatestInvasionOfWar(const CStoryEvent* war) const;
  static void ReplaceDateTokens(LONG turn, const char* monthToken, const char* yearToken, std::string& text);
  static void ReplacePopulation(LONG millions, const char* token, std::string& text);
  void ExpandPlayerTokens(LONG player, std::string& text) const;
  void ExpandExtRaceTokens(std::string& text) const;
  void ExpandWarTokens(std::string& text) const;
  void ExpandInvasionTokens(std::string& text) const;
  void ExpandRebelTokens(std::string& text) const;

  // The list itself, for single-threaded readers (tests, the writers while
  // they hold no other lock). Walks that may meet a recording thread use the
  // searches above.
  const std::vector<std::unique_ptr<CStoryEvent>>& Events() const { return m_Events; }

 private:
  bool Matches(const CStoryEvent& event, LONG code, LONG player) const;
  // A number of the player's race status; -1 when unknown.
  LONG StatusLong(LONG player, ULONG index) const;

  // Recursive: a walk (a writer, the journal) calls the searches while it
  // holds the list.
  mutable std::recursive_mutex m_Lock;
  std::vector<std::unique_ptr<CStoryEvent>> m_Events;
  StoryJournalState m_Journal;
  std::string m_EpicText;
  // Display only: the epic history's phrase choices and the battle shots
  // left out of the log. Never the rule stream.
  CCoreRandomSimple m_DisplayRandom;
};

// Set at start-up by -STORYLOG (the programs) or --story (aigame): each new
// game then starts with an empty generator in the galaxy's slot. Off by
// default, so play records nothing.
extern bool g_bStoryLogWanted;

// One "Event" definition of a story log as a story event: "StoryID" and
// "Turn" (-1 when absent), "XPos" and "YPos" (-1), then every "PlayerID",
// "StringVal" and "LongVal" value in the definition's order; a number that
// is not one counts as its leading digits (0 when none).
std::unique_ptr<CStoryEvent> StoryEventFromBucket(const CPropertyBucket& item);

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

#include "platform/win_types.h"

class CPropertyBucket;
class classColony;
class classStarShip;

// The story codes the game records, as the story log's catalogue numbers
// them.
enum StoryCode : LONG {
  STORY_GALAXY_STATUS = 1,
  STORY_RELATION_RAISED = 21,
  STORY_RELATION_LOWERED = 22,
  STORY_ALLIANCE_FORMED = 23,
  STORY_ALLIANCE_BROKEN = 24,
  STORY_ALLIED_WAR_ACCEPTED = 31,
  STORY_ALLIED_WAR_REJECTED = 32,
  STORY_MILITARY_BASE_NOTICED = 34,
  STORY_INFLUENCE_BASE_NOTICED = 35,
  STORY_WAR_STARTED = 47,
  // An invasion, by its result (InvasionResult).
  STORY_INVASION_REPELLED = 48,
  STORY_PLANET_INVADED = 49,
  STORY_INVASION_STALEMATE = 50,
  STORY_RACE_SURRENDERED = 54,
  STORY_PLANET_COLONIZED = 86,
};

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

class CStoryGenerator {
 public:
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

  // Recording. Each builds one event and adds it; nothing here draws a
  // random number or changes game state.
  // An event without a position: its players, then its numbers, in order.
  void Record(LONG code, LONG turn, std::initializer_list<LONG> players, std::initializer_list<LONG> values);
  void RecordPlayerEvent(LONG code, LONG turn, LONG player);
  // 34 (culture) or 35 (military): `player` noticed a starbase. At the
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

  // The list itself, for single-threaded readers (tests, the writers while
  // they hold no other lock). Walks that may meet a recording thread use the
  // searches above.
  const std::vector<std::unique_ptr<CStoryEvent>>& Events() const { return m_Events; }

 private:
  bool Matches(const CStoryEvent& event, LONG code, LONG player) const;

  mutable std::mutex m_Lock;
  std::vector<std::unique_ptr<CStoryEvent>> m_Events;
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

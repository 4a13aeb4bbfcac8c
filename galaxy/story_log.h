// The story log's event records: CStoryEvent (a story identifier, the turn,
// a map position and lists of players, texts and numbers) and
// CStoryGenerator, the list that collects them for a story log.
//
// The galaxy has a slot for a generator but never fills it, so during play
// no event is ever made; the galaxy's story-event reader
// (classGalaxy::ReadStoryEvents, galaxy_story_events.cpp) serves a slot that
// someone has filled. Writing the log belongs to the shell and is not here.
// Main thread.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CPropertyBucket;

// The story codes the game records, as the story log's catalogue numbers
// them.
enum StoryCode : LONG {
  STORY_RELATION_RAISED = 21,
  STORY_RELATION_LOWERED = 22,
  STORY_ALLIANCE_FORMED = 23,
  STORY_ALLIANCE_BROKEN = 24,
  STORY_ALLIED_WAR_ACCEPTED = 31,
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
  CStoryEvent(LONG storyId, LONG turn, LONG x, LONG y) : m_StoryId(storyId), m_Turn(turn), m_X(x), m_Y(y) {}

  void SetPosition(LONG x, LONG y) {
    m_X = x;
    m_Y = y;
  }
  // Each list setter appends at index -1 and replaces the entry at an index
  // inside the list; an index past the end changes nothing.
  void SetPlayer(LONG player, LONG index);
  void SetString(const std::string& text, LONG index);
  void SetLong(LONG value, LONG index);

  LONG m_StoryId;
  LONG m_Turn;
  LONG m_X;
  LONG m_Y;
  std::vector<LONG> m_Players;
  std::vector<std::string> m_Strings;
  std::vector<LONG> m_Longs;
};

class CStoryGenerator {
 public:
  // Takes ownership; a null event is ignored.
  void AddEvent(std::unique_ptr<CStoryEvent> event);
  // An event without a position: its players, then its numbers, in order.
  void Record(LONG code, LONG turn, std::initializer_list<LONG> players, std::initializer_list<LONG> values);
  // An ally joined a war: the ally, the empire it defends, the aggressor.
  void RecordAlliedWarAccepted(LONG turn, LONG ally, LONG defended, LONG aggressor) {
    Record(STORY_ALLIED_WAR_ACCEPTED, turn, {ally, defended, aggressor}, {});
  }
  // Deletes every event.
  void ClearEvents() { m_Events.clear(); }
  const std::vector<std::unique_ptr<CStoryEvent>>& Events() const { return m_Events; }

 private:
  std::vector<std::unique_ptr<CStoryEvent>> m_Events;
};

// One "Event" definition of a story log as a story event: "StoryID" and
// "Turn" (-1 when absent), "XPos" and "YPos" (-1), then every "PlayerID",
// "StringVal" and "LongVal" value in the definition's order; a number that
// is not one counts as its leading digits (0 when none).
std::unique_ptr<CStoryEvent> StoryEventFromBucket(const CPropertyBucket& item);

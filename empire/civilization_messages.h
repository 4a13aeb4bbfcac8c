// CivMessages: the news the empire receives.
//
// Reached as classCivilization::Messages(); its state lives in the classCivilization object.
//
// News the empire receives: NUM_MESSAGE_SLOTS slots that a message holds
// for a few turns, and a queue of copies in the order posted that the
// event list shows (the local player's). The queue is never emptied
// during a game: the event list remembers by index how far it has shown
// it, and the saved game keeps every empire's.
#pragma once

#include <deque>
#include <memory>

#include "data/empire_records.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class IPlanetImprovement;
class classPlanet;
class classStarShip;

class CivMessages : public CivPart {
 public:
  ONNMessage* GetMessageSlot(int index) const;

  // Stores a copy in the first free slot and posts it with the turn; a
  // message arriving while every slot is taken is dropped, not queued.
  void AddMessage(const ONNMessage& message);
  // Appends a copy to the queue, stamped with the current turn when asked;
  // kinds 1, 2 and 21 are never queued.
  void PostMessage(const ONNMessage& message, bool stampTurn);
  // Fills a slot with the completion news of a ship (kind 2) or an
  // improvement (kind 1) on the planet; text goes with the improvement's.
  // Neither is queued. Nothing when every slot is taken.
  void AddProductionMessage(classPlanet* planet, classStarShip* ship, IPlanetImprovement* improvement,
                            const char* text);
  // Once a turn: a message about a colony of another empire is freed at
  // once (an agent's nullification excepted), any other on its fourth call.
  void AgeMessages();
  DWORD GetQueuedMessageCount() const { return static_cast<DWORD>(m_MessageQueue.size()); }
  // Null when the index is not below the count. Stays valid for the
  // empire's life.
  const ONNMessage* GetQueuedMessage(DWORD index) const;
  LONG m_NumMessages = 0;

 private:
  friend class CivRecords;
  friend class CivSaveRecord;
  friend class CivilizationState;
  explicit CivMessages(classCivilization& civ);
  ~CivMessages();

  std::unique_ptr<ONNMessage[]> m_Messages;  // NUM_MESSAGE_SLOTS records

  // A deque: the event list holds on to records while new ones arrive.
  std::deque<ONNMessage> m_MessageQueue;
};

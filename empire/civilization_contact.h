// CivContact: first contact and surrender.
//
// Reached as classCivilization::Contact(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivContact : public CivPart {
 public:
  // The local player asks for the diplomacy screen with the slot's empire:
  // it opens, or a message says why not (eliminated, no translator, too
  // soon after the last exchange).
  void RequestDiplomacy(LONG slot);
  // Both empires meet (relation 5 where there was none); the local player
  // is greeted and told.
  void MakeFirstContact(LONG slot, LONG x, LONG y);
  // Once a turn: meets the owners of the ships and planets it finds. With a
  // local player, those the local player sees; without one, those within
  // the sensor range of this empire's ships and planets.
  void CheckFirstContacts();
  // Hands every planet to the winner and leaves the game.
  void SurrenderTo(LONG slot);
  // The empire has met a minor race (not a special power) or is one.
  bool HasMetMinorRace() const;

 private:
  friend class CivilizationState;
  explicit CivContact(classCivilization& civ);
  ~CivContact();
};

// GalaxySenate: the senate's laws in force.
//
// Reached as classGalaxy::Senate(); its state lives in the classGalaxy object.
#pragma once

#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class GalaxySenate : public GalaxyPart {
 public:
  // The local empire is a senate member that has met another empire.
  bool LocalMayHearTheSenate() const;

  // The senate's laws by issue number: active flag, values, expiry year.
  LONG m_RZLaws[NUM_RZ_LAWS][RZ_LAW_WORDS] = {};

  // A law (by issue number) is in force while its first word is not 0; its
  // last word is its value. Numbers outside the table name no law.
  bool IsRZLawActive(LONG law) const { return law >= 0 && law < NUM_RZ_LAWS && m_RZLaws[law][0] != 0; }
  LONG GetRZLawValue(LONG law) const {
    return law >= 0 && law < NUM_RZ_LAWS ? m_RZLaws[law][RZ_LAW_WORDS - 1] : 0;
  }

  // The law's flag of a major slot; 0 for another slot or law.
  LONG GetRZLawFlag(LONG law, LONG slot) const {
    return law >= 0 && law < NUM_RZ_LAWS && slot >= 0 && slot < NUM_MAJOR_CIV_SLOTS
               ? m_RZLaws[law][RZ_LAW_FLAG_WORD + slot]
               : 0;
  }
  LONG GetRZLawExpiryYear(LONG law) const {
    return law >= 0 && law < NUM_RZ_LAWS ? m_RZLaws[law][RZ_LAW_EXPIRY_WORD] : 0;
  }

 private:
  friend class GalaxyState;
  explicit GalaxySenate(classGalaxy& galaxy);
  ~GalaxySenate();
};

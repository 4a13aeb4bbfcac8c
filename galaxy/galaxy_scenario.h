// GalaxyScenario: the scenario and the campaign being played.
//
// Reached as classGalaxy::Scenario(); its state lives in the classGalaxy object.
#pragma once

#include "core/core_unknown.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CCampaign;
class CScenario;

class GalaxyScenario : public GalaxyPart {
 public:
  bool IsCampaignMissionWon() const;

  char m_szScenarioFile[260] = {};

  // The running scenario and campaign, null outside them.
  CScenario* GetScenario() const { return m_pScenario.Get(); }
  CCampaign* GetCampaign() const { return m_pCampaign.Get(); }
  // Each takes a reference of its own (null releases the one held).
  void SetScenario(CScenario* scenario);
  void SetCampaign(CCampaign* campaign);

  // Binds the scenario (loaded from path when none is given), takes its
  // texts from the configured language's copy of the file, replaces the
  // scenario topics by those of its conversation file (the language
  // folder's file of that name; a name that is not a plain file name is
  // refused, logged) and applies its rules to the empires that exist. 1.
  LONG ApplyScenario(const char* path, CScenario* scenario);
  // What a loaded game reads again of its scenario, whose rules are in the
  // saved game already: the texts of its file and of the language's copy
  // (only for a file inside an English data folder of this install) and
  // the conversation topics in place of any earlier game's. A game without
  // a scenario is left with no scenario topics.
  void ReadScenarioTextsAfterLoad();

 private:
  friend class GalaxyClearing;
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyScenario(classGalaxy& galaxy);
  ~GalaxyScenario();

  CCoreRef<CScenario> m_pScenario;
  CCoreRef<CCampaign> m_pCampaign;
};

// CivBanner: what nearly every screen, list and rule shows or checks of an
// empire: its names, race, kind, logo and colours, and whether it is still in
// the game.
//
// Reached as classCivilization::Banner(). It is the part of the empire's
// identity (empire/civilization_identity.h) that hundreds of files read, kept
// apart so that a change to the rest of the identity (pictures, movies,
// dialogue, descriptions) rebuilds only the files that use that rest. Its
// state lives in the classCivilization object, as a base of CivIdentity; the
// saved record reads and writes it field by field. Main thread, and
// the AI worker while it plans the empire under the game-state lock.
#pragma once

#include <string>

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivBanner {
 public:
  LONG m_RaceID = RACE_ID_CUSTOM;

  std::string m_Name;  // the internal race name, the race definitions' key
  std::string m_DisplayName;
  std::string m_ShortEmpireName;
  std::string m_RaceLeader;
  std::string m_Homeworld;
  std::string m_Homestar;
  std::string m_Portrait;
  std::string m_Logo;
  // One of the CIV_TYPE_ codes; the race definition's "CivType".
  LONG m_CivType = CIV_TYPE_MINOR;
  // Internal name of the empire's ship style.
  std::string m_ShipStyleName;
  DWORD m_RaceColor = 0xffc7b299;
  DWORD m_ShadowColor = 0xff808080;
  DWORD m_UndefendedStarColor = 0xff808080;
  DWORD m_DefendedStarColor = 0xffffffff;
  DWORD m_SectorColor = 0xffc7b299;
  LONG m_ModuleStyle = 0;
  DWORD m_BaseColor = 0xffffffff;
  DWORD m_TrimColor = 0xff000000;
  DWORD m_EngineColor = 0xff00ffff;
  DWORD m_InterfaceColor = 0xff00ccff;

  // 1 once the empire is out of the game; it keeps its slot and history.
  LONG m_Eliminated = 0;

 protected:
  // Made only as a part of an empire.
  CivBanner() = default;
  ~CivBanner() = default;
  CivBanner(const CivBanner&) = default;
  CivBanner& operator=(const CivBanner&) = default;
};

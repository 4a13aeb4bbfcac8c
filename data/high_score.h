// High-score rows and invasion tactics: two small records of the data
// definitions.
//
// CHighScoreType is one row of the high-score table: the high-scores screen
// makes one per stored score (a property bucket read from the high-scores
// file) and shows its display texts. Texts from the string tables that
// serve as formats go through FormatTableText, since mods replace them.
//
// classInvasionTacticType is one tactic a player may choose when invading a
// planet, read from the "InvTactics" files, saved with a game's definitions
// and asked for its cost by the invasion rules.
//
// The screen owns its rows; the galaxy owns the tactics. Main thread only.
#pragma once

#include <string>

#include "core/linked_list.h"
#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;
class classCivilization;

// The interface colour of a row without one: opaque red, the interface's own
// default.
constexpr DWORD HIGHSCORE_DEFAULT_INTERFACE_COLOR = 0xFFFF0000;

class CHighScoreType : public KXLinkedList {
 public:
  CHighScoreType() = default;
  ~CHighScoreType() override = default;

  // Every field from the high-score bucket; rank "1".
  void Fill(const CPropertyBucket& bucket);
  void SetRank(DWORD rank);
  // "years months weeks", each in its singular or plural form.
  void SetGameLength(DWORD weeks, DWORD months, DWORD years);
  // Values above 11 show entry 11.
  void SetDifficulty(DWORD difficulty);
  void SetAlignment(DWORD alignment);
  void SetGalaxySize(DWORD size);
  // month/day/year from a game id that starts with year, month and day.
  void SetDate(const char* gameId);

  LONG m_InterfaceColor = static_cast<LONG>(HIGHSCORE_DEFAULT_INTERFACE_COLOR);
  LONG m_Score = 0;
  std::string m_ScoreText;
  std::string m_RankText;
  std::string m_GameLengthText;
  std::string m_GalaxySizeText;
  std::string m_DifficultyText;
  std::string m_AlignmentText;
  std::string m_RaceLogo;
  std::string m_RaceName;
  std::string m_LeaderName;
  std::string m_DateText;
};

class classInvasionTacticType {
 public:
  classInvasionTacticType() = default;

  // Texts default empty, numbers 0; the internal name is the galaxy's.
  // The values are then held to their ranges (HoldValuesToRanges).
  void FromBucket(const CPropertyBucket& bucket);
  // The bonus values to 0 and above, the penalties to 0..100, each value
  // that was outside with a log line. Data files and saves are outside
  // input; the invasion rules divide by these values.
  void HoldValuesToRanges();
  // Stores the unescaped text.
  void SetDescription(const char* text);
  // The cost, or 0 for an empire that owns a working "NoMercyInvasionCenter"
  // (no espionage agent on its tile). Asks the empire about its wonders:
  // empire/civilization_improvements.cpp.
  LONG GetCostFor(classCivilization* civ) const;

  void Save(MemBuffer& buffer) const;
  // 0 on success (the values then held to their ranges); nonzero (logged)
  // when the record ends early or a length does not fit. consumed receives
  // the bytes read.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  LONG m_Cost = 0;
  std::string m_InternalName;
  std::string m_DisplayName;
  std::string m_Description;
  std::string m_Image;
  std::string m_TechRequirement;
  LONG m_Reserved = 0;
  LONG m_LuckFactor = 0;
  LONG m_PreRequirement = 0;
  LONG m_PreReqValue = 0;
  LONG m_BonusType = 0;
  LONG m_BonusValueMin = 0;
  LONG m_BonusValueMax = 0;
  LONG m_PlanetQualityPenaltyMin = 0;
  LONG m_PlanetQualityPenaltyMax = 0;
  LONG m_InfluencePenaltyMin = 0;
  LONG m_InfluencePenaltyMax = 0;
  LONG m_ImprovementPenaltyMin = 0;
  LONG m_ImprovementPenaltyMax = 0;
};

// CivIdentity: who the empire is: race, names, pictures, movies and colours, and whether
// it is still in the game.
//
// Reached as classCivilization::Identity(); its state lives in the classCivilization object.
// The much-read part (names, race, kind, logo, colours, the out-of-the-game
// flag) is the base CivBanner, reached on its own as classCivilization::Banner()
// with empire/civilization_banner.h; include this header for the rest.
#pragma once

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivIdentity : public CivPart, public CivBanner {
 public:
  // The texts below take null as the empty text.
  void SetDescription(const char* text);
  void SetAbilitiesDescription(const char* text);
  void SetDialogueTag(const std::string& tag);
  void SetResearchAdvantage(const char* text);
  // Personality codes 0..11; anything larger is ignored.
  void SetAIPersonality(DWORD code);
  // The robot picture (movie) path; with aligned the variant of the
  // empire's alignment band (39 and below evil, 40..60 neutral, 61 and up
  // good). The variant is worked out once and kept for the life of the
  // empire, so a later change of alignment does not change it; a picture
  // variant the graphics do not know falls back to the plain ".png".
  const char* GetRobotImage(bool aligned);
  const char* GetRobotMovie(bool aligned);
  // "Units"/"His", whatever the leader's gender.
  const char* GetLeaderPronoun() const;
  // The style's AI ship template text of type + index into out; without a
  // style out is left as it was and the miss is logged.
  void GetAIShipTemplateModel(std::string& out, DWORD type, DWORD index) const;

  // Whether the technology's ID is exactly the race's research advantage;
  // false for a technology the galaxy does not have.
  bool IsResearchAdvantageTech(LONG techIndex) const;

  // The rest of the identity: pictures, movies, dialogue, descriptions,
  // personality. The names, race, kind, colours and the out-of-the-game
  // flag are the banner (empire/civilization_banner.h).
  std::string m_RobotImage;
  std::string m_RobotMovie;
  std::string m_DefaultTradePortrait;
  std::string m_DefaultTradeMovie;
  std::string m_FriendlyTradeMovie;
  std::string m_UnfriendlyTradeMovie;
  std::string m_RovereZavozuzMovie;
  std::string m_RobotImageAligned;  // cache of GetRobotImage(true)
  std::string m_RobotMovieAligned;  // cache of GetRobotMovie(true)
  std::string m_RaceMusic;
  LONG m_AIPersonality = 11;
  LONG m_LeaderGender = 1;
  std::string m_DialogueTag;
  LONG m_DialogueTagID = 12;
  std::string m_Description;
  LONG m_GeneratedDescription = 0;
  std::string m_AbilitiesDescription;
  std::string m_ResearchAdvantage;
  // Saved and loaded; nothing else reads it.
  LONG m_Reserved = 0;
  // 1 once the player has retired from the game.
  LONG m_Retired = 0;

  // Written by the culture victory check: some living major empire is at
  // war with this one.
  LONG m_AtWarFlag = 0;
  // The empire it surrendered to, null before (borrowed).
  classCivilization* m_SurrenderedTo = nullptr;

  LONG m_ReservedSaved[NUM_RESERVED_SAVED_WORDS];
  LONG m_ReservedWords[NUM_RESERVED_WORDS];

  // The sound cue this empire's diplomacy messages play: its race music
  // (saved with the empire); null empties it.
  void SetSoundCue(const char* cue) { m_RaceMusic = cue != nullptr ? cue : ""; }
  const std::string& GetSoundCue() const { return m_RaceMusic; }

  const char* GetResearchAdvantage() const { return m_ResearchAdvantage.c_str(); }

 private:
  friend class CivilizationState;
  explicit CivIdentity(classCivilization& civ);
  ~CivIdentity();
};

// What an AI empire says to the local player, the declarations of the wars
// it scheduled, and its scan of the player's forces near its worlds
// (slot 19), which leads to warnings, complaints and wars.
//
// A speech is a phrase of the kind's topic (chosen by the speaker's and the
// player's dialogue tags and the speaker's alignment) with the kind's tags
// replaced; it is shown as plain text, never used as a format. A missing
// phrase leaves the text empty and the box is shown all the same; a tag
// naming an empire that does not exist becomes the empty text.
//
// Threads: ScanHumanThreats runs on the AI worker inside the diplomacy
// phase (under the game-state lock the round holds); ExecuteScheduledWars
// on the main thread at the end of the turn; SpeakToPlayer on either, its
// box queued through the UI port.
#include <string>
#include <utility>
#include <vector>

#include "ai/diplomacy_rules.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/empire_records.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/story_log.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/format.h"
#include "platform/safeguards.h"

using namespace aidiplo;

namespace {

// The limit is inclusive on the evil side: an alignment of 32 picks the evil player's war topic,
// 33 the ordinary one.
constexpr LONG kEvilPlayerAlignment = 32;
constexpr LONG kNewsStarbaseWarning = 30;
constexpr LONG kNewsBuildupWarning = 31;
// Compared with the AI's intelligence rating in ScanHumanThreats: from 80 up, several invaders
// near its worlds lead to a scheduled war, below 80 to a spoken warning.
constexpr LONG kWarOnThreatRating = 80;

using TagList = std::vector<std::pair<const char*, std::string>>;

// Null gives the empty text, so callers can pass a help target, ally or surrender winner that may
// not be set without testing it first.
std::string SpeakerName(const classCivilization* civ) {
  return civ != nullptr ? civ->Banner().m_DisplayName : std::string();
}
std::string LeaderOf(const classCivilization* civ) {
  return civ != nullptr ? civ->Banner().m_RaceLeader : std::string();
}

// A negative index means no ship and is never looked up; ScanHumanThreats stores -1 when it finds
// no base. The result can also be null for an index whose ship no longer exists, so callers test
// it.
classStarShip* ShipByIndex(LONG index) {
  return index >= 0 ? g_pGalaxy->Objects().FindShipById(index) : nullptr;
}

// The first empire this one likes that the local player is at war with.
classCivilization* FindFriendAtWarWithPlayer(const classCivilization& self, const classCivilization& local) {
  // Slots are tried in ascending order, so with several such friends the lowest slot is the one
  // named.
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* friendCiv = CivAt(slot);
    if (friendCiv == nullptr || friendCiv == &self || friendCiv == &local) continue;
    // The liking is read from this empire's relations, the war from the local player's. A relation
    // of exactly 4 is not enough.
    if (self.Relations().GetRelation(static_cast<ULONG>(slot)) > 4 &&
        local.Relations().IsAtWarWith(static_cast<ULONG>(slot)))
      return friendCiv;
  }
  return nullptr;
}

// The topic of the kind and the tags it replaces, in the order they are
// replaced.
std::pair<const char*, TagList> ComposeSpeech(const classCivilization& self, const classCivilization& local,
                                              DWORD kind) {
  const std::string& pName = local.Banner().m_DisplayName;
  const std::string& pLeader = local.Banner().m_RaceLeader;
  const std::string& sLeader = self.Banner().m_RaceLeader;
  // These three may be unset for the kind being spoken. They then become empty texts, which
  // matters only to the topics whose tags use them.
  const std::string target = SpeakerName(self.AI().m_HelpTarget);
  const std::string ally = SpeakerName(self.AI().m_HelpedAlly);
  const std::string winner = SpeakerName(self.Identity().m_SurrenderedTo);
  const char* warTopic = local.Ethics().m_Alignment > kEvilPlayerAlignment ? "DECLARE_WAR_ON_PLAYER"
                                                                           : "DECLARE_WAR_ON_EVIL_PLAYER";
  // Mind which side fills which tag: [SPEAKING_RACE_NAME] takes the player's empire name and
  // [LISTENING_RACE_LEADER] the AI's own leader. The other tag lists here do the same, and the
  // phrases depend on it.
  const TagList warned = {
      {"[YourEmpireName]", pName}, {"[SPEAKING_RACE_NAME]", pName}, {"[LISTENING_RACE_LEADER]", sLeader}};
  auto surrender = [&](const char* topic) {
    return std::make_pair(topic, TagList{{"[SurrenderedTo]", winner},
                                         {"[YourEmpireName]", pName},
                                         {"[SPEAKING_RACE_NAME]", pName},
                                         {"[LISTENING_RACE_LEADER]", sLeader}});
  };
  auto team = [&](const char* topic) {
    return std::make_pair(
        topic, TagList{{"[YourEmpireName]", pName}, {"[PlayerName]", pLeader}, {"[SurrenderedTo]", winner}});
  };
  // The base is found again by the index the last scan stored. If it is gone by now, name and
  // coordinates stay empty and their tags are still replaced, so no raw tag from this list is left
  // in the text.
  auto base = [&](const char* topic, LONG index, bool bothNameTags) {
    const classStarShip* ship = ShipByIndex(index);
    const std::string name = ship != nullptr ? ship->GetName() : std::string();
    std::string x, y;
    if (ship != nullptr) {
      FormatString(x, "%d", static_cast<int>(ship->GetSectorX()));
      FormatString(y, "%d", static_cast<int>(ship->GetSectorY()));
    }
    TagList tags = {{"[StarBaseName]", name}};
    // Influence base speeches replace both spellings of the name tag, military base speeches only
    // the first.
    if (bothNameTags) tags.emplace_back("[StarbaseName]", name);
    tags.insert(tags.end(), {{"[X]", x},
                             {"[Y]", y},
                             {"[YourEmpireName]", pName},
                             {"[EmpireName]", self.Banner().m_DisplayName},
                             {"[SPEAKING_RACE_NAME]", pName},
                             {"[LISTENING_RACE_LEADER]", sLeader},
                             {"[OTHER_RACE_LEADER]", pLeader}});
    return std::make_pair(topic, tags);
  };

  switch (kind) {
    case SPEECH_WAR_WORSE:
      return {warTopic,
              {{"[YourEmpireName]", pName},
               {"[SPEAKING_RACE_NAME]", pName},
               {"[LISTENING_RACE_LEADER]", sLeader},
               {"[YourLeaderName]", pLeader}}};
    case SPEECH_WAR_DEFEND_FRIEND: {
      // Looked up at the moment of speaking, not when the war was scheduled. If no such friend is
      // left by then, the topic falls back to the paid-off one and the friend's name is empty.
      const classCivilization* friendCiv = FindFriendAtWarWithPlayer(self, local);
      return {friendCiv != nullptr ? "DECLARE_WAR_TO_DEFEND_FRIEND" : "DECLARE_WAR_PAIDOFF",
              {{"[SPEAKING_RACE_NAME]", pName},
               {"[LISTENING_RACE_LEADER]", sLeader},
               {"[SPEAKING_RACE_FRIEND]", SpeakerName(friendCiv)}}};
    }
    case SPEECH_WAR_STOP_AGGRESSION:
      return {"DECLARE_WAR_TO_STOPAGGRESSION", {{"[FRIENDCIV]", ally}, {"[LISTENING_RACE_LEADER]", sLeader}}};
    case SPEECH_WAR_PAID:
      return {"DECLARE_WAR_PAIDOFF", {{"[FRIENDCIV]", ally}, {"[LISTENING_RACE_LEADER]", sLeader}}};
    case SPEECH_WAR_ON_THREAT:
      return {"AI_DETECTS_PLAYER_THREAT_INTELLIGENT", warned};
    case SPEECH_SURRENDER_TO_PLAYER_AT_WAR:
    case SPEECH_SURRENDER_TO_PLAYER_AT_WAR + 1:
      return surrender("SURRENDER_TO_PLAYER_LONGWAR");
    case SPEECH_SURRENDER_TO_OTHER_LONG_WAR:
    case SPEECH_SURRENDER_TO_OTHER_SHORT_WAR:
      return surrender("SURRENDER_TO_OTHERPLAYER_LONGWAR");
    case SPEECH_SURRENDER_TO_PLAYER:
      return surrender("SURRENDER_TOPLAYER_PEACE");
    case SPEECH_SURRENDER_TO_OTHER:
      return surrender("SURRENDER_TO_OTHERPLAYER_PEACE");
    case SPEECH_TEAM_SURRENDER_TO_PLAYER:
      return team("SURRENDER_TO_PLAYER_TEAM");
    case SPEECH_TEAM_SURRENDER_TO_OTHER:
      return team("SURRENDER_TO_OTHERPLAYER_TEAM");
    case SPEECH_THREAT_WARNING:
      return {"AI_DETECTS_PLAYER_THREAT_EASY", warned};
    case SPEECH_SHIP_THREAT:
      return {"AI_COMPLAINS_SHIPTHREAT", warned};
    case SPEECH_INFLUENCE_BASE:
      return base("AI_COMPLAINS_INFLUENCEBASE", self.AI().m_NearInfluenceBase, true);
    case SPEECH_MILITARY_BASE:
      return base("AI_COMPLAINS_MILITARYBASE", self.AI().m_NearMilitaryBase, false);
    case SPEECH_HELPS_PLAYER:
      return {"AI_HELPSPLAYER", {{"[YOURENEMY]", target}, {"[YOURPLAYERNAME]", pLeader}}};
    case SPEECH_GOES_TO_WAR: {
      // Both pointers are tested before USlot and the relation are used. The going-to-war topic
      // needs the helped ally to be at war with the target already; otherwise the paid-off topic
      // is taken.
      const bool atWar = self.AI().m_HelpedAlly != nullptr && self.AI().m_HelpTarget != nullptr &&
                         self.AI().m_HelpedAlly->Relations().IsAtWarWith(USlot(self.AI().m_HelpTarget));
      return {atWar ? "AI_GOINGTOWAR" : "AI_PAIDOFF",
              {{"[AGGRESSORNAME]", target}, {"[DEFENDERSNAME]", ally}, {"[YOURPLAYERNAME]", pLeader}}};
    }
    case SPEECH_HELPS_PLAYER_NO_WAR:
      return {"AI_HELPSPLAYER_NOWAR",
              {{"[YOURENEMY]", target},
               {"[YOURENEMYLEADER]", LeaderOf(self.AI().m_HelpTarget)},
               {"[YOURPLAYERNAME]", pLeader},
               {"[YOURPLAYERCIV]", pName}}};
    case SPEECH_GOES_TO_WAR_NO_WAR:
      return {"AI_GOINGTOWAR_NOWAR",
              {{"[AGGRESSORNAME]", target}, {"[DEFENDERSNAME]", ally}, {"[YOURPLAYERNAME]", pLeader}}};
    default:  // 2, 6 and every kind without its own words
      return {warTopic, {{"[SPEAKING_RACE_NAME]", pName}, {"[LISTENING_RACE_LEADER]", sLeader}}};
  }
}

// The warning messages of kinds 69 to 72 in the local player's news.
void PostWarningNews(classCivilization& self, classCivilization& local, DWORD kind) {
  ONNMessage news;
  std::string text;
  if (kind == SPEECH_THREAT_WARNING || kind == SPEECH_SHIP_THREAT) {
    news.m_Kind = kNewsBuildupWarning;
    FormatTableText(text, empire_texts::Text("Dialog", "BuildupWarningEvent"), "%s %s",
                    self.Banner().m_RaceLeader.c_str(), self.Banner().m_ShortEmpireName.c_str());
  } else {
    news.m_Kind = kNewsStarbaseWarning;
    // Only the two base kinds get here, so anything but the influence kind means the military
    // base. The ship may be gone, in which case the name argument below is the empty text.
    const classStarShip* base = ShipByIndex(kind == SPEECH_INFLUENCE_BASE ? self.AI().m_NearInfluenceBase
                                                                          : self.AI().m_NearMilitaryBase);
    FormatTableText(text, empire_texts::Text("Dialog", "StarbaseWarningEvent"), "%s %s",
                    self.Banner().m_RaceLeader.c_str(), base != nullptr ? base->GetName().c_str() : "");
  }
  // The headline is a fixed array inside the message, so its size is passed along with the text.
  plat::CopyString(news.m_Headline, sizeof news.m_Headline, text.c_str());
  local.Messages().PostMessage(news, true);
}

}  // namespace

void CivAI::SpeakToPlayer(DWORD kind) {
  classCivilization* local = LocalCiv();
  if (local == nullptr) return;
  // The tags hold their own copies of the names, so they stay valid while the phrase is looked up
  // and filled in.
  const auto [topic, tags] = ComposeSpeech(Civ(), *local, kind);
  std::string text;
  if (const CPhrase* phrase =
          FindPhrase(topic, Self().m_DialogueTagID, local->Identity().m_DialogueTagID, Self().m_Alignment)) {
    text = phrase->GetRandomText();
    // Each tag is replaced throughout the text before the next one is tried, so a value already
    // put in is searched for the later tags too. The order of the lists in ComposeSpeech therefore
    // counts.
    for (const auto& [tag, value] : tags) ReplaceAll(text, tag, value.c_str());
  }
  // A range test: it relies on the four warning kinds having consecutive numbers, from the threat
  // warning to the military base. The news is posted even when no phrase was found.
  if (kind >= SPEECH_THREAT_WARNING && kind <= SPEECH_MILITARY_BASE) PostWarningNews(Civ(), *local, kind);
  GetUiPort().ShowDiplomaticMessage(Self().m_Portrait.c_str(), text.c_str(), Self().GetSoundCue().c_str(), Civ().m_PlayerID, -1,
                                    -1);
}

void CivRelations::ExecuteScheduledWars() {
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    // The stored speech kind doubles as the flag: 0 means no war is pending against that slot, any
    // other value is both the order for war and the words that announce it.
    const DWORD kind = m_PendingWar[slot];
    if (kind == 0) continue;
    classCivilization* target = CivAt(slot);
    // Without the translator the player hears nothing before the war.
    if (IsLocal(target) && HasTranslator(target)) Self().SpeakToPlayer(kind);
    // Cleared whether or not war follows, so an order against a vanished empire does not linger
    // and strike a later holder of the slot. The speech comes first because its wording can depend
    // on the relations as they are before the declaration.
    m_PendingWar[slot] = 0;
    // An empire gone since the war was scheduled is left in peace.
    if (IsLiving(target) && slot != Civ().m_PlayerID) DeclareWar(static_cast<ULONG>(slot));
  }
}

void CivAI::ScanHumanThreats() {
  // Both are reset before any early return, so an index from an earlier scan cannot outlive a scan
  // that stops at once.
  m_NearMilitaryBase = -1;
  m_NearInfluenceBase = -1;
  // With nobody at this machine there are no forces of the player to scan.
  classCivilization* human = LocalCiv();
  if (human == nullptr || human == &Civ()) return;
  const ULONG H = USlot(human);
  const DWORD view = Self().GetRelation(H);
  // Relations above 7 and open war both end the scan: there is nothing to warn about in either
  // case, and the annoyance stays as it was.
  if (view == RELATION_WAR || view > 7) return;

  classGalaxy& galaxy = *g_pGalaxy;
  const ULONG self = USlot(&Civ());
  LONG near = 0, invading = 0, military = 0, influence = 0;
  // Only the story log reads it: the armed ship closest in, strongest first.
  classStarShip* strongest = nullptr;
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    // Ships in orbit of a planet are left out, whoever owns the planet; only the player's ships
    // out in space count.
    if (ship->IsRemoved() || ship->GetOwner() != human->m_PlayerID || ship->m_pOrbitedPlanet != nullptr)
      continue;
    const LONG col = ship->GetTileX();
    const LONG row = ship->GetTileY();
    // Only tiles inside this empire's own zone of control matter, so a fleet just outside it goes
    // unnoticed however close it is.
    if (galaxy.Map().GetZOCOwner(col, row) != Civ().m_PlayerID) continue;
    // Two measures are in play: D is the distance to this empire's nearest planet, R its range
    // distance to the tile, and Rown the player's range distance to the same tile. Invaders and
    // military bases are judged by R, armed ships and influence bases by D.
    const double D = static_cast<double>(galaxy.Map().GetDistanceToNearestPlanetOfCiv(self, col, row, 0));
    const double R = galaxy.Map().GetRangeDistance(self, col, row);
    const double Rown = galaxy.Map().GetRangeDistance(H, col, row);
    // Ships under orders are taken to be passing through and count neither as invaders nor as
    // armed ships. Starbases are tested further down without regard to this.
    const bool idle = !ship->HasOrders();
    if (ship->CanInvade() && idle) {
      if (R < 8 && R < Rown) ++near;
      if (R < 5) ++invading;
    }
    // One ship can count several times. An idle ship that can invade, with attack 6, D 4, R 4 and
    // Rown 9, adds 1 to near as an invader, 1 for D below 8 and 1 for D below 5: near grows by 3,
    // invading by 1.
    if (ship->GetAttack(-1) > 5 && idle) {
      if (D < 8 && D < Rown) ++near;
      if (D < 5) {
        ++near;
        // The strict comparison keeps the first found among ships of equal attack.
        if (strongest == nullptr || ship->GetAttack(-1) > strongest->GetAttack(-1)) strongest = ship;
      }
    }
    if (const classStarbase* base = ship->IsStarbase() ? ship->GetStarbase() : nullptr) {
      const double theirs = static_cast<double>(galaxy.Map().GetDistanceToNearestPlanetOfCiv(H, col, row, 0));
      // The base must also lie nearer to this empire than to the player's closest planet: with R 6
      // it counts when that planet is 9 away, not when it is 6. The stored index is overwritten
      // each time, so the last base in list order is the one named in the speech.
      if (base->m_lType == STARBASE_TYPE_MILITARY && R < 10 && theirs > R) {
        ++military;
        m_NearMilitaryBase = ship->GetIndex();
      } else if (base->m_lType == STARBASE_TYPE_CULTURE && D < 8 && theirs > D) {
        ++influence;
        m_NearInfluenceBase = ship->GetIndex();
      }
    }
  }

  // A reference into the stored counters: the annoyance carries over from scan to scan and only
  // grows here until a reaction resets it.
  DWORD& annoyance = m_ThreatAnnoyance[H];
  // Whole-number division, so 3 colonies need just 1 invader; the test for above 0 keeps an empire
  // with 0 or 1 colonies from being annoyed by nothing. Adding 10 passes the limit of 4 in one
  // step.
  if (invading > 0 && invading >= Self().m_ColonyCount / 2 && Might(&Civ()) > Might(human)) annoyance += 10;
  if (invading > 2) ++annoyance;
  // The small steps build up slowly. Starting from 0, 11 near ships alone add 1 a scan and pass
  // the limit on the fifth; with 3 invaders as well it is 2 a scan and the third.
  if (near > 10) ++annoyance;

  const LONG year = Year();
  // At most one reaction to ships a year. Annoyance gathered after it is kept and can set off the
  // next one as soon as the year changes.
  if (m_ThreatWarnYear != year && annoyance > 4) {
    // The war is only scheduled here, without a word to the player; ExecuteScheduledWars speaks
    // and declares it later.
    if (invading > 1 && Self().m_IntelligenceRating >= kWarOnThreatRating)
      Self().m_PendingWar[H] = SPEECH_WAR_ON_THREAT;
    else
      SpeakToPlayer(invading > 1 ? SPEECH_THREAT_WARNING : SPEECH_SHIP_THREAT);
    // Only the milder case, at most 1 invader, goes into the story. The ship passed can be null,
    // since annoyance can build up without an armed ship closer than 5.
    if (CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator(); story != nullptr && invading <= 1)
      story->RecordShipBuildupNoticed(galaxy, Civ().m_PlayerID, human->m_PlayerID, strongest);
    annoyance = 0;
    m_ThreatWarnYear = year;
    // A reaction to ships ends the scan, so a starbase complaint never follows in the same one.
    return;
  }
  if (m_StarbaseWarnYear == year) return;
  // The base limits grow with the map, in whole numbers: 20 sectors across need more than 4
  // influence bases or more than 2 military ones.
  const LONG across = galaxy.Settings().GetSectorsAcross();
  CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator();
  // The random number is drawn only once the count is high enough, then gives about 1 chance in 20
  // per scan. The year is marked only when the complaint is made, so a failed draw leaves later
  // scans free to try again.
  if (influence > across / 5 && crt_rand() % 20 == 1) {
    SpeakToPlayer(SPEECH_INFLUENCE_BASE);
    m_StarbaseWarnYear = year;
    if (story != nullptr)
      story->RecordStarbaseNoticed(STORY_INFLUENCE_BASE_NOTICED, Turn(), Civ().m_PlayerID,
                                   ShipByIndex(m_NearInfluenceBase));
  } else if (military > across / 8 && crt_rand() % 20 == 1) {
    // Reached also when there are enough influence bases but their draw failed; the military bases
    // then get a draw of their own. Both complaints share one year mark, so only one of them is
    // made in a year.
    SpeakToPlayer(SPEECH_MILITARY_BASE);
    m_StarbaseWarnYear = year;
    if (story != nullptr)
      story->RecordStarbaseNoticed(STORY_MILITARY_BASE_NOTICED, Turn(), Civ().m_PlayerID,
                                   ShipByIndex(m_NearMilitaryBase));
  }
}

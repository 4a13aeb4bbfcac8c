// The music that follows the game: the main theme outside a game, a track
// of the campaign mission in a campaign, else one chosen by the local
// empire's war situation, its alignment and the year. Every choice draws
// from the calling thread's generator, each draw only where the tables ask
// for it, and then puts the generator back: whether a choice is made at all
// hangs on the sound system (suspended, music playing or not), and the
// rules must not. A game plays alike with music on, off or not installed,
// and an observed game (viewed slot, real sound system) gives the headless
// runner's per-turn hashes.
#include "galaxy/galaxy_music.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/scenario.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_scenario.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "ports/audio_port.h"
#include "platform/safeguards.h"

namespace {

// The war-music state: kept for the whole run, never saved, not reset by a
// new game; only PlayMusic moves it.
constexpr LONG kNoWarMusic = 50;
constexpr LONG kWarMusic = 1;
LONG g_WarMusicState = kNoWarMusic;

// The enemies' might that starts war music above it and ends it below it.
constexpr DWORD kWarMight = 30;

LONG Draw(LONG n) { return crt_rand() % n; }

// A campaign mission's tracks: one for the first year, and five for the
// others by a draw (all null: nothing new after the first year).
struct MissionTracks {
  const char* title;
  const char* firstYear;
  const char* otherYears[5];
};
const MissionTracks kMissions[] = {
    {"A Matter of Genocide", "War06", {}},
    {"Spies", "War05", {}},
    {"Bribery and Backstabbing", "War04", {}},
    {"Dark Apocalypse", "War03", {}},
    {"An Unexpected Visitor",
     "Alliance01",
     {"Alliance00", "DeepSpace", "Losing02", "Space02", "Exploration"}},
    {"Welloth", "Alliance03", {"Alliance00", "DeepSpace", "Losing02", "Space02", "Exploration"}},
    {"Siege", "Space03", {"Alliance00", "war00", "Losing02", "war02", "Exploration"}},
    {"Apocalypse", "Space03", {"Campaign01", "war00", "Losing02", "war02", "Losing01"}},
    {"Exploitation", "war02", {"Campaign01", "war00", "war01", "war02", "campaign00"}},
    {"Escape", "losing02", {"Campaign01", "war00", "war01", "war02", "campaign00"}},
    {"Deception", "vorkash03", {"vorkash02", "vorkash01", "vorkash00", "losing01", "alliance03"}},
};
// A mission missing from the table draws from these in every year.
const char* const kOtherMission[5] = {"DeepSpace", "war02", "Exploration", "war00", "war01"};

const char* const kWinningFirst[4] = {"war03", "war04", "war05", "war06"};
const char* const kWinningSecond[12] = {"war00",      "war01",      "exploration", "losing02",
                                        "campaign00", "deepspace",  "war03",       "deepspace",
                                        "war02",      "campaign01", "war04",       "war05"};
const char* const kLosing[6] = {"losing00", "losing01", "vorkash00", "losing02", "losing03", "war01"};
const char* const kGoodAnyYear[12] = {"Exploration", "DeepSpace", "alliance03", "alliance02",
                                      "space02",     "space03",   "space04",    "space05",
                                      "space06",     "space07",   "space08",    "space00"};

const char* CampaignTrack(const char* title, bool firstYear) {
  for (const MissionTracks& mission : kMissions) {
    if (std::strcmp(mission.title, title) != 0) continue;
    if (firstYear) return mission.firstYear;
    return mission.otherYears[0] != nullptr ? mission.otherYears[Draw(5)] : nullptr;
  }
  return kOtherMission[Draw(5)];
}

// A pick of one of two tracks: a draw of `draws` (none when 0) that gives
// `rareWhen` plays `rare`, any other draw `usual`.
struct TrackPick {
  LONG draws;
  LONG rareWhen;
  const char* rare;
  const char* usual;
};

const char* PickTrack(const TrackPick& pick) {
  if (pick.draws == 0) return pick.usual;
  return Draw(pick.draws) == pick.rareWhen ? pick.rare : pick.usual;
}

// Peace, a good empire (alignment above 40): a pick for each of the first
// seven years, then any of twelve.
const TrackPick kGoodYears[] = {
    {3, 2, "Space05", "Space08"},    {3, 0, "Losing03", "Space07"}, {3, 0, "war04", "Space06"},
    {3, 0, "Alliance01", "Space05"}, {3, 0, "war05", "Space02"},    {0, 0, nullptr, "Space03"},
    {0, 0, nullptr, "Space04"},
};

const char* GoodTrack(LONG year) {
  const LONG index = year - classGalaxy::FIRST_YEAR;
  if (index >= 0 && index < static_cast<LONG>(std::size(kGoodYears))) return PickTrack(kGoodYears[index]);
  return kGoodAnyYear[Draw(12)];
}

// Any other empire: a pick of two in the first year, later a pick by a
// draw of ten.
const TrackPick kOtherFirstYear = {2, 0, "war05", "Space08"};
const TrackPick kOtherLaterYears[10] = {
    {0, 0, nullptr, "space02"},   {3, 0, "war05", "Space08"},   {3, 0, "vorkash01", "war03"},
    {3, 0, "vorkash01", "war03"}, {0, 0, nullptr, "vorkash02"}, {0, 0, nullptr, "vorkash02"},
    {0, 0, nullptr, "vorkash00"}, {0, 0, nullptr, "vorkash03"}, {0, 0, nullptr, "vorkash03"},
    {0, 0, nullptr, "space02"},
};

const char* OtherTrack(LONG year) {
  if (year == classGalaxy::FIRST_YEAR) return PickTrack(kOtherFirstYear);
  return PickTrack(kOtherLaterYears[Draw(10)]);
}

}  // namespace

void ResetWarMusicState() { g_WarMusicState = kNoWarMusic; }

namespace {

// Puts the calling thread's rule generator back where the music found it.
class KeepRuleStream {
 public:
  KeepRuleStream() : m_State(crt_get_state()) {}
  ~KeepRuleStream() { crt_set_state(m_State); }
  KeepRuleStream(const KeepRuleStream&) = delete;
  KeepRuleStream& operator=(const KeepRuleStream&) = delete;

 private:
  unsigned int m_State;
};

}  // namespace

void GalaxyMusic::PlayMusic(bool force, bool newYear) {
  const KeepRuleStream keep;
  AudioPort& audio = GetAudioPort();
  if (audio.IsSuspended()) return;
  bool forced = force || (!audio.IsMusicPlaying() && !audio.IsEventMusicPlaying());
  if (!IsGameInProgress()) {
    // Back from a game, the title screen's theme takes over the game's music.
    if (!forced) audio.Play("UM_MainTheme");
    return;
  }
  const classCivilization* civ = Galaxy().GetCivilization(g_ulLocalPlayerID);
  if (civ == nullptr) return;

  const char* track = nullptr;
  if (Galaxy().Scenario().GetCampaign() != nullptr) {
    if (!newYear && !forced) return;
    const CScenario* scenario = Galaxy().Scenario().GetScenario();
    track = CampaignTrack(scenario != nullptr ? scenario->GetTitle().c_str() : "", Galaxy().Calendar().m_lYear == FIRST_YEAR);
  } else {
    const DWORD enemies = static_cast<DWORD>(civ->AI().m_EnemyMight);
    const DWORD own = static_cast<DWORD>(civ->Statistics().m_MilitaryMight);
    if (g_WarMusicState == kNoWarMusic && enemies > kWarMight) {
      g_WarMusicState = kWarMusic;
      forced = true;
    } else if (g_WarMusicState == kWarMusic && enemies < kWarMight) {
      g_WarMusicState = kNoWarMusic;
      forced = true;
    }
    if (!newYear && !forced) return;
    if (g_WarMusicState == kWarMusic) {
      if (3 * own > enemies) {
        const bool earlyYears = Galaxy().Calendar().m_lYear >= FIRST_YEAR && Galaxy().Calendar().m_lYear <= FIRST_YEAR + 2;
        track = earlyYears || Draw(5) != 1 ? kWinningFirst[Draw(4)] : kWinningSecond[Draw(12)];
      } else {
        track = kLosing[Draw(6)];
      }
    } else {
      track = civ->Ethics().m_Alignment > 40 ? GoodTrack(Galaxy().Calendar().m_lYear)
                                             : OtherTrack(Galaxy().Calendar().m_lYear);
    }
  }
  if (track != nullptr) audio.Play(track);
}

std::vector<std::string> GalaxyMusicTracks() {
  std::vector<std::string> names;
  auto add = [&names](const char* name) {
    if (name == nullptr) return;
    for (const std::string& known : names)
      if (plat::EqualsNoCase(known, name)) return;
    names.emplace_back(name);
  };
  for (const MissionTracks& mission : kMissions) {
    add(mission.firstYear);
    for (const char* name : mission.otherYears) add(name);
  }
  for (const char* name : kOtherMission) add(name);
  for (const char* name : kWinningFirst) add(name);
  for (const char* name : kWinningSecond) add(name);
  for (const char* name : kLosing) add(name);
  for (const char* name : kGoodAnyYear) add(name);
  for (const TrackPick& pick : kGoodYears) {
    add(pick.rare);
    add(pick.usual);
  }
  add(kOtherFirstYear.rare);
  add(kOtherFirstYear.usual);
  for (const TrackPick& pick : kOtherLaterYears) {
    add(pick.rare);
    add(pick.usual);
  }
  return names;
}

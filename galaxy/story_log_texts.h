// The "StoryLogs" string-table texts of the story log and the argument list
// each is filled with: the writer (story_writer.cpp) formats through these
// literal formats, so the compiler checks its arguments, and the data check
// holds every bundled or modded text to them.
//
// Each text must use exactly these conversions, in this order ("%d" texts
// may use any integer conversion, "%s" texts a text one).
#pragma once

#include <cstddef>

// clang-format off
#define QV_STORY_FMT_T                 "%d"
#define QV_STORY_FMT_T_P               "%d %d"
#define QV_STORY_FMT_T_P_P             "%d %d %d"
#define QV_STORY_FMT_T_P_P_P           "%d %d %d %d"
#define QV_STORY_FMT_T_P_N_N           "%d %d %d %d"
#define QV_STORY_FMT_T_P_P_N_N         "%d %d %d %d %d"
#define QV_STORY_FMT_RACE_STATUS       "%d %d %s %s %s %s %s %d %d %d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_GALAXY_STATUS     "%d %d %d %d %d"
#define QV_STORY_FMT_RENAMED           "%d %d %d %d %d %s"
#define QV_STORY_FMT_ALIGNMENT         "%d %d %d %d %d %d"
#define QV_STORY_FMT_LAW               "%d %s %d %d %d"
#define QV_STORY_FMT_LAW_VOTE          "%d %d"
#define QV_STORY_FMT_LAW_TIMED_OUT     "%d %s %d"
#define QV_STORY_FMT_RANDOM_EVENT      "%d %s %d %d %d"
#define QV_STORY_FMT_RANDOM_ON_PLANET  "%d %s %d %s %d %d %d %d"
#define QV_STORY_FMT_BUDGET            "%d %d %d %d %d %d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_ELECTION          "%d %d %s %d %s %d %s %d"
#define QV_STORY_FMT_WAR_VOTE          "%d %d %d %s %s %s %d %d"
#define QV_STORY_FMT_MORALE            "%d %d %d %d %d"
#define QV_STORY_FMT_FIRST_CONTACT     "%d %d %d %d %d %d"
#define QV_STORY_FMT_DIPLOMACY         "%d %d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_BUILDUP           "%d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_BASE_NOTICED      "%d %d %d %d %s %d %d %d"
#define QV_STORY_FMT_BASE_STARTED      "%d %d %s %d %d %d %d %d %d"
#define QV_STORY_FMT_WARSHIP           "%d %d %s %s %d %d %d %d %d %d %d %d %s %d %d %d %s %d %d %d %d %d"
#define QV_STORY_FMT_SHIP_BUILT        "%d %s %s %d %d %d %d %d %d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_WAR_STARTED       "%d %d %d %d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_INVASION          "%d %d %s %d %d %d %d %d %d %d %d %s %s"
#define QV_STORY_FMT_SURRENDERED       "%d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_BATTLE            "%d %d %d %d %d %d %s %s %s"
#define QV_STORY_FMT_BATTLE_PLANET     "%s"
#define QV_STORY_FMT_BATTLE_SHIP       "%d"
#define QV_STORY_FMT_BATTLE_FLEET      "%d %s"
#define QV_STORY_FMT_SHIP_DESTROYED    "%d %s %d %s %d %s %d"
#define QV_STORY_FMT_SHIP_SHOT_AT      "%d %s %d %s %d %d %s %d %s %d %d"
#define QV_STORY_FMT_DEFENCELESS       "%d %s %d %d %d %s %s %d"
#define QV_STORY_FMT_COLONIZED         "%d %s %s %d %d %d %d %s %d %s"
#define QV_STORY_FMT_PROJECT           "%d %s %d %d %d %s %s %d %d %d"
#define QV_STORY_FMT_CULTURE_FLIP      "%d %s %d %d %d %d %d"
#define QV_STORY_FMT_REVOLT            "%d %s %d %d %d %d %d %d %d %d"
#define QV_STORY_FMT_ROUTE_STARTED     "%d %d %s %s %s %d %d %d %d"
#define QV_STORY_FMT_ROUTE_SHIP_LOST   "%d %d %s %d %d"
#define QV_STORY_FMT_ROUTE_ENDED       "%d %d %d %s %s %d %d %d"
#define QV_STORY_FMT_ANOMALY           "%d %d %s %s %d %d %d %d %d %d"
#define QV_STORY_FMT_TECH              "%d %d %s %d %s"
#define QV_STORY_FMT_FLEET             "%d %d %d %d %d %d %d %d %s"
#define QV_STORY_FMT_UNLOCKED          "%d %s %s %d %d %d %d"
#define QV_STORY_FMT_PURCHASED         "%d %s %s %d %s %d %d %d"
#define QV_STORY_FMT_MINOR_STATUS      "%d %d %d %d %d %d"
#define QV_STORY_FMT_LEVELLED_UP       "%d %s %d %d %d %d %d"
#define QV_STORY_FMT_OWNER_CHANGED     "%d %s %d %d %d %d %d %d"
// clang-format on

// One "StoryLogs" entry and its format; null format: shown as written.
struct StoryLogTextFormat {
  const char* key;
  const char* format;
};

// Every entry the story log reads.
const StoryLogTextFormat* StoryLogTextFormats(std::size_t& count);

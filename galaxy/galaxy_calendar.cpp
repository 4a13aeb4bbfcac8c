// The galaxy's small services: the calendar, message popups and click
// sounds, tile questions for the sector mapper, direction codes, the
// version constants and the order of the name-keyed maps.
#include "galaxy/galaxy_calendar.h"

#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/race_config.h"
#include "data/save_version.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/text.h"
#include "ports/audio_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

// Where the direction arrows point on screen; the start-up fills it from
// the screen size.
WorldPoint g_DirectionScreenPoints[DIRECTION_COUNT] = {};

// ---- Calendar

const char* GalaxyCalendar::GetMonthName(LONG month) const {
  // Zero is replaced before the range test, so the stored month is checked too: a current month
  // outside 1..12 also gives null.
  if (month == 0) month = m_lMonth;
  if (month < 1 || month > 12) return nullptr;
  std::string entry;
  // The table counts months from 0, so month 1 reads "Month0" and month 12 reads "Month11".
  FormatString(entry, "Month%ld", static_cast<long>(month - 1));
  return g_pStringTable ? g_pStringTable->GetString("Months", entry.c_str()) : StringTable::NOT_FOUND_TEXT;
}

// Works from the turn number alone and reads none of the stored week, month or year, so it can
// date a turn other than the current one.
std::string GalaxyCalendar::FormatDate(DWORD turn) const {
  // The turn's place within its month gives the day the week starts on: remainder 0 is day 1,
  // remainder 2 is day 15.
  const DWORD day = (turn % WEEKS_PER_MONTH) * 7 + 1;
  // The added 1 keeps the month in 1..12. A 0 would make GetMonthName answer with the current
  // month instead.
  const LONG month = static_cast<LONG>((turn / WEEKS_PER_MONTH) % 12 + 1);
  const DWORD year = turn / TURNS_PER_YEAR + FIRST_YEAR;
  const char* name = GetMonthName(month);
  std::string out;
  FormatString(out, "%2lu %s %lu", static_cast<unsigned long>(day), name ? name : "",
               static_cast<unsigned long>(year));
  return out;
}

// The order matters: finished ships are launched and scheduled wars carried out under the old
// date, then the date moves on, and the story and the turn's messages come last. m_lFirstTurn is
// read twice here and cleared at the second reading, so code that must recognise the first turn
// has to run before that point.
void GalaxyCalendar::AdvanceTurnCalendar() {
  Galaxy().Ratings().ComputeScoreRanks();
  Galaxy().Objects().m_lZOCRefresh = 0;
  if (Galaxy().Turn().m_lFirstTurn == 0) {
    for (LONG i = 0; i < MAX_PLANETS; ++i) {
      classColony* colony = Galaxy().Objects().GetColony(i);
      // An improvement bought last turn was finished when it was bought:
      // nothing waits for this turn, and the colony may buy again.
      if (colony != nullptr && colony->m_lPurchased != 0 && colony->m_szPurchasedProject[0] == '\0')
        colony->m_lPurchased = 0;
      // The purchase flag alone is enough to launch, whatever the progress. That is why the flag
      // of a purchase without a project name is cleared just above: left set, it would launch a
      // ship nobody ordered.
      if (colony != nullptr &&
          (colony->m_lMilitaryProgress >= colony->m_lProjectCost || colony->m_lPurchased != 0))
        colony->LaunchCompletedShip();
    }
  }
  // Both calls run for one empire before the next is touched, so an early slot's scheduled wars
  // are carried out before later slots have their abilities recalculated.
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(slot);
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    civ->Abilities().RecalcAllAbilities();
    civ->Relations().ExecuteScheduledWars();
  }
  if (Galaxy().Turn().m_lFirstTurn != 0) {
    // The first player turn of a game keeps its date.
    Galaxy().Turn().m_lFirstTurn = 0;
  } else {
    // The week and the turn number go up together. This keeps the stored calendar in step with the
    // date FormatDate derives from the turn number.
    ++m_lWeekOfMonth;
    SetTurnNumber(GetTurnNumber() + 1);
    // Weeks run from 1 to WEEKS_PER_MONTH, and one past the end opens the next month. The other
    // branch catches the last week of month 12, one turn before the year changes, to announce the
    // senate. Campaign games get neither this notice nor the window at the new year.
    if (m_lWeekOfMonth > WEEKS_PER_MONTH) {
      ++m_lMonth;
      m_lWeekOfMonth = 1;
    } else if (m_lWeekOfMonth == WEEKS_PER_MONTH && m_lMonth == 12 && Galaxy().Senate().LocalMayHearTheSenate() &&
               Galaxy().Scenario().GetCampaign() == nullptr) {
      const char* text = g_pStringTable ? g_pStringTable->GetString("RovereZavozuzWin", "AssemblesNextWeek")
                                        : StringTable::NOT_FOUND_TEXT;
      GetUiPort().ShowMessageAt("Gfx\\RovereZavozuz_small.png", text, nullptr, -1, -1);
    }
    // After month 12 the counter stands at 13 for a moment. The else branch turns that into month
    // 1 of the next year, so 13 does not outlast this step.
    if (m_lMonth <= 12) {
      Galaxy().Music().PlayMusic(0, 0);
    } else {
      ++m_lYear;
      m_lMonth = 1;
      Galaxy().Music().PlayMusic(0, 1);
      // The conditions are tested afresh rather than remembered from the notice a week earlier, so
      // a player who meets them only now still gets the window.
      if (Galaxy().Senate().LocalMayHearTheSenate() && Galaxy().Scenario().GetCampaign() == nullptr) GetUiPort().ShowRovereZavozuzWindow();
    }
  }
  GetUiPort().RefreshGraphs();
  // The story's periodic records come before the turn's messages, so a game
  // without a player records them too.
  if (CStoryGenerator* story = Galaxy().DataLoad().GetStoryGenerator()) story->RecordTurnStart(Galaxy());
  GetUiPort().ProcessTurnMessages();
}

// Needs a local empire, a nonzero membership field and at least one empire met. The null test
// comes first, so a game without a local empire gets false and its trade routes are not read.
bool GalaxySenate::LocalMayHearTheSenate() const {
  const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  return local != nullptr && local->TradeRoutes().m_RZMember != 0 && Galaxy().Ratings().HasLocalMetAnyone();
}

// ---- Messages and sounds

void GalaxyMessages::QueueMessagePopup(const char* picture, const char* text, const char* second, LONG x, LONG y,
                                    LONG) {
  // Shown directly, not queued, and the unnamed last parameter is ignored. QueueMessageIfText
  // below is the one that queues and passes its value on.
  GetUiPort().ShowMessageAt(picture, text, second, x, y);
}

void GalaxyMessages::QueueMessageIfText(const char* picture, const char* text, const char* second, LONG x,
                                     LONG y, LONG value) {
  if (text == nullptr || *text == '\0') return;
  GetUiPort().QueuePictureMessage(picture, text, second, x, y, value);
}

// Builds the cue name from the local empire's alignment: up to 39 is evil, 61 and over good, 40 to
// 60 neutral. Alignment 39 with n = 2 plays "Evil_Click2". Without a local empire the cue is
// neutral.
void GalaxyMessages::PlayClickSound(DWORD n) const {
  const char* kind = "Neutral";
  if (const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID)) {
    if (local->Ethics().m_Alignment <= 39)
      kind = "Evil";
    else if (local->Ethics().m_Alignment >= 61)
      kind = "Good";
  }
  std::string cue;
  FormatString(cue, "%s_Click%lu", kind, static_cast<unsigned long>(n));
  GetAudioPort().Play(cue.c_str());
}

// ---- Tiles

bool GalaxyMap::IsTileBlocked(LONG col, LONG row) const {
  if (g_pSectorMapper == nullptr) {
    DebugMessage("Warning: No Sector Mapper in IsTileBlocked");
    return false;
  }
  // A tile absent from the blocked map is free without an object search. A tile in the map counts
  // as blocked only if an object is also found on it.
  if (!g_pSectorMapper->IsBlocked(col, row)) return false;
  // Tiles stay in the blocked map after what blocked them has gone.
  LONG n = 1;
  return g_pSectorMapper->GetObjectOnTile(col, row, n, false) != nullptr;
}

LONG GalaxyMap::GetZOCOwner(LONG col, LONG row) const {
  if (g_pSectorMapper == nullptr) return -1;
  return g_pSectorMapper->GetZOCOwner(col, row);
}

// Searches ring by ring outwards and stops at the first ring that offers a tile. The start tile
// itself is not tried, since the radius begins at 1. On failure both outputs are -1.
bool GalaxyMap::FindFreeTileNear(LONG col, LONG row, bool zocTest, LONG& outCol, LONG& outRow) const {
  outCol = -1;
  outRow = -1;
  if (g_pSectorMapper == nullptr) return false;
  const LONG width = g_pSectorMapper->GetColumns();
  for (LONG radius = 1; radius <= width; ++radius) {
    const CSectorMapper::TileKey tile = zocTest
                                            ? g_pSectorMapper->FindFreeTileInRingByZOC(col, row, radius, -1)
                                            : g_pSectorMapper->FindFreeTileInRing(col, row, radius);
    if (tile.first != -1) {
      outCol = tile.first;
      outRow = tile.second;
      return true;
    }
  }
  return false;
}

// The result 0xFFFFFFFF means no planet was found, for an invalid slot as well as for an empire
// without planets. Callers must test for it before doing arithmetic with the distance.
DWORD GalaxyMap::GetDistanceToNearestPlanetOfCiv(ULONG slot, LONG x, LONG y, LONG metric) const {
  slot = ResolveCivSlot(slot);
  DWORD best = 0xFFFFFFFFu;
  if (!IsCivSlot(slot)) return best;
  for (LONG i = 0; i < Galaxy().Objects().m_lPlanetCount; ++i) {
    classPlanet* planet = Galaxy().Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != static_cast<LONG>(slot)) continue;
    const DWORD d = static_cast<DWORD>(planet->TileDistanceTo(x, y, metric));
    if (d < best) best = d;
  }
  return best;
}

// The order of the tests decides the result. Disabled ranges and the exempt empires answer 0
// before the channel test; otherwise an exempt empire in a slot past the last channel would come
// out as unreachable.
float GalaxyMap::GetRangeDistance(ULONG slot, LONG col, LONG row) const {
  slot = ResolveCivSlot(slot);
  if (Galaxy().Settings().m_bRangeDisabled) return 0.0f;
  const classCivilization* civ = Galaxy().GetCivilization(slot);
  // No supply range holds the special powers and the menace.
  if (civ != nullptr &&
      (civ->Banner().m_CivType == CIV_TYPE_SPECIAL || civ->Banner().m_RaceID == RACE_ID_MENACE))
    return 0.0f;
  // The range grid keeps channels for the first slots only; any other slot
  // is out of reach everywhere.
  if (!IsCivSlot(slot) || static_cast<LONG>(slot) >= CSectorMapper::RANGE_CHANNELS) return RANGE_UNREACHED;
  if (g_pSectorMapper == nullptr) return RANGE_UNREACHED;
  return g_pSectorMapper->GetRange(col, row, static_cast<LONG>(slot));
}

LONG GalaxyMap::GetResourceSearchCount() const {
  const LONG count = Galaxy().Settings().m_SectorsAcross * 2;
  // The doubled count is even, so 15 sectors give 30 unchanged, while 16 give 32, which is cut to
  // 30.
  return count >= 32 ? 30 : count;
}

void GalaxyMap::NotifyPlanetsOfCiv(LONG slot) const {
  // Here -1 stands for all planets, so it must be caught before slot resolution. Any other value
  // that does not resolve to a valid slot notifies nobody.
  if (slot != -1) {
    const ULONG resolved = ResolveCivSlot(static_cast<ULONG>(slot));
    if (!IsCivSlot(resolved)) return;
    slot = static_cast<LONG>(resolved);
  }
  for (LONG i = 0; i < Galaxy().Objects().m_lPlanetCount; ++i) {
    classPlanet* planet = Galaxy().Objects().GetPlanet(i);
    if (planet != nullptr && (slot == -1 || planet->GetOwner() == slot)) planet->NotifyChanged();
  }
}

void GalaxyShips::RecalcShipTypeTotals() {
  // The next design is fetched after RecalcCost returns, so that call must leave the current
  // design in the list.
  for (classShipTypes* design = GetFirstShipType(); design != nullptr;
       design = KXOwnedList<classShipTypes>::Next(design))
    design->RecalcCost();
}

// ---- Directions

LONG GalaxyMap::DirectionCode(LONG x1, LONG y1, LONG x2, LONG y2) {
  // The differences are first point minus second, so swapping the points gives the opposite code.
  // Only their signs count: (5,3) against (4,3) gives dx = 1, dy = 0 and code 2, and so would a dx
  // of 9. Equal points give 8.
  const LONG dx = x1 - x2;
  const LONG dy = y1 - y2;
  if (dx == 0) return dy > 0 ? 0 : (dy < 0 ? 4 : 8);
  if (dx > 0) return dy > 0 ? 1 : (dy == 0 ? 2 : 3);
  return dy < 0 ? 5 : (dy == 0 ? 6 : 7);
}

LONG GalaxyMap::NearestDirection(const WorldPoint& point, const WorldPoint& origin) {
  const float dx = point.x - origin.x;
  const float dy = point.y - origin.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Written as a negated test so that a length that is not a number is caught along with zero.
  // Both return direction 0 and avoid the division below.
  if (!(length > 0.0f)) return 0;
  const float ux = dx / length;
  const float uy = dy / length;
  LONG best = 0;
  float bestDistance = 0.0f;
  for (LONG d = 0; d < DIRECTION_COUNT; ++d) {
    const float ex = g_DirectionUnitVectors[d].x - ux;
    const float ey = g_DirectionUnitVectors[d].y - uy;
    const float distance = ex * ex + ey * ey;
    // The first direction sets the mark to beat. The strict comparison leaves a tie with the lower
    // index.
    if (d == 0 || distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  return best;
}

WorldPoint GalaxyMap::GetDirectionOffset(LONG direction) {
  if (direction < 0 || direction >= DIRECTION_COUNT) return WorldPoint{};
  return g_DirectionSteps[direction];
}

// ---- Versions and names

DWORD GalaxySaves::GetSaveVersion() { return ::GetSaveVersion(); }
DWORD GalaxySaves::GetShipDesignVersion() { return static_cast<DWORD>(classShipTypes::kDesignRecordVersion); }
DWORD GalaxySaves::GetCustomRaceVersion() { return GetRaceConfigVersion(); }

// A strict order for map keys: names that differ only in ASCII case are neither less nor greater,
// so they count as one key. Where one name is the start of the other, the shorter comes first:
// "abc" sorts before "ABCD".
bool GalaxyTypes::LessNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, so bytes from 128 up sort after ASCII even where plain char is
    // signed.
    const unsigned char ca = static_cast<unsigned char>(plat::ToUpperAscii(a[i]));
    const unsigned char cb = static_cast<unsigned char>(plat::ToUpperAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

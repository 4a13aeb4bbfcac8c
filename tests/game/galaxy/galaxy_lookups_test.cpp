/*
 * Checks the galaxy's lookup methods: dates and month names, range and direction values, click
 * sounds, and searches for stars, designs and ships. Each test builds its own small galaxy,
 * changes just the state the lookup reads and compares the result with a fixed value, mostly at
 * limits and with input that finds nothing. Two things lie outside that galaxy, the global string
 * table and the audio port; whoever replaces one must put the old one back before the replacement
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/ship_types.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "ports/audio_port.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Month names as the shipped string table gives them.
class MonthTable {
 public:
  // Saves the global pointer before the body replaces it, so the destructor can restore it while
  // m_table still exists.
  MonthTable() : m_old(g_pStringTable) {
    std::string text = "[TABLEALIAS Months]\n";
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The labels run from Month0 to Month11 but GetMonthName takes 1 to 12, so month 12 is read
    // from Month11.
    for (int i = 0; i < 12; ++i) text += "[Month" + std::to_string(i) + "] " + names[i] + "\n";
    m_table.Parse(text.data(), static_cast<unsigned>(text.size()));
    g_pStringTable = &m_table;
  }
  ~MonthTable() { g_pStringTable = m_old; }

 private:
  StringTable m_table;
  StringTable* m_old;
};

TEST(GalaxyCalendar, DatesOfTurnsAndMonthNames) {
  SmallGalaxy world;
  MonthTable months;
  classGalaxy& g = world.Galaxy();
  // A turn is one week, a month four weeks and a year 48 turns. Turn 47 is the fourth week of the
  // twelfth month: 3 x 7 + 1 = day 22. Days below 10 are padded with a space.
  const struct {
    DWORD turn;
    const char* date;
  } cases[] = {{0, " 1 Jan 2226"}, {3, "22 Jan 2226"}, {47, "22 Dec 2226"}, {48, " 1 Jan 2227"}};
  for (const auto& c : cases) EXPECT_EQ(g.Calendar().FormatDate(c.turn), c.date) << c.turn;

  g.Calendar().m_lMonth = 4;
  EXPECT_STREQ(g.Calendar().GetMonthName(0), "Apr");  // 0 asks for the current month
  EXPECT_STREQ(g.Calendar().GetMonthName(12), "Dec");
  EXPECT_EQ(g.Calendar().GetMonthName(13), nullptr);
  EXPECT_EQ(g.Calendar().GetMonthName(-1), nullptr);
  // Weeks count from 1, so week 3 begins on day 2 x 7 + 1 = 15.
  g.Calendar().m_lWeekOfMonth = 3;
  EXPECT_EQ(g.Calendar().GetDayOfMonth(), 15);
}

TEST(GalaxyLookups, RangeUnitAndResourceSearchCountBySize) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // In each row the search count is twice the range unit plus 4, for example 2 x 13 + 4 = 30.
  const struct {
    DWORD sizeIndex;
    LONG rangeUnit, searchCount;
  } cases[] = {{0, 1, 6}, {1, 2, 8}, {2, 3, 10}, {3, 6, 16}, {4, 10, 24}, {5, 13, 30}};
  for (const auto& c : cases) {
    // An assertion that stops the test, since both values below depend on the size having been
    // set.
    ASSERT_EQ(g.Settings().SetGalaxySize(c.sizeIndex, false), 0);
    EXPECT_EQ(g.Settings().GetRangeUnit(), c.rangeUnit) << c.sizeIndex;
    EXPECT_EQ(g.Map().GetResourceSearchCount(), c.searchCount) << c.sizeIndex;
  }
}

TEST(GalaxyLookups, DirectionCodes) {
  // Codes go round the eight neighbours from +y through +x; 8 means both points are the same. The
  // base point has different x and y, so swapped coordinates would show.
  const struct {
    LONG dx, dy, code;
  } cases[] = {{0, 1, 0},   {1, 1, 1},  {1, 0, 2},  {1, -1, 3}, {0, -1, 4},
               {-1, -1, 5}, {-1, 0, 6}, {-1, 1, 7}, {0, 0, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(GalaxyMap::DirectionCode(10 + c.dx, 20 + c.dy, 10, 20), c.code) << c.dx << "," << c.dy;
  // Map positions run against the grid's signs here: a y difference of +100 gives 4, the code of
  // grid step (0, -1).
  EXPECT_EQ(GalaxyMap::NearestDirection({0, 105, 0}, {0, 5, 0}), 4);  // straight down the rows
  // Not an exact diagonal: 90 against 110 is about 39 degrees off the y axis, which is nearer to
  // 45 than to 0.
  EXPECT_EQ(GalaxyMap::NearestDirection({-90, -110, 0}, {0, 0, 0}), 1);
  // The offset has the opposite sign to the grid step too: code 6 is dx -1 above. Codes outside 0
  // to 7 give no offset.
  EXPECT_EQ(GalaxyMap::GetDirectionOffset(6).x, 1.0f);
  EXPECT_EQ(GalaxyMap::GetDirectionOffset(8).x, 0.0f);
  EXPECT_EQ(GalaxyMap::GetDirectionOffset(-1).y, 0.0f);
}

class RecordingAudio : public AudioPort {
 public:
  void Play(const char* name) override { played.push_back(name); }
  std::vector<std::string> played;
};

TEST(GalaxyLookups, ClickSoundsFollowTheLocalAlignment) {
  SmallGalaxy world;
  RecordingAudio audio;
  AudioPort* old = InstallAudioPort(&audio);
  classGalaxy& g = world.Galaxy();
  g.Messages().PlayClickSound(2);  // no local empire yet
  classCivilization* local = world.AddEmpire(0);
  // Both sides of each limit: below 40 is evil, above 60 is good, and 40 and 60 themselves are
  // neutral.
  for (LONG alignment : {39, 40, 60, 61}) {
    local->Ethics().m_Alignment = alignment;
    g.Messages().PlayClickSound(2);
  }
  // Restored before the expectation and before audio goes out of scope, so the port never points
  // at a destroyed object.
  InstallAudioPort(old);
  const std::vector<std::string> expected = {"Neutral_Click2", "Evil_Click2", "Neutral_Click2",
                                             "Neutral_Click2", "Good_Click2"};
  EXPECT_EQ(audio.played, expected);
}

TEST(GalaxyLookups, SearchPromptExactThenLongestBeginning) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // Three names share "Ve" and two share "Vest", so the length of the common beginning decides
  // between them.
  const char* names[] = {"Vega", "Vesta", "Vestibule", "Aldor"};
  std::vector<classStar*> stars;
  for (int i = 0; i < 4; ++i) {
    classStar* star = world.AddStar(2 + i * 3, 2);
    star->QVObject::SetName(names[i]);  // the star's own SetName names its planets too
    star->SetActive(true);
    star->QVObject::SetOwner(0);  // the local player's own: never hidden from it
    // Comes after SetOwner because the result depends on who owns the star.
    star->UpdateHidden(0);
    stars.push_back(star);
  }
  EXPECT_EQ(g.Objects().FindStarForSearch("vesta", false, false), stars[1]);  // case does not count
  EXPECT_EQ(g.Objects().FindStarForSearch("Vesti", false, false), nullptr);
  EXPECT_EQ(g.Objects().FindStarForSearch("Vesti", true, false), stars[2]);
  EXPECT_EQ(g.Objects().FindStarForSearch("Ve", true, false), stars[0]);  // the first of equal length
  EXPECT_EQ(g.Objects().FindStarForSearch("Zed", true, false), nullptr);  // begins no name
  EXPECT_EQ(g.Objects().FindStarForSearch("", true, false), nullptr);
  stars[1]->SetActive(false);  // off the map: not offered
  // With Vesta out, Vestibule shares four letters with the prompt and Vega only two.
  EXPECT_EQ(g.Objects().FindStarForSearch("Vesta", true, false), stars[2]);
  EXPECT_EQ(g.Objects().FindStarByName("Vega"), stars[0]);
  EXPECT_EQ(g.Objects().FindStarByName("vega"), nullptr);  // the plain search compares exactly
}

TEST(GalaxyLookups, DesignsByNameAndMinimumVersion) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  auto design = [&](const char* name, LONG version, bool obsolete, bool hidden, bool isTemplate) {
    auto* d = new classShipTypes();
    d->SetName(name);
    if (isTemplate)
      g.Ships().AddShipTemplate(d);
    else
      g.Ships().AddShipType(d);
    d->SetVersion(version);
    d->SetObsolete(obsolete ? 1 : 0);
    d->SetHidden(hidden ? 1 : 0);
    return d;
  };
  // In each pair the entry a plain search must pass over is added first, so a search that ignored
  // the obsolete or hidden mark would return the wrong one.
  classShipTypes* oldScout = design("Scout", 1, true, false, false);
  classShipTypes* scout = design("Scout", 2, false, false, false);
  classShipTypes* hiddenHauler = design("Hauler", 3, false, true, true);
  classShipTypes* hauler = design("Hauler", 1, false, false, true);

  EXPECT_EQ(g.Ships().FindShipTypeByName("Scout", false), scout);
  EXPECT_EQ(g.Ships().FindShipTypeByName("Scout", true), oldScout);
  EXPECT_EQ(g.Ships().FindShipTypeByName("scout", true), nullptr);
  EXPECT_EQ(g.Ships().FindShipTypeByName("Scout", false, 2), scout);
  EXPECT_EQ(g.Ships().FindShipTypeByName("Scout", false, 1), oldScout);  // every entry counts with a version
  EXPECT_EQ(g.Ships().FindShipTypeByName("Scout", false, 9), scout);     // none reaches it: the last
  EXPECT_EQ(g.Ships().FindShipTemplateByName("Hauler", 0, 0), hauler);
  // As with ship types, a minimum version lets marked entries count: the hidden design has version
  // 3, the visible one only 1.
  EXPECT_EQ(g.Ships().FindShipTemplateByName("Hauler", 0, 3), hiddenHauler);
  // The identifier alone is not enough for an obsolete type; the flag must allow it. The template
  // search by identifier finds a hidden design without one.
  EXPECT_EQ(g.Ships().FindShipTypeById(oldScout->GetIdentifier(), false), nullptr);
  EXPECT_EQ(g.Ships().FindShipTypeById(oldScout->GetIdentifier(), true), oldScout);
  EXPECT_EQ(g.Ships().FindShipTemplateById(hiddenHauler->GetIdentifier()), hiddenHauler);
}

TEST(GalaxyLookups, PreviousShipOfAnOwner) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classStarShip* a = world.AddShip(1, 1, 0);
  classStarShip* b = world.AddShip(2, 1, 1);
  classStarShip* c = world.AddShip(3, 1, 1);
  // Passes over b, which belongs to owner 1. An owner of -1 accepts any ship.
  EXPECT_EQ(g.Objects().GetPreviousShip(c, 0), a);
  EXPECT_EQ(g.Objects().GetPreviousShip(c, -1), b);
  EXPECT_EQ(g.Objects().GetPreviousShip(b, 1), a);  // none of the owner before it: the one directly before
  EXPECT_EQ(g.Objects().GetPreviousShip(a, -1), nullptr);
  EXPECT_EQ(g.Objects().GetPreviousShip(nullptr, -1), nullptr);
}

TEST(GalaxyLookups, RangeDistanceExemptionsAndSlotsWithoutAChannel) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // All three empires sit beyond the grid's 14 slots, so a distance of 0 can only come from an
  // exemption.
  classCivilization* minor = world.AddEmpire(20);
  minor->Banner().m_CivType = CIV_TYPE_SPECIAL;
  classCivilization* menace = world.AddEmpire(23);
  menace->Banner().m_CivType = CIV_TYPE_MINOR;
  menace->Banner().m_RaceID = 23;
  classCivilization* high = world.AddEmpire(30);
  high->Banner().m_CivType = CIV_TYPE_MAJOR;
  EXPECT_EQ(g.Map().GetRangeDistance(20, 5, 5), 0.0f);
  EXPECT_EQ(g.Map().GetRangeDistance(23, 5, 5), 0.0f);
  // The range grid keeps the first 14 slots; a later one is never in reach.
  EXPECT_EQ(g.Map().GetRangeDistance(30, 5, 5), classGalaxy::RANGE_UNREACHED);
  // Slot 14 is the first one past the grid, whose slots are 0 to 13.
  EXPECT_EQ(g.Map().GetRangeDistance(14, 5, 5), classGalaxy::RANGE_UNREACHED);
  // Set last, because it lifts the limit for slot 30, which was out of reach above.
  g.Settings().m_bRangeDisabled = true;
  EXPECT_EQ(g.Map().GetRangeDistance(30, 5, 5), 0.0f);
}

}  // namespace

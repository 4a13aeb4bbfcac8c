// The custom-map readers: the size and the queries of the setup screens,
// the walkers' value rules (letter case, empty satellites, owners), the
// galaxy objects a map makes and the bounds that keep a malformed map from
// reaching past a table, plain and scrambled files alike.
#include "data/custom_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/scrambled_file.h"
#include "core/text_helpers.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/folders.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"

namespace {

// A map file's text: the root around the given elements.
std::string Map(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<QV2Map>\n" + body + "</QV2Map>\n";
}

// Passing an empty string still makes an Info element, which is how the tests ask for a map with
// no values in it.
std::string Info(const std::string& values) { return "<Info>" + values + "</Info>\n"; }

// The extra text goes inside the element after the coordinates, so a test can add or leave out
// optional values without writing the whole star.
std::string Star(const std::string& name, LONG x, LONG y, const std::string& extra = "") {
  return "<Star Name=\"" + name + "\"><X>" + std::to_string(x) + "</X><Y>" + std::to_string(y) + "</Y>" +
         extra + "</Star>\n";
}

// The star is given by name, not by index, so a test can attach a planet to a star the map does
// not have. Quality 8 and Type 2 are fixed and come back as planet class 8 and habitability 2.
std::string Planet(const std::string& name, const std::string& star, LONG x, LONG y,
                   const std::string& extra = "") {
  return "<Planet Name=\"" + name + "\"><Star>" + star + "</Star><X>" + std::to_string(x) + "</X><Y>" +
         std::to_string(y) + "</Y><Quality>8</Quality><Type>2</Type>" + extra + "</Planet>\n";
}

class CustomMap : public ::testing::Test {
 protected:
  // The galaxy needs types for the readers to look up: star types 0 to 2 and resource types 1 to
  // 3. A resource of type 9 is therefore unknown, which the malformed map relies on.
  CustomMap() {
    for (LONG id = 0; id < 3; ++id)
      g().Techs().AddStarType(("Star" + std::to_string(id)).c_str())->m_Type = id;
    for (LONG id = 1; id <= 3; ++id)
      g().Registries().GetOrCreateResourceType(("Ore" + std::to_string(id)).c_str())->m_lNumber = id;
  }

  classGalaxy& g() { return ships.Galaxy(); }
  std::string Log() { return ships.World().Log(); }
  // Counts occurrences of the text in the whole log so far, not since the last load. A test that
  // loads a map several times has to expect the sum.
  LONG LogLines(const std::string& text) {
    const std::string log = Log();
    LONG n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // Calls with the default name write to the same file name, so a path from an earlier call leads
  // to the newest text.
  std::string Write(const std::string& text, const std::string& name = "map.qv2map") {
    return folders.WriteFile(name, text);
  }
  // Stars, planets, resources and fields of the file, in the reader order.
  bool LoadAll(const std::string& path) {
    // Clears the galaxy first so that a test can load several maps in a row. The stars come before
    // the planets and fields, which name the star they belong to. The chain stops at the first
    // reader that fails. Ships are left to the tests, since they are loaded for one empire at a
    // time.
    g().Clearing().KillGalaxyObjects();
    return LoadCustomMapStars(g(), path.c_str()) && LoadCustomMapPlanets(g(), path.c_str()) &&
           LoadCustomMapResources(g(), path.c_str()) && LoadCustomMapAsteroidFields(g(), path.c_str());
  }

  // Declared before the ship world, so the folders exist when it is built and are removed only
  // after it is gone.
  qvtest::TempFolders folders;
  qvtest::ShipWorld ships;
};

TEST_F(CustomMap, SizeComesFromTheIndexElseFromTheExtent) {
  // A valid Size index decides alone: 2 means 5 sectors. Otherwise the larger extent counts, so 5
  // by 8 gives 8 sectors and index 3. A width of 7 is found but matches no index, hence -1. A Size
  // of -1 counts as not given, whereas 6 and -3 are refused, even with a usable width beside them.
  struct Case {
    std::string info;
    bool found;
    LONG sectors, index;
  } cases[] = {
      {"<Size>2</Size>", true, 5, 2},
      {"<Width>12</Width>", true, 12, 4},
      {"<Width>7</Width>", true, 7, -1},
      {"<Width>5</Width><Height>8</Height>", true, 8, 3},
      {"<Size>-1</Size><Y>18</Y>", true, 18, 5},
      {"<Size>6</Size><Width>8</Width>", false, -1, -1},
      {"<Size>-3</Size>", false, -1, -1},
      {"", false, -1, -1},
  };
  for (const Case& c : cases) {
    const std::string path = Write(Map(Info(c.info)));
    // Preset to a value no case expects, so a failed query must itself write the -1 into both.
    LONG sectors = 99;
    LONG index = 99;
    EXPECT_EQ(GetCustomMapSize(path.c_str(), sectors, index), c.found) << c.info;
    EXPECT_EQ(sectors, c.sectors) << c.info;
    EXPECT_EQ(index, c.index) << c.info;
  }
  LONG sectors = 0;
  LONG index = 0;
  // A missing file and one with unclosed elements both count as no size, not as a size of zero.
  EXPECT_FALSE(GetCustomMapSize((folders.Root() + "/missing.qv2map").c_str(), sectors, index));
  EXPECT_FALSE(
      GetCustomMapSize(Write("<QV2Map><Info><Size>2</Size>", "broken.qv2map").c_str(), sectors, index));
}

TEST_F(CustomMap, TheRootMayLieDeepAndTheTitleFallsBackToTheFileName) {
  // The root is found two levels down and behind an empty sibling, so the search cannot stop at
  // the first child of the document.
  const std::string deep = Write(
      "<Outer><Other/><Inner><QV2Map><Info><Title>Far Reach</Title><Size>0</Size></Info></QV2Map></Inner>"
      "</Outer>",
      "deep.qv2map");
  LONG sectors = 0;
  LONG index = 0;
  EXPECT_TRUE(GetCustomMapSize(deep.c_str(), sectors, index));
  EXPECT_EQ(sectors, 3);
  EXPECT_EQ(GetCustomMapTitle(deep.c_str()), "Far Reach");
  // Only the last extension is cut off: "Lonely.Rim.qv2map" keeps its inner dot and becomes
  // "Lonely.Rim".
  EXPECT_EQ(GetCustomMapTitle(Write(Map(Info("<Size>0</Size>")), "Lonely.Rim.qv2map").c_str()), "Lonely.Rim");
  // The file does not exist. The title then comes from the path alone, without its folders.
  EXPECT_EQ(GetCustomMapTitle((folders.Root() + "/sub/Nowhere.qv2map").c_str()), "Nowhere");
}

TEST_F(CustomMap, InfoNamesCompareWithoutCaseExceptAsteroidFields) {
  // An element that is not recognised is no error: the traversal still succeeds and the count
  // stays 0.
  struct Case {
    std::string element;
    LONG stars, fields;
  } cases[] = {
      {"<stars>4</stars>", 4, 0},
      {"<STARS>4</STARS>", 4, 0},
      {"<AsteroidFields>3</AsteroidFields>", 0, 3},
      {"<asteroidfields>3</asteroidfields>", 0, 0},
      {"<Stars><![CDATA[4]]></Stars>", 0, 0},  // no CDATA in map files
  };
  for (const Case& c : cases) {
    const CustomMapDocument doc(Map(Info(c.element)).data(), Map(Info(c.element)).size());
    CustomMapInfo info;
    CQVMapInfoParser parser(info);
    // Asking for "info" finds the Info element, so this lookup ignores letter case. The exact
    // comparison tested further down is made by the parser.
    ASSERT_TRUE(doc.FirstChild("info").traverse(parser)) << c.element;
    EXPECT_EQ(info.lStars, c.stars) << c.element;
    EXPECT_EQ(info.lAsteroidFields, c.fields) << c.element;
  }
  // The start step compares exactly: an "info" element is no Info.
  const std::string lower = Map("<info><Stars>4</Stars></info>");
  const CustomMapDocument doc(lower.data(), lower.size());
  CustomMapInfo info;
  CQVMapInfoParser parser(info);
  EXPECT_FALSE(doc.FirstChild("Info").traverse(parser));
}

TEST_F(CustomMap, PlayersAreTheInfoCountElseTheDistinctPlanetOwners) {
  // A count given in Info is taken as it stands; this map has no planets to confirm it.
  EXPECT_EQ(CountCustomMapPlayers(Write(Map(Info("<NumPlayers>5</NumPlayers>"))).c_str()), 5);
  // Owners 0 and 3, and an unowned home world counting -1 once.
  const std::string planets =
      Planet("A", "S", 1, 1, "<Owner>0</Owner>") + Planet("B", "S", 2, 2, "<Owner>3</Owner>") +
      Planet("C", "S", 3, 3, "<Owner>3</Owner>") + Planet("D", "S", 4, 4, "<Homeworld>1</Homeworld>") +
      Planet("E", "S", 5, 5, "<Homeworld>1</Homeworld>") + Planet("F", "S", 6, 6);
  // The distinct owners are 0, 3 and -1, so three players. Planet F has neither an owner nor a
  // home world mark and adds nothing.
  EXPECT_EQ(CountCustomMapPlayers(Write(Map(Info("") + planets)).c_str()), 3);
}

// The base game reads no expansion-map mark, player count or terrain file
// from a map: owner 12 is no slot there, the players are the owners
// counted, and the planet keeps no terrain file.
TEST_F(CustomMap, TheBaseGameReadsNoExpansionValues) {
  const std::string path = Write(Map(Info("<Size>0</Size><Planets>1</Planets><UmbrathMap>1</UmbrathMap>"
                                          "<NumPlayers>5</NumPlayers>") +
                                     Star("Sol", 10, 10) +
                                     Planet("P0", "Sol", 11, 10,
                                            "<Owner>12</Owner><HeightMap>crater.hmp</HeightMap>")));
  // Both editions read the same file, so a difference can only come from the edition. The scoped
  // object lasts for one pass of the loop.
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition scoped(edition);
    // The expansion takes the 5 from Info. The base game counts the owners and finds one, since 12
    // counts here although the planet then loads as unowned.
    EXPECT_EQ(CountCustomMapPlayers(path.c_str()), base ? 1 : 5);
    ASSERT_TRUE(LoadAll(path));
    EXPECT_EQ(g().Objects().GetPlanet(0)->GetOwner(), base ? -1 : 12);
    EXPECT_EQ(g().Objects().GetPlanet(0)->m_HeightMap, base ? "" : "crater.hmp");
  }
}

TEST_F(CustomMap, StarsTakeTheirValuesWithinBounds) {
  // The body holds four star elements, but the nameless one must not take a place in the table, so
  // three stars result.
  std::string body = Info("<Size>0</Size><Stars>3</Stars>");
  body += Star("Alpha", 5, 5,
               "<Type>2</Type><RotationSpeed>-0.5</RotationSpeed><Size>75</Size><Pattern>0.3</Pattern>");
  body += Star("Beta", 20, 20, "<RotationSpeed>0.001</RotationSpeed><Size>-4</Size>");
  body += Star("Gamma", 35, 35, "<CustomName>1</CustomName><DisplayName>Bright Gamma</DisplayName>");
  body += "<Star><X>1</X><Y>1</Y></Star>\n";  // no Name: skipped
  ASSERT_TRUE(LoadAll(Write(Map(body))));
  // Size index 0 stands for 3 sectors.
  EXPECT_EQ(g().Settings().GetSectorsAcross(), 3);
  ASSERT_EQ(g().Objects().GetStarCount(), 3);
  const classStar* alpha = g().Objects().GetStar(0);
  EXPECT_EQ(alpha->GetStarType(), 2);
  // The size of 75 is held to 0.08 for the star itself and to 60 for the orbit scale, so the two
  // have separate limits.
  EXPECT_FLOAT_EQ(alpha->m_fSize, 0.08f);
  EXPECT_FLOAT_EQ(alpha->GetOrbitScale(), 60.0f);
  EXPECT_FLOAT_EQ(alpha->m_Appearance[0], 0.3f);
  EXPECT_EQ(alpha->GetTileX(), 5);
  EXPECT_TRUE(alpha->IsActive());
  // No star-name file: the map's own name.
  EXPECT_EQ(alpha->GetName(), "Alpha");
  // Below the range the star's own size stops at 0.02, while the orbit scale keeps the -4 of the
  // file.
  EXPECT_FLOAT_EQ(g().Objects().GetStar(1)->m_fSize, 0.02f);
  EXPECT_FLOAT_EQ(g().Objects().GetStar(1)->GetOrbitScale(), -4.0f);
  // The display name replaces the shown name only. The name of the file stays as the initial name,
  // by which other map elements can still refer to the star.
  EXPECT_EQ(g().Objects().GetStar(2)->GetName(), "Bright Gamma");
  EXPECT_EQ(g().Objects().GetStar(2)->GetInitialName(), "Gamma");
  LONG n = 9;
  // The star must be registered on its tile as well as in the table, or nothing would find it by
  // position.
  EXPECT_EQ(g_pSectorMapper->GetObjectOnTile(20, 20, n, false), g().Objects().GetStar(1));
}

TEST_F(CustomMap, PlanetsFollowTheInfoCountTheirStarAndTheirOwner) {
  const std::string stars = Star("Sol", 10, 10) + Star("Vega", 30, 30);
  // Each planet tries one rule: a high owner slot, the menace's map index with an empty moon, a
  // negative owner with a real moon, a star that does not exist, and an ordinary planet.
  const std::string planets =
      Planet("P0", "Sol", 11, 10, "<Owner>12</Owner><Homeworld>1</Homeworld>") +
      Planet("P1", "Sol", 12, 10, "<Owner>13</Owner><Moon></Moon>") +
      Planet("P2", "Vega", 31, 30, "<Owner>-5</Owner><Moon><Orbit>40</Orbit></Moon>") +
      Planet("P3", "Nowhere", 40, 40, "<Ring><Orbit>20</Orbit></Ring><Size>3</Size>") +
      Planet("P4", "Vega", 32, 30, "<Owner>4</Owner>");
  const std::string race = "<Race><Human>0</Human><Morvanes>13</Morvanes></Race>\n";
  // The Planets value of Info limits how many are read: without it none of the five is made, and
  // with 3 only the first three are.
  struct Case {
    const char* info;
    LONG planets;
    LONG ownerOfP0;
  } cases[] = {
      {"<Size>0</Size>", 0, -1},
      {"<Size>0</Size><Planets>3</Planets><UmbrathMap>1</UmbrathMap>", 3, 12},
      {"<Size>0</Size><Planets>5</Planets>", 5, -1},  // not an expansion map: 12 is no slot
  };
  // The three maps go into the same galaxy one after another, and what the last one leaves is
  // checked after the loop.
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadAll(Write(Map(Info(c.info) + race + stars + planets))));
    ASSERT_EQ(g().Objects().GetPlanetCount(), c.planets) << c.info;
    // The checks below look at planets 0 to 2, which do not exist in the first case.
    if (c.planets == 0) continue;
    classPlanet* p0 = g().Objects().GetPlanet(0);
    EXPECT_EQ(p0->GetOwner(), c.ownerOfP0) << c.info;
    EXPECT_EQ(p0->m_lCapital, 1);
    // The name is built from the star and the planet's place around it. The file's own "P0" does
    // not show.
    EXPECT_EQ(p0->GetName(), std::string("Sol I"));
    EXPECT_EQ(p0->GetPlanetClass(), 8);
    EXPECT_EQ(p0->m_lHabitability, 2);
    // Owner 13 is the menace race's map index.
    EXPECT_EQ(g().Objects().GetPlanet(1)->GetOwner(), RACE_ID_MENACE);
    EXPECT_EQ(g().Settings().m_lCustomMapMenace, 1);
    EXPECT_EQ(g().Objects().GetPlanet(1)->m_lMoon, 0) << "an empty Moon element is no moon";
    EXPECT_EQ(g().Objects().GetPlanet(2)->GetOwner(), -1);
    EXPECT_EQ(g().Objects().GetPlanet(2)->m_lMoon, 1);
    // P0 and P1 belong to Sol in both cases that get this far.
    EXPECT_EQ(g().Objects().GetStar(0)->m_lPlanetCount, 2);
  }
  // The last, five planets: the one of no star stays off the map, unattached.
  classPlanet* p3 = g().Objects().GetPlanet(3);
  EXPECT_FALSE(p3->IsActive());
  EXPECT_EQ(p3->m_lStarIndex, -1);
  // Without a star the name is made from the table index, here 3.
  EXPECT_EQ(p3->GetName(), std::string("Planet3"));
  EXPECT_EQ(p3->m_lRings, 1);
  // The expected 23 is the ring's Orbit of 20 plus the planet's Size of 3.
  EXPECT_FLOAT_EQ(p3->m_RingGeometry[1], 23.0f);
  // P2 and P4. The starless P3 is counted for no star.
  EXPECT_EQ(g().Objects().GetStar(1)->m_lPlanetCount, 2);
  // Home worlds are no start candidates.
  const auto& queue = g().Generation().FreePlanets();
  // P0 carries the home world mark and must be missing from the queue, while P1, which has none,
  // must be in it exactly once.
  EXPECT_EQ(std::count(queue.begin(), queue.end(), g().Objects().GetPlanet(0)), 0);
  EXPECT_EQ(std::count(queue.begin(), queue.end(), g().Objects().GetPlanet(1)), 1);
  // The first map made no planets, so only the second and third loads read P2.
  EXPECT_EQ(LogLines("has the owner -5"), 2);  // once for each load that took it
}

TEST_F(CustomMap, AMalformedMapLoadsBoundedWithOneLineAPerRefusal) {
  // The counts in Info are too low for the stars and resources on purpose: both tables still fill
  // to their limits, so these values do not cap them as Planets caps the planets.
  std::string body = Info("<Size>5</Size><Stars>5</Stars><Planets>6</Planets><Resources>2</Resources>");
  body += "<Race><Vorkash>20</Vorkash><Selvani>2</Selvani></Race>\n";
  // One star more than the table holds. They lie 270 to a row with the rows five tiles apart, so
  // no two share a tile.
  for (LONG i = 0; i < MAX_STARS + 1; ++i) body += Star("S" + std::to_string(i), i % 270, i / 270 * 5);
  // Six planets for one star, one more than it can have. The sixth is refused although Info allows
  // six.
  for (LONG i = 0; i < 6; ++i) body += Planet("P" + std::to_string(i), "S10", 10 + i, 1);
  // The two bad resources use row 101 and the good ones row 100, so a refusal cannot be confused
  // with a tile already taken. The first has an unknown type, the second a negative X.
  body += "<Resource><X>1</X><Y>101</Y><Type>9</Type></Resource>\n";
  body += "<Resource><X>-1</X><Y>101</Y><Type>1</Type></Resource>\n";
  for (LONG i = 0; i < MAX_RESOURCES + 1; ++i)
    body += "<Resource><X>" + std::to_string(i) + "</X><Y>100</Y><Type>1</Type></Resource>\n";
  ASSERT_TRUE(LoadAll(Write(Map(body))));
  EXPECT_EQ(g().Objects().GetStarCount(), MAX_STARS);
  // Five, because the refused sixth planet takes no place in the planet table either.
  EXPECT_EQ(g().Objects().GetPlanetCount(), 5);
  EXPECT_EQ(g().Objects().GetResourceCount(), MAX_RESOURCES);
  EXPECT_EQ(g().Objects().GetStar(10)->m_lPlanetCount, 5);
  // Selvani's index 2 is kept for slot 2. Vorkash's index 20 is out of range and must not be
  // stored, so slot 1 stays at -1.
  EXPECT_EQ(g().Settings().m_CustomMapPlayers.MapPlayerOfSlot[2], 2);
  EXPECT_EQ(g().Settings().m_CustomMapPlayers.MapPlayerOfSlot[1], -1);
  // Each refusal must be logged exactly once, so the checks below fail on a silent refusal as well
  // as on a repeated one.
  EXPECT_EQ(LogLines("the star table holds"), 1);
  EXPECT_EQ(LogLines("has 5 planets already"), 1);
  EXPECT_EQ(LogLines("the resource table holds"), 1);
  EXPECT_EQ(LogLines("which no resource type has"), 1);
  EXPECT_EQ(LogLines("lies off the map"), 1);
  EXPECT_EQ(LogLines("race Vorkash has the map player index 20"), 1);
  // Every object made is in its table and on the sector mapper.
  for (LONG i = 0; i < g().Objects().GetResourceCount(); ++i) {
    const classResource* resource = g().Objects().GetResource(i);
    ASSERT_NE(resource, nullptr);
    LONG n = 9;
    EXPECT_EQ(g_pSectorMapper->GetObjectOnTile(resource->GetTileX(), resource->GetTileY(), n, false),
              resource);
  }
}

TEST_F(CustomMap, AMapThatGivesNoSizeTheGalaxyKnowsFails) {
  // Loading asks more than the size query does: a width of 7 can be queried but has no index, so
  // the load fails. With Size 0 given, the odd width of 30 beside it does no harm.
  for (const char* info : {"<Width>7</Width>", "", "<Size>0</Size><Width>30</Width>"}) {
    // The expected result is read from the text: only a map with a Size element can load here.
    const bool known = std::string(info).find("Size") != std::string::npos;
    EXPECT_EQ(LoadCustomMapStars(g(), Write(Map(Info(info) + Star("A", 1, 1))).c_str()), known) << info;
  }
}

TEST_F(CustomMap, FieldsAndResourcesAreNamedAndPlaced) {
  std::string body = Info("<Size>0</Size>") + Star("Sol", 10, 10);
  // This field gives its star but no name, so it is named after the star with a number. Info gives
  // no count of fields, and all three are still made.
  body +=
      "<AsteroidField><X>14</X><Y>10</Y><Star>Sol</Star><NumAsteroids>7</NumAsteroids>"
      "<RandomSeed>99</RandomSeed></AsteroidField>\n";
  body += "<AsteroidField><X>30</X><Y>30</Y><Name>Drift</Name><CustomName>1</CustomName></AsteroidField>\n";
  body += "<AsteroidField><X>31</X><Y>30</Y><star>Sol</star></AsteroidField>\n";  // "Star" is exact
  body += "<Resource><X>2</X><Y>3</Y><Type>3</Type></Resource>\n";
  ASSERT_TRUE(LoadAll(Write(Map(body))));
  ASSERT_EQ(g().Objects().GetAsteroidFieldCount(), 3);
  const CAsteroidField* first = g().Objects().GetAsteroidField(0);
  EXPECT_EQ(first->GetName(), "Sol AsteroidField 1");
  EXPECT_EQ(first->GetSize(), 7);
  EXPECT_EQ(first->GetRandomSeed(), 99);
  EXPECT_EQ(g().Objects().GetAsteroidField(1)->GetName(), "Drift");
  // The lower-case element is not read, so the field has no star. Its name then has no star part,
  // and its number equals its table index, 2.
  EXPECT_EQ(g().Objects().GetAsteroidField(2)->GetStarIndex(), -1);
  EXPECT_EQ(g().Objects().GetAsteroidField(2)->GetName(), "AsteroidField 2");
  ASSERT_EQ(g().Objects().GetResourceCount(), 1);
  EXPECT_EQ(g().Objects().GetResource(0)->m_lResourceType, 3);
  EXPECT_EQ(g().Objects().GetResource(0)->GetTileY(), 3);
}

TEST_F(CustomMap, ShipsGoToTheEmpireOfTheirMapPlayer) {
  // The race table turns the numbers round: Human in slot 0 plays map player 2, and Selvani in
  // slot 2 plays map player 0. A loader that took a ship's Owner for a slot would give the ships
  // to the wrong empires.
  std::string body = Info("<Size>0</Size><Planets>1</Planets>") +
                     "<Race><Human>2</Human><Selvani>0</Selvani></Race>\n" + Star("Sol", 10, 10) +
                     Planet("Home", "Sol", 11, 11);
  auto ship = [](const char* name, const char* type, LONG owner, const char* extra) {
    return std::string("<Ship Name=\"") + name + "\"><Type>" + type + "</Type><Owner>" +
           std::to_string(owner) + "</Owner><X>20</X><Y>20</Y>" + extra + "</Ship>\n";
  };
  // The ship names its planet as the map does, "Home", although the loaded planet is shown under a
  // name made from its star.
  body += ship("Lancer", "Warship", 2, "<Planet>Home</Planet>");
  body += ship("Courier", "Scout", 2, "<DisplayName>Swift</DisplayName>");
  body += ship("Bulk", "Trooper", 0, "");
  // No design has this type. The ship must be skipped and logged without failing the load of the
  // other ships.
  body += ship("Ghost", "NoSuchDesign", 0, "");
  const std::string path = Write(Map(body));
  ASSERT_TRUE(LoadAll(path));
  // Both empires have to exist before their ships are loaded. Making slot 0 the local player
  // leaves slot 2 to the AI, which decides the role and cargo checked at the end.
  ships.Empire(0);
  ships.Empire(2);
  g_ulLocalPlayerID = 0;

  std::vector<std::pair<LONG, LONG>> positions;
  // Positions are read without looking up designs, so the ship with the unknown type counts too.
  EXPECT_EQ(GetCustomMapShipPositions(positions, path.c_str()), 4);
  // Slot 0 (Human) plays map player 2, slot 2 (Selvani) map player 0.
  ASSERT_TRUE(LoadCustomMapShips(g(), 0, 0, path.c_str()));
  ASSERT_TRUE(LoadCustomMapShips(g(), 2, 2, path.c_str()));
  // Slot 5 has no race entry in the map, so no map player belongs to it and the call fails.
  EXPECT_FALSE(LoadCustomMapShips(g(), 5, 5, path.c_str()));
  std::vector<classStarShip*> made;
  for (classStarShip* s = g().Objects().GetFirstShip(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s))
    made.push_back(s);
  // Four ships in the file less the one without a design. The list shows them in the order they
  // were loaded: slot 0's two, then slot 2's one.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0]->GetName(), "Lancer");
  EXPECT_EQ(made[0]->GetOwner(), 0);
  // The Planet element put it into orbit around the map's only planet.
  EXPECT_EQ(made[0]->m_pOrbitedPlanet, g().Objects().GetPlanet(0));
  EXPECT_EQ(made[1]->GetName(), "Swift");
  EXPECT_TRUE(made[1]->IsActive());
  EXPECT_EQ(made[1]->m_lPaysUpkeep, 1);
  // The AI's trooper carries a full troop load and takes the troop role.
  EXPECT_EQ(made[2]->GetOwner(), 2);
  EXPECT_EQ(made[2]->m_lAiRole, 3);
  EXPECT_EQ(made[2]->m_lCargoCount, 500);
  EXPECT_EQ(LogLines("NoSuchDesign"), 1);
}

TEST_F(CustomMap, DisplayNamesOfATranslatedCopyAndScrambledFilesReadAlike) {
  std::string body = Info("<Size>0</Size><Planets>1</Planets>") + Star("Sol", 10, 10) +
                     Planet("Home", "Sol", 11, 11) +
                     "<AsteroidField><X>14</X><Y>10</Y><Star>Sol</Star></AsteroidField>\n";
  std::string plain = Map(body);
  // A scrambled file starts with three header bytes, which are themselves not scrambled.
  std::string scrambled(reinterpret_cast<const char*>(kScrambleHeader), 3);
  // The rest is the plain text with all bits of each byte flipped: '<' is 0x3C and becomes 0xC3.
  for (char c : plain) scrambled += static_cast<char>(~static_cast<unsigned char>(c));
  ASSERT_TRUE(LoadAll(Write(scrambled, "scrambled.qv2map")));
  EXPECT_EQ(g().Objects().GetPlanet(0)->GetName(), std::string("Sol I"));

  // Objects are matched by the name in the original map: "Home" finds the planet now shown as "Sol
  // I". "Lost" matches nothing and must be passed over.
  const std::string names =
      Map("<Star Name=\"Sol\"><DisplayName>Sonne</DisplayName></Star>\n"
          "<Planet Name=\"Home\"><DisplayName>Heimat</DisplayName></Planet>\n"
          "<Planet Name=\"Lost\"><DisplayName>Nirgends</DisplayName></Planet>\n");
  ApplyCustomMapDisplayNames(g(), Write(names, "names.qv2map").c_str());
  EXPECT_EQ(g().Objects().GetStar(0)->GetName(), "Sonne");
  // The star names its members anew; the planet's own translation follows.
  EXPECT_EQ(g().Objects().GetPlanet(0)->GetName(), std::string("Heimat"));
  // The field has no entry in the names file. Its name changes because it is built from the
  // star's.
  EXPECT_EQ(g().Objects().GetAsteroidField(0)->GetName(), "Sonne AsteroidField 1");
}

TEST_F(CustomMap, ATerrainFileMustBeAPlainFileName) {
  // The second planet's value holds folder parts. Only the terrain file is refused for that: the
  // planet itself still loads, with an empty file name and without the custom mark.
  const std::string body = Info("<Size>0</Size><Planets>2</Planets>") + Star("Sol", 10, 10) +
                           Planet("A", "Sol", 11, 11, "<HeightMap>crater.hmp</HeightMap>") +
                           Planet("B", "Sol", 12, 11, "<HeightMap>../../secret</HeightMap>");
  ASSERT_TRUE(LoadAll(Write(Map(body))));
  EXPECT_EQ(g().Objects().GetPlanet(0)->m_HeightMap, "crater.hmp");
  EXPECT_EQ(g().Objects().GetPlanet(0)->m_lCustom, 1);
  EXPECT_EQ(g().Objects().GetPlanet(1)->m_HeightMap, "");
  EXPECT_EQ(g().Objects().GetPlanet(1)->m_lCustom, 0);
}

// What a map holds of a galaxy, one line per object, in a stable order: the
// stars, planets, resources and asteroid fields on the map, and the ships a
// map keeps (not fleets or starbases), at the tile of their fleet when in one.
std::vector<std::string> MapContents(classGalaxy& g) {
  // Stars, planets, resources and fields stay in table order, so the comparison also notices a
  // change of their order.
  std::vector<std::string> out;
  std::string line;
  for (LONG i = 0; i < g.Objects().GetStarCount(); ++i)
    if (const classStar* s = g.Objects().GetStar(i); s != nullptr && s->IsActive()) {
      // Sizes and scales are cut to four decimals, so smaller rounding differences from writing
      // numbers as text do not count.
      FormatString(line, "star %s (%ld,%ld) type %ld size %.4f orbit %.4f look %.4f %.4f",
                   s->GetName().c_str(), static_cast<long>(s->GetTileX()), static_cast<long>(s->GetTileY()),
                   static_cast<long>(s->GetStarType()), s->m_fSize, s->GetOrbitScale(), s->m_Appearance[0],
                   s->m_Appearance[1]);
      out.push_back(line);
    }
  for (LONG i = 0; i < g.Objects().GetPlanetCount(); ++i)
    if (classPlanet* p = g.Objects().GetPlanet(i); p != nullptr && p->IsActive()) {
      // A planet can be on the map without a star, which is shown as "-" so that the line keeps
      // its form.
      const classStar* star = p->GetStar();
      FormatString(
          line,
          "planet %s of %s (%ld,%ld) class %ld kind %ld size %.4f influence %ld owner %ld capital %d "
          "%s %.4f",
          p->GetName(), star != nullptr ? star->GetName().c_str() : "-", static_cast<long>(p->GetTileX()),
          static_cast<long>(p->GetTileY()), static_cast<long>(p->GetPlanetClass()),
          static_cast<long>(p->m_lHabitability), p->m_fSize, static_cast<long>(p->m_lBaseInfluence),
          static_cast<long>(p->GetOwner()), p->IsCapital() ? 1 : 0,
          p->m_lRings != 0  ? "ring"
          : p->m_lMoon != 0 ? "moon"
                            : "-",
          p->m_lRings != 0 ? p->m_RingGeometry[2] : 0.0f);
      out.push_back(line);
    }
  for (LONG i = 0; i < g.Objects().GetResourceCount(); ++i)
    if (const classResource* r = g.Objects().GetResource(i); r != nullptr && r->IsActive()) {
      FormatString(line, "resource (%ld,%ld) type %ld", static_cast<long>(r->GetTileX()),
                   static_cast<long>(r->GetTileY()), static_cast<long>(r->m_lResourceType));
      out.push_back(line);
    }
  for (LONG i = 0; i < g.Objects().GetAsteroidFieldCount(); ++i)
    if (const CAsteroidField* f = g.Objects().GetAsteroidField(i); f != nullptr && f->IsActive()) {
      const classStar* star = f->GetStar();
      FormatString(line, "field %s of %s (%ld,%ld) size %ld seed %ld", f->GetName().c_str(),
                   star != nullptr ? star->GetName().c_str() : "-", static_cast<long>(f->GetTileX()),
                   static_cast<long>(f->GetTileY()), static_cast<long>(f->GetSize()),
                   static_cast<long>(f->GetRandomSeed()));
      out.push_back(line);
    }
  std::vector<std::string> ships;
  for (classStarShip* s = g.Objects().GetFirstShip(); s != nullptr; s = KXOwnedList<classStarShip>::Next(s)) {
    if (s->IsFleet() || s->IsStarbase()) continue;
    // A ship's own tile is used only when it is free. The fleet's tile replaces it for a member,
    // and the planet's tile replaces both for a ship in orbit.
    const QVObject* at = s->GetFleet() != nullptr ? static_cast<const QVObject*>(s->GetFleet()) : s;
    if (s->m_pOrbitedPlanet != nullptr) at = s->m_pOrbitedPlanet;
    FormatString(line, "ship %s %s of %ld at (%ld,%ld) orbiting %s", s->GetName().c_str(),
                 s->GetDesignName().c_str(), static_cast<long>(s->GetOwner()),
                 static_cast<long>(at->GetTileX()), static_cast<long>(at->GetTileY()),
                 s->m_pOrbitedPlanet != nullptr ? s->m_pOrbitedPlanet->GetName() : "-");
    ships.push_back(line);
  }
  // Ships are read back one empire at a time, so their list order can differ from the original.
  // Sorting the lines takes that order out of the comparison.
  std::sort(ships.begin(), ships.end());
  out.insert(out.end(), ships.begin(), ships.end());
  return out;
}

// A generated galaxy with an empire and the menace, their colonies, a home
// world, ships on the map, in a fleet and in orbit, written with the map
// writer and read back with the readers: the same objects.
TEST_F(CustomMap, AGeneratedGalaxyWrittenAsAMapReadsBackTheSame) {
  std::string names;
  // A hundred names, so that the generated stars can draw real ones.
  for (LONG i = 0; i < 100; ++i) names += "Sun " + std::to_string(i) + "\n";
  g().DataLoad().ReadStarNames(Write(names, "stars.txt").c_str());
  g().Clearing().KillGalaxyObjects();
  g().Settings().m_SetupValues[classGalaxy::SETUP_STAR_FREQUENCY] = 4;
  g().Settings().m_SetupValues[classGalaxy::SETUP_PLANET_FREQUENCY] = 4;
  g().Settings().m_SetupValues[classGalaxy::SETUP_PLANET_CLASSES] = 4;
  g().Settings().m_SetupValues[classGalaxy::SETUP_ASTEROID_FREQUENCY] = 2;
  // A fixed seed gives the same galaxy on each run, so a failure can be repeated.
  crt_srand(34);
  ASSERT_EQ(g().Generation().CreateRandomMap(1), 0);
  g().Generation().GenerateAsteroidFields(2);
  // Without these two checks the round trip could pass with no fields or resources to compare.
  ASSERT_GT(g().Objects().GetAsteroidFieldCount(), 0);
  ASSERT_GT(g().Objects().GetResourceCount(), 0);
  // Classes, kinds and influence of their own (this galaxy has no planet
  // types to draw them from); an influence of 0 would be drawn anew.
  for (LONG i = 0; i < g().Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g().Objects().GetPlanet(i);
    // The three cycles have different lengths, so neighbouring planets differ: planet 30 gets
    // class 6, kind 3 and influence 3. A value written into the wrong element would then show.
    planet->SetPlanetClass(1 + i % 25);
    planet->SetHabitabilityType(1 + i % 4);
    planet->SetBaseInfluence(1 + i % 7);
  }

  // Slot and race ID are the same number here, so the loader can be given one value for both.
  const LONG kEmpire = 1;
  // Called again after the map is read, so the ship loader finds the same two empires as before
  // the save.
  const auto addEmpires = [&] {
    classCivilization* empire = ships.Empire(kEmpire);
    empire->Banner().m_CivType = CIV_TYPE_MAJOR;
    empire->Banner().m_RaceID = kEmpire;
    ships.Empire(RACE_ID_MENACE)->Banner().m_RaceID = RACE_ID_MENACE;
  };
  addEmpires();
  classPlanet* home = g().Objects().GetPlanet(0);
  classPlanet* colony = g().Objects().GetPlanet(1);
  classPlanet* menace = nullptr;
  // Keeps overwriting the choice and so ends with the last active planet, away from the two
  // colonies of the empire.
  for (LONG i = 2; i < g().Objects().GetPlanetCount(); ++i)
    if (g().Objects().GetPlanet(i)->IsActive()) menace = g().Objects().GetPlanet(i);
  ASSERT_NE(menace, nullptr);
  ASSERT_NE(g().Ownership().ColonizePlanet(home, kEmpire, 4000), nullptr);
  ASSERT_NE(g().Ownership().ColonizePlanet(colony, kEmpire, 100), nullptr);
  ASSERT_NE(g().Ownership().ColonizePlanet(menace, RACE_ID_MENACE, 1000), nullptr);
  home->SetCapital(true, false);
  home->SetRings(true, 2);
  // A value of its own, so the ring's line fails if the file does not carry it. The other colony
  // gets a moon, which covers the second kind.
  home->m_RingGeometry[2] = 12.5f;
  colony->SetMoon(true, 3);
  const LONG tiles = g().Settings().GetTilesAcross();
  ships.Ship(ships.scout, 2, 3, kEmpire, "Pathfinder");
  classStarShip* inFleet = ships.Ship(ships.warship, 7, 7, kEmpire, "Lancer");
  // The ship was made at (7,7) but now belongs to a fleet near the far corner. The map must hold
  // the fleet's tile for it.
  ships.Fleet(tiles - 2, tiles - 3, kEmpire, 1, {inFleet});
  classStarShip* docked = ships.Ship(ships.trooper, 1, 1, kEmpire, "Bulk");
  // Made at (1,1) and then put into orbit, so its place in the map must be the planet's.
  ASSERT_TRUE(colony->AddOrbitingShip(docked, -1));
  ships.Ship(ships.warship, 4, 9, RACE_ID_MENACE, "Dread");
  // Taken before the save, since loading the map clears the galaxy. The planet and ship pointers
  // above must not be used after that load.
  const std::vector<std::string> before = MapContents(g());

  ASSERT_EQ(g().EndGameRecord().SaveCustomMap("Round Trip", "written and read"), 0);
  // The title given to the writer is also the file's name.
  const std::string path = plat::UserDataFolder() + "/CustomMaps/Round Trip.QV2Map";
  ASSERT_TRUE(LoadAll(path));
  addEmpires();
  ASSERT_TRUE(LoadCustomMapShips(g(), kEmpire, kEmpire, path.c_str()));
  ASSERT_TRUE(LoadCustomMapShips(g(), RACE_ID_MENACE, RACE_ID_MENACE, path.c_str()));
  const std::vector<std::string> after = MapContents(g());
  // Compares line by line as far as both lists go, so a failure names the object that differs. The
  // sizes are compared afterwards to catch lost or added objects.
  for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(g().Settings().m_lCustomMapMenace, 1);
  // The two owners in the file are the empire and the menace, and the menace counts as a player.
  EXPECT_EQ(CountCustomMapPlayers(path.c_str()), 2);
}

}  // namespace

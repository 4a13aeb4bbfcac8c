// The planet-description reader and its two tables.
#include "objects/planet_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/objects/surface_test_support.h"
#include "tests/support/log_capture.h"

namespace {

// Lists the names in the order the class table holds them; a class without descriptions gives an
// empty list.
std::vector<std::string> NamesForClass(LONG planetClass) {
  std::vector<std::string> names;
  for (const PlanetDescription& d : GetPlanetDescriptionsForClass(planetClass)) names.push_back(d.name);
  return names;
}

// Members are built in order and destroyed in reverse, so the log capture is in place before the
// tables' scope begins and lasts until after it ends.
class PlanetDescriptionTest : public ::testing::Test {
 protected:
  qvtest::LogCapture m_log;
  qvtest::SurfaceTablesScope m_tables;
};

TEST_F(PlanetDescriptionTest, ClassRangesAreClampedAndAnEmptyOneServesNoClass) {
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription><Name>Giant</Name><ClassRange>40,50</ClassRange></PlanetDescription>
      <PlanetDescription><Name>Upside</Name><ClassRange>10,5</ClassRange></PlanetDescription>
      <PlanetDescription><Name>Low</Name><ClassRange>-3,1</ClassRange></PlanetDescription>
      <PlanetDescription><Name>Lone</Name><ClassRange>7</ClassRange></PlanetDescription>
      <PlanetDescription NoParse="1"><Name>Skipped</Name><ClassRange>2,2</ClassRange></PlanetDescription>
    </PlanetDescriptions>)");
  // Both ends of 40,50 are clamped to 36, the highest class, so the range shrinks to that one
  // class instead of vanishing.
  EXPECT_EQ(NamesForClass(36), std::vector<std::string>{"Giant"});
  EXPECT_TRUE(NamesForClass(35).empty());
  // An empty range only keeps a description out of the class table; it can still be found by name.
  EXPECT_TRUE(FindPlanetDescription("Upside", nullptr));
  for (LONG c = 5; c <= 10; ++c) EXPECT_TRUE(NamesForClass(c).empty()) << c;
  EXPECT_TRUE(m_log.Contains("\"Upside\" serves no planet class (ClassRange 10,5)"));
  // The missing second number reads as 0, which turns 7 into the reversed range 7,0.
  EXPECT_TRUE(m_log.Contains("\"Lone\" serves no planet class (ClassRange 7,0)"));
  // The range -3,1 is clamped to 0,1 and so serves exactly these two classes.
  EXPECT_EQ(NamesForClass(0), std::vector<std::string>{"Low"});
  EXPECT_EQ(NamesForClass(1), std::vector<std::string>{"Low"});
  EXPECT_FALSE(FindPlanetDescription("Skipped", nullptr));
  EXPECT_TRUE(NamesForClass(2).empty());
  // Giant, Upside, Low and Lone are counted by name; the NoParse element is not.
  EXPECT_EQ(GetPlanetDescriptionCount(), 4u);
  // One entry for Giant at class 36 and two for Low at 0 and 1.
  EXPECT_EQ(GetPlanetDescriptionClassEntries(), 3u);
}

TEST_F(PlanetDescriptionTest, ADescriptionStartsFromTheDefaultsNotFromThePreviousOne) {
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription>
        <Name>Aquatic</Name><ClassRange>3,4</ClassRange><UsableElevationRange>0.1,0.4</UsableElevationRange>
        <EnhancementPotential>35</EnhancementPotential><ColorScheme>Tidal</ColorScheme><Reserved>1</Reserved>
      </PlanetDescription>
      <PlanetDescription><ColorScheme>Plain</ColorScheme></PlanetDescription>
      <PlanetDescription><Name>Aquatic</Name><ClassRange>7,8</ClassRange><UsableElevationRange>0.5</UsableElevationRange></PlanetDescription>
    </PlanetDescriptions>)");
  // The second has no name, range, elevations or potential: its own
  // defaults, class 0 only, named by the entries already filed by class.
  PlanetDescription unnamed;
  // The number comes from the class entries, not from the position in the list: the first Aquatic
  // has filed two, under 3 and 4, by the time this one is read.
  ASSERT_TRUE(FindPlanetDescription("Description 2", &unnamed));
  // The element before it set 0.1, 0.4, 35 and 1, so a value carried over would show in these
  // checks.
  EXPECT_EQ(unnamed.usableLow, 0.3f);
  EXPECT_EQ(unnamed.usableHigh, 0.8f);
  EXPECT_EQ(unnamed.enhancementPotential, 0.0f);
  EXPECT_EQ(unnamed.reserved, 0);
  EXPECT_EQ(unnamed.colorScheme, "Plain");
  EXPECT_EQ(NamesForClass(0), std::vector<std::string>{"Description 2"});

  // Two of one name: the name keeps the later, the classes keep both.
  PlanetDescription aquatic;
  ASSERT_TRUE(FindPlanetDescription("Aquatic", &aquatic));
  EXPECT_EQ(aquatic.usableLow, 0.5f);
  EXPECT_EQ(aquatic.usableHigh, 0.0f);  // a missing second value reads as 0
  // The class table holds the values of the first Aquatic, untouched by the later one that took
  // over the name.
  const std::vector<PlanetDescription> early = GetPlanetDescriptionsForClass(4);
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(early[0].usableLow, 0.1f);
  EXPECT_EQ(early[0].usableHigh, 0.4f);
  // The potential is written in percent and kept as a fraction, 35 as 0.35.
  EXPECT_FLOAT_EQ(early[0].enhancementPotential, 0.35f);
  EXPECT_EQ(early[0].colorScheme, "Tidal");
  EXPECT_EQ(early[0].reserved, 1);
  EXPECT_EQ(NamesForClass(8), std::vector<std::string>{"Aquatic"});
}

TEST_F(PlanetDescriptionTest, OnlyTheFirstThirtyCharactersOfAPairCount) {
  // The 1 and its comma take two of the thirty characters and the blanks use up the rest.
  qvtest::LoadDescriptions(R"(<PlanetDescriptions><PlanetDescription>
      <Name>Padded</Name><ClassRange>1,                             9</ClassRange>
      <UsableElevationRange>junk,0.6</UsableElevationRange>
    </PlanetDescription></PlanetDescriptions>)");
  // The 9 lies past the thirtieth character: the range is 1 to 0, empty.
  EXPECT_TRUE(NamesForClass(1).empty());
  PlanetDescription padded;
  ASSERT_TRUE(FindPlanetDescription("Padded", &padded));
  EXPECT_EQ(padded.usableLow, 0.0f);  // malformed numbers read as 0
  // The two halves of a pair are read separately, so the bad first number does not spoil the
  // second.
  EXPECT_EQ(padded.usableHigh, 0.6f);
}

TEST_F(PlanetDescriptionTest, LoadingAgainAfterAClearDoesNotDoubleTheTables) {
  const char* xml = R"(<PlanetDescriptions>
      <PlanetDescription><Name>Rock</Name><ClassRange>1,36</ClassRange></PlanetDescription>
    </PlanetDescriptions>)";
  qvtest::LoadDescriptions(xml);
  // One description is filed once for each class it serves: 1 to 36 makes 36 entries.
  EXPECT_EQ(GetPlanetDescriptionClassEntries(), 36u);
  // Class entries of one name add up, so a second load without this call would give 72, while the
  // count by name would still be 1.
  ClearPlanetDescriptions();
  qvtest::LoadDescriptions(xml);
  EXPECT_EQ(GetPlanetDescriptionClassEntries(), 36u);
  EXPECT_EQ(NamesForClass(20), std::vector<std::string>{"Rock"});
  // A document without the list adds nothing.
  qvtest::LoadDescriptions("<Other><PlanetDescription><Name>X</Name></PlanetDescription></Other>");
  // Rock is still there: a document with another root neither adds to the tables nor empties them.
  EXPECT_EQ(GetPlanetDescriptionCount(), 1u);
}

}  // namespace

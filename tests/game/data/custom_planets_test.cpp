/*
 * Checks how custom star systems are read from XML into a table and found again by name, by index
 * or through one of their planets. The tests feed XML literals through the fixture's Load, which
 * either adds systems or runs the text pass over systems already present, and then look at the
 * result through free lookup functions. The table lives in the fixture's galaxy scope, so one test
 * does not see the systems of another. Covered are skipped elements, the difference between
 * editions, the planet type rule, the planet limit, repeated names and translated display names.
 */
#include "data/custom_planets.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/edition.h"
#include "galaxy/galaxy_scope.h"
#include "tests/support/log_capture.h"

namespace {

class CustomPlanetsTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE leaves only Load when the XML does not parse; the test body goes on with the table
  // as it was. The document dies on return, so whatever the table keeps must be its own copy.
  static void Load(const char* xml, bool texts = false) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml));
    texts ? LoadCustomStarSystemTexts(doc) : LoadCustomStarSystems(doc);
  }

  // Members are built in this order and destroyed in reverse, so the log capture is in place
  // before the scope is built and outlives it.
  qvtest::LogCapture m_log;
  GalaxyScope m_scope;  // holds the table
};

TEST_F(CustomPlanetsTest, ReadsSystemsPlanetsAndAsteroidFields) {
  // The name comes as an attribute on the planet and as a child element on the belt, and Rings
  // sits inside Look; all of them must end up as plain values of the object they belong to.
  // NoParse="1" drops an element together with its children, whether it is a whole system or a
  // part of one.
  Load(R"(<CUSTOMPLANETS>
    <StarSystem Name="Veyra">
      <DisplayName>Veyra Prime</DisplayName>
      <Planet Name="Veyra I"><Class>7</Class><PlanetType>Aquatic</PlanetType><Moon>moon01</Moon>
        <Orbit>2.5</Orbit><Look Texture="p_ocean.dds"><Rings>ring02</Rings></Look></Planet>
      <AsteroidField><Name>Veyra Belt</Name><Size>9</Size></AsteroidField>
      <Skipped NoParse="1"><Name>Wrong</Name></Skipped>
    </StarSystem>
    <StarSystem Name="Hidden" NoParse="1"><Planet Name="X"/></StarSystem>
  </CUSTOMPLANETS>)");
  ASSERT_EQ(GetCustomStarSystemCount(), 1);
  // Names are found without regard to case: VEYRA finds the system stored as Veyra.
  CCustomStarSystem* veyra = FindCustomStarSystem("VEYRA");
  ASSERT_NE(veyra, nullptr);
  EXPECT_STREQ(veyra->GetDisplayName(), "Veyra Prime");
  EXPECT_EQ(FindCustomStarSystem("Hidden"), nullptr);
  ASSERT_EQ(veyra->GetPlanetCount(), 1);  // PlanetType is a value of the planet, not another planet
  const CCustomPlanet* planet = veyra->GetPlanet(0);
  EXPECT_EQ(planet->m_Name, "Veyra I");
  EXPECT_EQ(planet->m_PlanetType, CUSTOM_PLANET_AQUATIC);
  EXPECT_EQ(planet->m_Moon, "moon01");
  EXPECT_EQ(planet->m_Rings, "ring02");
  EXPECT_EQ(planet->m_Texture, "p_ocean.dds");
  EXPECT_FLOAT_EQ(planet->m_Orbit, 2.5f);
  // A planet without a DisplayName answers null, neither an empty text nor its internal name.
  EXPECT_EQ(planet->GetDisplayName(), nullptr);
  EXPECT_EQ(veyra->GetPlanet(1), nullptr);
  ASSERT_EQ(veyra->GetAsteroidFieldCount(), 1);
  EXPECT_EQ(veyra->GetAsteroidField(0)->m_Size, 9);
  // Values of planets stay out of the system.
  EXPECT_EQ(veyra->GetValueText("Moon"), nullptr);
  EXPECT_EQ(FindCustomStarSystemOfPlanet("veyra i"), veyra);
  EXPECT_EQ(FindCustomStarSystemOfPlanet(""), nullptr);
  EXPECT_EQ(FindCustomStarSystemOfPlanet(nullptr), nullptr);
}

// The base game reads planets alone: an asteroid field adds neither a field
// nor any of its values to its system.
TEST_F(CustomPlanetsTest, TheBaseGamesSystemsHoldPlanetsAlone) {
  ScopedEdition base(Edition::Base);
  Load(R"(<CUSTOMPLANETS>
    <StarSystem Name="Veyra">
      <AsteroidField><Name>Veyra Belt</Name><Size>9</Size></AsteroidField>
      <Planet Name="Veyra I"><Class>7</Class></Planet>
    </StarSystem>
  </CUSTOMPLANETS>)");
  CCustomStarSystem* veyra = FindCustomStarSystem("Veyra");
  ASSERT_NE(veyra, nullptr);
  EXPECT_EQ(veyra->GetAsteroidFieldCount(), 0);
  ASSERT_EQ(veyra->GetPlanetCount(), 1);
  EXPECT_EQ(veyra->GetPlanet(0)->m_Class, 7);
  // The belt's Name must not replace the system's own name, which would happen if its child values
  // fell through to the enclosing system.
  EXPECT_EQ(veyra->m_Name, "Veyra");
  EXPECT_EQ(veyra->GetValueText("Size"), nullptr);
}

TEST_F(CustomPlanetsTest, PlanetTypeFromClassAndText) {
  Load(R"(<CUSTOMPLANETS><S Name="T">
      <Planet Name="a"><Class>2</Class><PlanetType>Odd</PlanetType></Planet>
      <Planet Name="b"><Class>7</Class><PlanetType>Odd</PlanetType></Planet>
      <Planet Name="c"><Class>2</Class></Planet>
      <Planet Name="d"><Class>0</Class><PlanetType>Toxic</PlanetType></Planet>
      <Planet Name="e"><Class>3</Class><PlanetType>radioactive</PlanetType></Planet>
    </S></CUSTOMPLANETS>)");
  const CCustomStarSystem* system = FindCustomStarSystem("T");
  ASSERT_NE(system, nullptr);
  // An unknown text gives toxic for class 2 (a) but habitable for class 7 (b), while class 2 with
  // no text at all is habitable (c). Class 0 gives no type even with a valid text (d), and
  // "radioactive" in lower case counts as unknown, so class 3 becomes toxic (e).
  const LONG want[] = {CUSTOM_PLANET_TOXIC, CUSTOM_PLANET_HABITABLE_BY_ALL, CUSTOM_PLANET_HABITABLE_BY_ALL,
                       CUSTOM_PLANET_NONE, CUSTOM_PLANET_TOXIC};  // the text compares with its case
  ASSERT_EQ(system->GetPlanetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(system->GetPlanet(i)->m_PlanetType, want[i]) << i;
}

TEST_F(CustomPlanetsTest, AtMostFivePlanetsAndTheLaterFileWins) {
  Load(R"(<CUSTOMPLANETS><S Name="Crowded">
      <Planet Name="p1"/><Planet Name="p2"/><Planet Name="p3"/>
      <Planet Name="p4"/><Planet Name="p5"/><Planet Name="p6"/>
    </S></CUSTOMPLANETS>)");
  ASSERT_NE(FindCustomStarSystem("Crowded"), nullptr);
  EXPECT_EQ(FindCustomStarSystem("Crowded")->GetPlanetCount(), 5);
  EXPECT_NE(m_log.Text().find("more than 5 planets; planet p6 is ignored"), std::string::npos)
      << m_log.Text();

  // A second load adds to the table without clearing it. The name matches apart from case, so the
  // five old planets give way to the single new one, while the count still rises from 1 to 2.
  Load(R"(<CUSTOMPLANETS><S Name="crowded"><Planet Name="only"/></S></CUSTOMPLANETS>)");
  EXPECT_EQ(GetCustomStarSystemCount(), 2);
  EXPECT_EQ(GetCustomStarSystem(0), GetCustomStarSystem(1));  // one record, listed twice
  EXPECT_EQ(GetCustomStarSystem(0)->GetPlanetCount(), 1);
  EXPECT_EQ(GetCustomStarSystem(2), nullptr);
  EXPECT_EQ(GetCustomStarSystem(-1), nullptr);
}

TEST_F(CustomPlanetsTest, TextPassChangesDisplayNamesOnly) {
  Load(R"(<CUSTOMPLANETS><S Name="Veyra"><DisplayName>Veyra</DisplayName>
      <Planet Name="v1"><DisplayName>One</DisplayName></Planet>
      <Planet Name="v2"><DisplayName>Two</DisplayName></Planet>
      <AsteroidField Name="belt" DisplayName="Belt"/>
    </S></CUSTOMPLANETS>)");
  // Systems are matched by name but planets by position: x, y and z meet v1, v2 and nothing. So
  // "Un" goes to v1, v2 keeps its text, "Trois" is dropped, and neither Class 9 nor the system
  // Unknown gets into the table.
  Load(R"(<CUSTOMPLANETS>
      <S Name="VEYRA"><DisplayName>Véyra</DisplayName>
        <Planet Name="x"><DisplayName>Un</DisplayName><Class>9</Class></Planet>
        <Planet Name="y"></Planet>
        <Planet Name="z"><DisplayName>Trois</DisplayName></Planet>
      </S>
      <S Name="Unknown"><DisplayName>Nope</DisplayName></S>
    </CUSTOMPLANETS>)",
       true);
  EXPECT_EQ(GetCustomStarSystemCount(), 1);
  const CCustomStarSystem* veyra = FindCustomStarSystem("Veyra");
  EXPECT_STREQ(veyra->GetDisplayName(), "Véyra");
  EXPECT_EQ(veyra->GetPlanetCount(), 2);
  EXPECT_STREQ(veyra->GetPlanet(0)->GetDisplayName(), "Un");
  EXPECT_EQ(veyra->GetPlanet(0)->m_Name, "v1");
  EXPECT_EQ(veyra->GetPlanet(0)->m_Class, 0);
  EXPECT_STREQ(veyra->GetPlanet(1)->GetDisplayName(), "Two");  // empty in the text file: kept
  EXPECT_STREQ(veyra->GetAsteroidField(0)->GetDisplayName(), "Belt");
}

}  // namespace

/*
 * Exercises a galaxy's registry of ship designs, templates and styles, and the index from
 * technologies to the components that name them. The fixture's m_Galaxy is the shared state: a
 * test fills it through Ships() and Techs(), then reads it back through the lookups. Order
 * matters, because a design becomes current only when it is registered, and component definitions
 * and technologies are in place before the index is built.
 */
#include "galaxy/galaxy_ships.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "../data/ship_test_support.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_techs.h"

using GalaxyShipsTest = ShipDataTest;

TEST_F(GalaxyShipsTest, RegisteringADesignWithAKnownIdentifierVersionsTheOldOne) {
  classShipTypes* first = m_Galaxy.Ships().GetOrCreateShipType("Corvette", true, false);
  EXPECT_EQ(first->GetIdentifier(), 0);
  classShipTypes* other = m_Galaxy.Ships().GetOrCreateShipType("Other", true, false);
  EXPECT_EQ(other->GetIdentifier(), 1);

  // Not registered: shares the current design's identifier.
  classShipTypes* next = m_Galaxy.Ships().GetOrCreateShipType("Corvette", false, false);
  EXPECT_NE(next, first);
  EXPECT_EQ(next->GetIdentifier(), 0);
  // Registering renames the old design by appending its version, giving "Corvette*0", and frees
  // the plain name. The newcomer takes version 1 and identifier 2, the next after 0 and 1.
  m_Galaxy.Ships().AddShipType(next);
  EXPECT_STREQ(first->GetName(), "Corvette*0");
  EXPECT_EQ(next->GetVersion(), 1);
  EXPECT_EQ(next->GetIdentifier(), 2);
  EXPECT_EQ(m_Galaxy.Ships().FindShipTypeByName("Corvette", false), next);
}

TEST_F(GalaxyShipsTest, TemplateLookupSkipsHiddenAndObsoleteAndHonoursVersions) {
  classShipTypes* a = m_Galaxy.Ships().GetOrCreateShipTemplate("Hauler", true, false);
  a->SetHidden(1);
  EXPECT_EQ(m_Galaxy.Ships().FindShipTemplateByName("Hauler", 0, 0), nullptr);
  EXPECT_EQ(m_Galaxy.Ships().FindShipTemplateByName("Hauler", 1, 0), a);
  // The only "Hauler" is hidden and the lookup passes over it, so a second template is created
  // under the same name.
  classShipTypes* b = m_Galaxy.Ships().GetOrCreateShipTemplate("Hauler", true, false);
  EXPECT_NE(a, b);
  EXPECT_TRUE(b->IsTemplate());
  b->SetVersion(2);
  EXPECT_EQ(m_Galaxy.Ships().FindShipTemplateByName("Hauler", 0, 2), b);
  EXPECT_EQ(m_Galaxy.Ships().FindShipTemplateByName("Hauler", 0, 5), b);  // none that new: the last
  EXPECT_EQ(m_Galaxy.Ships().FindShipTemplateByName("", 1, 0), nullptr);
  EXPECT_EQ(m_Galaxy.Ships().FindShipTemplateByName(nullptr, 1, 0), nullptr);
}

TEST_F(GalaxyShipsTest, StylesReplaceByNameAndAreNumberedByPosition) {
  // The second "A" takes the place of the first instead of being appended. Two styles remain, "B"
  // keeps position 1, and index 2 is one past the end.
  for (const char* name : {"A", "B", "A"}) {
    CShipStyle* s = new CShipStyle();
    s->SetName(name);
    s->SetPrefix(name);
    m_Galaxy.Ships().AddShipStyle(s);
  }
  EXPECT_EQ(m_Galaxy.Ships().GetShipStyleCount(), 2u);
  EXPECT_EQ(m_Galaxy.Ships().FindShipStyle("a"), nullptr);
  EXPECT_EQ(m_Galaxy.Ships().FindShipStyle("B")->GetStyleNumber(), 1);
  EXPECT_EQ(m_Galaxy.Ships().GetShipStyle(2), nullptr);
}

TEST_F(GalaxyShipsTest, TechnologyIndexNamesComponentsIgnoringCase) {
  classTech* hulls = m_Galaxy.Techs().GetOrCreateTech("Light Hulls");
  classTech* lasers = m_Galaxy.Techs().GetOrCreateTech("Pulse Lasers");
  Def({{"Name", "Frame"}, {"Tech_Requirement", "Light Hulls"}, {"Tech_Requirement", "light HULLS"}});
  Def({{"Name", "Plain"}});
  m_Galaxy.Ships().BuildTechComponentIndex();
  m_Galaxy.Ships().BuildTechComponentIndex();  // a second build gives the same index
  EXPECT_TRUE(m_Galaxy.Techs().HasDefinitionsRequiringTech(hulls));
  EXPECT_FALSE(m_Galaxy.Techs().HasDefinitionsRequiringTech(lasers));
  EXPECT_TRUE(hulls->IsUnlockingDefinitions());
  // One entry per naming: the two spellings give the frame twice; the
  // component without requirements has none.
  const auto frames = m_Galaxy.Techs().GetComponentsForTech(hulls);
  // An assertion that stops the test, because the lines below dereference both entries of this
  // range.
  ASSERT_EQ(std::distance(frames.first, frames.second), 2);
  EXPECT_EQ(frames.first->second, FindComponentDef("Frame"));
  EXPECT_EQ(std::next(frames.first)->second, FindComponentDef("Frame"));
  const auto none = m_Galaxy.Techs().GetComponentsForTech(lasers);
  // A technology that no component names gives an empty range, with both iterators equal, not an
  // error.
  EXPECT_EQ(none.first, none.second);
}

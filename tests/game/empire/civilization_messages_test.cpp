/*
 * Checks how an empire's news is kept in two places: a table of 200 slots, where a message stays
 * until AgeMessages frees it, and a queue that takes a copy of it. AddMessage fills a slot first
 * and then the queue, except for the production and agent kinds, which get a slot only.
 * PostMessage is used for the queue alone, and AddProductionMessage builds its text before the
 * message lands in a slot. The tests read both places back by index, so the order in which
 * messages are added matters.
 */
#include "empire/civilization_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/empire_records.h"
#include "data/record_io.h"
#include "empire/civilization.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::SmallGalaxy;

// Leaves m_Turn as constructed; the tests that expect -1 on an unstamped copy depend on that.
ONNMessage News(LONG kind, LONG planet = -1) {
  ONNMessage m;
  m.m_Kind = kind;
  m.m_Planet = planet;
  CopyToField(m.m_Headline, sizeof(m.m_Headline), "Trouble at the border");
  return m;
}

// The first slot in use, -1 when none.
int SlotInUse(const classCivilization& civ) {
  for (int i = 0; i < classCivilization::NUM_MESSAGE_SLOTS; ++i)
    if (civ.Messages().GetMessageSlot(i)->m_InUse != 0) return i;
  return -1;
}

// A colony of the owner on a new planet of the galaxy.
classPlanet* ColonyPlanet(SmallGalaxy& world, LONG owner) {
  // The counter lives on across tests, so planets get rows 3 to 32 in turn and share a tile only
  // after 30 calls.
  static LONG row = 0;
  classPlanet* planet = world.AddPlanet(3, 3 + row++ % 30, owner);
  auto* colony = new classColony();
  // The colony holds its own owner apart from the planet's, and a test below changes only this one
  // to turn an own colony into a foreign one.
  colony->m_lOwner = owner;
  world.Galaxy().Objects().SetColony(planet->GetIndex(), colony);
  return planet;
}

TEST(CivilizationMessages, AMessageHoldsItsSlotForAsLongAsItsPlanetAllows) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  world.AddEmpire(2);
  classPlanet* own = ColonyPlanet(world, 1);
  classPlanet* foreign = ColonyPlanet(world, 2);
  classPlanet* empty = world.AddPlanet(9, 9, -1);
  const struct {
    const char* what;
    LONG kind;
    LONG planet;
    // Which AgeMessages call empties the slot: 4 means the message outlives three calls, 1 means
    // the first call removes it.
    int freedOnCall;
  } cases[] = {
      {"no planet", 4, -1, 4},
      {"own colony", 24, own->GetIndex(), 4},
      {"planet without colony", 24, empty->GetIndex(), 4},
      {"foreign colony", 29, foreign->GetIndex(), 1},
      {"nullified agent at a foreign colony", NEWS_AGENT_NULLIFIED, foreign->GetIndex(), 4},
  };
  for (const auto& c : cases) {
    civ->Messages().AddMessage(News(c.kind, c.planet));
    ASSERT_NE(SlotInUse(*civ), -1) << c.what;
    int call = 0;
    // The limit of 10 keeps a slot that is not freed from hanging the test; the count then fails
    // the check below.
    while (SlotInUse(*civ) != -1 && call < 10) {
      civ->Messages().AgeMessages();
      ++call;
    }
    EXPECT_EQ(call, c.freedOnCall) << c.what;
    EXPECT_EQ(civ->Messages().m_NumMessages, 0) << c.what;
  }
  // A freed slot forgets its map point.
  EXPECT_FLOAT_EQ(civ->Messages().GetMessageSlot(0)->m_PosX, -1.0f);

  // A colony taken after the news arrived: freed by the next call.
  civ->Messages().AddMessage(News(24, own->GetIndex()));
  // One call with the owner unchanged ages the message once. It would otherwise last until the
  // fourth call, so the second call frees it because of the new owner.
  civ->Messages().AgeMessages();
  world.Galaxy().Objects().GetColony(own->GetIndex())->m_lOwner = 2;
  civ->Messages().AgeMessages();
  EXPECT_EQ(SlotInUse(*civ), -1);
}

TEST(CivilizationMessages, TheQueueTakesStampedCopiesExceptProductionAndAgentNews) {
  SmallGalaxy world;
  world.Galaxy().Calendar().SetTurnNumber(17);
  classCivilization* civ = world.AddEmpire(1);
  for (LONG kind : {NEWS_IMPROVEMENT_COMPLETED, NEWS_SHIP_COMPLETED, NEWS_AGENT_AVAILABLE}) {
    civ->Messages().AddMessage(News(kind));
    EXPECT_EQ(civ->Messages().GetQueuedMessageCount(), 0u) << kind;
  }
  EXPECT_EQ(civ->Messages().m_NumMessages, 3);  // each still took a slot

  civ->Messages().AddMessage(News(19));
  ASSERT_EQ(civ->Messages().GetQueuedMessageCount(), 1u);
  EXPECT_EQ(civ->Messages().GetQueuedMessage(0)->m_Turn, 17);
  EXPECT_STREQ(civ->Messages().GetQueuedMessage(0)->m_Headline, "Trouble at the border");
  // Slot 3, because the three kinds above took slots 0 to 2 although none of them was queued.
  EXPECT_EQ(civ->Messages().GetMessageSlot(3)->m_Turn, -1);  // the slot copy is not stamped
  EXPECT_EQ(civ->Messages().GetQueuedMessage(1), nullptr);
  // With false the message is queued without the turn, so it keeps -1 even though the calendar
  // stands at 17.
  civ->Messages().PostMessage(News(7), false);
  EXPECT_EQ(civ->Messages().GetQueuedMessage(1)->m_Turn, -1);
}

TEST(CivilizationMessages, WithEverySlotTakenANewMessageIsDropped) {
  CivilizationState civ;
  for (int i = 0; i < classCivilization::NUM_MESSAGE_SLOTS; ++i) civ.Messages().AddMessage(News(4));
  EXPECT_EQ(civ.Messages().m_NumMessages, 200);
  EXPECT_EQ(civ.Messages().GetQueuedMessageCount(), 200u);
  // Kind 4 is normally queued too, so the unchanged 200 in the queue shows that a message without
  // a slot is lost from both places.
  civ.Messages().AddMessage(News(4));
  EXPECT_EQ(civ.Messages().m_NumMessages, 200);
  EXPECT_EQ(civ.Messages().GetQueuedMessageCount(), 200u);
}

TEST(CivilizationMessages, ProductionHeadlinesAreCutToTheirField) {
  qvtest::ShipWorld ships;
  SmallGalaxy& world = ships.World();
  classCivilization* civ = world.AddEmpire(1);
  classPlanet* planet = ColonyPlanet(world, 1);
  planet->SetName("Tessa");
  // The name is longer than the headline can hold, so the text must fill the field up to its last
  // byte, which stays the terminator.
  classStarShip* ship = ships.Ship(ships.warship, 4, 4, 1, std::string(300, 'W').c_str());

  civ->Messages().AddProductionMessage(planet, ship, nullptr, nullptr);
  const ONNMessage* news = civ->Messages().GetMessageSlot(0);
  EXPECT_EQ(news->m_Kind, NEWS_SHIP_COMPLETED);
  EXPECT_EQ(news->m_Object, ship->GetIndex());
  EXPECT_EQ(news->m_Planet, planet->GetIndex());
  EXPECT_EQ(std::strlen(news->m_Headline), ONNMessage::TEXT_SIZE - 1);
  EXPECT_EQ(std::string(news->m_Headline, 4), "WWWW");
  EXPECT_EQ(civ->Messages().GetQueuedMessageCount(), 0u);

  qvtest::DatabaseRef db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Refinery</S_InternalName><S_Name>Ore Refinery</S_Name>
        <S_IconName>icon_refinery</S_IconName></Improvement>
    </PlanetImprovements>)");
  IPlanetImprovement* refinery = nullptr;
  ASSERT_TRUE(db->FindRecord("Refinery")->CreateImprovement(&refinery));
  // Without a ship the improvement decides the kind, the headline and the picture, while the last
  // argument arrives in m_FourthText.
  civ->Messages().AddProductionMessage(planet, nullptr, refinery, "built by the people");
  const ONNMessage* built = civ->Messages().GetMessageSlot(1);
  EXPECT_EQ(built->m_Kind, NEWS_IMPROVEMENT_COMPLETED);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::string(built->m_Headline).rfind("Ore Refinery ", 0), 0u);
  EXPECT_NE(std::string(built->m_Headline).find(" Tessa.\n"), std::string::npos);
  EXPECT_STREQ(built->m_Picture, "icon_refinery");
  EXPECT_STREQ(built->m_FourthText, "built by the people");
  EXPECT_EQ(civ->Messages().m_NumMessages, 2);
  // CreateImprovement handed out a reference, which has to be given back here.
  refinery->Release();
}

}  // namespace

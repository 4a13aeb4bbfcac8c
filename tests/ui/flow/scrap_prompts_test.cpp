/*
 * Checks the question asked before ships are scrapped: its key, text, picture and ship indices,
 * and when no question is asked at all. PromptDeleteShip and PromptDeleteShips read the string
 * table, the local player and the movement ban from globals, which the fixture sets up and later
 * restores. Their requests end in PromptPort, where the tests read them back.
 */
#include "ui/flow/scrap_prompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_identity.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_turn.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"

namespace {

// A ship with a price of its own, without a design.
class PricedShip : public classStarShip {
 public:
  explicit PricedShip(LONG price) : price_(price) {}
  LONG GetCost() override { return price_; }

 private:
  LONG price_;
};

class PromptPort : public qvtest::RecordingUiPort {
 public:
  LONG Prompt(PromptRequest request) override {
    // The copy is stored first, since the request is moved into the base class on the next line.
    requests.push_back(request);
    return RecordingUiPort::Prompt(std::move(request));
  }
  std::vector<PromptRequest> requests;
};

// Saves each global it replaces, so that the tests do not affect one another or other suites in
// the same binary.
class ScrapPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    previousTable_ = g_pStringTable;
    table_.SetString("Dialog", "DeleteShip", "Scrap %s for %ld?");
    table_.SetString("Dialog", "DeleteMultipleShips", "Scrap %s for %ld?");
    table_.SetString("Common", "and", "and");
    g_pStringTable = &table_;
    previousLocal_ = g_ulLocalPlayerID;
    // Empire 0 is made the local player below; its robot image is what the prompt's picture has to
    // start with.
    classCivilization* civ = galaxy_.AddEmpire(0);
    civ->Identity().m_RobotImage = "Gfx\\Robot_A";
    g_ulLocalPlayerID = 0;
    previousPort_ = InstallUiPort(&port_);
  }
  // Runs after a failed assertion as well, so the port and table are uninstalled before these
  // members are destroyed, and a ban set by a test does not outlast it.
  void TearDown() override {
    InstallUiPort(previousPort_);
    g_ulLocalPlayerID = previousLocal_;
    g_pStringTable = previousTable_;
    g_bPreventMoveShip = false;
  }
  classStarShip* Ship(const char* name, LONG price) {
    auto* ship = new PricedShip(price);
    // Every ship needs its own index, because a prompt names its ships by index and FindShipById
    // has to lead back to the right one.
    ship->SetIndex(next_++);
    ship->SetName(name);
    galaxy_.Galaxy().Objects().AddShipToList(ship);
    return ship;
  }

  qvtest::SmallGalaxy galaxy_;
  PromptPort port_;
  StringTable table_;
  StringTable* previousTable_ = nullptr;
  UiPort* previousPort_ = nullptr;
  ULONG previousLocal_ = 0;
  LONG next_ = 0;
};

// A quarter of 203 is 50.75, and the fraction is dropped: the text says 50.
TEST_F(ScrapPrompts, OneShipAsksWithItsNameAQuarterOfItsCostAndTheRobot) {
  classStarShip* ship = Ship("Vesper", 203);
  PromptDeleteShip(ship);
  PromptDeleteShips({ship});  // a one-ship list asks the same
  ASSERT_EQ(port_.requests.size(), 2u);
  for (const PromptRequest& request : port_.requests) {
    EXPECT_EQ(request.kind, 10);
    EXPECT_EQ(request.section, "Dialog");
    EXPECT_EQ(request.key, "DeleteShip");
    EXPECT_EQ(request.text, "Scrap Vesper for 50?");
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the path open.
    EXPECT_EQ(request.picture.rfind("Gfx\\Robot_A", 0), 0u) << request.picture;
    EXPECT_EQ(request.ships, std::vector<LONG>{ship->GetIndex()});
    EXPECT_EQ(request.headlessAnswer, PROMPT_NOT_ANSWERED);
  }
  EXPECT_EQ(galaxy_.Galaxy().Objects().FindShipById(port_.requests[0].ships[0]), ship);
}

// Two names also get the comma before "and". The quoted price covers the last ship alone, not the
// sum of the list.
TEST_F(ScrapPrompts, ListsJoinTheirNamesAndQuoteTheLastShipsCost) {
  struct Case {
    std::vector<std::string> names;
    std::string text;
  };
  const Case cases[] = {
      {{"A", "B"}, "Scrap A, and B for 25?"},
      {{"A", "B", "C"}, "Scrap A, B, and C for 25?"},
  };
  for (const Case& c : cases) {
    port_.requests.clear();
    std::vector<classStarShip*> ships;
    // Only the last ship costs 101, which gives 101 / 4 = 25; the others cost 1000, so a price
    // taken from them would stand out.
    for (std::size_t i = 0; i < c.names.size(); ++i)
      ships.push_back(Ship(c.names[i].c_str(), i + 1 == c.names.size() ? 101 : 1000));
    PromptDeleteShips(ships);
    ASSERT_EQ(port_.requests.size(), 1u);
    EXPECT_EQ(port_.requests[0].key, "DeleteMultipleShips");
    EXPECT_EQ(port_.requests[0].text, c.text);
    EXPECT_EQ(port_.requests[0].ships.size(), c.names.size());
  }
}

TEST_F(ScrapPrompts, ShipsAboutToAttackAreLeftOutOnlyWhileMovementIsBanned) {
  classStarShip* attacking = Ship("Hawk", 100);
  classStarShip* idle = Ship("Dove", 100);
  attacking->SetAboutToAttack(true);

  PromptDeleteShip(attacking);  // movement allowed: it may be scrapped
  ASSERT_EQ(port_.requests.size(), 1u);

  g_bPreventMoveShip = true;
  port_.requests.clear();
  // The attacking ship drops out before the wording is chosen, so the one that remains gets the
  // single-ship key.
  PromptDeleteShips({attacking, idle});
  ASSERT_EQ(port_.requests.size(), 1u);
  EXPECT_EQ(port_.requests[0].key, "DeleteShip");
  EXPECT_EQ(port_.requests[0].text, "Scrap Dove for 25?");

  // A list emptied by the ban, a banned single ship and an empty list all end without a prompt.
  port_.requests.clear();
  PromptDeleteShips({attacking});
  PromptDeleteShip(attacking);
  PromptDeleteShips({});
  EXPECT_TRUE(port_.requests.empty());
}

TEST_F(ScrapPrompts, AModdedTextWithWrongConversionsFallsBackToTheSafeForm) {
  // With the conversions swapped, the price would be read as a string pointer. The text is
  // therefore not used as a format, and the name and price, 8 / 4 = 2, are simply put side by
  // side.
  table_.SetString("Dialog", "DeleteShip", "Scrap %ld for %s?");
  PromptDeleteShip(Ship("Vesper", 8));
  ASSERT_EQ(port_.requests.size(), 1u);
  EXPECT_EQ(port_.requests[0].text, "Vesper 2");
}

}  // namespace

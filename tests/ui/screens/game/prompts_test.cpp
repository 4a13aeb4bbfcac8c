// The confirmation prompts' answers and the message builders: what each
// answer does to the game, that a prompt about a ship gone meanwhile does
// nothing, and each builder's text, picture, buttons, record and place in
// the popup queue, over the shipped string tables.
#include "ui/screens/game/prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_ships.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "shell/preferences.h"
#include "tests/game/colony_world.h"
#include "tests/support/bare_root.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace qvtest {
// Takes pairs of field name and value, both as text; it is declared here by hand because no header
// included above is relied on for it.
CComponentDef* TestPart(std::initializer_list<std::pair<const char*, const char*>> values);
}

namespace {

using qvtest::ColonyWorld;

// The slot whose treasury, messages and ships the tests read; a prompt's effect is judged from
// this player's side.
constexpr LONG kLocalSlot = 0;
// A second slot for ships and worlds that the local player's answers must not touch.
constexpr LONG kOtherSlot = 1;

// Gives each test a fresh world and a popup manager reachable through the global pointer. The
// manager is declared after the world, so it is built later and destroyed earlier, while the
// objects that queued requests may point at still exist.
class PromptsTest : public ::testing::Test {
 protected:
  // Members are complete before this body runs, so the global points at a finished manager from
  // the first line of the test.
  PromptsTest() { g_pPopupManager = &manager; }
  ~PromptsTest() override {
    // Requests a test left waiting are dropped first, while the world is still alive. The global
    // is then reset so that the next test can't reach a manager that has been destroyed.
    manager.Clear(0);
    g_pPopupManager = nullptr;
  }

  // A design of the test hull (cost 50) and one part of the given cost.
  classShipTypes* DesignCosting(const char* name, LONG partCost) {
    // The part's name is derived from the design's, so two designs in one test get two separate
    // parts with their own costs.
    const std::string part = std::string(name) + "Part";
    // Kept in a named local because TestPart receives a bare character pointer, which must stay
    // valid for the whole call.
    const std::string cost = std::to_string(partCost);
    CComponentDef* gear = qvtest::TestPart(
        {{"Name", part.c_str()}, {"ComponentClass", "0"}, {"Size", "1"}, {"Cost", cost.c_str()}});
    // Handed to the galaxy's ship registry below, and the tests never delete it themselves.
    auto* design = new classShipTypes();
    design->SetName(name);
    design->SetDisplayName(name);
    // The hull brings 50 to the price, so a caller wanting a design of 100 passes a part cost of
    // 50, and 49 gives 99.
    design->AddComponent(FindComponentDef("TestHull"));
    design->AddComponent(gear);
    world.Galaxy().Ships().AddShipType(design);
    return design;
  }

  // Declared before the manager so that it outlives it.
  ColonyWorld world;
  CPopupManager manager;
};

// ---- Answers

TEST_F(PromptsTest, NamingRenamesOnDoneOnlyAndAnnouncesANewColonyInItsFoundingTurn) {
  classColony* colony = world.AddColony(20, 20, kLocalSlot, 100);
  classPlanet* planet = colony->GetPlanet();
  planet->SetName("Old");
  // Founding the colony may itself have queued news, so the test compares against this count and
  // not against zero.
  const DWORD before = world.local->Messages().GetQueuedMessageCount();

  CNameQVObjectMessageData prompt;
  prompt.pNamedObject = PromptObject::Of(planet);
  // In the naming prompts 1 is Cancel and 2 is Done. The yes/no prompts further down use 1 for Yes
  // and 2 for No, so the same number means the opposite there.
  prompt.OnResult("New", 1);  // Cancel
  EXPECT_EQ(planet->QVObject::GetName(), "Old");
  // Done with no text at all keeps the old name too, so a null pointer must be tolerated by the
  // answer.
  prompt.OnResult(nullptr, 2);
  EXPECT_EQ(planet->QVObject::GetName(), "Old");

  // The news depends on the current turn being equal to the colony's acquisition turn, so the
  // calendar is moved there before the accepted answer.
  world.Galaxy().Calendar().SetTurnNumber(colony->m_wAcquisitionTurn);
  prompt.OnResult("New", 2);
  EXPECT_EQ(planet->QVObject::GetName(), "New");
  EXPECT_EQ(world.local->Messages().GetQueuedMessageCount(), before + 1);

  // A later turn: renamed, but no colony news.
  world.Galaxy().Calendar().SetTurnNumber(colony->m_wAcquisitionTurn + 3);
  // Three turns after the founding the rename goes through, but the message count stays at one
  // above the start.
  prompt.OnResult("Newer", 2);
  EXPECT_EQ(planet->QVObject::GetName(), "Newer");
  EXPECT_EQ(world.local->Messages().GetQueuedMessageCount(), before + 1);
}

TEST_F(PromptsTest, EachKindNamesItselfAsItsOwnRulesSay) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocalSlot, "Arrow");
  CNameQVObjectMessageData prompt;
  // The prompt takes ships and planets through the same reference type; the name must still be set
  // by the object's own method and not only by the shared base.
  prompt.pNamedObject = PromptObject::Of(ship);
  prompt.OnResult("Lance", 2);
  EXPECT_EQ(ship->GetName(), "Lance");
  // The ship's own rule names its destination marker too.
  EXPECT_EQ(ship->m_pDestinationCursor->GetName(), "Lance Destination");
}

TEST_F(PromptsTest, SearchingFindsTheExactNameElseTheLongestBeginningElseNothing) {
  // Stands in for the interface and notes which object was selected and how many times the map was
  // centred.
  struct Port : UiPort {
    void SelectObject(QVObject* object) override { selected = object; }
    void CenterMapOn(float, float) override { ++centred; }
    QVObject* selected = nullptr;
    int centred = 0;
  } port;
  qvtest::UiPortScope scope(&port);
  std::vector<classPlanet*> planets;
  // Vestibule is placed before Vesta on purpose: a search that took the first name with a similar
  // beginning would return the wrong planet for "VESTA".
  for (const char* name : {"Vestibule", "Vesta", "Orion"}) {
    // The local player's own worlds: seen, so searchable.
    planets.push_back(world.World().AddPlanet(5 + static_cast<LONG>(planets.size()), 5, kLocalSlot));
    planets.back()->SetName(name);
    planets.back()->SetActive(true);
    // Works out the planet's visibility for the local player after it was activated; the search
    // considers what that player can see.
    planets.back()->UpdateHidden(kLocalSlot);
  }
  const struct {
    const char* typed;
    classPlanet* found;
  } cases[] = {{"VESTA", planets[1]}, {"Vestib", planets[0]}, {"Ori", planets[2]}, {"Zeta", nullptr}};
  // "VESTA" matches Vesta in spite of the letter case. "Vestib" is no full name, but shares six
  // letters with Vestibule against four with Vesta. "Ori" leads to Orion, and "Zeta" shares no
  // beginning with the three names.
  for (const auto& c : cases) {
    // The port is shared by the cases, so both notes are reset or a hit from the previous name
    // would count for this one.
    port.selected = nullptr;
    port.centred = 0;
    CSearchByNameMessageData prompt;
    // Mode 2 is the one under which the planets set up above are found.
    prompt.nSearchMode = 2;
    prompt.OnResult(c.typed, 1);  // Cancel searches nothing
    EXPECT_EQ(port.selected, nullptr) << c.typed;
    prompt.OnResult(c.typed, 2);
    EXPECT_EQ(port.selected, c.found) << c.typed;
    // A hit centres the map exactly once; a miss must leave the map where it is.
    EXPECT_EQ(port.centred, c.found != nullptr ? 1 : 0) << c.typed;
  }
}

TEST_F(PromptsTest, ScrappingRefundsAQuarterOfEachShipAndSkipsShipsGoneOrForeign) {
  // Hull 50 plus part 50 gives 100, whose quarter is a whole 25. The second design costs 99, where
  // a quarter is 24.75 and the rounding becomes visible.
  classShipTypes* hundred = DesignCosting("Hundred", 50);
  classShipTypes* ninetyNine = DesignCosting("NinetyNine", 49);
  // The refunds below are computed from these prices, so the test stops here if the hull's cost
  // ever changes.
  ASSERT_EQ(hundred->GetStats().lCost, 100);
  ASSERT_EQ(ninetyNine->GetStats().lCost, 99);

  // Amounts are checked as differences from this balance, which keeps the test independent of the
  // money the world starts with.
  const LONG start = world.local->Treasury().GetTreasury();
  CDecommissionShip three;
  for (int i = 0; i < 3; ++i)
    three.vecShips.push_back(PromptObject::Of(world.Ship(hundred, 5 + i, 5, kLocalSlot)));
  // A foreign ship and a ship destroyed while the prompt waited change
  // nothing.
  three.vecShips.push_back(PromptObject::Of(world.Ship(hundred, 9, 5, kOtherSlot)));
  // The reference is taken while the ship exists and the ship is destroyed afterwards, which is
  // the state a prompt is in when its ship is lost before the player answers.
  classStarShip* gone = world.Ship(hundred, 10, 5, kLocalSlot);
  three.vecShips.push_back(PromptObject::Of(gone));
  gone->Destroy(0);
  // The list stays in the prompt after a No, so the same object can be answered again with Yes
  // below.
  three.OnResult(nullptr, 2);  // No
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start);
  three.OnResult(nullptr, 1);
  // Three ships at 25 each make 75. Paying for the foreign or the destroyed ship as well would
  // give 100 or 125.
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start + 75);

  CDecommissionShip one;
  // A single ship goes into its own field and not into the list, so this covers the other path
  // through the same answer.
  one.pShip = PromptObject::Of(world.Ship(ninetyNine, 12, 5, kLocalSlot));
  one.OnResult(nullptr, 1);
  // 99 / 4 is cut down to 24, not rounded up to 25.
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start + 75 + 24);
  // The lookup through the prompt's reference comes back empty once the ship is scrapped, and that
  // is what stops the second Yes below from paying again.
  EXPECT_EQ(one.pShip.FindShip(), nullptr);
  one.OnResult(nullptr, 1);  // the ship is gone: nothing more
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start + 75 + 24);
}

// One small world per case (each world installs its own galaxy and parts).
TEST(Prompts, DecommissioningAMiningBaseRefundsHalfOfEachModuleBeforeTheNext) {
  // Costs of the two built modules and the refund expected for them.
  struct Case {
    LONG first, second, refund;
  };
  // 100 and 60 give 50 + 30 = 80. The odd pair tells the order of rounding: 99 and 61 give 49 + 30
  // = 79, while halving their sum of 160 would give 80.
  for (const Case& c : {Case{100, 60, 80}, Case{99, 61, 79}}) {
    ColonyWorld w;
    // The modules form a chain in which each entry names its successor: Outpost leads to Lab, Lab
    // to Array, and the Array's empty successor ends it.
    w.Galaxy().Registries().RegisterMiningBaseModule(
        "ResearchMiningBase00", "Outpost", "ResearchMiningBase01", 1, 5, c.first, "", "", "M0", "T0");
    w.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase01", "Lab", "ResearchMiningBase02", 1,
                                                     3, c.second, "", "", "M1", "T1");
    // This module is registered as the next step but never completed. Counting it by mistake would
    // raise the refund by 20, half of its 40.
    w.Galaxy().Registries().RegisterMiningBaseModule("ResearchMiningBase02", "Array", "", 1, 2, 40, "", "",
                                                     "M2", "T2");
    w.AddColony(20, 30, kLocalSlot, 5000);
    auto* field = w.World().Place(new CAsteroidField(), 20, 20);
    // The index must agree with the position 0 under which the field is registered with the
    // galaxy's objects just below.
    field->SetIndex(0);
    w.Galaxy().Objects().SetAsteroidField(0, field);
    // The current planet count is passed back unchanged so that the colony's planet stays counted
    // while the asteroid field is added.
    w.Galaxy().Objects().SetObjectCounts(0, w.Galaxy().Objects().GetPlanetCount(), 0, 0, 1, 0);
    // Chosen before building, since the type decides which chain of modules the base starts on.
    field->SetMiningBaseType(MINING_BASE_RESEARCH);
    CAsteroidFieldMiningBase* base = field->BuildMiningBase(kLocalSlot);
    // Building can fail and return null, and everything after this line uses the base.
    ASSERT_NE(base, nullptr);
    base->CompleteUpgrade();  // the lab: the array comes next

    const LONG start = w.local->Treasury().GetTreasury();
    CDecommissionAsteroidFieldMiningBase prompt;
    prompt.pMiningBase = PromptObject::Of(base);
    prompt.OnResult(nullptr, 1);
    EXPECT_EQ(w.local->Treasury().GetTreasury(), start + c.refund) << c.first << " + " << c.second;
    // The base is flagged as removed but the object can still be read here; a second answer has to
    // recognise that state and not a null pointer.
    EXPECT_TRUE(base->IsRemoved());
    prompt.OnResult(nullptr, 1);  // demolished: no second refund
    EXPECT_EQ(w.local->Treasury().GetTreasury(), start + c.refund);
  }
}

TEST_F(PromptsTest, DeletingADesignWithoutShipsRemovesItAndWithShipsAsksAgain) {
  // The shipyard's door, noting the designs it drops.
  struct ShipYardStandIn : IShipYardCommands {
    // Keeps the designs in the order they were dropped, so the test can tell which answer removed
    // which.
    std::vector<classShipTypes*> removed;
    void ReleaseDesignRows() override {}
    void RemoveDesign(classShipTypes* design) override { removed.push_back(design); }
  } shipYard;
  SeamScope<IShipYardCommands> shipYardDoor(g_ShipYardCommands, &shipYard);
  const std::vector<classShipTypes*>& removed = shipYard.removed;
  // No ship of this design is ever built, so deleting it needs no further question.
  classShipTypes* idle = DesignCosting("Idle", 10);
  classShipTypes* flown = DesignCosting("Flown", 50);  // cost 100: a quarter is 25
  // Two ships of the second design force the follow-up question about scrapping them.
  world.Ship(flown, 5, 5, kLocalSlot);
  world.Ship(flown, 6, 5, kLocalSlot);

  CDeleteDesignPrompt first;
  first.pDesign = PromptDesign::Of(idle);
  first.OnResult(nullptr, 1);
  // The unused design leaves the shipyard at once, and the empty queue shows that no second prompt
  // was raised.
  EXPECT_EQ(removed, std::vector<classShipTypes*>{idle});
  EXPECT_EQ(manager.QueuedCount(), 0u);

  CDeleteDesignPrompt second;
  second.pDesign = PromptDesign::Of(flown);
  second.OnResult(nullptr, 1);
  // Kind 10 is the message box. The first Yes only queues the next question; the ships are dealt
  // with by that prompt's own answer.
  ASSERT_EQ(manager.QueuedKinds(), std::vector<int>{10});
  // The follow-up prompt: scrap the two ships for 50, and "No" keeps them
  // but still takes the design off the shipyard's list.
  CDecommisionDeletedDesignPrompt* next = nullptr;
  // Captures the queued record instead of showing it. Setting the request's pointer to null takes
  // the record over, so the test has to delete it at the end.
  manager.RegisterKind(10, [&next](PopupRequest& r) -> MWin* {
    next = dynamic_cast<CDecommisionDeletedDesignPrompt*>(r.pMessage);
    r.pMessage = nullptr;
    return nullptr;
  });
  manager.Update();
  // The cast yields null if the queued record were of another class, so this also checks its type.
  ASSERT_NE(next, nullptr);
  // The count and the amount in the text belong together: two ships at 25 each make the 50 looked
  // for below.
  EXPECT_EQ(next->nShipCount, 2);
  EXPECT_EQ(next->bRemoveFromShipyard, 1);
  EXPECT_NE(next->strText.find("50"), std::string::npos) << next->strText;
  const LONG start = world.local->Treasury().GetTreasury();
  next->OnResult(nullptr, 2);
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start);
  EXPECT_EQ(world.Galaxy().Objects().CountShipsOfType(flown, kLocalSlot, false), 2);
  // One entry from the idle design and one from this No: the design goes although both of its
  // ships stay.
  EXPECT_EQ(removed.size(), 2u);
  // The same record is answered a second time, now with Yes, to see the ships scrapped and 2 x 25
  // paid out.
  next->OnResult(nullptr, 1);
  EXPECT_EQ(world.local->Treasury().GetTreasury(), start + 50);
  EXPECT_EQ(world.Galaxy().Objects().CountShipsOfType(flown, kLocalSlot, false), 0);
  // Owned by the test since the handler took it out of the request.
  delete next;
}

TEST(Prompts, DestroyingACapitalMovesTheCapitalWhenThereIsAnotherColony) {
  // The prompt acts while the planet details exist.
  struct PlanetDetailsStandIn : IPlanetDetailsCommands {
    void RemakeWordOnStreet() override {}
  } details;
  SeamScope<IPlanetDetailsCommands> door(g_PlanetDetailsCommands, &details);
  // Both outcomes are run in a fresh world: one with a colony that can take over as capital and
  // one where the player loses the last one.
  for (bool another : {true, false}) {
    ColonyWorld w;
    classPlanet* capital = w.AddColony(20, 20, kLocalSlot, 100)->GetPlanet();
    classPlanet* second = another ? w.AddColony(30, 30, kLocalSlot, 100)->GetPlanet() : nullptr;
    if (another) second->SetActive(true);  // the fixture's planets are off the map
    // Set explicitly and asserted, so the later loss of the status is certain to come from the
    // prompt.
    capital->SetCapital(true, false);
    ASSERT_TRUE(capital->IsCapital());

    CConfirmDestroyColonyPrompt prompt;
    // This prompt is given the planet directly, unlike the naming prompt, which goes through an
    // object reference.
    prompt.pPlanet = capital;
    prompt.OnResult(nullptr, 1);
    EXPECT_FALSE(capital->IsCapital());
    // Destroying the colony changes the planet itself: its class drops to 0 and the local player
    // no longer owns it.
    EXPECT_EQ(capital->GetPlanetClass(), 0);
    EXPECT_NE(capital->GetOwner(), kLocalSlot);
    // Without a second colony there is nobody to inherit the title, and the test only demands that
    // the answer gets through.
    if (another) {
      EXPECT_TRUE(second->IsCapital());
    }
  }
}

TEST_F(PromptsTest, RetiringWithoutAnEmpireLogs) {
  // Remembered because the id is global and the fixture still needs the real player after the
  // answer.
  const ULONG local = g_ulLocalPlayerID;
  // With no slot selected the prompt can't find an empire to retire, which is the failure the log
  // line reports.
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  CAreYouSureYouWantToRetirePrompt prompt;
  prompt.OnResult(nullptr, 1);
  // Restored straight after the answer and before the check, so a failing expectation can't leave
  // the wrong id behind.
  g_ulLocalPlayerID = local;
  EXPECT_NE(world.World().Log().find("Could not retire: player civ not found"), std::string::npos);
}

TEST_F(PromptsTest, TheStarbasePromptsNoClearsOrdersAndReopensTheWindowForAModule) {
  // The ship that does the building; its orders are what each answer of the prompt clears.
  classStarShip* constructor = world.Ship(world.station, 5, 5, kLocalSlot, "Builder");
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 6, 5, kLocalSlot);
  classStarbaseModule* module = world.Galaxy().Registries().GetOrCreateStarbaseModule("TestModule");
  // The module must be findable by its number as well as by its name, or the prompt would be
  // tested with a module the registry doesn't know.
  ASSERT_NE(world.Galaxy().Registries().FindStarbaseModuleById(module->m_lModuleNumber), nullptr);
  // A target ship is enough to give the constructor orders, which the assertion confirms before
  // the prompt is answered.
  constructor->m_pTargetShip = starbase;
  ASSERT_TRUE(constructor->HasOrders());

  // The arguments are the constructor, the starbase and two optional subjects of the question;
  // here only the last of them, the module, is set.
  CStarbasePrompt withModule(constructor, starbase, nullptr, module);
  withModule.OnResult(nullptr, 2);
  EXPECT_FALSE(constructor->HasOrders());
  // Saying No to a module brings back the window it was picked from, queued as kind 9, so the
  // player can pick again.
  ASSERT_EQ(manager.QueuedKinds(), std::vector<int>{9});
  PopupRequest reopened;
  // Copies the whole request, so its objects can be checked after the manager has dropped it.
  manager.RegisterKind(9, [&reopened](PopupRequest& r) -> MWin* {
    reopened = r;
    return nullptr;
  });
  manager.Update();
  // Both ships have to survive the round trip in their own places: the constructor first, the
  // starbase second.
  EXPECT_EQ(reopened.pObject, constructor);
  EXPECT_EQ(reopened.pObject2, starbase);

  // With none of the three a Yes only clears the orders.
  constructor->m_pTargetShip = starbase;
  // The first prompt cleared the orders, so the target was set again just before; otherwise the
  // check would pass without any effect.
  CStarbasePrompt bare(constructor, nullptr, nullptr, nullptr);
  bare.OnResult(nullptr, 1);
  EXPECT_FALSE(constructor->HasOrders());
}

// ---- Builders

// What a builder queued: the record's fields and the class it has.
struct Seen {
  std::string picture, text, title;
  int yesNo = 0, cancel = 0, entryField = 0;
  // Points at the class's type object, which lives as long as the program, so it stays valid after
  // the record is deleted. Null means that nothing was shown.
  const std::type_info* type = nullptr;
};

class BuildersTest : public PromptsTest {
 protected:
  // Kind 10 opens into a recorder that keeps what the record held.
  BuildersTest() {
    manager.RegisterKind(10, [this](PopupRequest& r) -> MWin* {
      if (r.pMessage != nullptr) {
        // The fields are copied before the record is deleted, since its strings go with it.
        const CMessageData& m = *r.pMessage;
        // The values follow the order of the members of Seen. typeid on the reference gives the
        // record's actual class, which is how a plain message is told from a prompt.
        last = {m.szPicture, m.strText, m.strTitle, m.bYesNo, m.bCancel, m.bEntryField, &typeid(m)};
        delete r.pMessage;
        // Cleared so that the request no longer refers to the deleted record when it returns to
        // the manager.
        r.pMessage = nullptr;
      }
      // No window is handed back, so the request counts as finished and the next one in the queue
      // can open.
      return nullptr;
    });
  }
  // What the last record shown held; a request still queued opens first
  // (a now-or-next one has opened already).
  Seen Shown() {
    while (manager.QueuedCount() > 0) manager.Update();
    return last;
  }
  // Expected texts are read from the same tables the builders use, so a change of wording doesn't
  // break the tests, but a wrong entry name does.
  std::string Text(const char* table, const char* entry) { return g_pStringTable->GetString(table, entry); }

  qvtest::ScreensInstall install;
  Seen last;
};

TEST_F(BuildersTest, EachBuilderFillsItsRecordFromTheTables) {
  // Most messages show the player's adviser picture; it is fetched through the function so the
  // expected path follows the player's own.
  const std::string robot = GetPlayerRobotImagePath();
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocalSlot, "Arrow");
  classPlanet* planet = world.AddColony(20, 20, kLocalSlot, 100)->GetPlanet();
  planet->SetName("Gaia");
  // The three button sets come from two flags: Yes/No sets the one, Cancel with Done sets the
  // other, and a lone Done leaves both at 0.
  enum Buttons { kDone, kYesNo, kCancelDone };
  // The build function is stored and runs later, while text and picture are worked out as the
  // table is made, before the first builder is called.
  struct Row {
    const char* name;
    std::function<void()> build;
    std::string text;
    std::string picture;
    Buttons buttons;
    const std::type_info& type;
  };
  // For table entries with a single %s, which is filled with the given name.
  auto fmt = [](const char* table, const char* entry, const char* arg) {
    std::string out;
    FormatTableText(out, g_pStringTable->GetString(table, entry), "%s", arg);
    return out;
  };
  classShipTypes* coreTemplate = DesignCosting("Pike", 5);
  // Marking the design as a template is what makes the builder refuse to overwrite it.
  coreTemplate->SetTemplate(1);
  classShipTypes* replaced = DesignCosting("Sabre", 5);
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 8, 5, kLocalSlot);
  // Three numbers go into this text: the logistics ability, the number of starbases owned and the
  // fee. They are read from the game at the time and cast to long to match %ld.
  auto fees = [&](const char* table, const char* entry) {
    std::string out;
    FormatTableText(out, g_pStringTable->GetString(table, entry), "%ld %ld %ld",
                    static_cast<long>(world.local->Abilities().GetAbility(ABILITY_LOGISTICS)),
                    static_cast<long>(ship->CountOwnerStarbases()),
                    static_cast<long>(ship->CalcStarbaseFee(nullptr)));
    return out;
  };
  // The order of the values is fixed by the table's format: starbase name, the other empire's
  // name, then the sector's two coordinates.
  auto rule = [&] {
    std::string out;
    FormatTableText(out, g_pStringTable->GetString("TradeWnd", "StarbaseRuleRemove"), "%s %s %ld %ld",
                    starbase->GetName().c_str(), "Zel", static_cast<long>(starbase->GetSectorX()),
                    static_cast<long>(starbase->GetSectorY()));
    return out;
  };
  // For entries with two names; swapping them would still format without complaint, so the row
  // below pins their order as Sabre, then Pike.
  auto two = [](const char* entry, const char* first, const char* second) {
    std::string out;
    FormatTableText(out, g_pStringTable->GetString("Dialog", entry), "%s %s", first, second);
    return out;
  };
  // A few rows differ from their neighbours in one argument. Naming a planet for the first time
  // offers only Done, while renaming adds Cancel. A counter-spy notice without a planet still
  // opens a box, with empty text. The failed posting puts its code in brackets before the message,
  // as in "(5) ", and adds the retry question on a new line.
  const Row rows[] = {
      {"NameShip", [&] { UIPromptNameShip(ship); }, Text("Dialog", "NameShip"), ship->GetThumbnailPath(),
       kCancelDone, typeid(CNameQVObjectMessageData)},
      {"StarbaseFunds", [&] { UIShowStarbaseFundsError(ship); }, fees("ErrorMessages", "InsufficientFundsSB"),
       ship->GetThumbnailPath(), kDone, typeid(CMessageData)},
      {"CoreTemplate", [&] { UIShowCannotOverwriteShipDesign(coreTemplate); },
       Text("Dialog", "CannotModifyCoreShipTemplate"), robot, kDone, typeid(CMessageData)},
      {"CoreType", [&] { UIShowCannotDeleteShipDesign(replaced); }, Text("Dialog", "CannotDeleteCoreShipType"),
       robot, kDone, typeid(CMessageData)},
      {"OverwriteBoth", [&] { UIPromptOverwriteShipDesign(replaced, coreTemplate, replaced); },
       two("OverwriteShipDesignAndTemplate", "Sabre", "Pike"), robot, kYesNo, typeid(COverwriteShipDesignPrompt)},
      {"RuleRemoved", [&] { UIShowStarbaseRuleChange(0, starbase, "Zel"); }, rule(), robot, kDone,
       typeid(CMessageData)},
      {"NamePlanet", [&] { UIPromptNamePlanet(planet, 1, 0); }, Text("Dialog", "NamePlanet"),
       "Gfx\\Star05.png", kDone, typeid(CNameQVObjectMessageData)},
      {"RenamePlanet", [&] { UIPromptNamePlanet(planet, 0, 0); }, Text("Dialog", "RenamePlanet"),
       "Gfx\\Star05.png", kCancelDone, typeid(CNameQVObjectMessageData)},
      {"SearchShip", [] { UIPromptSearchShip(); }, Text("Dialog", "SearchShip"), "Gfx\\Star05.png",
       kCancelDone, typeid(CSearchByNameMessageData)},
      {"Government", [] { UIPromptChangeGovernment(2); }, Text("Dialog", "Government2"), robot, kYesNo,
       typeid(CChangeGovernment)},
      {"LeaveRZ", [] { UIPromptLeaveRovereZavozuz(); }, Text("Dialog", "LeaveRZ"),
       "Gfx\\UnitedPlayets_small.png", kYesNo, typeid(CLeaveRovereZavozuz)},
      {"Retire", [] { UIPromptRetire(); }, Text("Dialog", "AreYouSureYouWantToRetire"), robot, kYesNo,
       typeid(CAreYouSureYouWantToRetirePrompt)},
      {"CantAutoExplore", [&] { UIShowCantAutoExplore(ship); }, fmt("Dialog", "CantAutoExplore", "Arrow"),
       robot, kDone, typeid(CMessageData)},
      {"CounterSpy", [&] { UIShowCounterSpy(planet); }, fmt("PlaceAgentWnd", "CounterSpy", "Gaia"), robot,
       kDone, typeid(CMessageData)},
      {"CounterSpyNoPlanet", [] { UIShowCounterSpy(nullptr); }, "", robot, kDone, typeid(CMessageData)},
      {"NotAColony", [&] { UIShowCannotPlaceAgent(planet, 0); }, Text("PlaceAgentWnd", "NoColony"), robot,
       kDone, typeid(CMessageData)},
      {"DeleteSave", [] { UIPromptDeleteSaveGame("Week12", nullptr); },
       fmt("Dialog", "DeleteSaveGame", "Week12"), robot, kYesNo, typeid(CDeleteSaveGamePrompt)},
      {"OverwriteRace", [] { UIPromptOverwriteCustomRace("Zel"); },
       fmt("ErrorMsgs", "OverwriteCustomRace", "Zel"), robot, kYesNo, typeid(COverwriteCustomRacePrompt)},
      {"EspionageTip", [] { UIShowEspionageTip(2); }, Text("EspionageTips", "Level2Para"),
       "Gfx\\Event_spy.png", kDone, typeid(CMessageData)},
      {"PostOutcomeError", [] { UIPromptPostGameOutcomeError(5); },
       "(5) " + Text("OmnirankPostGameOutcomeDlg", "ErrorGenericFailureMessage") + "\n" +
           Text("OmnirankPostGameOutcomeDlg", "AskToRetryMessage"),
       robot, kYesNo, typeid(CPostGameOutcomeToOmnirank)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Reset for each row, so a builder that queues nothing leaves a null type and can't pass on
    // the previous row's record.
    last = Seen();
    row.build();
    const Seen seen = Shown();
    EXPECT_EQ(seen.text, row.text);
    EXPECT_EQ(seen.picture, row.picture);
    EXPECT_EQ(seen.yesNo, row.buttons == kYesNo ? 1 : 0);
    EXPECT_EQ(seen.cancel, row.buttons == kCancelDone ? 1 : 0);
    // Must hold before the type is dereferenced on the next line.
    ASSERT_NE(seen.type, nullptr);
    EXPECT_EQ(*seen.type, row.type);
  }
  // The rows have no column for titles, so the tip is built once more to check that its heading
  // comes from the entry beside its paragraph.
  EXPECT_EQ(Text("EspionageTips", "Level2"), [&] {
    UIShowEspionageTip(2);
    return Shown().title;
  }());
}

// The galaxy screen's keys ask through the shell's seam; the screens' side
// of the seam makes the same record the builder makes.
TEST_F(BuildersTest, TheGameKeysQuestionsReachTheirBuildersThroughTheShellSeam) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kLocalSlot, "Arrow");
  classPlanet* planet = world.AddColony(20, 20, kLocalSlot, 100)->GetPlanet();
  // The screens' implementation of the shell's interface, called directly here as the galaxy
  // screen's keys would reach it.
  CScreensShellScreens screens;
  struct Row {
    const char* name;
    std::function<void()> throughSeam;
    std::function<void()> builder;
  };
  const Row rows[] = {
      {"StarbaseFunds", [&] { screens.UIShowStarbaseFundsError(ship); }, [&] { UIShowStarbaseFundsError(ship); }},
      {"DestroyColony", [&] { screens.PromptDestroyColony(planet); }, [&] { UIPromptDestroyColony(planet); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    last = Seen();
    // The builder runs first and its record becomes the expectation for the call through the seam.
    row.builder();
    const Seen expected = Shown();
    // Without this reset a seam call that did nothing would be compared with the builder's own
    // record and pass.
    last = Seen();
    row.throughSeam();
    const Seen seen = Shown();
    // Guards against two empty texts being taken for agreement.
    EXPECT_FALSE(seen.text.empty());
    EXPECT_EQ(seen.text, expected.text);
    ASSERT_NE(seen.type, nullptr);
    ASSERT_NE(expected.type, nullptr);
    EXPECT_EQ(*seen.type, *expected.type);
  }
}

TEST_F(BuildersTest, QueuePositions) {
  // Gives the popups a root window to open under.
  qvtest::BareRoot root;
  // Two requests wait, nothing is open: back goes last, next second.
  manager.Push(19, PopupRequest());
  // Kind 19 has no handler yet and serves only as a filler whose place in the queue can be
  // recognised.
  manager.Push(19, PopupRequest());
  UIPromptDestroyColony(world.AddColony(20, 20, kLocalSlot, 100)->GetPlanet());  // now-or-next: opens at once
  EXPECT_EQ(last.text, g_pStringTable->GetString("Dialog", "ConfirmDestroyColony"));
  EXPECT_EQ(manager.CurrentKind(), -1) << "the recorder keeps no window: removed as it opened";
  EXPECT_EQ(manager.QueuedKinds(), (std::vector<int>{19, 19}));
  // From {19, 19} a "next" request goes behind the front one, giving {19, 10, 19}; the search
  // prompt is then appended, giving {19, 10, 19, 10}.
  UIShowCheater();         // next
  UIPromptSearchPlanet();  // back
  EXPECT_EQ(manager.QueuedKinds(), (std::vector<int>{19, 10, 19, 10}));

  // Two "next" builders in a row show in the reverse order of the calls.
  manager.Clear(0);
  // A front request is needed again, because "next" is measured from it.
  manager.Push(19, PopupRequest());
  UIPromptQuit();
  // Quit went in behind the front request, and Retire now takes that same place and moves Quit
  // back, so the queue reads 19, Retire, Quit.
  UIPromptRetire();
  // From here on the filler opens and is finished at once, which lets the two prompts behind it
  // have their turn.
  manager.RegisterKind(19, [](PopupRequest&) -> MWin* { return nullptr; });
  std::vector<const std::type_info*> order;
  // Replaces the fixture's recorder, which keeps only the last record, by one that notes the class
  // of every record in the order shown.
  manager.RegisterKind(10, [&order](PopupRequest& r) -> MWin* {
    order.push_back(&typeid(*r.pMessage));
    delete r.pMessage;
    r.pMessage = nullptr;
    return nullptr;
  });
  // One update for each of the three waiting requests.
  for (int i = 0; i < 3; ++i) manager.Update();
  // Both entries must exist before they are indexed.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(*order[0], typeid(CAreYouSureYouWantToRetirePrompt));
  EXPECT_EQ(*order[1], typeid(CAreYouSureYouWantToQuitPrompt));
}

TEST_F(BuildersTest, NowOrNextOpensTheBoxInTheSameCallAndQueuesBehindAnOpenMessage) {
  qvtest::BareRoot root;
  // A real window is used here because the test needs a box that stays open until it is hidden.
  MWin* box = new MWin(root.window);
  std::vector<std::string> shown;
  // Unlike the fixture's recorder this handler returns a visible window, so the manager treats the
  // message as open and holds the rest back.
  manager.RegisterKind(10, [&](PopupRequest& r) -> MWin* {
    shown.push_back(r.pMessage->strText);
    delete r.pMessage;
    r.pMessage = nullptr;
    box->Show();
    return box;
  });
  manager.Push(19, PopupRequest());  // waiting at the back
  // The box appears within this call, without an update and ahead of the filler already waiting.
  UIShowMessageNow("Pic.png", 0, "First", nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"First"});
  EXPECT_EQ(manager.CurrentKind(), 10);
  // While it is open the next one goes right behind it, before the queue.
  UIShowMessageNow("Pic.png", 0, "Second", nullptr);
  // The open message still counts as the front of the list, so the second lies between it and the
  // filler.
  EXPECT_EQ(manager.QueuedKinds(), (std::vector<int>{10, 10, 19}));
  // Hiding the box marks the message as done, but the manager only notices at its next update;
  // that is why two updates follow.
  box->Hide(0);
  manager.Update();  // the first goes
  manager.Update();  // the second opens
  EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(BuildersTest, StarbasePicturesByTypeWithTheLevelCappedAtFour) {
  char picture[CMessageData::PICTURE_SIZE];
  // Level 7 is beyond the last picture and falls back to number 4, while level 2 below keeps its
  // own number.
  GetStarbaseThumbnail(STARBASE_TYPE_MILITARY, 7, picture, sizeof picture);
  EXPECT_STREQ(picture, "gfx/Thumbnails/S0_MilitaryStarbase4.png");
  GetStarbaseThumbnail(STARBASE_TYPE_RESOURCE, 2, picture, sizeof picture);
  EXPECT_STREQ(picture, "gfx/Thumbnails/S0_ResourceStarbase2.png");
  // The buffer still holds the previous path, so the empty result shows that a type without a
  // picture clears it.
  GetStarbaseThumbnail(STARBASE_TYPE_ANY, 1, picture, sizeof picture);
  EXPECT_STREQ(picture, "");
}

TEST_F(BuildersTest, TheUpgradeQuestionCountsTheModulesByTypeAndARepairOnlyWhenDamaged) {
  classStarShip* constructor = world.Ship(world.station, 5, 5, kLocalSlot, "Builder");
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 6, 5, kLocalSlot);
  // Each module covers one rule: two military ones to be counted together, one for any type
  // counted on its own line, an economic one that doesn't fit a military starbase, and a repair
  // module.
  const struct {
    const char* name;
    LONG type;
    LONG ability;
  } modules[] = {{"Turret", STARBASE_TYPE_MILITARY, SB_NO_ABILITY},
                 {"Battery", STARBASE_TYPE_MILITARY, SB_NO_ABILITY},
                 {"Dock", STARBASE_TYPE_ANY, SB_NO_ABILITY},
                 {"Market", STARBASE_TYPE_ECONOMIC, SB_NO_ABILITY},
                 {"Repair", STARBASE_TYPE_MILITARY, SB_REPAIR_SB}};
  for (const auto& m : modules) {
    classStarbaseModule* module = world.Galaxy().Registries().GetOrCreateStarbaseModule(m.name);
    module->m_lStarbaseType = m.type;
    module->m_lAbility = m.ability;
  }
  UnhideUpgradeStarbasePrompt(constructor, starbase);
  // Builds one line of the list in the order count, type, "Modules", "Available", each word taken
  // from its table.
  const auto line = [this](int count, const char* type) {
    return std::to_string(count) + " " + Text("ShipStr", type) + " " + Text("SBUpgradeWin", "Modules") + " " +
           Text("Dialog", "Available") + "\n";
  };
  // The question naming the starbase comes first, followed by a line break and the module lines:
  // Turret and Battery make 2, Dock makes 1.
  std::string expected;
  FormatTableText(expected, g_pStringTable->GetString("Dialog", "UpgradeStarbase"), "%s",
                  starbase->GetName().c_str());
  // Undamaged: the repair module and the other type's module are left out.
  expected += "\n" + line(2, "StarbaseType0") + line(1, "StarbaseType4");
  const Seen seen = Shown();
  EXPECT_EQ(seen.text, expected);
  EXPECT_EQ(seen.yesNo, 1);
  ASSERT_NE(seen.type, nullptr);
  EXPECT_EQ(*seen.type, typeid(CStarbasePrompt));
}

TEST_F(BuildersTest, TheInvasionOpensNextUnlessTheSenatesLawForbidsItThisTurn) {
  // Row of the law table that the test switches on.
  constexpr LONG kLawAntiAggression = 32;
  classStarShip* troops = world.Ship(world.warship, 5, 5, kLocalSlot, "Lander");
  classPlanet* planet = world.AddColony(6, 5, kOtherSlot, 100)->GetPlanet();
  // Something must be waiting at the front, or "next" and "at once" could not be told apart.
  manager.Push(19, PopupRequest());
  UIOpenInvasion(planet, troops, 3);
  EXPECT_EQ(manager.QueuedKinds(), (std::vector<int>{19, 5})) << "next: right behind the front request";
  manager.Clear(0);

  // War declared this turn under the law: no invasion, the player is told.
  world.Galaxy().Calendar().SetTurnNumber(12);
  world.local->Relations().DeclareWar(kOtherSlot);
  // The law is enacted only after the war was declared in turn 12, and the calendar is not moved
  // again, so the invasion falls into the same turn as the declaration.
  world.Galaxy().Senate().m_RZLaws[kLawAntiAggression][0] = 1;
  // Declaring war may have produced messages of its own; the list is emptied so that the refusal
  // is the single entry compared below.
  world.World().Ui().messages.clear();
  UIOpenInvasion(planet, troops, 3);
  // The refusal is shown through the interface's message call, so the popup queue stays empty.
  EXPECT_TRUE(manager.QueuedKinds().empty());
  EXPECT_EQ(world.World().Ui().messages, std::vector<std::string>{Text("RZLaws", "AntiAggression_CantInvade")});
}

TEST_F(BuildersTest, ADesignTakesItsNameWithoutSpacesAsFileNameAndANameNoFileCanCarryIsAskedAgain) {
  // Filled by the handler below when the description dialog is asked for a second time.
  const CShipDescriptionPrompt* again = nullptr;
  // Takes the record over from the request by clearing its pointer; the test deletes it at the end
  // of the case.
  manager.RegisterKind(25, [&again](PopupRequest& r) -> MWin* {
    again = dynamic_cast<CShipDescriptionPrompt*>(r.pMessage);
    r.pMessage = nullptr;
    return nullptr;
  });
  // "Swift Lance" is shown as typed and stored without its space. The slash can't be part of a
  // file name, and three spaces leave nothing once they are removed, so both of these end with
  // empty names.
  const struct {
    const char* typed;
    const char* display;
    const char* file;
  } cases[] = {{"Swift Lance", "Swift Lance", "SwiftLance"}, {"Lance/2", "", ""}, {"   ", "", ""}};
  // The prompt describes the design the designer is saving.
  struct DesignerStandIn : IShipDesignCommands {
    classShipTypes* described = nullptr;
    void LoadPlayer(LONG) override {}
    void OpenDesignFor(LONG, classShipTypes*) override {}
    void ResetComponentMarker() override {}
    void ForgetDesign(classShipTypes*) override {}
    void ReleasePartsList() override {}
    void LoseChanges(bool) override {}
    classShipTypes* DesignBeingSaved() override { return described; }
    void SaveCheckedDesign(bool) override {}
    void AnswerOverwrite(classShipTypes*, classShipTypes*, int) override {}
  } designer;
  SeamScope<IShipDesignCommands> designerDoor(g_ShipDesignCommands, &designer);
  classShipTypes*& described = designer.described;
  int n = 0;
  for (const auto& c : cases) {
    // The counter gives every case its own design name, Draft0 to Draft2. It is raised here, so
    // the check after Cancel uses n - 1.
    classShipTypes* design = DesignCosting(("Draft" + std::to_string(n++)).c_str(), 10);
    described = design;
    CShipDescriptionPrompt prompt;
    prompt.pDesign = PromptDesign::Of(design);
    // In this prompt the text field carries the description, while the name arrives as the typed
    // answer.
    prompt.strText = "Fast and light";
    last = Seen();
    again = nullptr;
    // Cancelling leaves the draft's name alone and raises no complaint, even for a name that would
    // be refused.
    prompt.OnResult(c.typed, 1);  // Cancel
    EXPECT_STREQ(design->GetDisplayName(), ("Draft" + std::to_string(n - 1)).c_str()) << c.typed;
    EXPECT_EQ(manager.QueuedCount(), 0u) << c.typed;
    prompt.OnResult(c.typed, 2);
    EXPECT_STREQ(design->GetDisplayName(), c.display) << c.typed;
    EXPECT_STREQ(design->GetName(), c.file) << c.typed;
    // An empty file name in the table marks a refused case; an accepted one ends here with its
    // description stored.
    if (c.file[0] != '\0') {
      EXPECT_EQ(manager.QueuedCount(), 0u) << c.typed;
      EXPECT_STREQ(design->GetDescription(), "Fast and light");
      continue;
    }
    // The refusal first, then the dialog again for the same design.
    EXPECT_EQ(manager.QueuedKinds(), (std::vector<int>{10, 25})) << c.typed;
    // Runs both waiting requests: the refusal goes to the recorder and the reopened dialog to the
    // handler above.
    Shown();
    EXPECT_EQ(last.title, Text("SDesignWnd", "InvalidNameHeader"));
    EXPECT_EQ(last.text, Text("SDesignWnd", "InvalidName"));
    ASSERT_NE(again, nullptr) << c.typed;
    // The new prompt must find the same design although its names were just emptied, and must keep
    // the description the player had already written.
    EXPECT_EQ(again->pDesign.Find(), design);
    EXPECT_EQ(again->strText, "Fast and light");
    delete again;
  }
}

TEST_F(PromptsTest, TheResearchKeysZoomTheTreeOnlyOnAPressAndOnlyWhileItsWindowExists) {
  ResearchKeyCallback(1, 1);  // no research window: nothing to reach
  struct ResearchStandIn : IResearchScreenCommands {
    // Notes every zoom step with its sign, in the order received.
    std::vector<float> steps;
    void FlagTreeForRebuild() override {}
    void BeginGame() override {}
    void ZoomTree(float step) override { steps.push_back(step); }
  } research;
  SeamScope<IResearchScreenCommands> researchDoor(g_ResearchScreenCommands, &research);
  const std::vector<float>& steps = research.steps;
  // Only the first two count: command 1 zooms by +20 and command 0 by -20, both in state 1. The
  // others are a state of 0, a state of 2 and an unknown command, and must not zoom.
  const struct {
    DWORD command, state;
  } keys[] = {{1, 1}, {0, 1}, {1, 0}, {0, 2}, {2, 1}};
  for (const auto& k : keys) ResearchKeyCallback(k.command, k.state);
  EXPECT_EQ(steps, (std::vector<float>{20.0f, -20.0f}));
}

TEST_F(BuildersTest, ATableTextWithOtherConversionsShowsThePlainEntry) {
  // A mod's text asks for a number where the builder passes a name, and
  // for one value more than it passes.
  g_pStringTable->SetString("Dialog", "DeleteShipDesign", "Delete %d now? %s %s");
  // The design's name is the one value the builder passes, and the altered entry above expects a
  // number in its place and two more strings.
  classShipTypes* design = DesignCosting("Lancer", 10);
  UIPromptDeleteShipDesign(design);
  // The mismatched format is not applied at all; what remains is the passed name alone.
  EXPECT_EQ(Shown().text, "Lancer");
}

}  // namespace

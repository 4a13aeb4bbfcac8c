// The government page and the government choice window from their shipped
// packages over the game model's small galaxy: the page's three texts by
// alignment, ethics, colonies and election, a look that changes no state,
// and the choice by input replay (at once from Imperial, by the senate's
// vote from other forms, refused under the senate's law).
#include "ui/screens/empire/government_wnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/election.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/empire/civ_manager_government_wnd.h"
#include "ui/screens/game/popup_manager.h"

namespace {

// A missing table or entry reads as an empty string, so callers never build a std::string from
// null.
std::string Table(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : "";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The length is compared first because the subtraction is unsigned and would wrap when the
  // ending is longer than the text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Holds both windows over one world: the page, which only reports, and the choice window, which
// can change the government. Tests set the empire's state directly, update the page and compare
// its texts.
class GovernmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global is set before either window is made, and TearDown clears it before the manager
    // itself is destroyed.
    g_pPopupManager = &popups;
    // The order matters: the tests below rely on "Unity Party" having id 0 and "Free Traders" id
    // 1.
    for (const char* name : {"Unity Party", "Free Traders"}) {
      classPoliticalPartyType* party = world.Galaxy().Registries().GetOrCreatePoliticalParty(name);
      std::snprintf(party->m_DisplayName, sizeof party->m_DisplayName, "%s", name);
      std::snprintf(party->m_Description, sizeof party->m_Description, "About the %s.", name);
    }
    world.local->Banner().m_DisplayName = "Terran Accord";
    world.local->Elections().m_PoliticalParty = 0;
    // The election is set up once the parties exist and the empire has joined one, since the tests
    // read party names and bonuses through it.
    world.local->Elections().SetupElection();
    page = static_cast<CCivManagerGovernmentWnd*>(MakeCivGovernmentPage(harness.root()));
    choice = CreateDomesticGovernmentWindow(harness.root());
    page->Create();
  }
  void TearDown() override {
    // Queued popups are dropped while the manager can still be reached through the global.
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // Gives the control for a name in the choice window, not in the page; Disabled and Click go
  // through it too.
  MWin* ChoiceControl(const char* objId) { return choice->GetFieldWindow(choice->Field(objId)); }
  bool Disabled(const char* objId) { return ChoiceControl(objId)->disabled != 0; }
  // ASSERT_TRUE leaves only this helper, so a test carries on after a click that did not land.
  void Click(const char* objId) { ASSERT_TRUE(harness.ClickMiddle(ChoiceControl(objId))) << objId; }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  // Both windows are created under the harness's root, and the fixture does not delete them
  // itself.
  CCivManagerGovernmentWnd* page = nullptr;
  CDomesticGovernmentWnd* choice = nullptr;
};

TEST_F(GovernmentTest, DescriptionsFollowTheAlignment) {
  // The cases sit on either side of both bounds: good starts above 60, so 61 is good and 60 is
  // not; evil reaches up to 40, so 40 is evil and 41 is not.
  const struct {
    LONG alignment;
    const char* description;
  } cases[] = {
      {60, "ImperialDescription"}, {61, "ImperialGood"}, {40, "ImperialEvil"}, {41, "ImperialDescription"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    world.local->Ethics().m_Alignment = c.alignment;
    page->UpdateFields();
    std::string bonus = Table("DomGovernmentScreen", "GovBonuses0");
    // The table text has to contain "%%": replacing at npos would throw std::out_of_range. Only
    // the first pair is reduced to a single sign.
    bonus.replace(bonus.find("%%"), 2, "%");  // a format without values
    const std::string expected = bonus + "\n\n" + Table("DomesticGovernmentWnd", c.description) + "\n\n";
    // Without colonies the approval line is empty: the text ends with the
    // separator.
    EXPECT_EQ(page->GovernmentText(), expected);
  }
  world.AddColony(4, 4, 0, 1000);
  // The count is set by hand because the approval line depends on the empire having colonies.
  world.local->Planets().m_ColonyCount = 1;
  page->UpdateFields();
  EXPECT_TRUE(Contains(page->GovernmentText(), "Approval: "));
  // With the approval line filled, the text no longer stops at the separator.
  EXPECT_FALSE(EndsWith(page->GovernmentText(), "\n\n"));
}

TEST_F(GovernmentTest, AnUndecidedEmpireLeansByItsOwnBounds) {
  world.Galaxy().Techs().GetOrCreateTech("Xeno Ethics");
  // The special ids are cached only after the tech has been created, so that it can be found among
  // them.
  world.Galaxy().Techs().CacheSpecialTechIds();
  world.ai->Ethics().m_EthicalType = ETHICS_NEUTRAL;  // met, but an undecided empire lists no contacts
  const std::string need = "Research ";
  // The cases without the tech come first because the loop never takes it back once given. The
  // bounds are 39 for evil and 61 for good, with 60 still neutral.
  const struct {
    LONG alignment;
    bool hasTech;
    const char* leaning;
  } cases[] = {{60, false, "Neutral"}, {39, false, "Evil"}, {60, true, "Neutral"}, {61, true, "Good"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    world.local->Ethics().SetEthicalType(ETHICS_UNDECIDED);
    world.local->Ethics().m_Alignment = c.alignment;
    if (c.hasTech) world.local->Research().GiveTechNamed("Xeno Ethics", false, false, false);
    page->UpdateFields();
    const std::string& text = page->AlignmentText();
    // The research hint appears exactly when the tech is missing, while the leaning is printed in
    // both situations.
    EXPECT_EQ(Contains(text, need), !c.hasTech) << text;
    EXPECT_TRUE(Contains(
        text, Table("CivManagerGovernmentWnd", "EthicalLeaning") + " " + Table("EthicsWnd", c.leaning) + "."))
        << text;
    // An undecided empire gets neither a list of contacts nor the line saying that there are none.
    EXPECT_FALSE(Contains(text, Table("CivManagerGovernmentWnd", "NoContacts")));
    EXPECT_TRUE(EndsWith(text, "\n\n"));
  }
}

TEST_F(GovernmentTest, ContactsOfTheSamePath) {
  world.local->Ethics().SetEthicalType(ETHICS_GOOD);
  world.ai->Banner().m_DisplayName = "Orrin Compact";
  world.ai->Ethics().SetEthicalType(ETHICS_GOOD);
  // The relation is set on the AI's side, towards player 0, the local empire.
  world.ai->Relations().SetRelation(0, 5);
  page->UpdateFields();
  EXPECT_TRUE(EndsWith(page->AlignmentText(), "\n\nOrrin Compact\n")) << page->AlignmentText();
  // Contact remains but the paths now differ, so the name drops out and the "none" text takes its
  // place.
  world.ai->Ethics().SetEthicalType(ETHICS_EVIL);
  page->UpdateFields();
  EXPECT_TRUE(EndsWith(page->AlignmentText(), Table("CivManagerGovernmentWnd", "NoContacts")));
}

TEST_F(GovernmentTest, PartyTextAndTheNextElection) {
  world.Galaxy().Calendar().SetTurnNumber(10);
  // Form 1 has elections, so the text ends with the countdown. Form 0, set further down, ends with
  // the dictator's text instead.
  world.local->Elections().SetGovernment(1);
  // The turn is 10, so an election on turn 12 reads "in 2 turns." and one on turn 11 takes the
  // singular text. A date that is due or past, turn 10 or 9, reads as now.
  const struct {
    LONG turnsAway;
    std::string line;
  } cases[] = {{2, "in 2 turns."},
               {1, Table("CivManagerGovernmentWnd", "NextElectionSingular")},
               {0, Table("CivManagerGovernmentWnd", "NextElectionNow")},
               {-1, Table("CivManagerGovernmentWnd", "NextElectionNow")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turnsAway);
    world.local->Elections().m_NextElectionTurn = 10 + c.turnsAway;
    page->UpdateFields();
    EXPECT_TRUE(EndsWith(page->PartyText(), c.line)) << page->PartyText();
    EXPECT_TRUE(Contains(page->PartyText(), "About the Unity Party."));
  }
  // The other party rules: the penalty line names it. A ruling party the
  // galaxy does not know reads as the own party: no penalty line.
  world.local->Elections().GetElection()->SetRulingParty(1);
  page->UpdateFields();
  EXPECT_TRUE(Contains(page->PartyText(), "The Free Traders lead the senate")) << page->PartyText();
  // No party has id 9; the registry here was given only the two from SetUp.
  world.local->Elections().GetElection()->SetRulingParty(9);
  page->UpdateFields();
  EXPECT_TRUE(Contains(page->PartyText(), Table("CivManagerGovernmentWnd", "PoliticalBonusDesc")));
  world.local->Elections().SetGovernment(0);
  page->UpdateFields();
  EXPECT_TRUE(EndsWith(page->PartyText(), Table("CivManagerGovernmentWnd", "PoliticalBonusDictatorDesc")));
  // Without a party record the panel is empty.
  world.local->Elections().m_PoliticalParty = 7;
  page->UpdateFields();
  EXPECT_EQ(page->PartyText(), "");
}

TEST_F(GovernmentTest, LookingChangesNothing) {
  world.local->Ethics().m_Alignment = 55;
  // The hash is taken before either window is shown, so showing, updating and selecting all fall
  // inside the check.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  page->Show();
  page->UpdateFields();
  choice->Show();
  choice->UpdateFields();
  // Clicking a form only selects it; the government changes through the accept button, which is
  // left alone here.
  Click("DGovernment_GovSlot_Btn1");
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

TEST_F(GovernmentTest, ChoosingAForm) {
  // The two techs are created in the galaxy before the empire is given them by name; they open the
  // forms on buttons 2 and 3.
  world.Galaxy().Techs().GetOrCreateTech("StarRep");
  world.Galaxy().Techs().GetOrCreateTech("StarDem");
  world.local->Research().GiveTechNamed("StarRep", false, false, false);
  world.local->Research().GiveTechNamed("StarDem", false, false, false);
  choice->Show();
  // In the middle of the harness's 1024 x 768 screen.
  const RECT placed = choice->GetScreenRect();
  // A window narrower than the screen is required first, because one of full width would meet the
  // centring check at left = 0 without being centred.
  EXPECT_LT(placed.right - placed.left, 1024);
  EXPECT_EQ(placed.left, (1024 - (placed.right - placed.left)) / 2);
  EXPECT_EQ(placed.top, (768 - (placed.bottom - placed.top)) / 2);
  // The current form cannot be accepted; Federation is not researched.
  EXPECT_EQ(choice->Selected(), 0);
  EXPECT_TRUE(Disabled("DGovernment_Accept_Btn"));
  EXPECT_TRUE(Disabled("DGovernment_GovSlot_Btn4"));
  EXPECT_FALSE(Disabled("DGovernment_GovSlot_Btn3"));

  // Imperial to Republic: at once, and the window goes.
  Click("DGovernment_GovSlot_Btn2");
  EXPECT_FALSE(Disabled("DGovernment_Accept_Btn"));
  Click("DGovernment_Accept_Btn");
  EXPECT_EQ(world.local->Elections().m_Government, 1);
  EXPECT_TRUE(choice->IsHidden());
  // No popup is queued, which shows that the change from Imperial went through without a vote.
  EXPECT_TRUE(popups.QueuedKinds().empty());

  // Republic to Democracy: the senate votes (the election window, mode 4).
  choice->Show();
  EXPECT_EQ(choice->Selected(), 1);
  Click("DGovernment_GovSlot_Btn3");
  Click("DGovernment_Accept_Btn");
  // Accepting only queues the vote, so the form is still 1 at this point.
  EXPECT_EQ(world.local->Elections().m_Government, 1);
  ASSERT_EQ(popups.QueuedKinds(), std::vector<int>{29});
  // The queue is emptied so that the later comparison sees the refusal alone.
  popups.Clear(0);

  // Under the senate's law nothing changes and the window stays.
  world.Galaxy().Senate().m_RZLaws[CDomesticGovernmentWnd::kFrozenGovernmentLaw][0] = 1;
  // The window is shown again after the law is set, so the law is in force for the whole selection
  // and acceptance.
  choice->Show();
  Click("DGovernment_GovSlot_Btn3");
  Click("DGovernment_Accept_Btn");
  EXPECT_EQ(world.local->Elections().m_Government, 1);
  EXPECT_FALSE(choice->IsHidden());
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{10});  // the refusal

  // Cancel hides.
  Click("DGovernment_Cancel_Btn");
  EXPECT_TRUE(choice->IsHidden());
}

TEST_F(GovernmentTest, SenateBonusDetails) {
  // With no party bonuses the text is just the title and the separator.
  EXPECT_EQ(CDomesticGovernmentWnd::SenateBonusText(),
            Table("DomesticGovernmentWnd", "SenateBonusTitle") + "\n\n");
  world.Galaxy().Registries().FindPoliticalPartyById(0)->m_Bonuses[ABILITY_RESEARCH] = 5;
  // The election is set up again because the bonus was added to the party record after SetUp had
  // run it.
  world.local->Elections().SetupElection();
  // Asserted first, so that a bonus missing from the model is not mistaken for a fault in the
  // text.
  ASSERT_EQ(world.local->Elections().GetSenateBonus(ABILITY_RESEARCH), 5);
  char key[32];
  // The ability's name is looked up by number under "Ability" plus the enum value, and the bonus
  // of 5 is then printed after it as "+5%".
  std::snprintf(key, sizeof key, "Ability%d", static_cast<int>(ABILITY_RESEARCH));
  EXPECT_TRUE(Contains(CDomesticGovernmentWnd::SenateBonusText(), Table("Abilities", key) + ": +5%\n"));
}

}  // namespace

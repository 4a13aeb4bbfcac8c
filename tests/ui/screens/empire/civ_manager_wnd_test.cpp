// The civilization manager's frame and its victory page over the game
// model's small galaxy, on the recording device: the first opening latches
// the government tab, the victory tab follows a campaign begun in the same
// run without a press, the keep-page flag holds the page, a press of the
// latched tab fills its page again, the stats tab resets its subjects only
// with a stats page, the pages refresh in their order, T opens the rally
// point window only for a selected colony; and the victory page's
// requirement texts.
#include "empire/civilization_banner.h"
#include "ui/screens/empire/civ_manager_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_victory.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/empire/civ_manager_governor_wnd.h"
#include "ui/screens/empire/civ_manager_list_wnd.h"
#include "ui/screens/empire/civ_manager_victory_wnd.h"
#include "ui/screens/empire/civ_stats_page.h"
#include "ui/screens/game/campaign_victory_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/property_page.h"

namespace {

// A page that counts what the frame asks of it, in one shared log.
class CountingPage : public classEditFieldWin {
 public:
  // The log is borrowed. One log is shared by the counting pages, so the order across pages can be
  // read from it, and Refresh is the one place that writes to it.
  CountingPage(MWin* parent, const char* name, std::vector<std::string>* log) : classEditFieldWin(parent), m_log(log) {
    SetName(name);
  }
  // Counts without calling the base, so nothing is filled; the tests read the number of calls and
  // no field contents.
  void UpdateFields() override { ++updates; }
  // Passes on to the base after counting, because the keep-page test also asks IsHidden() and
  // needs the real hidden state to change.
  void Show() override {
    ++shows;
    classEditFieldWin::Show();
  }
  // Writes the page's name instead of raising a counter: the refresh test checks the order between
  // pages, which separate counters could not show.
  void Refresh() override {
    m_log->push_back(name);
    classEditFieldWin::Refresh();
  }
  int updates = 0;
  int shows = 0;

 private:
  std::vector<std::string>* m_log;
};

// Members are built from top to bottom and destroyed in reverse, so the constructor body finds the
// world, the harness and the popup manager ready, and the destructor body still has them all.
class CivManagerTest : public ::testing::Test {
 protected:
  CivManagerTest() {
    // The global borrows the fixture's own manager; the destructor takes it back before the member
    // goes.
    g_pPopupManager = &popups;
    // The factories are in place before the window exists, so the frame gets counting pages from
    // the start.
    for (int tab : {CCivManagerWnd::TAB_GRAPHS, CCivManagerWnd::TAB_GOVERNMENT, CCivManagerWnd::TAB_STATS})
      CCivManagerWnd::SetPageFactory(tab, [this, tab](MWin* container) -> classEditFieldWin* {
        // Indexed by tab number, so the three tabs of the loop must fall on the three filled
        // entries; the empty ones belong to tabs without a counting page.
        static const char* const kNames[] = {"", "Graphs", "Government", "", "", "Stats", ""};
        auto* page = new CountingPage(container, kNames[tab], &refreshLog);
        // An entry stays null until the frame asks this factory for its page, so a test may read
        // it only after that.
        counting[tab] = page;
        return page;
      });
    frame = CreateCivManagerWindow(harness.root());
    g_CivManagerCommands.Install(frame);  // as the program's composition does
  }
  ~CivManagerTest() override {
    // The factories outlive the fixture and hold its this pointer, so every slot is emptied, the
    // stats slot that one test replaces included. Otherwise the next frame built would call into a
    // destroyed object.
    for (int tab = 0; tab < CCivManagerWnd::kTabCount; ++tab) CCivManagerWnd::SetPageFactory(tab, nullptr);
    // Also covers a test that stops between starting a campaign and ending it.
    world.Galaxy().Scenario().SetCampaign(nullptr);
    // The queue is emptied while the global still points at the manager; the pointer is cleared
    // last.
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // Gives null while the frame has no page container, so it can be asked before the first showing.
  MWin* Shown() const { return frame->PageContainer() != nullptr ? frame->PageContainer()->GetPage() : nullptr; }
  // Sends the frame the message that activating the tab's field sends, without mouse input or a
  // hit test.
  void PressTab(int tab) { frame->OnMessage(frame, MWinMessage(MWIN_MSG_ACTIVATE, frame->TabField(tab)), 0, 0); }
  // Looks at what is queued, not at an open window: the key callback has done its part once the
  // popup stands in the queue.
  bool RallyWindowQueued() const {
    for (int kind : popups.QueuedKinds())
      if (kind == 17) return true;
    return false;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  std::vector<std::string> refreshLog;
  CountingPage* counting[CCivManagerWnd::kTabCount] = {};
  CCivManagerWnd* frame = nullptr;
};

TEST_F(CivManagerTest, FirstOpeningLatchesTheGovernmentTabAndBuildsEveryPage) {
  // Before the first Show no tab is chosen, which is what lets the frame tell a first opening from
  // a later one.
  EXPECT_EQ(frame->CurrentTab(), -1);
  frame->Show();
  ASSERT_NE(frame->PageContainer(), nullptr);
  EXPECT_EQ(frame->CurrentTab(), CCivManagerWnd::TAB_GOVERNMENT);
  // TabField gives a field number and LatchedTab a window, so the number is turned into its window
  // before the two are compared.
  EXPECT_EQ(frame->LatchedTab(), frame->GetFieldWindow(frame->TabField(CCivManagerWnd::TAB_GOVERNMENT)));
  EXPECT_EQ(Shown(), counting[CCivManagerWnd::TAB_GOVERNMENT]);
  EXPECT_NE(g_pCivManagerListWnd, nullptr);
  EXPECT_NE(g_pCivManagerVictoryWnd, nullptr);
  EXPECT_NE(g_pCivManagerGovernorWnd, nullptr);
  EXPECT_NE(g_pCampaignVictoryWnd, nullptr);
  // The events page is a plain page until its own screen exists.
  ASSERT_NE(g_pCivManagerEventWnd, nullptr);
  EXPECT_STREQ(g_pCivManagerEventWnd->name, "CivManagerEventWnd");
  // Container order: list, graphs, victory, government, governor, stats,
  // events, campaign.
  const std::vector<MWin*> expected = {g_pCivManagerListWnd,
                                       g_pCivManagerGraphsWnd,
                                       g_pCivManagerVictoryWnd,
                                       counting[CCivManagerWnd::TAB_GOVERNMENT],
                                       g_pCivManagerGovernorWnd,
                                       g_pCivManagerStatsWnd,
                                       g_pCivManagerEventWnd,
                                       g_pCampaignVictoryWnd};
  // Compares pointers, so the container must hold these very pages, in this order and with none
  // added or repeated.
  EXPECT_EQ(frame->PageContainer()->Pages(), expected);
  // The current tab survives closing.
  PressTab(CCivManagerWnd::TAB_EVENTS);
  // The events tab differs from the tab of the first opening, so a frame that chose its default
  // again on Show would fail here.
  frame->Hide(1);
  frame->Show();
  EXPECT_EQ(frame->CurrentTab(), CCivManagerWnd::TAB_EVENTS);
  EXPECT_EQ(Shown(), g_pCivManagerEventWnd);
}

TEST_F(CivManagerTest, TheVictoryTabFollowsACampaignBegunInTheSameRun) {
  frame->Show();
  PressTab(CCivManagerWnd::TAB_VICTORY);
  EXPECT_EQ(Shown(), g_pCivManagerVictoryWnd);
  auto* campaign = new CCampaign();
  world.Galaxy().Scenario().SetCampaign(campaign);
  // The test gives up its own reference only after the scenario has been handed the campaign;
  // released earlier, the object could be gone before the handover.
  campaign->Release();
  // No tab is pressed between the change and the check, so UpdateFields alone has to swap the page
  // while the current tab keeps its number.
  frame->UpdateFields();
  EXPECT_EQ(Shown(), g_pCampaignVictoryWnd);
  EXPECT_EQ(frame->CurrentTab(), CCivManagerWnd::TAB_VICTORY);
  // The way back is tested too: with the campaign gone, the same tab returns to the ordinary
  // victory page.
  world.Galaxy().Scenario().SetCampaign(nullptr);
  frame->UpdateFields();
  EXPECT_EQ(Shown(), g_pCivManagerVictoryWnd);
}

TEST_F(CivManagerTest, TheKeepPageFlagHoldsThePageAndItsContents) {
  frame->Show();
  PressTab(CCivManagerWnd::TAB_GRAPHS);
  CountingPage* graphs = counting[CCivManagerWnd::TAB_GRAPHS];
  ASSERT_NE(graphs, nullptr);
  frame->UpdateFields();
  // Exactly one: pressing the tab and updating the frame together fill the page once, not twice.
  EXPECT_EQ(graphs->updates, 1);
  frame->SetKeepPage(true);
  PressTab(CCivManagerWnd::TAB_STATS);
  // Set again after the press, so the update below runs under the flag whatever the press did with
  // it.
  frame->SetKeepPage(true);
  frame->UpdateFields();
  // Still the count from before the flag, so the held update did not reach the graphs page.
  EXPECT_EQ(graphs->updates, 1);
  // The flag does not stop a press: the stats page is up although the flag was set when its tab
  // was pressed.
  EXPECT_EQ(Shown(), counting[CCivManagerWnd::TAB_STATS]);
  PressTab(CCivManagerWnd::TAB_GRAPHS);
  frame->SetKeepPage(false);
  frame->UpdateFields();
  // Back on the graphs tab with the flag cleared, one more update arrives and the count goes from
  // 1 to 2.
  EXPECT_EQ(graphs->updates, 2);
  // Pressing the latched tab again hides the page and shows it anew.
  const int shows = graphs->shows;
  PressTab(CCivManagerWnd::TAB_GRAPHS);
  // One more showing exactly; a press that was ignored would leave the count, and one handled
  // twice would add two.
  EXPECT_EQ(graphs->shows, shows + 1);
  EXPECT_FALSE(graphs->IsHidden());
  EXPECT_EQ(frame->LatchedTab(), frame->GetFieldWindow(frame->TabField(CCivManagerWnd::TAB_GRAPHS)));
}

TEST_F(CivManagerTest, TheStatsTabResetsItsSubjectsToTheLocalEmpire) {
  // The real stats page in its slot; the frame makes its pages at its first
  // showing.
  CCivManagerWnd::SetPageFactory(CCivManagerWnd::TAB_STATS, MakeCivStatsPage);
  frame->Show();
  // The cast succeeds only for the real page, so it also proves that the replaced factory was the
  // one used.
  auto* stats = dynamic_cast<CCivManagerStatsWnd*>(g_pCivManagerStatsWnd);
  ASSERT_NE(stats, nullptr);
  // Viewing the other empire.
  stats->SetSubjects(world.ai, world.local);
  PressTab(CCivManagerWnd::TAB_GRAPHS);
  classCivilization* viewed = nullptr;
  classCivilization* compared = nullptr;
  stats->GetSubjects(&viewed, &compared);
  EXPECT_EQ(viewed, world.ai) << "another tab leaves the subjects";
  // Only the viewed empire is checked after the reset; what becomes of the compared one is left
  // open.
  PressTab(CCivManagerWnd::TAB_STATS);
  stats->GetSubjects(&viewed, &compared);
  EXPECT_EQ(viewed, world.local);
}

TEST_F(CivManagerTest, RefreshColoursTheFrameAndRefreshesThePagesInOrder) {
  world.local->Banner().m_InterfaceColor = 0xFF336699;
  // The frame is not shown first, so Refresh has to reach the pages by itself.
  frame->Refresh();
  // Of the counting pages: government before stats before graphs.
  EXPECT_EQ(refreshLog, (std::vector<std::string>{"Government", "Stats", "Graphs"}));
  EXPECT_EQ(frame->colour, 0xFF336699u);
}

TEST_F(CivManagerTest, KeyTOpensTheRallyPointWindowOnlyForASelectedColony) {
  classColony* colony = world.AddColony(4, 5, 0, 100);
  frame->Show();
  PressTab(CCivManagerWnd::TAB_DETAILS);
  ASSERT_NE(g_pCivManagerListWnd->List(), nullptr);
  // One colony was added, so one row is expected; the front() calls below rely on it.
  ASSERT_EQ(g_pCivManagerListWnd->List()->rows.size(), 1u);
  // The last argument tells a press (1) from a release (0). Here it is a press with a row in the
  // list but none selected.
  CivManagerKeyCallback(nullptr, kCivManagerKeyRallyPoint, 1);
  EXPECT_FALSE(RallyWindowQueued());
  g_pCivManagerListWnd->List()->SelectEntry(g_pCivManagerListWnd->List()->rows.front(), false);
  // Confirms that the selection took hold; without it the next two refusals could come from a
  // missing selection and would prove nothing about the release or the hidden frame.
  ASSERT_EQ(g_pCivManagerListWnd->GetSelectedPlanet(), colony->GetPlanet());
  CivManagerKeyCallback(nullptr, kCivManagerKeyRallyPoint, 0);  // a key release
  EXPECT_FALSE(RallyWindowQueued());
  frame->Hide(1);
  // A real press with the colony selected before the closing, refused because the frame is hidden.
  CivManagerKeyCallback(nullptr, kCivManagerKeyRallyPoint, 1);
  EXPECT_FALSE(RallyWindowQueued());
  frame->Show();  // shown again, the list is built anew without a selection
  CivManagerKeyCallback(nullptr, kCivManagerKeyRallyPoint, 1);
  EXPECT_FALSE(RallyWindowQueued());
  g_pCivManagerListWnd->List()->SelectEntry(g_pCivManagerListWnd->List()->rows.front(), false);
  CivManagerKeyCallback(nullptr, kCivManagerKeyRallyPoint, 1);
  // The queue was empty at each earlier check, so the entry found here comes from this last press.
  EXPECT_TRUE(RallyWindowQueued());
}

// ---- Victory page

class VictoryTextTest : public ::testing::Test {
 protected:
  // Leaves the local empire with a single major rival and every victory rule switched on; tests
  // that need more rivals or a disabled rule change that themselves.
  VictoryTextTest() {
    page = new CCivManagerVictoryWnd(harness.root());
    page->Create();
    world.ai->Banner().m_CivType = CIV_TYPE_MAJOR;
    world.ai->Banner().m_DisplayName = "Vessari";
    world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
    for (LONG& rule : world.Galaxy().Victory().m_VictoryRules) rule = 1;
  }
  // Starts from a fresh string on every call, so no text is left over from the call before.
  std::string Requirement(int condition) {
    std::string text;
    page->GetRequirementText(condition, text);
    return text;
  }
  // Builds the wanted text from the same string table the page reads, so the tests do not depend
  // on its wording. The entry must hold a placeholder for each value passed, since replacing at a
  // missing '%' throws.
  std::string Expected(const char* entry, const std::string& a = "", const std::string& b = "") {
    std::string text = g_pStringTable->GetString("CivManagerVictoryWnd", entry);
    for (const std::string* value : {&a, &b}) {
      // An empty value ends the filling, so b counts only when a is given.
      if (value->empty()) break;
      const size_t at = text.find('%');
      // Searches on from the '%' to the conversion letter, so a length mark in between goes too:
      // in "%ld" three characters are replaced. With "76" and "2" the first round removes the
      // first placeholder, and the second round's search from the start then finds the next.
      const size_t end = text.find_first_of("sdu", at + 1);
      text.replace(at, end - at + 1, *value);
    }
    return text;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CCivManagerVictoryWnd* page = nullptr;
};

TEST_F(VictoryTextTest, CulturalRequirementTable) {
  struct Case {
    LONG year, influence, turnsHeld;
    DWORD relation;
    std::string expected;
  };
  const std::string name = world.ai->Banner().m_DisplayName;
  // The rows follow the order in which the obstacles are named: year, peace, influence, turns. In
  // the second row the influence of 75 is too low as well, yet peace is asked for first. 75 itself
  // does not suffice and 76 does. Of ten turns, 8 held leave 10 - 8 = 2; 9 leave one, in the
  // singular text; 12 still read as one, not as a negative number.
  const Case cases[] = {
      {2226, 90, 0, 5, Expected("CulturalVictoryReqGameYear", "2227")},
      {2227, 75, 0, 1, Expected("CulturalVictoryReqPeace", name)},
      {2227, 75, 0, 5, Expected("CulturalVictoryReqControl", "75")},
      {2227, 76, 8, 5, Expected("CulturalVictoryReqTurns", "76", "2")},
      {2227, 76, 9, 5, Expected("CulturalVictoryReqTurn", "76")},
      {2227, 80, 12, 5, Expected("CulturalVictoryReqTurn", "80")},
  };
  // Each row sets all four inputs, so no result depends on the row before.
  for (const Case& c : cases) {
    world.Galaxy().Calendar().m_lYear = c.year;
    world.local->Statistics().m_TerritoryShare = c.influence;
    world.Galaxy().Victory().m_lCultureVictoryTurns = c.turnsHeld;
    world.local->Relations().SetRelation(1, c.relation);
    EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_CULTURAL), c.expected) << c.year << " " << c.influence;
  }
}

TEST_F(VictoryTextTest, AllianceAndMilitaryRequirementsCountTheOtherEmpires) {
  classCivilization* third = world.Empire(2);
  third->Banner().m_CivType = CIV_TYPE_MAJOR;
  third->Banner().m_DisplayName = "Oskan";
  struct Case {
    DWORD toAi, toThird;
    bool thirdAlive;
    std::string alliance;
  };
  // A team counts like an alliance, so the first row has nobody left to win over. One empire
  // outside is named, two are counted, and an eliminated one drops out, which brings the last row
  // back to a single name.
  const Case cases[] = {
      {classCivilization::RELATION_ALLIED, classCivilization::RELATION_TEAM, true,
       Expected("AllianceVictoryReqNone")},
      {classCivilization::RELATION_ALLIED, 5, true,
       Expected("AllianceVictoryReqCiv", third->Banner().m_DisplayName)},
      {5, 5, true, Expected("AllianceVictoryReqCivs", "2")},
      {5, 5, false, Expected("AllianceVictoryReqCiv", world.ai->Banner().m_DisplayName)},
  };
  for (const Case& c : cases) {
    world.local->Relations().SetRelation(1, c.toAi);
    world.local->Relations().SetRelation(2, c.toThird);
    // The stored flag has the opposite sense to the table's column: alive is 0, eliminated is 1.
    third->Banner().m_Eliminated = c.thirdAlive ? 0 : 1;
    EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_ALLIANCE), c.alliance) << c.toAi << " " << c.toThird;
  }
  // Military: one rival, then the slot-23 empire too (counted while it has
  // people, whatever its kind), then none.
  third->Banner().m_Eliminated = 1;
  EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_MILITARY),
            Expected("MilitaryVictoryReqKillOne", world.ai->Banner().m_DisplayName));
  classCivilization* menace = world.Empire(23);
  menace->Banner().m_CivType = CIV_TYPE_MINOR;
  menace->Statistics().m_Population = 10;
  // The first rival and this empire make two, although this one is of the minor kind.
  EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_MILITARY), Expected("MilitaryVictoryReqKillPlural", "2"));
  menace->Statistics().m_Population = 0;  // nobody left: out of the game, and the page destroys nothing
  world.ai->Banner().m_Eliminated = 1;
  EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_MILITARY), Expected("MilitaryVictoryReqKillNone"));
  // The requirement was read while this empire had no people; reading must not mark it eliminated.
  EXPECT_EQ(menace->Banner().m_Eliminated, 0);
}

TEST_F(VictoryTextTest, TheMilitaryTextEndsWithTheEmpiresThePlayerConquered) {
  // Taken once, as the rivals do not change in this test; every row then differs only in what
  // follows this sentence.
  const std::string rivals = Expected("MilitaryVictoryReqKillOne", world.ai->Banner().m_DisplayName);
  struct Case {
    LONG conquered;
    std::string expected;
  };
  // No conquest adds nothing, not even the blank line; one has a text of its own without a number;
  // from there the number is filled in.
  const Case cases[] = {
      {0, rivals},
      {1, rivals + "\n\n" + Expected("MilitaryVictoryCivsConqueredOne")},
      {3, rivals + "\n\n" + Expected("MilitaryVictoryCivsConqueredPlural", "3")},
  };
  for (const Case& c : cases) {
    world.local->Statistics().m_CivsDestroyed = c.conquered;
    EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_MILITARY), c.expected) << c.conquered;
  }
  // Another empire's conquests are not the player's.
  world.local->Statistics().m_CivsDestroyed = 0;
  world.ai->Statistics().m_CivsDestroyed = 2;
  EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_MILITARY), rivals);
  // A switched-off condition says only that.
  world.local->Statistics().m_CivsDestroyed = 2;
  world.Galaxy().Victory().m_VictoryRules[classGalaxy::VICTORY_CONQUEST] = 0;
  EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_MILITARY), Expected("VictoryConditionDisabled"));
}

TEST_F(VictoryTextTest, ShowingThePageChangesNoGameState) {
  // Late enough to pass the year requirement, which the cultural table shows met from 2227, so the
  // check gets as far as the relations.
  world.Galaxy().Calendar().m_lYear = 2230;
  world.local->Relations().SetRelation(1, classCivilization::RELATION_WAR);
  world.local->Identity().m_AtWarFlag = 0;  // as the turn left it: the cultural check would set it
  // Taken after the setup, so that only what the page does can change it.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  page->Refresh();
  page->UpdateFields();
  // Checked apart from the hash, which would tell that something changed but not what.
  EXPECT_EQ(world.local->Identity().m_AtWarFlag, 0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

TEST_F(VictoryTextTest, EveryConditionSwitchedOffReadsDisabled) {
  for (LONG& rule : world.Galaxy().Victory().m_VictoryRules) rule = 0;
  page->UpdateFields();
  const std::string off = g_pStringTable->GetString("OptionsMenu", "OFF");
  for (int n = 0; n < CCivManagerVictoryWnd::kConditionCount; ++n)
    EXPECT_EQ(Requirement(n), Expected("VictoryConditionDisabled")) << n;
  for (int n : {2, 3, 4}) {
    // The id is spelled as the page's field is, odd letters included; corrected here alone, the
    // lookup would miss the field.
    const std::string objId = "Victory_Condtion_Value_" + std::to_string(n);
    EXPECT_EQ(page->GetFieldText(page->Field(objId.c_str())), off) << n;
  }
}

TEST_F(VictoryTextTest, ResearchRequirementWalksTheChainToWhatIsKnown) {
  // Root (id 0, always known) <- Alloys <- Beacons <- the victory technology.
  classGalaxy& g = world.Galaxy();
  classTech* root = g.Techs().GetOrCreateTech("Root");
  classTech* alloys = g.Techs().GetOrCreateTech("Alloys");
  classTech* beacons = g.Techs().GetOrCreateTech("Beacons");
  classTech* victory =
      g.Techs().GetOrCreateTech(GalaxyTechs::s_SpecialTechNames[classGalaxy::SPECIAL_TECH_VICTORY]);
  alloys->m_DisplayName = "Alloys";
  beacons->m_DisplayName = "Beacons";
  victory->m_DisplayName = "Ascension";
  for (classTech* tech : {alloys, beacons, victory}) tech->m_Cost = 100;  // unknown until researched
  // Requirements are stored as ids, not pointers, so all four technologies have to exist before
  // they are linked.
  alloys->m_Requirements[0] = root->m_Id;
  beacons->m_Requirements[0] = alloys->m_Id;
  victory->m_Requirements[0] = beacons->m_Id;
  // Runs once the victory technology exists, so that its id can be found by its special name.
  g.Techs().CacheSpecialTechIds();
  // Comes after the last technology is created, because m_TechPoints is indexed by their ids
  // below.
  world.local->Research().ResetResearchForGalaxy();
  ASSERT_EQ(root->m_Id, 0);
  struct Case {
    classTech* known;  // researched as well as the root (null: the root only)
    std::string text;
  };
  // With only the root known, Alloys and Beacons stand before the victory technology: two,
  // beginning with Alloys. Knowing Alloys leaves Beacons alone. After that just the victory
  // technology remains, and the text stays the same once it is known too.
  const Case cases[] = {
      {nullptr, Expected("TechVictoryReqTechs", "2", "Alloys")},
      {alloys, Expected("TechVictoryReqTech", "Beacons")},
      {beacons, Expected("TechVictoryReqVictory")},
      {victory, Expected("TechVictoryReqVictory")},
  };
  for (const Case& c : cases) {
    // A value of -1 marks a technology as researched. Nothing is reset between rows, so knowledge
    // adds up: in the third row Alloys and Beacons are both known.
    if (c.known != nullptr) world.local->Research().m_TechPoints[static_cast<size_t>(c.known->m_Id)] = -1;
    EXPECT_EQ(Requirement(CCivManagerVictoryWnd::COND_RESEARCH), c.text);
  }
  // A chain that comes back on itself (damaged data past the loader) still
  // ends: after as many steps as there are technologies.
  world.local->Research().ResetResearchForGalaxy();
  // The shortest loop there is: the technology requires itself.
  victory->m_Requirements[0] = victory->m_Id;
  // The walk takes as many steps as there are technologies, and the victory technology is not
  // counted among those before it, hence the count less one. It meets nothing but itself, so its
  // own name is given as the next to research.
  EXPECT_EQ(
      Requirement(CCivManagerVictoryWnd::COND_RESEARCH),
      Expected("TechVictoryReqTechs", std::to_string(g.Techs().GetTechCount() - 1), victory->m_DisplayName));
}

}  // namespace

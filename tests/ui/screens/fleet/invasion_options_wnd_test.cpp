// The invasion options window over the colony tests' small galaxy: which
// tactics the player may choose, the texts of the two sides and of a
// tactic, where Attack leads (the invasion view at once, or first the war
// question, whose answers the test gives) and popup kind 6 as the game
// model raises it.
#include "ui/screens/fleet/invasion_options_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/high_score.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_techs.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/war_prompts.h"

namespace {

constexpr LONG kPlayer = 0;
constexpr LONG kComputer = 1;
constexpr LONG kLawAntiAggression = 32;

std::string OptionsText(const char* entry) { return g_pStringTable->GetString("InvasionOptionsWnd", entry); }

class InvasionOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    // The harness deletes the window with its controls.
    options = CreateInvasionOptionsWindow(harness.root());
    colony = world.AddColony(6, 5, kComputer, 400);
    planet = colony->GetPlanet();
    colony->m_lMorale = 50;
    troops = world.Ship(world.transport, 5, 5, kPlayer, "Lander");
    troops->m_lCargoCount = 120;
    // Kind 5 and the prompts (kind 10) are caught here instead of opened.
    popups.RegisterKind(5, [this](PopupRequest& r) -> MWin* {
      views.push_back(r.nValue);
      return nullptr;
    });
    popups.RegisterKind(10, [this](PopupRequest& r) -> MWin* {
      prompt.reset(r.pMessage);
      r.pMessage = nullptr;
      return nullptr;
    });
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }

  classInvasionTacticType* Tactic(const char* name, const char* tech = "") {
    classInvasionTacticType* tactic = world.Galaxy().Registries().GetOrCreateInvasionTactic(name);
    tactic->m_DisplayName = std::string(name) + " shown";
    tactic->m_TechRequirement = tech;
    return tactic;
  }
  LONG Tech(const char* id, LONG alignment) {
    classTech* tech = world.Galaxy().Techs().GetOrCreateTech(id);
    tech->m_Cost = 10;
    tech->m_Alignment = alignment;
    return tech->m_Id;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const ListBoxItem* item = options->TacticList()->FirstItem(); item != nullptr; item = item->next)
      out.push_back(std::to_string(item->identifier) + ":" + ListBox::ItemText(item));
    return out;
  }
  std::string Text(const char* objId) const {
    const char* text = options->GetFieldText(options->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  void Open(classStarShip* ship) {
    options->SetInvasion(planet, ship);
    options->Show();
  }
  // Attack pressed; the popup queue then opens what it was given.
  void Attack() {
    ASSERT_TRUE(harness.ClickMiddle(options->GetFieldWindow(options->GetFieldId("Invasion_Attack_Button"))));
    popups.Update();
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{3};
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CInvasionOptionsWnd* options = nullptr;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  classStarShip* troops = nullptr;
  std::vector<LONG> views;  // the tactic of each invasion view queued
  std::unique_ptr<CMessageData> prompt;
};

TEST_F(InvasionOptionsTest, TheListHoldsTheTacticsThePlayerKnowsAndMayUse) {
  world.local->Ethics().m_EthicalType = ETHICS_GOOD;
  const LONG known = Tech("Drop Pods", TECH_ALIGN_NONE);
  const LONG evil = Tech("Nerve Gas", TECH_ALIGN_EVIL);
  Tech("Orbital Lances", TECH_ALIGN_NONE);
  world.local->Research().ResetResearchForGalaxy();
  world.local->Research().GiveTech(known, false, false, false);
  world.local->Research().GiveTech(evil, false, false, false);
  Tactic("TraditionalWarfare");
  Tactic("Drop", "Drop Pods");
  Tactic("Gas", "Nerve Gas");         // known, but a good empire may not use it
  Tactic("Lance", "Orbital Lances");  // not known
  Tactic("Rush");
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(troops);
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"0:TraditionalWarfare shown", "1:Drop shown", "4:Rush shown"}));
  EXPECT_EQ(options->SelectedTacticIndex(), 0);
  EXPECT_EQ(Text("Invasion_Details_Title"), "TraditionalWarfare shown");
  // Asking about the technologies promoted nothing.
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);

  // Without a local player's empire nothing is listed.
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  Open(troops);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(options->SelectedTacticIndex(), -1);
  g_ulLocalPlayerID = kPlayer;
}

TEST_F(InvasionOptionsTest, TheSidesShowTroopsAdvantageAndMorale) {
  world.local->Abilities().m_Ability[ABILITY_SOLDIERING] = 59;
  world.ai->Abilities().m_Ability[ABILITY_SOLDIERING] = 9;
  Tactic("TraditionalWarfare");
  Open(troops);
  const auto line = [](const char* entry, long value) {
    return OptionsText(entry) + ": " + std::to_string(value) + "\n";
  };
  EXPECT_EQ(Text("Invasion_Left_FText"),
            OptionsText("AttackingRace") + ":\n" + line("Troops", 120) + line("Advantage", 5));
  EXPECT_EQ(Text("Invasion_Rights_FText"), OptionsText("DefendingRace") + ":\n" + line("Troops", 400) +
                                               line("Advantage", 0) + OptionsText("Morale") + ": 50%");
  EXPECT_EQ(Text("Invasion_Name_Left_Title"), world.local->Banner().m_DisplayName);
  EXPECT_EQ(Text("Invasion_Name_Right_Title"), world.ai->Banner().m_DisplayName);
  std::string title;
  FormatTableText(title, OptionsText("InvasionTitle").c_str(), "%s %s", "Lander", planet->GetName());
  EXPECT_EQ(Text("Invasion_Title"), title);
}

TEST_F(InvasionOptionsTest, ATacticsDetailsGiveCostBonusAndPenalties) {
  const auto pair = [](const char* entry, long long a, long long b) {
    std::string out;
    FormatTableText(out, OptionsText(entry).c_str(), "%lld %lld", a, b);
    return out + "\n";
  };
  std::string cost;
  FormatTableText(cost, OptionsText("Cost").c_str(), "%ld", 150L);
  planet->SetBaseInfluence(40);
  struct Case {
    const char* name;
    LONG cost, bonusType, bonusMin, bonusMax, morale;
    LONG qualityMax, improvementsMax, influenceMin, influenceMax;
    std::string expected;
  };
  const Case cases[] = {
      {"free, no bonus", 0, 0, 5, 9, 50, 0, 0, 0, 0, ""},
      {"cost and our bonus", 150, 2, 10, 25, 50, 0, 0, 0, 0, cost + "\n" + pair("OurMilitary", 10, 25)},
      {"their malus", 0, 4, 3, 7, 50, 0, 0, 0, 0, pair("TheirMilitary", 3, 7)},
      // 400 people, half unhappy: 10 and 40 percent of 200.
      {"unhappy citizens", 0, 5, 10, 40, 50, 0, 0, 0, 0, pair("UnhappyCitizens", 20, 80)},
      {"unhappy citizens at full morale", 0, 5, 10, 40, 100, 0, 0, 0, 0, pair("UnhappyCitizens", 0, 0)},
      {"an unknown bonus type", 0, 9, 10, 40, 50, 0, 0, 0, 0, ""},
      // Influence 40: 25 and 75 percent of it.
      {"penalties", 0, 0, 0, 0, 50, 3, 5, 25, 75,
       pair("PQualPenalty", 1, 3) + pair("ImpPenalty", 2, 5) + pair("InfPenalty", 10, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classInvasionTacticType tactic;
    tactic.m_Cost = c.cost;
    tactic.m_BonusType = c.bonusType;
    tactic.m_BonusValueMin = c.bonusMin;
    tactic.m_BonusValueMax = c.bonusMax;
    tactic.m_PlanetQualityPenaltyMin = 1;
    tactic.m_PlanetQualityPenaltyMax = c.qualityMax;
    tactic.m_ImprovementPenaltyMin = 2;
    tactic.m_ImprovementPenaltyMax = c.improvementsMax;
    tactic.m_InfluencePenaltyMin = c.influenceMin;
    tactic.m_InfluencePenaltyMax = c.influenceMax;
    colony->m_lMorale = c.morale;
    EXPECT_EQ(CInvasionOptionsWnd::TacticDetails(tactic, world.local, *planet), c.expected);
  }
  // A planet of the largest influence: the penalty's product does not wrap.
  planet->SetBaseInfluence(-1);  // read unsigned: 4294967295
  classInvasionTacticType heavy;
  heavy.m_InfluencePenaltyMin = 50;
  heavy.m_InfluencePenaltyMax = 100;
  EXPECT_EQ(CInvasionOptionsWnd::TacticDetails(heavy, world.local, *planet),
            pair("InfPenalty", 2147483647LL, 4294967295LL));
}

TEST_F(InvasionOptionsTest, AttackGoesToTheViewOrFirstAsksForWar) {
  Tactic("TraditionalWarfare");
  Tactic("Drop");
  classStarShip* raider = world.Ship(world.transport, 7, 5, kComputer, "Raider");
  classPlanet* home = world.AddColony(8, 5, kPlayer, 300)->GetPlanet();

  // Another empire's invader goes straight to the view, with the tactic.
  options->SetInvasion(home, raider);
  options->Show();
  options->TacticList()->SelectById(1, true);
  Attack();
  EXPECT_EQ(views, std::vector<LONG>{1});
  EXPECT_TRUE(options->IsHidden());
  EXPECT_EQ(prompt, nullptr);

  // The player's own invasion of an empire at peace asks first; No stops
  // the ship and queues nothing.
  views.clear();
  troops->m_lDestTileX = 9;
  Open(troops);
  Attack();
  EXPECT_TRUE(views.empty());
  auto* question = dynamic_cast<CAreYouYouSureYouWantWar*>(prompt.get());
  ASSERT_NE(question, nullptr);
  std::string text;
  FormatTableText(text, g_pStringTable->GetString("Dialog", "StartWarInvade"), "%s %s %s",
                  world.ai->Banner().m_DisplayName.c_str(), planet->GetName(),
                  world.local->Banner().m_DisplayName.c_str());
  EXPECT_EQ(question->strText, text);
  question->OnResult(nullptr, 2);
  popups.Update();
  EXPECT_TRUE(views.empty());
  EXPECT_EQ(troops->m_lDestTileX, -1);
  EXPECT_NE(world.local->Relations().GetRelation(kComputer), classCivilization::RELATION_WAR);

  // Yes declares the war and queues the view with the chosen tactic.
  prompt.reset();
  Open(troops);
  options->TacticList()->SelectById(1, true);
  Attack();
  question = dynamic_cast<CAreYouYouSureYouWantWar*>(prompt.get());
  ASSERT_NE(question, nullptr);
  question->OnResult(nullptr, 1);
  popups.Update();
  EXPECT_EQ(world.local->Relations().GetRelation(kComputer), classCivilization::RELATION_WAR);
  EXPECT_EQ(views, std::vector<LONG>{1});

  // At war already: straight to the view; without a tactic the view gets
  // none (-1).
  views.clear();
  prompt.reset();
  Open(troops);
  options->TacticList()->ClearSelection();
  Attack();
  EXPECT_EQ(prompt, nullptr);
  EXPECT_EQ(views, std::vector<LONG>{-1});

  // The war was declared this turn under the senate's law: nothing is
  // queued and the player is told.
  views.clear();
  world.Galaxy().Senate().m_RZLaws[kLawAntiAggression][0] = 1;
  world.local->Relations().m_WarDeclaredTurn[kComputer] = world.Galaxy().Calendar().GetTurnNumber();
  world.World().Ui().messages.clear();
  Open(troops);
  Attack();
  EXPECT_TRUE(views.empty());
  EXPECT_EQ(world.World().Ui().messages,
            std::vector<std::string>{g_pStringTable->GetString("RZLaws", "AntiAggression_CantInvade")});
}

TEST_F(InvasionOptionsTest, TheModelsInvasionRequestOpensTheWindowUnlessThePlanetIsTheShipsOwners) {
  Tactic("TraditionalWarfare");
  CScreensPrompts prompts;
  PromptRequest request;
  request.kind = CInvasionOptionsWnd::kPopupKind;
  request.subject = troops;
  request.other = planet;
  prompts.ShowPrompt(request);
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{6});
  popups.Update();
  EXPECT_EQ(popups.CurrentWindow(), options);
  EXPECT_FALSE(options->IsHidden());
  EXPECT_EQ(options->Planet(), planet);
  EXPECT_EQ(options->Ship(), troops);
  options->Hide(1);
  popups.Update();

  // The planet changed hands meanwhile: the request is dropped.
  prompts.ShowPrompt(request);
  colony->GetPlanet()->SetOwner(kPlayer);
  popups.Update();
  EXPECT_EQ(popups.CurrentWindow(), nullptr);
  EXPECT_TRUE(popups.QueuedKinds().empty());
}

}  // namespace

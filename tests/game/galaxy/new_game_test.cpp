// A new game from a setup record: the whole creation on every size, one
// galaxy per seed, the wait for the setup that the owner can cancel, the
// AI-only game without a local player, and the pieces the empire half is
// made of (empire slots, AI set-up, scenario rules, the customisation
// check).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai_civilization.h"
#include "core/edition.h"
#include "data/ability_options.h"
#include "data/campaign.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "tests/game/data_set_folders.h"
#include "tests/game/generation_types.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

using qvtest::SmallGalaxy;

constexpr int kMinorRaces = 8;

std::string RaceName(int i) { return "Race" + std::to_string(i); }

// A galaxy with what creation draws from: star, anomaly and resource types,
// star names, the three starting designs, thirteen playable races and eight
// minor races.
class NewGame : public ::testing::Test {
 protected:
  NewGame() { AddDefinitions(); }

  // The definitions of the galaxy installed now.
  void AddDefinitions() {
    qvtest::AddGenerationTypes(g(), m_folders);
    for (const char* design : {"ColonyShip", "SurveyShip", "SpaceMiner"})
      g().Ships().GetOrCreateShipType(design, true, false)->SetModel(design);
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) {
      RaceConfig race;
      race.AddValue("Name", RaceName(i).c_str());
      race.AddValue("DisplayName", ("Empire " + std::to_string(i)).c_str());
      race.AddInt("CivType", CIV_TYPE_MAJOR);
      race.AddInt("RaceID", i);
      race.AddValue("Homeworld", ("Home " + std::to_string(i)).c_str());
      race.AddValue("Homestar", ("Hearth " + std::to_string(i)).c_str());
      StoreRaceConfig(race, true, -1);
    }
    for (int i = 0; i < kMinorRaces; ++i) {
      RaceConfig race;
      race.AddValue("Name", ("Minor" + std::to_string(i)).c_str());
      race.AddInt("CivType", CIV_TYPE_MINOR);
      race.AddInt("AIPersonality", 5);
      StoreMinorRaceConfig(race, true, -1);
    }
  }

  classGalaxy& g() { return g_pGalaxy != nullptr ? *g_pGalaxy : world.Galaxy(); }

  // Every slot enabled with its race; the player in slot 0.
  static void Fill(GameSetupRecord& setup, LONG size, LONG seed) {
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) setup.RaceName[i] = RaceName(i);
    setup.GalaxySize = size;
    setup.Seed = seed;
    setup.KeepSeed = true;
    setup.NumStars = 4;
    setup.NumAnomalies = 2;
    setup.NumAsteroids = 2;
  }

  LONG ShipsOf(LONG slot) {
    LONG n = 0;
    for (const classStarShip* s = g().Objects().GetFirstShip(); s != nullptr;
         s = static_cast<const classStarShip*>(s->GetNext()))
      if (s->GetOwner() == slot) ++n;
    return n;
  }

  SmallGalaxy world;
  qvtest::TempFolders m_folders;
};

TEST_F(NewGame, EverySizeMakesTheMajorsWithHomesAndShipsThePiratesAndTheMinorsItsSizeAllows) {
  // NumMinorRaces 9: the size chooses (none on 3 or 4 sectors, one on 5,
  // then a draw below 3, 5 and 8).
  const struct {
    LONG size;
    LONG minLo, minHi;
  } sizes[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 0, 2}, {4, 0, 4}, {5, 0, 7}};
  for (const auto& c : sizes) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    GameSetupRecord setup;
    Fill(setup, c.size, 40 + c.size);
    setup.NumMinorRaces = 9;
    ASSERT_TRUE(RunNewGame(g(), setup));
    g().Turn().StopAIThreads();

    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      classCivilization* civ = g().GetCivilization(static_cast<ULONG>(slot));
      ASSERT_NE(civ, nullptr) << slot;
      EXPECT_EQ(civ->Banner().m_CivType, CIV_TYPE_MAJOR);
      const classPlanet* capital = civ->Planets().GetCapitalPlanet(false);
      ASSERT_NE(capital, nullptr) << slot;
      EXPECT_GE(capital->GetPlanetClass(), 10) << slot;
      EXPECT_EQ(capital->GetOwner(), slot);
      // The supply range reaches out from a home world on the map from the
      // start, before any frame has run the deferred map updates.
      if (capital->IsActive()) {
        EXPECT_EQ(
            g().Map().GetRangeDistance(static_cast<ULONG>(slot), capital->GetTileX(), capital->GetTileY()),
            0.0f)
            << slot;
      }
      EXPECT_EQ(ShipsOf(slot), 3) << slot;
    }
    const classCivilization* pirates = g().Empires().GetCivOfRace(RACE_ID_PIRATES);
    ASSERT_NE(pirates, nullptr);
    LONG minors = 0;
    for (ULONG slot = 0; IsCivSlot(slot); ++slot) {
      classCivilization* civ = g().GetCivilization(slot);
      if (civ == nullptr || civ == pirates) continue;
      EXPECT_TRUE(pirates->Relations().IsAtWarWith(slot)) << slot;
      EXPECT_TRUE(civ->Relations().IsAtWarWith(static_cast<ULONG>(pirates->m_PlayerID))) << slot;
      if (slot >= static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS)) ++minors;
    }
    EXPECT_EQ(g().Empires().GetCivOfRace(RACE_ID_MENACE), nullptr);
    EXPECT_GE(minors, c.minLo);
    EXPECT_LE(minors, c.minHi);
    EXPECT_EQ(g_ulLocalPlayerID, 0u);
    EXPECT_EQ(g().GetCivilization(0)->Treasury().GetTreasury(), 5000);
  }
}

TEST_F(NewGame, OneSeedGivesOneGalaxyWithItsEmpires) {
  // Each game in a galaxy of its own: the AI empires' private designs stay
  // in a galaxy's design list from one game to the next.
  const auto play = [&](LONG seed) {
    SmallGalaxy fresh;
    AddDefinitions();
    GameSetupRecord setup;
    Fill(setup, 2, seed);
    setup.NumMinorRaces = 3;
    EXPECT_TRUE(RunNewGame(g(), setup));
    g().Turn().StopAIThreads();
    return g().Saves().ComputeStateHash();
  };
  const unsigned long long first = play(7);
  EXPECT_EQ(play(7), first);
  EXPECT_NE(play(8), first);
}

TEST_F(NewGame, LeavingTheSetupCancelsTheWaitAndLeavesAClearedGalaxy) {
  GameSetupRecord setup;
  Fill(setup, 1, 3);
  CGalaxyCreation creation;
  ASSERT_TRUE(creation.Start(g(), setup));
  // The map half may or may not be done when the player leaves: either
  // way the thread ends without the begin signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  creation.Cancel();
  EXPECT_FALSE(creation.IsRunning());
  EXPECT_EQ(g().Objects().GetStarCount(), 0);
  EXPECT_EQ(g().Objects().GetPlanetCount(), 0);
  for (ULONG slot = 0; IsCivSlot(slot); ++slot) EXPECT_EQ(g().GetCivilization(slot), nullptr);
  // The next creation starts afresh and waits for its own signal.
  ASSERT_TRUE(creation.Start(g(), setup));
  CGalaxyCreation::SignalBegin();
  EXPECT_TRUE(creation.Join());
  g().Turn().StopAIThreads();
  EXPECT_NE(g().GetCivilization(0), nullptr);
}

TEST_F(NewGame, TheSetupScreensWriteTheOpponentChoicesWhileTheMapHalfRuns) {
  // The opponent screen fills the empire half's fields (opponents,
  // difficulty) while the creation thread still builds the map: the thread
  // reads them only after the begin signal, so the last values written are
  // the ones the galaxy takes (and the sanitizer sees no shared access).
  GameSetupRecord setup;
  Fill(setup, 1, 11);
  setup.Difficulty = 10;
  setup.DifficultyIndex = 1;
  CGalaxyCreation creation;
  ASSERT_TRUE(creation.Start(g(), setup));
  setup.Difficulty = 70;
  setup.DifficultyIndex = 7;
  setup.RaceIntelligence[3] = 9;
  CGalaxyCreation::SignalBegin();
  ASSERT_TRUE(creation.Join());
  g().Turn().StopAIThreads();
  EXPECT_EQ(g().Settings().m_lDifficultyLevel, 7);
  ASSERT_NE(g().GetCivilization(3), nullptr);
  EXPECT_EQ(g().GetCivilization(3)->Race().m_IntelligenceRating, g_IntelligenceRatings[9]);
}

TEST_F(NewGame, AnAIOnlyGameHasNoLocalPlayerAndEveryEmpireTheAIGives) {
  GameSetupRecord setup;
  Fill(setup, 1, 5);
  setup.Observer = true;
  ASSERT_TRUE(RunNewGame(g(), setup));
  g().Turn().StopAIThreads();
  EXPECT_EQ(g_ulLocalPlayerID, CIV_SLOT_NONE);
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = g().GetCivilization(static_cast<ULONG>(slot));
    ASSERT_NE(civ, nullptr);
    // Every empire is an AI's, slot 0 too: it gets the AI's treasury.
    EXPECT_GE(civ->Treasury().GetTreasury(), 5000);
  }
  EXPECT_FALSE(world.Log().find("Could not get the local player") != std::string::npos);
}

TEST_F(NewGame, APlayerWithoutAnEmpireFailsTheCreationAndLeavesNothingBehind) {
  GameSetupRecord setup;
  Fill(setup, 0, 5);
  // The player's row makes no empire, and being the last row no other
  // empire moves into its slot.
  setup.PlayerRace = 12;
  setup.RaceName[12] = "NoSuchRace";
  EXPECT_FALSE(RunNewGame(g(), setup));
  EXPECT_NE(world.Log().find("Could not get the local player in CreateGalaxy"), std::string::npos);
  EXPECT_EQ(g().Objects().GetStarCount(), 0);
  for (ULONG slot = 0; IsCivSlot(slot); ++slot) EXPECT_EQ(g().GetCivilization(slot), nullptr);
}

TEST_F(NewGame, ACustomMapSizeWithoutAMapFailsAndLeavesNoGalaxy) {
  GameSetupRecord setup;
  Fill(setup, GameSetupRecord::FIRST_CUSTOM_MAP_SIZE, 5);
  EXPECT_FALSE(RunNewGame(g(), setup));
  EXPECT_EQ(g().Objects().GetStarCount(), 0);
}

TEST_F(NewGame, AnAIEmpireBuildsFromPrivateCopiesTheLocalPlayerFromTheSharedDesigns) {
  GameSetupRecord setup;
  Fill(setup, 0, 9);
  ASSERT_TRUE(RunNewGame(g(), setup));
  g().Turn().StopAIThreads();
  // No style: an AI empire's model is empty, so each of its ships comes
  // from a private, obsolete copy; the player's from the shared designs.
  for (const classStarShip* s = g().Objects().GetFirstShip(); s != nullptr;
       s = static_cast<const classStarShip*>(s->GetNext())) {
    const classShipTypes* design = g().Ships().FindShipTypeById(s->m_lDesignTypeId, true);
    ASSERT_NE(design, nullptr);
    if (s->GetOwner() == 0) {
      EXPECT_EQ(design->IsObsolete(), 0) << design->GetName();
    } else if (s->GetOwner() < NUM_MAJOR_CIV_SLOTS) {
      EXPECT_EQ(design->IsObsolete(), 1) << design->GetName();
      EXPECT_STREQ(design->GetModel(), "");
    }
  }
  EXPECT_EQ(g().Ships().FindShipTypeByName("ColonyShip", false)->IsObsolete(), 0);
}

// ---- The pieces

TEST_F(NewGame, CreateCivilizationTakesTheSlotTheRuleGives) {
  const struct {
    LONG filledUpTo;  // slots 0..filledUpTo - 1 taken
    ULONG requested;
    LONG slot;
  } cases[] = {{23, 5, 24}, {13, 23, 23}, {13, 40, 13}, {0, 3, 0}};
  for (const auto& c : cases) {
    g().Clearing().KillGalaxyObjects();
    for (LONG s = 0; s < c.filledUpTo; ++s) world.AddEmpire(s);
    classCivilization* civ = g().Creation().CreateCivilization("Nobody", c.requested, 10, nullptr);
    ASSERT_NE(civ, nullptr);
    EXPECT_EQ(civ->m_PlayerID, c.slot) << c.requested;
    EXPECT_EQ(g().GetCivilization(static_cast<ULONG>(c.slot)), civ);
    EXPECT_EQ(civ->Identity().m_AIPersonality, 10);
    // The personality chooses the AI class.
    EXPECT_NE(dynamic_cast<classAICivilization_Crazy*>(civ), nullptr);
  }
  // The pirates' code makes the plain empire.
  g().Clearing().KillGalaxyObjects();
  classCivilization* pirates = g().Creation().CreateCivilization("Nobody", 26, 6, nullptr);
  ASSERT_NE(pirates, nullptr);
  EXPECT_EQ(dynamic_cast<classAICivilization_General*>(pirates), nullptr);
  // Every slot taken.
  g().Clearing().KillGalaxyObjects();
  for (LONG s = 0; s < NUM_CIV_SLOTS; ++s) world.AddEmpire(s);
  EXPECT_EQ(g().Creation().CreateCivilization("Nobody", 3, 11, nullptr), nullptr);
  EXPECT_NE(world.Log().find("DANGER: Ran out of slots."), std::string::npos);
}

TEST_F(NewGame, ARaceConfigurationDressesTheEmpire) {
  RaceConfig race;
  race.AddValue("Name", "Zealot");
  race.AddValue("DisplayName", "Zealot Host");
  race.AddInt("CivType", CIV_TYPE_MAJOR);
  race.AddInt("Alignment", 120);
  race.AddInt("LeaderGender", 3);
  race.AddInt("Ability2", 7);
  race.AddInt("WEAPONS", 4);
  race.AddValue("RaceMusic", "Race05");
  StoreRaceConfig(race, true, -1);
  classCivilization* civ = g().Creation().CreateCivilization("Zealot", 0, 11, nullptr);
  ASSERT_NE(civ, nullptr);
  EXPECT_EQ(civ->Banner().m_DisplayName, "Zealot Host");
  // The race's music is the cue its diplomats' messages play.
  EXPECT_EQ(civ->Identity().GetSoundCue(), "Race05");
  EXPECT_EQ(civ->Ethics().m_Alignment, 100);
  EXPECT_EQ(civ->Identity().m_LeaderGender, 1);  // 3 is not a gender: unchanged
  EXPECT_EQ(civ->Abilities().GetAbilityAdjustment(ABILITY_DEFENSE), 7);
  EXPECT_EQ(civ->Abilities().GetRaceAbility(ABILITY_WEAPONS), 4);
  // Without a configuration the index's defaults apply.
  classCivilization* plain = g().Creation().CreateCivilization("Stranger", 4, 11, nullptr);
  EXPECT_EQ(plain->Banner().m_DisplayName, "Stranger");
  EXPECT_EQ(plain->Banner().m_RaceColor, 0xff00ff00u);
  EXPECT_EQ(plain->Banner().m_InterfaceColor, 0xff00ff00u);
}

// An empire without a race configuration takes the default ship style of
// its race index; the base game has no such table and gives it none.
TEST_F(NewGame, OnlyTheExpansionGivesAnEmpireWithoutARaceItsIndexsDefaultStyle) {
  auto* made = new CShipStyle();
  made->SetName("Quelari Confederation Style");
  g().Ships().AddShipStyle(made);
  const CShipStyle* indexFour = g().Ships().FindShipStyle("Quelari Confederation Style");
  ASSERT_NE(indexFour, nullptr);
  const struct {
    Edition edition;
    const CShipStyle* style;
  } cases[] = {{Edition::Expansion, indexFour}, {Edition::Base, nullptr}};
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    classCivilization* plain = g().Creation().CreateCivilization("Stranger", 4, 11, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Ships().GetShipStyle(), c.style) << IsBaseEdition();
    // The colours of the index come all the same.
    EXPECT_EQ(plain->Banner().m_RaceColor, 0xff00ff00u) << IsBaseEdition();
  }
}

// The base game keeps no index of super abilities: with the option on, its
// new empires still get none, and nothing is granted for one; a preview of
// the race still shows the race's own.
TEST_F(NewGame, OnlyTheExpansionGivesANewEmpireItsRacesSuperAbility) {
  RaceConfig race;
  race.AddValue("Name", "Swarm");
  race.AddInt("CivType", CIV_TYPE_MAJOR);
  race.AddInt("SuperAbility", 8);  // the range bonus it grants shows whether it was given
  StoreRaceConfig(race, true, -1);
  g().Settings().SetGameOption(classGalaxy::OPTION_SUPER_ABILITIES, 1);
  const struct {
    Edition edition;
    LONG super, range;
  } cases[] = {{Edition::Expansion, 8, 20}, {Edition::Base, -1, 0}};
  ULONG slot = 0;
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    SCOPED_TRACE(IsBaseEdition() ? "base" : "expansion");
    classCivilization* civ = g().Creation().CreateCivilization("Swarm", slot++, 11, nullptr);
    ASSERT_NE(civ, nullptr);
    EXPECT_EQ(civ->Abilities().m_SuperAbility, c.super);
    EXPECT_EQ(civ->Abilities().GetAbilityAdjustment(ABILITY_RANGE), c.range);
    ASSERT_TRUE(g().Creation().ApplyRaceConfiguration(civ, FindRaceConfig("Swarm"), false));
    EXPECT_EQ(civ->Abilities().m_SuperAbility, 8);
  }
}

TEST_F(NewGame, SetupAIIntelligenceFollowsTheLevelsTable) {
  GameSetupRecord setup;
  const auto make = [&](LONG slot, LONG race, LONG level, LONG economics) {
    classCivilization* civ = world.AddEmpire(slot);
    civ->Banner().m_RaceID = race;
    civ->Abilities().m_AbilityAdjust[ABILITY_ECONOMICS] = economics;
    setup.RaceIntelligence[slot] = level;
    SetupAIIntelligence(&setup, slot, civ);
    return civ;
  };
  g_ulLocalPlayerID = 12;
  const classCivilization* mid = make(1, 2, 6, 0);
  EXPECT_EQ(mid->Race().m_IntelligenceRating, 80);
  EXPECT_EQ(mid->Treasury().GetTreasury(), 5000);
  EXPECT_EQ(mid->Abilities().GetAbilityAdjustment(ABILITY_RANGE), 0);
  EXPECT_EQ(mid->Abilities().GetAbilityAdjustment(ABILITY_ECONOMICS), 20);  // R/4 whatever the style

  const classCivilization* top = make(2, 2, 11, 0);
  EXPECT_EQ(top->Race().m_IntelligenceRating, 150);
  EXPECT_EQ(top->Treasury().GetTreasury(), 8750);
  EXPECT_EQ(top->Abilities().GetAbilityAdjustment(ABILITY_ECONOMICS), 37 + 70);
  EXPECT_EQ(top->Abilities().GetAbilityAdjustment(ABILITY_RANGE), 20);
  EXPECT_EQ(top->Abilities().GetAbilityAdjustment(ABILITY_LOGISTICS), 3);

  // Economics already at 30: no race or style bonus.
  const classCivilization* rich = make(3, 0, 6, 30);
  EXPECT_EQ(rich->Abilities().GetAbilityAdjustment(ABILITY_ECONOMICS), 30);
  EXPECT_EQ(rich->Abilities().GetAbilityAdjustment(ABILITY_DIPLOMACY), 0);
  EXPECT_EQ(rich->Abilities().GetAbilityAdjustment(ABILITY_MORALE), 0);

  // The local player: rating and personality, nothing else.
  const classCivilization* local = make(12, 2, 11, 0);
  EXPECT_EQ(local->Race().m_IntelligenceRating, 150);
  EXPECT_EQ(local->Ethics().m_Alignment, 50);
  EXPECT_EQ(local->Treasury().GetTreasury(), 0);
  EXPECT_EQ(local->Abilities().GetAbilityAdjustment(ABILITY_ECONOMICS), 0);
}

TEST_F(NewGame, ScenarioUniverseValuesBecomeGalaxyModifiers) {
  world.AddEmpire(0)->Banner().m_RaceID = 0;
  g().Empires().SetSpecialRaceSlot(0, 0);
  world.AddEmpire(1)->Banner().m_RaceID = 1;
  g().Empires().SetSpecialRaceSlot(1, 1);
  const std::string path = m_folders.WriteFile(
      "rules.qv2scenario", "[UNIVERSE]\nShipCost=60\nTechRate=50\nVelocity=50\n[RULES]\nStartingFunds=777\n");
  EXPECT_EQ(g().Scenario().ApplyScenario(path.c_str(), nullptr), 1);
  EXPECT_EQ(g().Settings().GetGalaxyModifier(7), -10);
  EXPECT_EQ(g().Settings().GetTechRate(), 2);
  EXPECT_EQ(g().Settings().GetGalaxyModifier(3), 0);
  EXPECT_EQ(g().GetCivilization(0)->Treasury().GetTreasury(), 777);
  EXPECT_EQ(g().GetCivilization(1)->Treasury().GetTreasury(), 777);
}

// ---- Texts in the configured language

std::string OneTopic(const char* name) {
  return std::string("<Topics><Topic Name=\"") + name +
         "\"><Phrase><Text>Hi</Text></Phrase></Topic></Topics>";
}

TEST_F(NewGame, ACampaignGameTakesItsTextsAndTheScenarioTopicsFromTheLanguageFolder) {
  qvtest::DataSetFolders data;
  data.SetLanguage("Fremish");
  const std::string campaign =
      data.Install("Data/English/Campaigns/run.qv2campaign", "[INFO]\nTitle=The Run\nPrologue=It began\n");
  data.Install("Data/Fremish/Campaigns/run.qv2campaign", "[INFO]\nTitle=Le Run\n");
  const std::string scenario = data.Install("Data/English/Campaigns/leg.qv2scenario",
                                            "[INFO]\nTitle=First Leg\nConversation=legTalk.xml\n");
  data.Install("Data/Fremish/Campaigns/leg.qv2scenario", "[INFO]\nTitle=Premier Leg\n");
  data.Install("Data/English/legTalk.xml", OneTopic("EnglishTalk"));
  data.Install("Data/Fremish/legTalk.xml", OneTopic("FremishTalk"));
  // An earlier game's scenario topic.
  ScenarioTopics().push_back(std::make_unique<CTopic>());
  ScenarioTopics().back()->m_Name = "OldTalk";

  GameSetupRecord setup;
  Fill(setup, 0, 5);
  setup.CampaignFile = campaign;
  setup.Scenario = scenario;
  ASSERT_TRUE(RunNewGame(g(), setup));
  g().Turn().StopAIThreads();

  ASSERT_NE(g().Scenario().GetCampaign(), nullptr);
  EXPECT_EQ(g().Scenario().GetCampaign()->GetName(), "Le Run");
  EXPECT_EQ(g().Scenario().GetCampaign()->GetPrologue(), "It began");  // not in the copy: kept
  ASSERT_NE(g().Scenario().GetScenario(), nullptr);
  EXPECT_EQ(g().Scenario().GetScenario()->GetTitle(), "Premier Leg");
  ASSERT_EQ(ScenarioTopics().size(), 1u);
  EXPECT_EQ(ScenarioTopics()[0]->m_Name, "FremishTalk");
  ClearScenarioTopics();
}

TEST_F(NewGame, AScenarioConversationIsOnlyAFileOfTheLanguageFolder) {
  qvtest::DataSetFolders data;
  data.Install("Data/English/talk.xml", OneTopic("Talk"));
  data.Install("Data/talk.xml", OneTopic("OutsideTalk"));
  const struct {
    const char* conversation;
    const char* topic;  // the one scenario topic afterwards; null for none
    bool refused;
  } cases[] = {{"talk.xml", "Talk", false},
               {"", nullptr, false},
               {"missing.xml", nullptr, false},
               {"../talk.xml", nullptr, true},
               {"English/../talk.xml", nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conversation);
    ScenarioTopics().push_back(std::make_unique<CTopic>());  // cleared by every scenario
    const std::string path = data.Install("Data/English/Scenarios/s.qv2scenario",
                                          std::string("[INFO]\nConversation=") + c.conversation + "\n");
    const int refusalsBefore = data.LogCount("is not a file name of the language folder");
    EXPECT_EQ(g().Scenario().ApplyScenario(path.c_str(), nullptr), 1);
    EXPECT_EQ(data.LogCount("is not a file name of the language folder") - refusalsBefore, c.refused ? 1 : 0);
    if (c.topic == nullptr) {
      EXPECT_TRUE(ScenarioTopics().empty());
    } else {
      ASSERT_EQ(ScenarioTopics().size(), 1u);
      EXPECT_EQ(ScenarioTopics()[0]->m_Name, c.topic);
    }
  }
  ClearScenarioTopics();
}

// The base game's scenario: its texts stay as the file gives them (no
// language copy), and the menace takes the colours but keeps its ship style.
TEST_F(NewGame, TheBaseGamesScenarioIsNotLocalizedAndGivesTheMenaceNoShipStyle) {
  qvtest::DataSetFolders data;
  data.SetLanguage("Fremish");
  const std::string scenario =
      data.Install("Data/English/Scenarios/leg.qv2scenario", "[INFO]\nTitle=First Leg\n");
  data.Install("Data/Fremish/Scenarios/leg.qv2scenario", "[INFO]\nTitle=Premier Leg\n");
  for (const char* name : {"Morvanes Style", "Own Style"}) {
    auto* made = new CShipStyle();
    made->SetName(name);
    g().Ships().AddShipStyle(made);
  }
  CShipStyle* style = g().Ships().FindShipStyle("Morvanes Style");
  CShipStyle* own = g().Ships().FindShipStyle("Own Style");
  classCivilization* menace = world.AddEmpire(20);
  menace->Banner().m_RaceID = RACE_ID_MENACE;
  g().Empires().SetSpecialRaceSlot(static_cast<ULONG>(RACE_ID_MENACE), 20);
  const struct {
    Edition edition;
    const char* title;
    CShipStyle* style;
  } cases[] = {{Edition::Base, "First Leg", own}, {Edition::Expansion, "Premier Leg", style}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ScopedEdition edition(c.edition);
    menace->Ships().SetShipStyle(own);
    menace->Banner().m_RaceColor = 0;
    EXPECT_EQ(g().Scenario().ApplyScenario(scenario.c_str(), nullptr), 1);
    ASSERT_NE(g().Scenario().GetScenario(), nullptr);
    EXPECT_EQ(g().Scenario().GetScenario()->GetTitle(), c.title);
    EXPECT_EQ(menace->Ships().GetShipStyle(), c.style);
    EXPECT_EQ(menace->Banner().m_RaceColor, 0xffc80000u);
  }
  ClearScenarioTopics();
}

TEST_F(NewGame, ACustomRaceMaySpendTwoHundredPointsOnTechnologies) {
  g().Techs().GetOrCreateTech("Optics")->m_Cost = 120;
  g().Techs().GetOrCreateTech("Alloys")->m_Cost = 80;
  g().Techs().GetOrCreateTech("Lasers")->m_Cost = 81;
  const RaceConfig* base = GetRaceConfig(RACE_ID_CUSTOM);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(CheckRaceCustomizationPoints(*base), 0);  // the base race itself
  const struct {
    const char* second;
    LONG result;
  } cases[] = {{"Alloys", 0}, {"Lasers", 1}};
  for (const auto& c : cases) {
    RaceConfig custom;
    custom.CopyFrom(*base);
    custom.AddValue("Tech", "Optics");
    custom.AddValue("Tech", c.second);
    EXPECT_EQ(CheckRaceCustomizationPoints(custom), c.result) << c.second;
  }
  EXPECT_EQ(CheckRaceCustomizationPointsByName("NoSuchRace"), 1);
  GameSetupRecord cheater;
  cheater.AbilityPointsLeft = -1;
  RaceConfig custom;
  custom.CopyFrom(*base);
  EXPECT_EQ(CheckRaceCustomizationPoints(custom, cheater), 1);
}

// The levels a custom race may take and what they cost come from the
// loaded ability table; speed (ability 3) is asked for a tenth of its level.
TEST_F(NewGame, ACustomRaceSpendsItsPointsOnTheLevelsTheAbilityTableOffers) {
  m_folders.WriteFile(
      "abilities/AbilityBonuses.xml",
      "<AbilityBonuses>"
      "<Ability Name='Weapons'><AbilityIndex>1</AbilityIndex><AvailableOptions>2</AvailableOptions>"
      "<A1Text>Strong</A1Text><A1Bonus>10</A1Bonus><A1Cost>3</A1Cost>"
      "<A2Text>Mighty</A2Text><A2Bonus>20</A2Bonus><A2Cost>11</A2Cost></Ability>"
      "<Ability Name='Speed'><AbilityIndex>3</AbilityIndex><AvailableOptions>1</AvailableOptions>"
      "<B1Text>Fast</B1Text><B1Bonus>10</B1Bonus><B1Cost>1</B1Cost></Ability>"
      "</AbilityBonuses>");
  const std::string folder = m_folders.Root() + "/abilities/";
  std::string sum;
  LoadAbilityBonuses(folder, folder, false, "", sum, false);
  const RaceConfig* base = GetRaceConfig(RACE_ID_CUSTOM);
  ASSERT_NE(base, nullptr);
  const struct {
    const char* key;
    int level;
    LONG result;
  } cases[] = {
      {"Ability1", 10, 0},   // offered, 3 of the 10 points
      {"Ability1", 20, 1},   // offered, but 11 points
      {"Ability1", 5, 1},    // not offered
      {"Ability3", 100, 0},  // speed 100 is the table's 10
      {"Ability3", 10, 1},   // speed 10 would be the table's 1
  };
  for (const auto& c : cases) {
    RaceConfig custom;
    custom.CopyFrom(*base);
    custom.SetInt(c.key, c.level);
    EXPECT_EQ(CheckRaceCustomizationPoints(custom), c.result) << c.key << " " << c.level;
  }
  FreeAbilityBonuses();
}

}  // namespace

// The base game's galaxy: no asteroid field (neither in the galaxy nor in a
// home system), its own star count, trunc((N²)^0.7 × (f + 1)) within
// 11..999, and an empty turn event log; the expansion's galaxy of the same
// setup has fields and no log.
TEST_F(NewGame, TheBaseGameMakesNoAsteroidFieldAndCountsItsStarsItsOwnWay) {
  const struct {
    LONG size;
    LONG sectors;
    LONG frequency;
  } cases[] = {{0, 3, 4}, {1, 4, 0}, {2, 5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const LONG expected =
        static_cast<LONG>(std::trunc(std::pow(c.sectors * c.sectors, 0.7) * (c.frequency + 1)));
    {
      ScopedEdition base(Edition::Base);
      GameSetupRecord setup;
      Fill(setup, c.size, 70 + c.size);
      setup.NumStars = c.frequency;
      ASSERT_TRUE(RunNewGame(g(), setup));
      g().Turn().StopAIThreads();
      EXPECT_EQ(g().Objects().GetAsteroidFieldCount(), 0);
      EXPECT_EQ(g().Objects().GetStarCount(), expected < 11 ? 11 : expected);
      EXPECT_NE(g().Turn().GetTurnEventLog(), nullptr);  // a new empty one
    }
    GameSetupRecord setup;
    Fill(setup, c.size, 70 + c.size);
    setup.NumStars = c.frequency;
    ASSERT_TRUE(RunNewGame(g(), setup));
    g().Turn().StopAIThreads();
    EXPECT_GT(g().Objects().GetAsteroidFieldCount(), 0);
    EXPECT_EQ(g().Turn().GetTurnEventLog(), nullptr);
  }
}

// The base game's creation: the planet bonuses dealt before the anomalies
// without a log line, and the minor races made whole at once (their
// starting ships with them) without the count's line.
TEST_F(NewGame, TheBaseGameMakesTheMinorRacesWholeAndLogsLess) {
  const struct {
    Edition edition;
    LONG minorShips;
  } cases[] = {{Edition::Expansion, 0}, {Edition::Base, 3}};
  for (const auto& c : cases) {
    const bool base = c.edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition edition(c.edition);
    const size_t logged = world.Log().size();
    GameSetupRecord setup;
    Fill(setup, 2, 44);  // one minor race on 5 sectors
    setup.NumMinorRaces = 9;
    ASSERT_TRUE(RunNewGame(g(), setup));
    g().Turn().StopAIThreads();
    const std::string log = world.Log().substr(logged);
    EXPECT_EQ(log.find("Creating 1 minor races") != std::string::npos, !base);
    EXPECT_EQ(log.find("Distributing bonuses on planets...") != std::string::npos, !base);
    LONG minors = 0;
    for (LONG slot = NUM_MAJOR_CIV_SLOTS; IsCivSlot(static_cast<ULONG>(slot)); ++slot) {
      classCivilization* civ = g().GetCivilization(static_cast<ULONG>(slot));
      if (civ == nullptr || civ == g().Empires().GetCivOfRace(RACE_ID_PIRATES) ||
          civ->Planets().GetCapitalPlanet(false) == nullptr)
        continue;
      ++minors;
      EXPECT_EQ(ShipsOf(slot), c.minorShips) << slot;
    }
    EXPECT_EQ(minors, 1);
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) EXPECT_EQ(ShipsOf(slot), 3) << slot;
  }
}

// The run's objects make the user folders of their edition: the base game
// only four, its logos and portraits beside the ships.
TEST(GameObjects, EachEditionMakesItsOwnUserFolders) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition scoped(edition);
    qvtest::TempFolders folders;
    ASSERT_TRUE(CreateGameObjects());
    const struct {
      const char* folder;
      bool inBase, inExpansion;
    } made[] = {{"ships", true, true},        {"Omnirank/ships", true, true}, {"Logos", true, false},
                {"Portraits", true, false},   {"Gfx/Logos", false, true},     {"ShipStyles", false, true},
                {"SandboxGames", false, true}};
    for (const auto& m : made)
      EXPECT_EQ(plat::DirectoryExists(folders.User() + "/" + m.folder), base ? m.inBase : m.inExpansion)
          << m.folder;
    DestroyGameObjects();
  }
}

// A save plays only in the edition that made it: the other refuses it with
// a log line and keeps its own game; the expansion's save carries no mark.
TEST_F(NewGame, EachEditionRefusesTheOtherEditionsSave) {
  for (const Edition maker : {Edition::Base, Edition::Expansion}) {
    const Edition other = maker == Edition::Base ? Edition::Expansion : Edition::Base;
    SCOPED_TRACE(maker == Edition::Base ? "base save" : "expansion save");
    const std::string path = m_folders.Root() + (maker == Edition::Base ? "/base.sav" : "/expansion.sav");
    {
      ScopedEdition edition(maker);
      GameSetupRecord setup;
      Fill(setup, 0, 91);
      ASSERT_TRUE(RunNewGame(g(), setup));
      g().Turn().StopAIThreads();
      ASSERT_EQ(g().Saves().SaveGame(path.c_str()), 1);
    }
    const std::string bytes = qvtest::ReadFileBytes(path);
    EXPECT_EQ(bytes.find("Edition") != std::string::npos, maker == Edition::Base);
    {
      ScopedEdition edition(other);
      GameSetupRecord setup;
      Fill(setup, 1, 92);
      ASSERT_TRUE(RunNewGame(g(), setup));
      g().Turn().StopAIThreads();
      const LONG stars = g().Objects().GetStarCount();
      EXPECT_EQ(g().Saves().LoadGame(path.c_str()), 0);
      EXPECT_EQ(g().Objects().GetStarCount(), stars);
      EXPECT_NE(
          world.Log().find(maker == Edition::Base ? "made by the base game" : "made by the expansion game"),
          std::string::npos);
    }
    ScopedEdition edition(maker);
    EXPECT_EQ(g().Saves().LoadGame(path.c_str()), 1);
    g().Turn().StopAIThreads();
  }
}

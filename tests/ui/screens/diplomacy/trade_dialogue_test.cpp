// The trade window's conversation and video area over the game model's
// small galaxy, on the recording device: the phrases of both voices and
// their caches, the player's line by topic and strength, the offers joined
// into a sentence, the five reports, the partner's movie and its fallbacks,
// and that the reports change nothing in the game.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/phrase_database.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "platform/crt_rand.h"
#include "tests/ui/screens/diplomacy/trade_window_fixture.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/screens/diplomacy/trade_wnd.h"
#include "ui/screens/game/headline_wnd.h"

namespace tradedialoguetest {

// The phrases of these tests: generic speakers, neutral morality.
constexpr const char kTopics[] = R"(<Topics>
  <Topic Name="T_ALTERNATIVES"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>first#second#third</Text></Phrase></Topic>
  <Topic Name="T_NAMES"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>[YourEmpireName] of [YourLeaderName], to [TheirEmpireName] of [TheirLeaderName]</Text></Phrase></Topic>
  <Topic Name="P_GIVE_GIFT"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>A gift:</Text></Phrase></Topic>
  <Topic Name="P_TRADE_HIGHDIP"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>Take it:</Text></Phrase></Topic>
  <Topic Name="P_TRADE_MIDDIP"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>A fair trade:</Text></Phrase></Topic>
  <Topic Name="P_TRADE_LOWDIP"><Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/>
    <Text>If you please:</Text></Phrase></Topic>
</Topics>)";

// The movie names that open; every open is recorded.
std::vector<std::string> g_opened;
std::vector<std::string> g_playable;

// Expected texts come from the same string table the window reads, so the tests check which entry
// is chosen and not its wording.
std::string DiplomacyText(const char* entry) { return g_pStringTable->GetString("Diplomacy", entry); }

// The constructor puts the movie hook in place before SetUp opens the window, so opens made during
// the opening are already recorded. The hook shares the two lists above with the test bodies.
class TradeDialogueTest : public qvtest::TradeWindowTest {
 protected:
  qvtest::StandInMoviePlayer movies;

  TradeDialogueTest() {
    // Both lists are globals and outlive a single test, so names left by the previous one are
    // dropped here.
    g_opened.clear();
    g_playable.clear();
    movies.open = [](MWin*, const char* name, int, int, int) {
      g_opened.emplace_back(name);
      // The name must match exactly, without folder or extension. 0 means the movie opened.
      for (const std::string& playable : g_playable)
        if (playable == name) return 0;
      // A non-zero result means failure and sends the window on to its next candidate.
      return 1;
    };
  }
  // The random script is global too. Left in place, it would decide the draws of whichever test
  // runs next.
  ~TradeDialogueTest() override { crt_rand_script_clear(); }
  void SetUp() override {
    // The base sets `third` and makes the window, and the lines below use both.
    qvtest::TradeWindowTest::SetUp();
    world.local->Banner().m_RaceLeader = "Admiral Hale";
    // The folder and extension are there on purpose: the movie test expects this to arrive as
    // plain "Quorl_Angry".
    world.ai->Identity().m_UnfriendlyTradeMovie = "Movies\\Quorl_Angry.bik";
    world.ai->Identity().m_DefaultTradeMovie = "Quorl_Calm";
    world.ai->Identity().m_FriendlyTradeMovie = "Quorl_Glad";
    world.ai->Identity().m_DefaultTradePortrait = "Gfx\\Race\\QuorlTalk.png";
    // The portrait and the logo are the last fallbacks for the movie, after the trade portrait.
    // Their paths must shrink to "Quorl" and "QuorlLogo".
    world.ai->Banner().m_Portrait = "..\\..\\Quorl";
    world.ai->Banner().m_Logo = "Gfx\\Race\\QuorlLogo";
    // The middle alignment goes with the neutral phrases above, so that they fit all three empires
    // as speaker or listener.
    for (classCivilization* civ : {world.local, world.ai, third}) civ->Ethics().m_Alignment = 50;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kTopics));
    // The phrases go in before the window opens and can ask for them. `doc` ends with SetUp, while
    // the tests go on reading the topics.
    LoadTopics(StandardTopics(), doc);
    window->Create();
    // The state is set before Open, which begins the talk from it. The tribute test relies on the
    // same order.
    window->SetState(TRADE_STATE_GREETING);
    window->Open(kPartner);
    ASSERT_FALSE(window->IsHidden());
  }
  // The adjustment replaces the previous one and does not add to it, so a loop can call this with
  // unrelated values. The recalculation makes the new value count.
  void SetDiplomacy(classCivilization* civ, LONG value) {
    civ->Abilities().SetAbilityAdjustment(ABILITY_DIPLOMACY, value);
    civ->Abilities().RecalcAbility(ABILITY_DIPLOMACY);
  }
  std::string PlayerLine() { return window->FieldText("Trade_Lower_FText"); }
  // Selects a report, writes it out and reads it back from the text field that shares the video
  // area.
  std::string Report(LONG report) {
    window->SetReport(report);
    window->ShowReport();
    return window->FieldText("Trade_Video_FText");
  }
  bool Hidden(const char* objId) { return window->GetFieldWindow(window->Field(objId))->IsHidden(); }
};

// The text splits at each # into three alternatives, and a random draw picks one. The script gives
// 0 first and 1 afterwards, so a second pick would show as "second".
TEST_F(TradeDialogueTest, AKeyKeepsItsAlternativeUntilTheNextOpening) {
  const int first[] = {0};
  crt_rand_script(first, 1, 1);
  EXPECT_EQ(window->GetPhrase("T_ALTERNATIVES", TRADE_CHANNEL_PARTNER), "first");
  // The next draw would give the second: the cached text stands.
  EXPECT_EQ(window->GetPhrase("T_ALTERNATIVES", TRADE_CHANNEL_PARTNER), "first");
  // Opening again empties the phrase cache, even for the same partner, so the key is drawn anew.
  window->Open(kPartner);
  EXPECT_EQ(window->GetPhrase("T_ALTERNATIVES", TRADE_CHANNEL_PARTNER), "second");
}

TEST_F(TradeDialogueTest, YourNamesThePlayerInBothVoicesAndAMissingKeyShowsItself) {
  // "Your" stands for the player and "Their" for the partner, even when the partner is the one
  // speaking.
  const std::string names = "Terran Union of Admiral Hale, to Quorl of Ambassador Vex";
  EXPECT_EQ(window->GetPhrase("T_NAMES", TRADE_CHANNEL_PARTNER), names);
  EXPECT_EQ(window->GetPhrase("T_NAMES", TRADE_CHANNEL_PLAYER), names);
  EXPECT_EQ(window->GetPhrase("NO_SUCH_PHRASE", TRADE_CHANNEL_PLAYER), "NO_SUCH_PHRASE");
  // The cache still names the last key that was found, so the failed lookup did not overwrite it.
  EXPECT_EQ(window->CachedPhraseKey(TRADE_CHANNEL_PLAYER), "T_NAMES") << "a missing key is not cached";
}

TEST_F(TradeDialogueTest, TheOffersAreJoinedIntoOneSentence) {
  const std::string andText = DiplomacyText("and");
  std::string out;
  window->SetMoneyItem(100, kLocal);
  // The setters work on the rows. This carries them into the deal before the sentence is built.
  window->SyncDealFromRows();
  window->DescribeOfferList(out, 0);
  EXPECT_EQ(out, "100 BC");
  window->SetInfluenceItem(1, kLocal);
  window->SyncDealFromRows();
  // `out` still holds the previous sentence. The exact match below shows that the call replaces
  // the text and does not append to it.
  window->DescribeOfferList(out, 0);
  EXPECT_EQ(out, "100 BC, " + andText + " 1 Influence");
  window->AddPeaceTreaty();
  window->SyncDealFromRows();
  window->DescribeOfferList(out, 0);
  // The joining word moves to the last item, and the comma before it stays, with two items as with
  // three.
  EXPECT_EQ(out, "100 BC, 1 Influence, " + andText + " " + GetTreatyItemText(TRADE_TREATY_PEACE));
  // The peace treaty was added once but lies in both offers. As the partner's single item it gets
  // neither comma nor joining word.
  window->DescribeOfferList(out, 1);
  EXPECT_EQ(out, GetTreatyItemText(TRADE_TREATY_PEACE));
}

TEST_F(TradeDialogueTest, ThePlayersLineFollowsTheTopicAndTheBalanceOfDiplomacy) {
  const std::string trade2 = DiplomacyText("Human_Trade2");
  // Money alone is a gift.
  window->SetMoneyItem(100, kLocal);
  window->SyncDealFromRows();
  window->ChoosePlayerLine();
  EXPECT_EQ(window->State(), TRADE_STATE_GIFT);
  EXPECT_EQ(PlayerLine(), "A gift: 100 BC.");
  // Anything asked in return makes it a trade, worded by the player's
  // diplomacy against the partner's and opened by the partner's.
  window->SetMoneyItem(50, kPartner);
  window->SyncDealFromRows();
  struct Case {
    LONG ownDiplomacy;
    // With -1 the balance of diplomacy decides the opener. 0 is the Diplomat, which overrides it.
    LONG superAbility;
    const char* opener;
    const char* line;
  };
  // Both sides start from 100. An adjustment of 10 gives the player 110 / 100 = 1.1 for the
  // wording, while the opener takes the inverse, 100 / 110 = 0.91. With -50 these are 0.5 and 100
  // / 50 = 2.0.
  const Case cases[] = {
      {0, -1, "Human_Diplomacy_3", "A fair trade:"},     // even: text 3 given the partner's name
      {10, -1, "Human_Diplomacy_3", "Take it:"},         // 1.1 exactly: the high words
      {-10, -1, "Human_Diplomacy_2", "If you please:"},  // 0.9 exactly: the low words; the partner 1.11
      {-50, -1, "Human_Diplomacy_1", "If you please:"},  // the partner 2.0 times as strong
      {60, -1, "Human_Diplomacy_4", "Take it:"},         // the partner 0.625 times as strong
      {80, -1, "Human_Diplomacy_3", "Take it:"},         // the partner 0.56 times as strong
      {-50, 0, "Human_Diplomacy_4", "If you please:"},   // the Diplomat's opening whatever the balance
  };
  // Turned on for the last case, the one with a super ability.
  world.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_SUPER_ABILITIES, 1);
  for (const Case& c : cases) {
    SetDiplomacy(world.local, c.ownDiplomacy);
    world.local->Abilities().SetSuperAbility(c.superAbility);
    // The offers stay the same through the loop, so a changed line can come only from the
    // diplomacy or the super ability.
    window->ChoosePlayerLine();
    EXPECT_EQ(window->State(), TRADE_STATE_NEGOTIATION);
    EXPECT_EQ(PlayerLine(), DiplomacyText(c.opener) + "\n\n" + c.line + " 100 BC " + trade2 + " 50 BC.")
        << c.ownDiplomacy;
  }
}

TEST_F(TradeDialogueTest, ALockedTributeStaysThePartnersTopicWhileTheOffersChange) {
  // The partner demands tribute: its demand lies locked in the player's
  // offer. Refreshing the lines must not make the demand the player's gift.
  Meet(kPartner, kLocal, 4);
  // Open places the demand, so the tribute state has to be set first.
  window->SetState(TRADE_STATE_TRIBUTE);
  window->Open(kPartner);
  ASSERT_TRUE(window->Locked());
  ASSERT_EQ(window->Deal().playerOffer.size(), 1u);
  // Without the lock, an offer from the player alone would count as a gift, as money alone does in
  // the test above.
  window->UpdateOffer();
  EXPECT_EQ(window->State(), TRADE_STATE_TRIBUTE);
  EXPECT_EQ(window->Deal().playerOffer.size(), 1u);
}

TEST_F(TradeDialogueTest, TheReportsReadThePartnersStanding) {
  const auto entry = [](const std::string& name) { return DiplomacyText(name.c_str()); };
  struct ViewCase {
    float viewpoint;
    const char* text;
  };
  // The values 1.0 and 2.0 pin the edges: 1.0 already reads as text 2, while 0.9 is still text 1.
  for (const ViewCase& c : {ViewCase{1.0f, "Viewpoint_2"}, ViewCase{0.9f, "Viewpoint_1"},
                            ViewCase{2.0f, "Viewpoint_3"}, ViewCase{2.5f, "Viewpoint_4"}}) {
    // The grievance is the partner's, indexed by the player's slot.
    world.ai->AI().m_Grievance[kLocal] = c.viewpoint;
    EXPECT_NE(Report(3).find(entry(c.text)), std::string::npos) << c.viewpoint;
  }
  struct StrengthCase {
    LONG ownDiplomacy;
    const char* text;
  };
  // Against the partner's 100, these give the player 150, 70 and 100.
  for (const StrengthCase& c : {StrengthCase{50, "Diplomatic_5"}, StrengthCase{-30, "Diplomatic_0"},
                                StrengthCase{0, "Diplomatic_3"}}) {
    SetDiplomacy(world.local, c.ownDiplomacy);
    EXPECT_NE(Report(3).find(entry(c.text)), std::string::npos) << c.ownDiplomacy;
  }
  // No gross income, or less than none: no percentages to take.
  for (LONG gross : {0, -500}) {
    world.ai->Treasury().m_GrossIncome = gross;
    std::string summary;
    std::string humans;
    // The expected report uses the same table texts with both percentages at 0. The ul suffix
    // matches the %lu format.
    FormatTableText(summary, DiplomacyText("Info_Trade_Summary").c_str(), "%s %lu", "Quorl", 0ul);
    FormatTableText(humans, DiplomacyText("Info_Trade_Humans").c_str(), "%lu", 0ul);
    EXPECT_EQ(Report(1), summary + "\n" + humans) << gross;
  }
  // Relations: the partner's wars, friends and allies, the player among
  // them.
  Meet(kPartner, kLocal, 8);
  Meet(kPartner, kThird, classCivilization::RELATION_WAR);
  // The exact match also shows that a heading with no empire under it, such as the allies here, is
  // left out.
  EXPECT_EQ(Report(2), DiplomacyText("DiplomacyStatus") + "\n\n" + DiplomacyText("FriendsWith") +
                           " Terran Union\n" + DiplomacyText("AtWarWith") + " Drakh\n");
  // Treaties: only those in force with both parties.
  CCoreRef<ITreaty> shared = CreateShareEconomyTreaty(world.ai, world.local, 10);
  shared->Execute(true);
  CCoreRef<ITreaty> asleep = CreateShareResearchTreaty(third, world.ai, 10);
  CCoreRef<ITreaty> alone = CreateShareResearchTreaty(world.ai, nullptr, 10);
  alone->Execute(true);
  for (ITreaty* treaty : {&*shared, &*asleep, &*alone}) world.ai->Treaties().AddTreaty(treaty);
  const std::string with = g_pStringTable->GetString("TradeWnd", "WithThe");
  EXPECT_EQ(Report(5), std::string(g_pStringTable->GetString("TradeWnd", "TreatiesReport")) + "\n" +
                           GetTreatyName(TREATY_SHARE_ECONOMY) + " " + with + " Terran Union\n");
  EXPECT_FALSE(Hidden("Trade_Video_FText"));
  EXPECT_TRUE(Hidden("Trade_Video_Picture"));
}

TEST_F(TradeDialogueTest, ThePartnersMovieFollowsItsMoodAndFallsBackToItsPictures) {
  struct Case {
    DWORD relation;
    std::vector<std::string> playable;
    std::vector<std::string> opened;
  };
  // Levels 2 and 3 play the unfriendly movie, 4 to 6 the default and 7 the friendly one. If that
  // fails, the trade portrait, the portrait and the logo are tried in this order, stopping at the
  // first that opens.
  const Case cases[] = {
      {3, {"Quorl_Angry"}, {"Quorl_Angry"}},
      {4, {"Quorl_Calm"}, {"Quorl_Calm"}},
      {6, {"Quorl_Calm"}, {"Quorl_Calm"}},
      {7, {"Quorl_Glad"}, {"Quorl_Glad"}},
      // Only short names reach the movie control: no folder of the race
      // data becomes a path.
      {7, {"QuorlTalk"}, {"Quorl_Glad", "QuorlTalk"}},
      {2, {"Quorl"}, {"Quorl_Angry", "QuorlTalk", "Quorl"}},
      {5, {"QuorlLogo"}, {"Quorl_Calm", "QuorlTalk", "Quorl", "QuorlLogo"}},
  };
  for (const Case& c : cases) {
    Meet(kPartner, kLocal, c.relation);
    // A report is shown first, so the checks below prove that the video takes the area back from
    // the text.
    window->SetReport(2);
    window->ShowReport();
    g_playable = c.playable;
    // Cleared right before the call, so the list holds the names tried by this one playback, in
    // order.
    g_opened.clear();
    window->PlayPartnerVideo();
    EXPECT_EQ(g_opened, c.opened) << c.relation;
    EXPECT_TRUE(Hidden("Trade_Video_FText")) << c.relation;
    EXPECT_FALSE(Hidden("Trade_Video_Picture")) << c.relation;
  }
}

TEST_F(TradeDialogueTest, TheReportComboSwitchesReportsAndItsFirstItemRestartsTheVideo) {
  ComboBox* combo = window->ReportCombo();
  ASSERT_NE(combo, nullptr);
  // The video entry and the five reports.
  ASSERT_EQ(combo->GetCount(), 6);
  ListBox* list = combo->list;
  // Opens the list with the arrow and clicks the line of the item.
  const auto choose = [&](int line) {
    // A failed ASSERT leaves only this lambda, and the test body goes on after it.
    ASSERT_TRUE(harness.ClickMiddle(combo->button));
    ASSERT_FALSE(list->IsHidden());
    const RECT r = list->GetScreenRect();
    const int x = (r.left + r.right) / 2;
    const int y = r.top + list->textOffsetY + list->lineHeight * line + list->lineHeight / 2;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    ASSERT_TRUE(
        harness.RunText("WM_MOUSEMOVE " + at + "\nWM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\n"));
  };
  choose(2);
  EXPECT_EQ(window->Report(), 2);
  // rfind with position 0 checks that the report starts with this text.
  EXPECT_EQ(window->FieldText("Trade_Video_FText").rfind(DiplomacyText("DiplomacyStatus"), 0), 0u);
  EXPECT_FALSE(Hidden("Trade_Video_FText"));
  g_opened.clear();
  // The fixture's level 5 calls for the default movie.
  g_playable = {"Quorl_Calm"};
  choose(0);
  EXPECT_EQ(window->Report(), 0);
  EXPECT_EQ(g_opened, std::vector<std::string>{"Quorl_Calm"});
  EXPECT_TRUE(Hidden("Trade_Video_FText"));
  EXPECT_FALSE(Hidden("Trade_Video_Picture"));
}

TEST_F(TradeDialogueTest, TheReportsAndTheVideoChangeNothingInTheGame) {
  // A positive gross income gives report 1 real percentages to work out. It is set before the
  // hash, so it does not count as a change.
  world.ai->Treasury().m_GrossIncome = 400;
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  for (LONG report = 1; report <= 5; ++report) Report(report);
  // No name is playable here, so the playback runs through its whole chain of fallbacks.
  window->PlayPartnerVideo();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace tradedialoguetest

// The epic history's journal: what it keeps per player, the tokens it fills
// in, and the dated paragraphs of the epic text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "core/string_table.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/story_log.h"
#include "tests/support/string_table_scope.h"

namespace {

// Months "M1".."M12", the pronouns and the population units.
std::string JournalTableText() {
  std::string text = "[TABLEALIAS Months]\n";
  for (int i = 0; i < 12; ++i) text += "[Month" + std::to_string(i) + "] M" + std::to_string(i + 1) + "\n";
  return text +
         "[TABLEALIAS Units]\n[He] he\n[Him] him\n[His] his\n[Sir] sir\n[She] she\n[Her] her\n[Maam] maam\n"
         "[TABLEALIAS Common]\n[MillionAbbreviation] M\n[BillionAbbreviation] B\n[TrillionAbbreviation] T\n";
}

// The galaxy in use (the phrase database and the month names are its) and
// the texts; the topics the epic history reads, one neutral generic phrase
// each.
class JournalWorld {
 public:
  JournalWorld() {
    const char* xml = R"(<Topics>
      <Topic Name="EpicHistory_WarEventStarts_Default"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>[AttackingShortCivName] attacked [DefendingShortCivName] ([AttackingLeaderHisHer] [AttackingNumWarships] ships)</Text></Phrase></Topic>
      <Topic Name="EpicHistory_EndGame_SurrenderLoss"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>[YourLeaderName] gave up</Text></Phrase></Topic>
      <Topic Name="EpicHistory_EvilRaceDestroyed_Default"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>evil [ExtRaceEmpireName] gone</Text></Phrase></Topic>
      <Topic Name="EpicHistory_NeutralRaceDestroyed_Default"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>neutral [ExtRaceEmpireName] gone</Text></Phrase></Topic>
      <Topic Name="EpicHistory_GoodRaceDestroyed_Default"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>good [ExtRaceEmpireName] gone</Text></Phrase></Topic>
      <Topic Name="EpicHistory_Invasion_Sucessful"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>[CurInvasionPlanet] fell in [CurInvasionMonth] [CurInvasionYear]</Text></Phrase></Topic>
      <Topic Name="EpicHistory_EndGame_MilitaryWin"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>won#triumphed</Text></Phrase></Topic>
    </Topics>)";
    pugi::xml_document doc;
    doc.load_string(xml);
    LoadTopics(StandardTopics(), doc);
  }

 private:
  GalaxyScope m_scope;
  qvtest::StringTableScope m_texts{JournalTableText()};
};

std::unique_ptr<CStoryEvent> Event(LONG code, LONG turn, std::initializer_list<LONG> players,
                                   std::initializer_list<const char*> texts,
                                   std::initializer_list<LONG> numbers) {
  auto event = std::make_unique<CStoryEvent>(code, turn, -1, -1);
  for (LONG p : players) event->SetPlayer(p, -1);
  for (const char* t : texts) event->SetString(t, -1);
  for (LONG n : numbers) event->SetLong(n, -1);
  return event;
}

// A race status: names "L<p>", "E<p>", "S<p>", "H<p>", alignment and gender
// as given, the other numbers small and distinct.
std::unique_ptr<CStoryEvent> Status(LONG player, LONG alignment, LONG gender, LONG turn = 0) {
  const std::string p = std::to_string(player);
  auto event = std::make_unique<CStoryEvent>(STORY_RACE_STATUS, turn, 0, 0);
  event->SetPlayer(player, -1);
  for (const char* prefix : {"L", "E", "S", "H", "Star"}) event->SetString(prefix + p, -1);
  for (LONG n : {LONG{100}, LONG{7}, LONG{60}, alignment, LONG{500}, LONG{25}, LONG{3}, LONG{12}, LONG{0},
                 gender, LONG{1500}})
    event->SetLong(n, -1);
  return event;
}

TEST(StoryJournal, DatesPronounsAndUnknownPlayers) {
  JournalWorld world;
  const struct {
    LONG turn;
    const char* text;
  } dates[] = {{0, "M1 2226"}, {47, "M12 2226"}, {48, "M1 2227"}, {100, "M2 2228"}};
  for (const auto& d : dates) {
    std::string text = "[M] [Y]";
    CStoryGenerator::ReplaceDateTokens(d.turn, "[M]", "[Y]", text);
    EXPECT_EQ(text, d.text) << d.turn;
  }

  CStoryGenerator story;
  for (LONG p = 0; p < 4; ++p) story.AddEvent(Status(p, 50, p == 3 ? -1 : p));
  story.ResetJournalState();
  for (const auto& e : story.Events()) story.TrackEvent(*e);
  const struct {
    LONG player;
    const char* text;
  } pronouns[] = {
      {2, "she her her maam"}, {0, "he him his sir"}, {1, "he him his sir"}, {3, "he him his sir"}};
  for (const auto& c : pronouns) {
    std::string text = "[YourLeaderHeShe] [YourLeaderHimHer] [YourLeaderHisHer] [YourLeaderSirMaam]";
    story.ExpandPlayerTokens(c.player, text);
    EXPECT_EQ(text, c.text) << c.player;
  }
  std::string money = "[YourMoney] and [YourMoney], [YourPopulation], [YourMapControl] [YourLeaderName]";
  story.ExpandPlayerTokens(1, money);
  EXPECT_EQ(money, "500 and 500, 1.500 B, 12 L1");
  // A player without a race status: empty names, -1 numbers.
  std::string unknown = "<[YourLeaderName]> [YourMoney] [YourNumWarships] <[YourStrongestShipDesignName]>";
  story.ExpandPlayerTokens(9, unknown);
  EXPECT_EQ(unknown, "<> -1 -1 <>");
  // A leader's name that holds a token is not expanded again.
  CStoryGenerator sly;
  auto status = Status(0, 50, 1);
  status->m_Strings[0] = "[YourMoney]";
  sly.AddEvent(std::move(status));
  sly.TrackEvent(*sly.GetEvent(0));
  std::string name = "[YourLeaderName]";
  sly.ExpandPlayerTokens(0, name);
  EXPECT_EQ(name, "[YourMoney]");
}

TEST(StoryJournal, TrackingKeepsTheNewestArmedDesignAndInvasion) {
  JournalWorld world;
  CStoryGenerator story;
  // Designs: armed, unarmed, armed (N5..N7 the attack of classes 1, 2, 0).
  story.AddEvent(Event(STORY_WARSHIP_DESIGNED, 1, {2}, {"Lance"}, {0, 0, 0, 0, 0, 3, 0, 0}));
  story.AddEvent(Event(STORY_WARSHIP_DESIGNED, 2, {2}, {"Barge"}, {0, 0, 0, 0, 0, 0, 0, 0}));
  story.AddEvent(Event(STORY_WARSHIP_DESIGNED, 3, {2}, {"Pike"}, {0, 0, 0, 0, 0, 0, 0, 2}));
  // Two successful invasions of player 4.
  story.AddEvent(Event(STORY_PLANET_INVADED, 5, {2, 4}, {"Old"}, {}));
  story.AddEvent(Event(STORY_PLANET_INVADED, 9, {2, 4}, {"New"}, {}));
  story.ResetJournalState();
  for (const auto& e : story.Events()) story.TrackEvent(*e);
  std::string text = "[YourStrongestShipDesignName]/[YourSecondStrongestShipDesign]";
  story.ExpandPlayerTokens(2, text);
  EXPECT_EQ(text, "Pike/Lance");
  ASSERT_NE(story.Journal().lastInvasionSuffered[4], nullptr);
  EXPECT_EQ(story.Journal().lastInvasionSuffered[4]->GetString(0), "New");
  // A war between 2 and 4 finds the newer of their invasions suffered.
  auto war = Event(STORY_WAR_STARTED, 0, {4, 2}, {}, {});
  EXPECT_EQ(story.LatestInvasionOfWar(war.get()), story.Journal().lastInvasionSuffered[4]);
  EXPECT_EQ(story.LatestInvasionOfWar(nullptr), nullptr);
}

TEST(StoryJournal, EpicHistoryParagraphs) {
  JournalWorld world;
  {
    CStoryGenerator empty;
    empty.WriteEpicHistory("FinalEpic_1");
    EXPECT_EQ(empty.GetEpicText(), "");
  }
  CStoryGenerator story;
  story.SeedDisplayRandom(7);
  story.RecordGalaxyStatus(4, 3, 1);  // the story is told for player 1
  story.AddEvent(Status(1, 50, 2));
  story.AddEvent(Status(4, 50, 1));
  story.AddEvent(Status(5, 50, 1));
  story.AddEvent(Status(6, 50, 1));
  story.AddEvent(Event(STORY_WAR_STARTED, 100, {4, 1}, {}, {}));
  story.AddEvent(Event(STORY_RACE_SURRENDERED, 101, {5, 1}, {}, {}));  // another player: no entry
  story.AddEvent(Event(STORY_RACE_SURRENDERED, 102, {1, 4}, {}, {}));
  story.AddEvent(Event(STORY_RACE_DESTROYED, 103, {13}, {}, {}));  // a minor race: no entry
  // The alignment thresholds of the destroyed race's topic.
  const struct { LONG player, alignment; } destroyed[] = {{4, 32}, {5, 33}, {6, 76}};
  for (const auto& d : destroyed) {
    story.AddEvent(Status(d.player, d.alignment, 1, 104));
    story.AddEvent(Event(STORY_RACE_DESTROYED, 104, {d.player}, {}, {}));
  }
  story.AddEvent(Event(STORY_MILITARY_VICTORY, 105, {1}, {}, {}));
  story.WriteEpicHistory("FinalEpic_1");
  const std::string text = story.GetEpicText();
  const std::string expectedStart =
      "M2 2228 - S4 attacked S1 (his 7 ships)\n\n\n"
      "M2 2228 - L1 gave up\n\n\n"
      "M3 2228 - evil E4 gone\n\n\n"
      "M3 2228 - neutral E5 gone\n\n\n"
      "M3 2228 - good E6 gone\n\n\n";
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart) << text;
  const std::string rest = text.substr(expectedStart.size());
  EXPECT_TRUE(rest == "M3 2228 - won\n\n\n" || rest == "M3 2228 - triumphed\n\n\n") << rest;
  // The choice of the alternative is the story's display stream's: the
  // rule stream's state stays as it was.
  EXPECT_EQ(story.Journal().perspectivePlayer, 1);
}

}  // namespace

// The diplomacy phrase database: phrases, the topic reader and the lookups.
#include "empire/phrase_database.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "galaxy/galaxy_scope.h"

namespace {

// Each test reads into a galaxy of its own, with empty lists and race table.
class PhraseDatabaseTest : public ::testing::Test {
 protected:
  GalaxyScope m_Galaxy;
  static void Load(TopicList& list, const char* xml) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml));
    LoadTopics(list, doc);
  }
};

TEST_F(PhraseDatabaseTest, AlternativesAndTags) {
  const struct {
    const char* text;
    std::vector<std::string> alternatives;
  } cases[] = {{"A#B#", {"A", "B"}}, {"#A", {"A"}}, {"plain", {}}, {"##", {}}};
  for (const auto& c : cases) {
    CPhrase phrase;
    phrase.SetText(c.text);
    ASSERT_EQ(phrase.GetAlternativeCount(), static_cast<int>(c.alternatives.size())) << c.text;
    for (size_t i = 0; i < c.alternatives.size(); ++i)
      EXPECT_STREQ(phrase.GetAlternative(static_cast<int>(i)), c.alternatives[i].c_str());
    EXPECT_EQ(phrase.GetAlternative(-1), nullptr);
  }
  CPhrase phrase;
  phrase.SetText("[X] and [X] meet [Y");
  EXPECT_EQ(phrase.GetTags(), (std::vector<std::string>{"[X]"}));
  phrase.SetText("[X] and [X] meet [Y]");
  EXPECT_EQ(phrase.GetTags(), (std::vector<std::string>{"[X]", "[Y]"}));
  EXPECT_EQ(phrase.GetRandomText(), "[X] and [X] meet [Y]");
}

TEST_F(PhraseDatabaseTest, ReplaceAllNeverExpandsWhatItInserted) {
  const struct {
    const char* text;
    const char* searched;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"abab", "ab", "abab", "abababab"},
      {"[N] rules [N]", "[N]", "[N] the Bold", "[N] the Bold rules [N] the Bold"},
      {"[N][N]", "[N]", "x[N]", "x[N]x[N]"},
      {"[N]", "[N]", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.searched, c.replacement);
    EXPECT_EQ(text, c.result) << c.text;
  }
  std::string text = "abc";
  ReplaceAll(text, "", "x");  // an empty searched text would never advance
  EXPECT_EQ(text, "abc");
  ReplaceAllWithNumber(text, "b", 42);
  EXPECT_EQ(text, "a42c");
}

TEST_F(PhraseDatabaseTest, FallbacksFromTheExactPairToTheGenericOne) {
  Load(StandardTopics(), R"(<Topics><Topic Name="Hello">
      <Phrase Morality="1"><Speaker Name="Generic"/><Listener Name="Generic"/><Text>generic neutral</Text></Phrase>
      <Phrase Morality="0"><Speaker Name="Krell"/><Text>krell good</Text></Phrase>
      <Phrase Morality="2"><Speaker Name="Krell"/><Listener Name="Voss"/><Text>krell to voss evil</Text></Phrase>
    </Topic><Topic Name="Bare">
      <Phrase Morality="0"><Speaker Name="Krell"/><Text>krell only</Text></Phrase>
    </Topic></Topics>)");
  const LONG krell = GetDialogueTagIndex("krell");
  const LONG voss = GetDialogueTagIndex("Voss");
  ASSERT_GE(krell, 0);
  const struct {
    LONG speaker, listener, morality;
    const char* expected;
  } cases[] = {
      // A cell's lookup falls back to the generic cell of the same bucket,
      // so the generic pair answers before the speaker's own row.
      {krell, voss, 100, "generic neutral"}, {krell, voss, 10, "krell to voss evil"},  // exact pair
      {krell, voss, 40, "generic neutral"},   // bucket 1 only, then the generic pair
      {voss, krell, 100, "generic neutral"},  // good missing: neutral of the generic pair
      {-1, 5000, 0, "generic neutral"},       // indexes outside the table read generic
  };
  for (const auto& c : cases) {
    const CPhrase* phrase = FindPhrase("Hello", c.speaker, c.listener, c.morality);
    ASSERT_NE(phrase, nullptr) << c.morality;
    EXPECT_EQ(phrase->GetText(), c.expected) << c.speaker << " " << c.listener << " " << c.morality;
  }
  EXPECT_EQ(FindPhrase("Goodbye", krell, voss, 50), nullptr);
  // Without a generic phrase the speaker's row (any listener) answers.
  const CPhrase* own = FindPhrase("Bare", krell, voss, 100);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetText(), "krell only");
}

TEST_F(PhraseDatabaseTest, AScenarioTopicWinsAndFallsBackToTheStandardCell) {
  Load(StandardTopics(), R"(<Topics><Topic Name="Talk">
      <Phrase Morality="0"><Text>standard good</Text></Phrase>
      <Phrase Morality="2"><Text>standard evil</Text></Phrase></Topic></Topics>)");
  Load(ScenarioTopics(), R"(<Topics><Topic Name="Talk">
      <Phrase Morality="0"><Text>scenario good</Text></Phrase></Topic></Topics>)");
  const LONG g = GetGenericDialogueIndex();
  EXPECT_EQ(GetTopicPhrase("Talk", g, g, 0)->GetText(), "scenario good");
  EXPECT_EQ(GetTopicPhrase("Talk", g, g, 2)->GetText(), "standard evil");
  // A later topic of the same name replaces the earlier one whole.
  Load(StandardTopics(),
       R"(<Topics><Topic Name="talk"><Phrase Morality="1"><Text>n</Text></Phrase></Topic></Topics>)");
  EXPECT_EQ(StandardTopics().size(), 1u);
  EXPECT_EQ(GetTopicPhrase("Talk", g, g, 2), nullptr);
}

TEST_F(PhraseDatabaseTest, ATextBeforeAnyMoralityIsNeutral) {
  Load(StandardTopics(), R"(<Topics><Topic Name="Early"><Phrase><Text>first</Text></Phrase>
      <Phrase><Morality>9</Morality><Text>lost</Text></Phrase></Topic></Topics>)");
  const LONG g = GetGenericDialogueIndex();
  EXPECT_EQ(GetTopicPhrase("Early", g, g, 1)->GetText(), "first");
  for (LONG bucket : {0, 2}) EXPECT_EQ(GetTopicPhrase("Early", g, g, bucket), nullptr);
}

}  // namespace

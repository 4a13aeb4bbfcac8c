// The diplomacy phrase database: what alien leaders say, by topic, speaking
// race, listening race and the speaker's morality. Topic files (XML) fill
// two lists: the scenario topics, which every search consults first, and
// the standard topics read with the data definitions. A table gives every
// race name met in a topic file an index; the race index of "Generic" (10
// until a file names it) is where every lookup falls back.
//
// Topic files are outside input: a race index, a morality or a race count
// out of range stores nothing rather than growing a table, and the tables
// hold only the cells a file fills. The lists and the race table belong to
// the galaxy in use (classGalaxy::Phrases()), so a new galaxy starts with
// none; without a galaxy every lookup finds nothing. Main thread (the AI
// worker reads under the game-state lock).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/win_types.h"

class CCoreRandomBase;

namespace pugi {
class xml_node;
}

// One phrase: its text, the distinct bracketed tags in it ("[NAME]", in
// order of first appearance) and its '#'-separated alternatives (none when
// the text holds no '#').
class CPhrase {
 public:
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_Text; }
  bool HasText() const { return !m_Text.empty(); }
  int GetAlternativeCount() const { return static_cast<int>(m_Alternatives.size()); }
  // Null for an index outside the alternatives.
  const char* GetAlternative(int index) const;
  const std::vector<std::string>& GetTags() const { return m_Tags; }
  // An alternative drawn from the rule generator, else the whole text.
  std::string GetRandomText() const;
  // The same drawn from a stream of the caller's (texts no rule reads, such
  // as the epic history's, never move the rule stream).
  std::string GetRandomText(CCoreRandomBase& stream) const;

 private:
  std::string m_Text;
  std::vector<std::string> m_Tags;
  std::vector<std::string> m_Alternatives;
};

// A topic: its name and its phrases by (speaker, listener) and morality
// bucket (0 good, 1 neutral, 2 evil).
class CTopic {
 public:
  static constexpr int NUM_BUCKETS = 3;
  using Cell = std::array<CPhrase, NUM_BUCKETS>;

  // The phrase of a cell; null when the cell was never filled or the bucket
  // is outside 0..2.
  const CPhrase* GetPhrase(LONG speaker, LONG listener, LONG bucket) const;
  CPhrase* MutablePhrase(LONG speaker, LONG listener, LONG bucket);
  const std::map<std::pair<LONG, LONG>, Cell>& GetCells() const { return m_Cells; }

  std::string m_Name;

 private:
  std::map<std::pair<LONG, LONG>, Cell> m_Cells;
};

using TopicList = std::vector<std::unique_ptr<CTopic>>;

// The race-name table of the topic files: an index per name (compared
// without case), the generic index and the race count of the tables.
struct PhraseRaceTable {
  static constexpr LONG kStartRaces = 15;
  static constexpr LONG kStartGenericIndex = 10;
  std::map<std::string, LONG, plat::KeyLessNoCase> indexes;
  LONG generic = kStartGenericIndex;
  LONG maxRaces = kStartRaces;
};

// Everything the phrase lookups read, owned by the galaxy.
struct CPhraseDatabase {
  TopicList scenarioTopics;
  TopicList standardTopics;
  PhraseRaceTable races;
  // The topic files the text loaders have read into the standard list
  // (galaxy/text_loaders.h reads each once unless forced).
  bool flavorTextsRead = false;
  bool preGameFlavorTextsRead = false;
  bool conversationsRead = false;
};

// The lists of the galaxy in use; only with a galaxy in use.
TopicList& ScenarioTopics();
TopicList& StandardTopics();
// A scenario's own topics go when a galaxy is created and when a scenario
// event ends the game. Nothing without a galaxy.
void ClearScenarioTopics();
void ClearStandardTopics();

// Reads one topic file into a list of the galaxy in use: a topic of a name
// the list holds (compared without case) replaces it whole. The number of
// topics read.
int LoadTopics(TopicList& list, const pugi::xml_node& document);

// The topic of that exact name in a list; null when none.
const CTopic* FindTopicIn(const TopicList& list, const char* name);
// Exact name; the scenario topics first unless standardOnly.
const CTopic* FindTopic(const char* name, bool standardOnly);
// The phrase of a cell, the scenario topic first, then the standard one,
// then the standard topic's generic cell. A negative or too large race
// index reads as the generic index. Null when none has text.
const CPhrase* GetTopicPhrase(const char* topic, LONG speaker, LONG listener, LONG bucket);
// By morality 0..100 (80 up good, 40..79 neutral, below 40 evil), with the
// eight fallbacks from the exact pair down to the generic pair in the
// neutral bucket.
const CPhrase* FindPhrase(const char* topic, LONG speaker, LONG listener, LONG morality);
// The race-name table's index of a dialogue tag; -1 for a name no topic
// file named.
LONG GetDialogueTagIndex(const std::string& name);
LONG GetDialogueTagIndex(const char* name);
LONG GetGenericDialogueIndex();
// The race count of the tables (15, or a file's larger "MaxNumRacesInFile"
// up to MAX_PHRASE_RACES).
LONG GetMaxPhraseRaces();
constexpr LONG MAX_PHRASE_RACES = 1000;

// Replaces the searched text from left to right, going on after each
// inserted replacement, so a replacement that holds the searched text is
// never expanded again. Nothing for a null or empty searched text, a null
// replacement or an empty text.
void ReplaceAll(std::string& text, const char* searched, const char* replacement);
void ReplaceAllWithNumber(std::string& text, const char* searched, LONG number);
// Case-insensitive less-than.
bool LessNoCase(const std::string& a, const std::string& b);

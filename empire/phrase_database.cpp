/*
 * Reads diplomacy topics from XML into the lists of the galaxy in use and finds the phrase for a
 * pair of races and a morality. LoadTopics hands each element of a topic to ReadElement, which
 * tracks speaker, listener and bucket in a Reader and stores each text through
 * CTopic::MutablePhrase. Lookups run from FindPhrase through GetTopicPhrase to CellPhrase, the
 * first two falling back to other cells when one has no text. Storing and reading share the race
 * table, whose generic index and race count decide where an out-of-range race goes.
 */
#include "empire/phrase_database.h"

#include <algorithm>
#include <cstdlib>
#include <pugixml.hpp>

#include "core/debug_log.h"
#include "core/random.h"
#include "galaxy/galaxy_topics.h"
#include "platform/crt_rand.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kNeutralBucket = 1;

// The race table of the galaxy in use. Without a galaxy the lookups read an
// empty table that nothing writes.
const PhraseRaceTable& Races() {
  static const PhraseRaceTable kNone;
  return g_pGalaxy != nullptr ? g_pGalaxy->Phrases().races : kNone;
}

// Only the topic reader adds names, and it reads into a galaxy's lists.
LONG IndexOfRace(const std::string& name) {
  PhraseRaceTable& races = g_pGalaxy->Phrases().races;
  // The next index is the table's size, so the first name gets 0 and the second 1; nothing here
  // removes a name, which keeps the indexes unique.
  auto found = races.indexes.find(name);
  if (found == races.indexes.end())
    found = races.indexes.emplace(name, static_cast<LONG>(races.indexes.size())).first;
  // Meeting "Generic" moves the fallback index: as the third distinct name it has index 2, and
  // generic goes from 10 to 2.
  if (plat::EqualsNoCase(name.c_str(), "Generic")) races.generic = found->second;
  return found->second;
}

// A race index of a lookup: outside the table it reads as the generic one.
LONG CellIndex(LONG index) { return index < 0 || index >= Races().maxRaces ? Races().generic : index; }

// Text that does not start with a number gives the fallback, while "12x" gives 12. The clamp to
// -1..10000 turns -7 into -1 and keeps a huge number from wrapping when narrowed to LONG.
LONG ParseNumber(const char* text, LONG fallback) {
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end == text ? fallback : static_cast<LONG>(std::clamp<long>(value, -1, MAX_PHRASE_RACES * 10L));
}

// The reader's state over one file: the bucket carries over from phrase to
// phrase and topic to topic. A "Text" before any morality goes to the
// neutral bucket.
struct Reader {
  // LoadTopics sets both races back to -1 for each topic; within a topic they hold until the next
  // element that names one.
  LONG speaker = -1;
  LONG listener = -1;
  LONG bucket = kNeutralBucket;
};

// A "Name" attribute wins over the element's own text, which is read as a race number; with
// neither, -1 stands for the generic race.
LONG RaceOf(const pugi::xml_node& node) {
  const pugi::xml_attribute name = node.attribute("Name");
  if (name) return IndexOfRace(name.as_string());
  return ParseNumber(node.child_value(), -1);
}

// Order in the file matters: a "Text" uses the speaker, listener and bucket met before it, so
// elements after it affect only later texts.
void ReadElement(const pugi::xml_node& node, Reader& reader, CTopic& topic) {
  const std::string tag = node.name();
  if (tag == "Phrase") {
    // A phrase without the attribute keeps the running bucket. An unreadable value gives -1, for
    // which MutablePhrase returns null, so the following texts are not stored until a valid
    // morality comes.
    if (const pugi::xml_attribute morality = node.attribute("Morality"))
      reader.bucket = ParseNumber(morality.as_string(), -1);
  } else if (tag == "Speaker") {
    reader.speaker = RaceOf(node);
  } else if (tag == "Listener") {
    reader.listener = RaceOf(node);
  } else if (tag == "Morality") {
    reader.bucket = ParseNumber(node.child_value(), -1);
  } else if (tag == "Text") {
    const LONG max = Races().maxRaces;
    const LONG speaker = reader.speaker < 0 || reader.speaker >= max ? Races().generic : reader.speaker;
    const LONG listener = reader.listener < 0 || reader.listener >= max ? Races().generic : reader.listener;
    if (speaker >= max || listener >= max) return;  // the generic index outside the table
    if (CPhrase* phrase = topic.MutablePhrase(speaker, listener, reader.bucket))
      phrase->SetText(node.child_value());
  }
}

// The node after node in document order below root (null past the last);
// with skipChildren, node's own descendants are passed over. A walk without
// recursion: a deeply nested file cannot exhaust the stack.
pugi::xml_node NextInOrder(const pugi::xml_node& node, const pugi::xml_node& root, bool skipChildren) {
  if (!skipChildren && node.first_child()) return node.first_child();
  // Climbs until an ancestor has a next sibling. Stopping at root before its siblings are looked
  // at keeps the walk inside root.
  for (pugi::xml_node at = node; at && at != root; at = at.parent())
    if (at.next_sibling()) return at.next_sibling();
  return pugi::xml_node();
}

// Every element below node in document order.
void ReadBelow(const pugi::xml_node& node, Reader& reader, CTopic& topic) {
  for (pugi::xml_node at = NextInOrder(node, node, false); at; at = NextInOrder(at, node, false))
    if (at.type() == pugi::node_element) ReadElement(at, reader, topic);
}

pugi::xml_node FindFirst(const pugi::xml_node& root, const char* name) {
  return root.find_node([name](const pugi::xml_node& node) { return std::string(node.name()) == name; });
}

// The "Topic" elements below node in document order (a topic's own
// elements are its phrases, not further topics).
void CollectTopics(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node at = NextInOrder(node, node, false); at;) {
    const bool topic = at.type() == pugi::node_element && std::string(at.name()) == "Topic";
    if (topic) out.push_back(at);
    // Passing topic as skipChildren steps over a topic's whole subtree but still descends into any
    // other element.
    at = NextInOrder(at, node, topic);
  }
}

// A filled cell holds three buckets, some perhaps without text; these count as missing so that the
// callers go on to their next fallback.
const CPhrase* CellPhrase(const CTopic* topic, LONG speaker, LONG listener, LONG bucket) {
  if (topic == nullptr) return nullptr;
  const CPhrase* phrase = topic->GetPhrase(CellIndex(speaker), CellIndex(listener), bucket);
  return phrase != nullptr && phrase->HasText() ? phrase : nullptr;
}

}  // namespace

// ---- CPhrase

void CPhrase::SetText(const std::string& text) {
  m_Text = text;
  m_Tags.clear();
  m_Alternatives.clear();
  // Tags keep their brackets: "[A] meets [B] and [A]" gives "[A]" and "[B]". An opening bracket
  // that is never closed ends the search.
  for (size_t open = m_Text.find('['); open != std::string::npos;) {
    const size_t close = m_Text.find(']', open);
    if (close == std::string::npos) break;
    const std::string tag = m_Text.substr(open, close - open + 1);
    if (std::find(m_Tags.begin(), m_Tags.end(), tag) == m_Tags.end()) m_Tags.push_back(tag);
    open = m_Text.find('[', close);
  }
  // Empty pieces are dropped: "a##b#" gives "a" and "b". The separated flag keeps a text without
  // '#' from becoming its own single alternative.
  size_t start = 0;
  bool separated = false;
  for (size_t hash = m_Text.find('#'); hash != std::string::npos; hash = m_Text.find('#', start)) {
    separated = true;
    if (hash > start) m_Alternatives.push_back(m_Text.substr(start, hash - start));
    start = hash + 1;
  }
  if (separated && start < m_Text.size()) m_Alternatives.push_back(m_Text.substr(start));
}

const char* CPhrase::GetAlternative(int index) const {
  return index >= 0 && index < GetAlternativeCount() ? m_Alternatives[static_cast<size_t>(index)].c_str()
                                                     : nullptr;
}

std::string CPhrase::GetRandomText() const {
  // A text without alternatives takes no draw, so adding a '#' to a phrase shifts the later
  // numbers of the shared generator.
  if (m_Alternatives.empty()) return m_Text;
  return m_Alternatives[static_cast<size_t>(crt_rand()) % m_Alternatives.size()];
}

std::string CPhrase::GetRandomText(CCoreRandomBase& stream) const {
  if (m_Alternatives.empty()) return m_Text;
  return m_Alternatives[stream.UniformBelow(static_cast<DWORD>(m_Alternatives.size()))];
}

// ---- CTopic

const CPhrase* CTopic::GetPhrase(LONG speaker, LONG listener, LONG bucket) const {
  if (bucket < 0 || bucket >= NUM_BUCKETS) return nullptr;
  // A plain find, unlike the map's operator[], so that a lookup never adds a cell.
  const auto found = m_Cells.find({speaker, listener});
  return found != m_Cells.end() ? &found->second[static_cast<size_t>(bucket)] : nullptr;
}

CPhrase* CTopic::MutablePhrase(LONG speaker, LONG listener, LONG bucket) {
  // Checked first because operator[] below creates a cell for whatever key it gets. The upper race
  // limit is left to the caller; ReadElement applies it.
  if (bucket < 0 || bucket >= NUM_BUCKETS || speaker < 0 || listener < 0) return nullptr;
  return &m_Cells[{speaker, listener}][static_cast<size_t>(bucket)];
}

// ---- The lists

TopicList& ScenarioTopics() { return g_pGalaxy->Phrases().scenarioTopics; }

TopicList& StandardTopics() { return g_pGalaxy->Phrases().standardTopics; }

// Destroys the topics, so a CTopic or CPhrase pointer from an earlier lookup must not be used
// afterwards.
void ClearScenarioTopics() {
  if (g_pGalaxy != nullptr) ScenarioTopics().clear();
}

void ClearStandardTopics() {
  if (g_pGalaxy != nullptr) StandardTopics().clear();
}

int LoadTopics(TopicList& list, const pugi::xml_node& document) {
  if (g_pGalaxy == nullptr) return 0;
  const pugi::xml_node topics = FindFirst(document, "Topics");
  const pugi::xml_node races = FindFirst(document, "MaxNumRacesInFile");
  // The count has to be raised before the topics are read, since ReadElement sends races beyond it
  // to the generic cell. It never shrinks: from 15, a file's 20 gives 20, 12 changes nothing and
  // 5000 is held to 1000.
  if (races) {
    PhraseRaceTable& table = g_pGalaxy->Phrases().races;
    const LONG count = ParseNumber(races.child_value(), 0);
    if (count >= table.maxRaces) table.maxRaces = std::min(count, MAX_PHRASE_RACES);
  }
  if (!topics) return 0;
  std::vector<pugi::xml_node> found;
  CollectTopics(topics, found);
  Reader reader;
  int read = 0;
  for (const pugi::xml_node& node : found) {
    auto topic = std::make_unique<CTopic>();
    reader.speaker = reader.listener = -1;
    topic->m_Name = node.attribute("Name").as_string();
    ReadBelow(node, reader, *topic);
    auto same = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<CTopic>& held) {
      return plat::EqualsNoCase(held->m_Name.c_str(), topic->m_Name.c_str());
    });
    // The new topic takes the old one's place in the list and the old one is freed. Of two topics
    // with the same name in one file, the later stays.
    if (same != list.end())
      *same = std::move(topic);
    else
      list.push_back(std::move(topic));
    ++read;
  }
  return read;
}

// Case counts here, although LoadTopics ignores it when replacing: after "greeting" replaces
// "Greeting", only "greeting" is found.
const CTopic* FindTopicIn(const TopicList& list, const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& topic : list)
    if (topic->m_Name == name) return topic.get();
  return nullptr;
}

const CTopic* FindTopic(const char* name, bool standardOnly) {
  if (g_pGalaxy == nullptr) return nullptr;
  if (!standardOnly)
    if (const CTopic* topic = FindTopicIn(ScenarioTopics(), name)) return topic;
  return FindTopicIn(StandardTopics(), name);
}

// A scenario topic without text for the cell does not hide the standard topic of that name.
// Without a scenario topic the first lookup already reads the standard one, and the second merely
// repeats it.
const CPhrase* GetTopicPhrase(const char* topic, LONG speaker, LONG listener, LONG bucket) {
  if (const CPhrase* phrase = CellPhrase(FindTopic(topic, false), speaker, listener, bucket)) return phrase;
  const CTopic* standard = FindTopic(topic, true);
  if (const CPhrase* phrase = CellPhrase(standard, speaker, listener, bucket)) return phrase;
  return CellPhrase(standard, Races().generic, Races().generic, bucket);
}

const CPhrase* FindPhrase(const char* topic, LONG speaker, LONG listener, LONG morality) {
  // Integer division makes the buckets: 80 gives 2 - 2 = 0, 79 gives 2 - 1 = 1 and 39 gives 2 - 0
  // = 2. The clamp keeps a morality outside 0..100 within these three.
  const LONG bucket = 2 - std::clamp<LONG>(morality, 0, 100) / 40;
  const LONG generic = Races().generic;
  const LONG pairs[4][2] = {{speaker, listener}, {speaker, generic}, {generic, listener}, {generic, generic}};
  for (const auto& pair : pairs) {
    if (const CPhrase* phrase = GetTopicPhrase(topic, pair[0], pair[1], bucket)) return phrase;
    // For a neutral speaker this would repeat the lookup just made.
    if (bucket != kNeutralBucket)
      if (const CPhrase* phrase = GetTopicPhrase(topic, pair[0], pair[1], kNeutralBucket)) return phrase;
  }
  return nullptr;
}

// Never adds a name. The -1 of an unknown name can go straight into a phrase lookup, where
// CellIndex reads it as the generic race.
LONG GetDialogueTagIndex(const char* name) {
  if (name == nullptr) return -1;
  const auto found = Races().indexes.find(name);
  return found != Races().indexes.end() ? found->second : -1;
}

LONG GetDialogueTagIndex(const std::string& name) { return GetDialogueTagIndex(name.c_str()); }

LONG GetGenericDialogueIndex() { return Races().generic; }

LONG GetMaxPhraseRaces() { return Races().maxRaces; }

void ReplaceAll(std::string& text, const char* searched, const char* replacement) {
  // An empty searched text would match at every position and, with an empty replacement, the loop
  // below would never advance.
  if (searched == nullptr || replacement == nullptr || *searched == '\0' || text.empty()) return;
  const size_t length = std::char_traits<char>::length(searched);
  const size_t inserted = std::char_traits<char>::length(replacement);
  for (size_t position = 0; position < text.size();) {
    const size_t found = text.find(searched, position);
    if (found == std::string::npos) break;
    text.replace(found, length, replacement);
    // On after the inserted text: a typed name that holds the searched
    // token is not expanded again.
    position = found + inserted;
  }
}

void ReplaceAllWithNumber(std::string& text, const char* searched, LONG number) {
  ReplaceAll(text, searched, plat::Format("%d", static_cast<int>(number)).c_str());
}

// Strings that differ only in case are equal in this order: neither is less than the other.
bool LessNoCase(const std::string& a, const std::string& b) {
  return plat::StrICmp(a.c_str(), b.c_str()) < 0;
}

// The text files read outside the definition load: the flavour texts and
// conversations (topic files) and the loading screen's hints must be there
// and readable, each holding at least one topic or hint.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "empire/diplomacy_topics.h"
#include "empire/phrase_database.h"
#include "empire/trade_phrases.h"
#include "platform/safeguards.h"

namespace {

// Every topic the rules speak has a generic phrase in each morality bucket
// (every race falls back to it), and no phrase of it holds a tag the rule
// leaves in the text.
void CheckRuleTopics(const TopicList& topics, datacheck::CheckResult& result) {
  const LONG generic = GetGenericDialogueIndex();
  for (const RuleTopic& rule : diplomacy_topics::kRuleTopics) {
    const CTopic* topic = FindTopicIn(topics, rule.name);
    if (topic == nullptr) {
      result.errors.push_back(std::string("topic ") + rule.name + ": missing");
      continue;
    }
    for (LONG bucket = 0; bucket < CTopic::NUM_BUCKETS; ++bucket) {
      const CPhrase* phrase = topic->GetPhrase(generic, generic, bucket);
      if (phrase == nullptr || !phrase->HasText())
        result.errors.push_back(std::string("topic ") + rule.name + ": no generic phrase of morality " +
                                std::to_string(bucket));
    }
    for (const auto& cell : topic->GetCells())
      for (const CPhrase& phrase : cell.second)
        for (const std::string& tag : phrase.GetTags()) {
          bool replaced = false;
          for (const char* allowed : rule.tags) replaced = replaced || (allowed != nullptr && tag == allowed);
          if (!replaced)
            result.errors.push_back(std::string("topic ") + rule.name + ": tag " + tag +
                                    " is never filled in");
        }
  }
}

// Every key of the trade conversation has a generic phrase in the neutral
// bucket, where every race and morality falls back to, and its phrases hold
// only the empires' names and the tags of the key's own subjects.
void CheckTradePhrases(const TopicList& topics, datacheck::CheckResult& result) {
  const LONG generic = GetGenericDialogueIndex();
  for (const TradePhraseKey& row : trade_phrases::kKeys) {
    const CTopic* topic = FindTopicIn(topics, row.key);
    const CPhrase* phrase = topic != nullptr ? topic->GetPhrase(generic, generic, 1) : nullptr;
    if (phrase == nullptr || !phrase->HasText()) {
      result.errors.push_back(std::string("trade phrase ") + row.key + ": no generic neutral phrase");
      continue;
    }
    for (const auto& cell : topic->GetCells())
      for (const CPhrase& held : cell.second)
        for (const std::string& tag : held.GetTags()) {
          bool filled = false;
          for (const char* name : trade_phrases::kEmpireTags) filled = filled || tag == name;
          for (const char* name : row.tags) filled = filled || (name != nullptr && tag == name);
          if (!filled)
            result.errors.push_back(std::string("trade phrase ") + row.key + ": tag " + tag +
                                    " is never filled in");
        }
  }
}

datacheck::CheckResult CheckTextFiles(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string english = context.installFolder + "/Data/English/";
  int topics = 0;
  TopicList all;
  for (const char* name : {"FlavorText.xml", "PreGameFlavorText.xml", "QV2_Conversations.xml"}) {
    pugi::xml_document doc;
    if (!datacheck::ParseXml(english + name, doc, result)) continue;
    TopicList list;
    const int read = LoadTopics(list, doc);
    if (read == 0) result.errors.push_back(std::string("Data/English/") + name + ": no Topic below Topics");
    topics += read;
    LoadTopics(all, doc);
  }
  CheckRuleTopics(all, result);
  CheckTradePhrases(all, result);
  // The opening journal entry of a new game: a title and a body.
  const CTopic* journey = FindTopicIn(all, "Journal_A_Journey_Begins");
  const LONG generic = GetGenericDialogueIndex();
  const CPhrase* opening = journey != nullptr ? journey->GetPhrase(generic, generic, 1) : nullptr;
  if (opening == nullptr || opening->GetAlternative(1) == nullptr)
    result.errors.push_back(
        "topic Journal_A_Journey_Begins: no generic neutral phrase with a title and a body");
  int hints = 0;
  pugi::xml_document doc;
  if (datacheck::ParseXml(english + "QV2_Hints.xml", doc, result)) {
    for (pugi::xml_node hint = doc.child("Hints").child("Hint"); hint; hint = hint.next_sibling("Hint"))
      hints += *hint.child_value("Text") != '\0' ? 1 : 0;
    if (hints == 0) result.errors.push_back("Data/English/QV2_Hints.xml: no Hint with a Text");
  }
  result.counts.push_back({"topics", topics});
  result.counts.push_back({"hints", hints});
  return result;
}

datacheck::DataCheckRegistrar s_registerTexts("flavour texts and hints", &CheckTextFiles);

}  // namespace

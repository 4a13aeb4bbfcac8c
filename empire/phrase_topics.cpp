#include "empire/phrase_topics.h"

#include "platform/crt_rand.h"
#include "platform/safeguards.h"

TopicList& ScenarioTopics() {
  static TopicList s_topics;
  return s_topics;
}

TopicList& StandardTopics() {
  static TopicList s_topics;
  return s_topics;
}

void ClearScenarioTopics() { ScenarioTopics().clear(); }

void ClearStandardTopics() { StandardTopics().clear(); }

std::string CPhrase::GetRandomText() const {
  std::vector<std::string> alternatives;
  size_t start = 0;
  for (;;) {
    const size_t end = m_Text.find('#', start);
    alternatives.push_back(m_Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return alternatives[static_cast<size_t>(crt_rand()) % alternatives.size()];
}

const CPhrase* GetTopicPhrase(const char*, LONG, LONG, LONG) { return nullptr; }

const CPhrase* FindPhrase(const char*, LONG, LONG, LONG) { return nullptr; }

LONG FindDialogueTagIndex(const std::string&) { return -1; }

#include "empire/phrase_topics.h"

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

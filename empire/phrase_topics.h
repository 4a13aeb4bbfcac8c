// The diplomacy phrase database's two topic lists: the scenario topics, which
// every topic search consults first, and the standard topics read with the
// data definitions.
//
// So far the lists hold topics by name and can be emptied; the topic files'
// reader, the race-by-race phrase tables and the lookups join them when the
// diplomacy texts are built. The lists live for the whole run. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CTopic {
 public:
  std::string m_Name;
};

using TopicList = std::vector<std::unique_ptr<CTopic>>;

TopicList& ScenarioTopics();
TopicList& StandardTopics();
// A scenario's own topics go when a galaxy is created and when a scenario
// event ends the game.
void ClearScenarioTopics();
void ClearStandardTopics();

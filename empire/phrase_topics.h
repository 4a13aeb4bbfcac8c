// The diplomacy phrase database's two topic lists: the scenario topics, which
// every topic search consults first, and the standard topics read with the
// data definitions.
//
// So far the lists hold topics by name: the topic files' reader enters each
// topic's name; the race-by-race phrase tables and the lookups join them
// when the diplomacy texts are built. The lists live for the whole run.
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace pugi {
class xml_node;
}

// One phrase of a topic: its texts, "#"-separated alternatives.
class CPhrase {
 public:
  std::string m_Text;
  // One of the alternatives, drawn from the rule generator; empty for an
  // empty phrase.
  std::string GetRandomText() const;
};

class CTopic {
 public:
  std::string m_Name;
};

using TopicList = std::vector<std::unique_ptr<CTopic>>;

TopicList& ScenarioTopics();
TopicList& StandardTopics();
// Reads one topic file into a list: every "Topic" element below the first
// "Topics" element is a topic named by its "Name" attribute; a topic of a
// name the list holds (case ignored) replaces it, another is appended. The
// phrases are not kept yet. The number of topics read.
int LoadTopics(TopicList& list, const pugi::xml_node& document);

// A scenario's own topics go when a galaxy is created and when a scenario
// event ends the game.
void ClearScenarioTopics();
void ClearStandardTopics();

// The phrase of a topic for a speaker and a listener race (-1: any) in a
// mood (or a morality); null when none. The race-by-race phrase tables come
// with the diplomacy texts: until then no topic holds a phrase and every
// lookup answers null.
const CPhrase* GetTopicPhrase(const char* topic, LONG speaker, LONG listener, LONG mood);
const CPhrase* FindPhrase(const char* topic, LONG speaker, LONG listener, LONG morality);
// The database's index of a dialogue tag name; -1 when the database holds
// no such tag (and, until the tag tables load, for every name).
LONG FindDialogueTagIndex(const std::string& tag);

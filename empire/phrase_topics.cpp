/*
 * Keeps two lists of topics known by name alone. LoadTopics walks a document and enters each
 * topic's name, replacing one already held; no phrase text is stored, and the phrase and tag
 * lookups answer null or -1 whatever they are asked.
 */
#include "empire/phrase_topics.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string_view>

#include "platform/crt_rand.h"
#include "platform/text.h"
#include "platform/safeguards.h"

// Built at the first call, so the list is ready however early it is asked for.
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

namespace {

// The first element of the name in document order, wherever it stands.
pugi::xml_node FirstElementNamed(const pugi::xml_node& from, const char* name) {
  return from.find_node([name](const pugi::xml_node& node) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == name;
  });
}

}  // namespace

int LoadTopics(TopicList& list, const pugi::xml_node& document) {
  const pugi::xml_node topics = FirstElementNamed(document, "Topics");
  if (!topics) return 0;
  int read = 0;
  // Every "Topic" below "Topics", at any depth; a topic's own subtree holds
  // its phrases, not further topics.
  for (pugi::xml_node node = topics.first_child(); node;) {
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "Topic") {
      auto topic = std::make_unique<CTopic>();
      topic->m_Name = node.attribute("Name").value();
      auto same = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<CTopic>& t) {
        return plat::EqualsNoCase(t->m_Name, topic->m_Name);
      });
      // Replacing keeps the topic's position in the list and frees the old object, so pointers to
      // it end here.
      if (same != list.end())
        *same = std::move(topic);
      else
        list.push_back(std::move(topic));
      ++read;
    }
    // Depth first below "Topics", without climbing above it.
    if (node.first_child() && std::string_view(node.name()) != "Topic") {
      node = node.first_child();
      continue;
    }
    while (node && node != topics && !node.next_sibling()) node = node.parent();
    // Reaching "Topics" again means its subtree is done; going on to its sibling would read
    // elements outside it.
    if (!node || node == topics) break;
    node = node.next_sibling();
  }
  return read;
}

// The piece after the last '#' is added too, so there is at least one alternative and the modulo
// never divides by zero. Empty pieces count: "a##b" gives three. A text without '#' still takes
// one draw.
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

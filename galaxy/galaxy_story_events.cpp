// Story-event records read from a story log into the galaxy's story
// generator. The galaxy never makes a generator, so in a game the reader
// answers false and reads nothing; the record format is kept for a
// generator someone installs.
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "galaxy/data_files.h"
#include "galaxy/galaxy.h"
#include "galaxy/story_log.h"
#include "platform/safeguards.h"

namespace {

template <typename T>
void SetAt(std::vector<T>& list, const T& value, LONG index) {
  if (index == -1) {
    list.push_back(value);
  } else if (index >= 0 && static_cast<size_t>(index) < list.size()) {
    list[static_cast<size_t>(index)] = value;
  }
}

bool OnStoryEventItem(classGalaxy& galaxy, const CPropertyBucket& item) {
  if (CStoryGenerator* generator = galaxy.GetStoryGenerator())
    generator->AddEvent(StoryEventFromBucket(item));
  return true;
}

}  // namespace

void CStoryEvent::SetPlayer(LONG player, LONG index) { SetAt(m_Players, player, index); }
void CStoryEvent::SetString(const std::string& text, LONG index) { SetAt(m_Strings, text, index); }
void CStoryEvent::SetLong(LONG value, LONG index) { SetAt(m_Longs, value, index); }

void CStoryGenerator::AddEvent(std::unique_ptr<CStoryEvent> event) {
  if (event) m_Events.push_back(std::move(event));
}

void CStoryGenerator::Record(LONG code, LONG turn, std::initializer_list<LONG> players,
                             std::initializer_list<LONG> values) {
  auto event = std::make_unique<CStoryEvent>(code, turn, -1, -1);
  for (LONG player : players) event->SetPlayer(player, -1);
  for (LONG value : values) event->SetLong(value, -1);
  AddEvent(std::move(event));
}

std::unique_ptr<CStoryEvent> StoryEventFromBucket(const CPropertyBucket& item) {
  auto event = std::make_unique<CStoryEvent>(item.GetInt("StoryID", -1), item.GetInt("Turn", -1), -1, -1);
  const LONG y = item.GetInt("YPos", -1);
  event->SetPosition(item.GetInt("XPos", -1), y);
  std::vector<std::string> values;
  item.GetValues("PlayerID", values);
  for (const std::string& v : values) event->SetPlayer(CrtAtoi(v.c_str()), -1);
  item.GetValues("StringVal", values);
  for (const std::string& v : values) event->SetString(v, -1);
  item.GetValues("LongVal", values);
  for (const std::string& v : values) event->SetLong(CrtAtoi(v.c_str()), -1);
  return event;
}

void classGalaxy::SetStoryGenerator(std::unique_ptr<CStoryGenerator> generator) {
  m_pStoryGenerator = std::move(generator);
}

bool classGalaxy::ReadStoryEvents(const char* path) {
  if (!m_pStoryGenerator) return false;
  m_pStoryGenerator->ClearEvents();
  ReadDefinitionBuckets(path != nullptr ? path : "", "Events", &OnStoryEventItem, *this, false, nullptr);
  return true;
}

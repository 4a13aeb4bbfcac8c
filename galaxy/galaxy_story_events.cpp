// Story-event records read from an event file into the galaxy's story
// generator. Without a generator (the usual game) the reader answers false
// and reads nothing.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/property_bucket.h"
#include "galaxy/data_files.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/story_log.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

bool OnStoryEventItem(classGalaxy& galaxy, const CPropertyBucket& item) {
  if (CStoryGenerator* generator = galaxy.DataLoad().GetStoryGenerator())
    generator->AddEvent(StoryEventFromBucket(item));
  return true;
}

}  // namespace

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

void GalaxyDataLoad::SetStoryGenerator(std::unique_ptr<CStoryGenerator> generator) {
  m_pStoryGenerator = std::move(generator);
}

bool GalaxyDataLoad::ReadStoryEvents(const char* path) {
  if (!m_pStoryGenerator) return false;
  m_pStoryGenerator->ClearEvents();
  // A file that cannot be read is a failed load, not an empty story.
  pugi::xml_document probe;
  if (path == nullptr || !probe.load_file(plat::ResolvePath(path).c_str())) {
    DebugMessage("Story events: cannot read %s", path != nullptr ? path : "");
    return false;
  }
  ReadDefinitionBuckets(path != nullptr ? path : "", "Events", &OnStoryEventItem, Galaxy(), false, nullptr);
  return true;
}

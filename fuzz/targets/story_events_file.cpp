// Story-event files ("<name>.eventlog"): the input is the file, read into a
// story generator installed for it.
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/story_log.h"
#include "platform/safeguards.h"

// Copies the input unchanged to a scratch file, because the story-event reader takes a path, then
// parses it in a galaxy scope that lasts for this one input.
QV_FUZZ_TARGET(story_events_file) {
  const std::string path = qvfuzz::ScratchFile("story.eventlog");
  // The unnamed stream dies at the end of this statement, which flushes and closes the file before
  // ReadStoryEvents opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  GalaxyScope scope;
  scope.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  scope.Galaxy().DataLoad().ReadStoryEvents(path.c_str());
}

QV_FUZZ_SEEDS(story_events_file, seeds) {
  // The leading '<' is passed apart, so the string starts at "Events>".
  seeds.push_back(qvfuzz::PrefixedInput(
      '<',
      "Events><Event><StoryID>7</StoryID><Turn>12</Turn><XPos>3</XPos><YPos>4</YPos><PlayerID>2</PlayerID>"
      "<StringVal>Sol</StringVal><LongVal>-9</LongVal></Event><Event NoParse=\"1\"/></Events>"));
}

// Topic files of the phrase database (flavour texts, conversations, a
// scenario's topics): the input is one file, read into a list of its own
// with a scratch galaxy's race table, so one input never changes the next.
#include <pugixml.hpp>

#include "empire/phrase_database.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(topics_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scratch;
  TopicList topics;
  LoadTopics(topics, doc);
}

QV_FUZZ_SEED_FILES(topics_xml, "gamedata/Data/English/FlavorText.xml",
                   "gamedata/Data/English/QV2_Conversations.xml");

// The text files read outside the definition load: the flavour texts and
// conversations (topic files) and the loading screen's hints must be there
// and readable, each holding at least one topic or hint.
#include <pugixml.hpp>
#include <string>

#include "apps/datacheck/datacheck.h"
#include "empire/phrase_topics.h"
#include "platform/safeguards.h"

namespace {

datacheck::CheckResult CheckTextFiles(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string english = context.installFolder + "/Data/English/";
  int topics = 0;
  for (const char* name : {"FlavorText.xml", "QV2_Conversations.xml"}) {
    pugi::xml_document doc;
    if (!datacheck::ParseXml(english + name, doc, result)) continue;
    TopicList list;
    const int read = LoadTopics(list, doc);
    if (read == 0) result.errors.push_back(std::string("Data/English/") + name + ": no Topic below Topics");
    topics += read;
  }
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

datacheck::DataCheckRegistrar s_register("flavour texts and hints", &CheckTextFiles);

}  // namespace

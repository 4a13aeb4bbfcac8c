/*
 * Joins a document's names and values into one string and passes it to ComputeDataChecksum.
 * ComputeEndGameChecksum looks up the document's own list of ignored names first, because the
 * walker takes that list at construction; the traversal then calls for_each node by node, and each
 * call may append to m_Collected.
 */
#include "data/endgame_hash.h"

#include <cstring>

#include "core/data_checksum.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

CEndGameXMLHashWalker::CEndGameXMLHashWalker(const char* extraNames) {
  if (extraNames != nullptr) {
    std::string rest = extraNames;
    for (;;) {
      // Without a comma, substr takes the whole rest, so the last piece is stored before the loop
      // ends: "A, B," gives "A", "B" and an empty name.
      const std::size_t comma = rest.find(',');
      m_IgnoreList.push_back(Trim(rest.substr(0, comma)));
      if (comma == std::string::npos) break;
      rest.erase(0, comma + 1);
    }
  }
  for (const char* name : {"NoParse", "Ignore", "Translate", "DataChecksum", "FileCheckSum"})
    m_IgnoreList.emplace_back(name);
}

bool CEndGameXMLHashWalker::IsIgnored(const char* name) const {
  for (const std::string& ignored : m_IgnoreList)
    if (ignored == name) return true;
  return false;
}

// Returns true on every path, since false would end the whole traversal. An ignored element loses
// only its own text; its attributes and children still count. Nothing separates the pairs: element
// A with text 5 and attribute x of 1 adds "A=5x=1".
bool CEndGameXMLHashWalker::for_each(pugi::xml_node& node) {
  if (node.type() != pugi::node_element || !node.first_child()) return true;
  // Only the first child is examined, so text after a child element is not collected.
  const pugi::xml_node first = node.first_child();
  const bool isText = first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata;
  if (isText && first.value()[0] != '\0') {
    if (!IsIgnored(node.name())) {
      m_Collected += node.name();
      m_Collected += '=';
      m_Collected += first.value();
    } else if (plat::StrICmp(node.name(), "FileCheckSum") == 0) {
      m_FileCheckSum = first.value();
    }
  }
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    if (attribute.name()[0] == '\0' || attribute.value()[0] == '\0' || IsIgnored(attribute.name())) continue;
    m_Collected += attribute.name();
    m_Collected += '=';
    m_Collected += attribute.value();
  }
  return true;
}

namespace {

// Depth-first search of the root element for the first node named "Ignore".
pugi::xml_node FindIgnoreNode(const pugi::xml_node& node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (std::strcmp(child.name(), "Ignore") == 0) return child;
    const pugi::xml_node found = FindIgnoreNode(child);
    if (found) return found;
  }
  return pugi::xml_node();
}

}  // namespace

void ComputeEndGameChecksum(const pugi::xml_document& document, std::string& checksum) {
  const pugi::xml_node root = document.document_element();
  if (!root || !root.first_child()) return;
  const char* extraNames = nullptr;
  // FindIgnoreNode tests only nodes below its argument, so the root's own name is compared here.
  const pugi::xml_node ignore = std::strcmp(root.name(), "Ignore") == 0 ? root : FindIgnoreNode(root);
  // The node's own value, as the record writer stores the list: an element
  // has none, so a list written as element text adds only an empty name.
  if (ignore) extraNames = ignore.value();
  CEndGameXMLHashWalker walker(extraNames);
  // traverse is not a const member; the walker only reads the nodes, so the document stays
  // unchanged.
  const_cast<pugi::xml_document&>(document).traverse(walker);
  ComputeDataChecksum(checksum, walker.GetCollectedText().data(), walker.GetCollectedText().size());
}

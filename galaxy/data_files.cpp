/*
 * Reads one XML data file per call for the data loader. The three readers parse through the same
 * helper, which yields false for an absent or unreadable file, and they then return 0 with the
 * checksum text untouched. Where a checksum is asked for, a tree walk gathers names and values
 * into one string, whose checksum text is appended before the content goes to the reader or
 * handler.
 */
#include "galaxy/data_files.h"

#include <cstring>

#include "core/data_checksum.h"
#include "core/debug_log.h"
#include "core/scrambled_file.h"
#include "data/xml_file.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// A missing file is no parse failure: the callers decide whether it matters.
bool ParseIfPresent(const std::string& path, pugi::xml_document& doc) {
  if (path.empty() || !plat::FileExists(path)) return false;
  return ParseDataFile(path.c_str(), doc);  // logs what went wrong
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

bool CDataHashWalker::IsIgnored(const char* name) const {
  for (const std::string& ignored : m_Ignore)
    if (ignored == name) return true;
  return false;
}

bool CDataHashWalker::for_each(pugi::xml_node& node) {
  // Returning true keeps pugixml's traversal going; false would end the whole walk, and the later
  // nodes would drop out of the checksum.
  if (*node.name() == '\0') return true;  // text and other unnamed nodes
  if (node.type() == pugi::node_element && !IsIgnored(node.name())) {
    // pugixml gives an empty string for a missing child or one without a value, so an element that
    // opens with a child element adds no text here.
    const char* text = node.first_child().value();
    if (*text != '\0') {
      m_Text += node.name();
      m_Text += '=';
      m_Text += text;
    }
  }
  // Ignoring an element drops only its text: its attributes are still tested by their own names,
  // and its children are still walked.
  for (const pugi::xml_attribute attr : node.attributes()) {
    if (IsIgnored(attr.name())) continue;
    m_Text += attr.name();
    m_Text += '=';
    m_Text += attr.value();
  }
  return true;
}

void ComputeFileDataChecksum(const pugi::xml_node& document, std::string& out) {
  out.clear();
  // The root element: the document's first element child.
  pugi::xml_node root = document.type() == pugi::node_element ? document : document.first_child();
  while (root && root.type() != pugi::node_element) root = root.next_sibling();
  if (!root || !root.first_child()) return;
  std::vector<std::string> ignore;
  const pugi::xml_node settings = root.child("DataChecksum");
  if (settings && settings.first_child()) {
    const std::string list = settings.child("Ignore").text().get();
    std::size_t start = 0;
    // With "A, B" the first pass cuts at 1 and keeps A; the second finds no comma, takes 4 as the
    // end, trims to B and sets start to 5, which ends the loop.
    while (start <= list.size()) {
      std::size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      const std::string name = Trimmed(list.substr(start, comma - start));
      if (!name.empty()) ignore.push_back(name);
      start = comma + 1;
    }
    for (const char* always : {"NoParse", "Ignore", "Translate"}) ignore.emplace_back(always);
  }
  CDataHashWalker walker(std::move(ignore));
  pugi::xml_node walked = document;
  walked.traverse(walker);
  ComputeDataChecksum(out, walker.Text().data(), walker.Text().size());
}

int ReadDataFile(const std::string& path, DataFileReader reader, bool checksum, std::string& checksumText,
                 int fromMod) {
  pugi::xml_document doc;
  if (!ParseIfPresent(path, doc)) return 0;
  if (checksum) {
    std::string text;
    ComputeFileDataChecksum(doc, text);
    checksumText += text;
  }
  return reader != nullptr ? reader(doc, fromMod) : 0;
}

int ReadTranslationFile(const std::string& path, TranslationReader reader) {
  pugi::xml_document doc;
  if (!ParseIfPresent(path, doc)) return 0;
  return reader != nullptr ? reader(doc) : 0;
}

int ReadDefinitionBuckets(const std::string& path, const char* kind, DefinitionHandler handler,
                          classGalaxy& galaxy, bool checksum, std::string* checksumText) {
  pugi::xml_document doc;
  if (!ParseIfPresent(path, doc)) return 0;
  if (checksum && checksumText != nullptr) {
    std::string text;
    ComputeFileDataChecksum(doc, text);
    *checksumText += text;
  }
  int items = 0;
  for (pugi::xml_node item = doc.child(kind).first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
    XmlBucketReader walker;
    if (!item.traverse(walker)) continue;
    // Counted before the handler runs, so a refused item is part of the result, and the logged
    // number is the 1-based place among the items walked, skipped ones left out.
    ++items;
    if (handler != nullptr && !handler(galaxy, walker.GetBucket()))
      DebugError("%s: item %d of %s is left out (no InternalName, or no room for it)", path.c_str(), items,
                 kind);
  }
  return items;
}

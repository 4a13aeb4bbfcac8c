// End-game record checksum: the text the galaxy checksums before it adds the
// element "FileCheckSum" to the end-game record it writes when a game ends.
//
// CEndGameXMLHashWalker walks a parsed document and concatenates, in document
// order, "name=text" for every element whose first child is text and
// "name=value" for every attribute of such an element, skipping names on its
// ignore list. ComputeEndGameChecksum runs it and takes the data checksum of
// the result, so the "FileCheckSum" element itself never counts.
//
// The checksum only detects a changed record; it is no protection against a
// deliberate forgery. Re-entrant: each call uses its own walker.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

class CEndGameXMLHashWalker : public pugi::xml_tree_walker {
 public:
  // extraNames: names cut at every ",", each trimmed (empty pieces kept);
  // null for none. "NoParse", "Ignore", "Translate", "DataChecksum" and
  // "FileCheckSum" are always ignored. Names compare exactly.
  explicit CEndGameXMLHashWalker(const char* extraNames);

  bool for_each(pugi::xml_node& node) override;

  bool IsIgnored(const char* name) const;
  const std::string& GetCollectedText() const { return m_Collected; }
  // The text of a "FileCheckSum" element met during the walk.
  const std::string& GetFileCheckSum() const { return m_FileCheckSum; }

 private:
  std::vector<std::string> m_IgnoreList;
  std::string m_Collected;
  std::string m_FileCheckSum;
};

// Puts the data checksum of the document's collected text into checksum. A
// document whose first element has no children leaves checksum unchanged.
void ComputeEndGameChecksum(const pugi::xml_document& document, std::string& checksum);

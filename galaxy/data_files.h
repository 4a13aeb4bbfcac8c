// Reading one data file for the data loader (classGalaxy::LoadMods): the
// three ways a file is read (a definitions file handed to its reader, a
// language file handed to its translation reader, a file of definition
// items handed item by item to a handler), the checksum of a parsed data
// file, and the walker that collects what the checksum covers.
//
// Data files are outside input. A missing file contributes nothing and says
// nothing (whether a missing file is an error is the caller's business); a
// file that cannot be read or parsed is logged with its path and the
// parser's message and contributes nothing. Every file is parsed with the
// one data parse option set, bytes kept as they are (code page 1252).
//
// Main thread (the loader's registries take no lock).
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

class CPropertyBucket;
class classGalaxy;

// Reader of a definitions file: the parsed document and whether the file
// came from the mod; its int result is passed on.
using DataFileReader = int (*)(const pugi::xml_node& document, int fromMod);
// Reader of a language file (texts only).
using TranslationReader = int (*)(const pugi::xml_node& document);
// Handler of one definition item of a bucket-kind file: false when it had
// to leave the item out (no name, or a full table), which is logged with
// the file.
using DefinitionHandler = bool (*)(classGalaxy& galaxy, const CPropertyBucket& item);

// Reads path with reader. With checksum, the file's checksum text
// (ComputeFileDataChecksum) is appended to checksumText first. The reader's
// result, 0 when the file was not read.
int ReadDataFile(const std::string& path, DataFileReader reader, bool checksum, std::string& checksumText,
                 int fromMod);
// Reads a language file with its translation reader; no checksum.
int ReadTranslationFile(const std::string& path, TranslationReader reader);
// Reads a bucket-kind file: the child of the document named kind holds one
// definition per child element (its name is not looked at); one with a
// "NoParse" attribute is skipped, every other is flattened into a property
// bucket and handed to handler with the galaxy. With checksum (and a
// checksumText) the file's checksum text is appended first. The number of
// items handed over.
int ReadDefinitionBuckets(const std::string& path, const char* kind, DefinitionHandler handler,
                          classGalaxy& galaxy, bool checksum, std::string* checksumText);

// The checksum text of one parsed data file into out (replaced), or out
// emptied when the document has no root element or its root has no
// children. The root's "DataChecksum" child, when it has children, lists
// under "Ignore" the names (comma-separated, trimmed) that take no part;
// "NoParse", "Ignore" and "Translate" are then ignored too. Without it
// every name counts.
void ComputeFileDataChecksum(const pugi::xml_node& document, std::string& out);

// Walks a document in document order and collects what the checksum
// covers: "name=text" for every element whose first child carries a text,
// then "name=value" for each attribute of a named node, leaving out the
// ignored names.
class CDataHashWalker : public pugi::xml_tree_walker {
 public:
  explicit CDataHashWalker(std::vector<std::string> ignore) : m_Ignore(std::move(ignore)) {}
  bool for_each(pugi::xml_node& node) override;
  const std::string& Text() const { return m_Text; }

 private:
  bool IsIgnored(const char* name) const;

  std::vector<std::string> m_Ignore;
  std::string m_Text;
};

/*
 * Reads the name and description of a mod from its XML file and writes a default file where there
 * is none. ReadModDescription finds the "QV2Mods" element and walks its children one at a time
 * until a walk ends with a description. The walker writes directly into the caller's strings, so a
 * name found in one child stays unless a later one replaces it. "QV2Mods" must match in letter
 * case, whereas the names inside it are compared without regard to case.
 */
#include "data/mod_description.h"

#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "core/edition.h"
#include "core/string_table.h"
#include "core/xml_writer.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Gives an empty text instead of null, so the result can be assigned to a std::string directly.
const char* ModText(const char* name) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("OptionsModsWnd", name) : nullptr;
  return text != nullptr ? text : "";
}

std::string DescriptionPath(const char* folder) {
  return std::string(folder != nullptr ? folder : "") + "\\ModDescription.xml";
}

// Walks one child of "QV2Mods": its own "Name" attribute, then every element
// below it that carries text, taking "Description" texts and "Name"
// attributes.
class CModDescriptionParser : public pugi::xml_tree_walker {
 public:
  CModDescriptionParser(std::string& description, std::string* name)
      : m_description(description), m_name(name) {}

  // pugixml calls begin, not for_each, for the node a walk starts at, so the child's own name has
  // to be taken here.
  bool begin(pugi::xml_node& node) override {
    TakeName(node);
    return true;
  }
  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_element) return true;
    const pugi::xml_node first = node.first_child();
    // Only the first child counts: an element that opens with another element gives neither its
    // text nor its "Name", though the walk still goes down into it.
    if (!first || (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)) return true;
    if (plat::StrICmp(node.name(), "Description") == 0) m_description = first.value();
    TakeName(node);
    return true;
  }
  // traverse returns this value, which is how ReadModDescription knows that it can stop.
  bool end(pugi::xml_node&) override { return !m_description.empty(); }

 private:
  void TakeName(const pugi::xml_node& node) {
    if (m_name == nullptr) return;
    // Empty values are passed over so that they do not wipe the default name; of several filled
    // ones the last wins.
    for (const pugi::xml_attribute& attribute : node.attributes())
      if (plat::StrICmp(attribute.name(), "Name") == 0 && attribute.value()[0] != '\0')
        *m_name = attribute.value();
  }

  std::string& m_description;
  std::string* m_name;
};

// Searches depth first in document order, testing an element before its descendants. The empty
// node returned when nothing matches has no children, so the caller's loop then simply does not
// run.
pugi::xml_node FindElement(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0) return child;
    const pugi::xml_node found = FindElement(child, name);
    if (found) return found;
  }
  return pugi::xml_node();
}

}  // namespace

void ReadModDescription(std::string& description, const char* modFolder, std::string* name) {
  description.clear();
  // A mod whose file names none is the default mod; the base game leaves
  // its name empty.
  if (name != nullptr) *name = IsBaseEdition() ? "" : ModText("DefaultModName");
  std::vector<unsigned char> bytes;
  if (!plat::ReadWholeFile(DescriptionPath(modFolder), bytes)) return;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) return;
  const pugi::xml_node mods = FindElement(doc, "QV2Mods");
  for (pugi::xml_node child = mods.first_child(); child; child = child.next_sibling()) {
    CModDescriptionParser parser(description, name);
    if (child.traverse(parser)) break;  // the walk ended with a description
  }
}

bool WriteDefaultModDescription(const char* modsFolder) {
  const std::string path = DescriptionPath(modsFolder);
  // An existing file is never overwritten. False therefore means either that one was there or that
  // saving failed.
  if (plat::FileExists(path)) return false;
  XmlDocumentWriter writer("QV2Mods");
  pugi::xml_node mod, description;
  writer.AddElement(mod, "Mod", writer.GetRootElement());
  writer.AddAttribute(mod, "", "Name", ModText("DefaultModName"));
  writer.AddTextElement(description, mod, "Description", ModText("GenericDescription"));
  return writer.Save(path.c_str()) == 0;
}

// Reading improvement definitions from XML: "PlanetImprovements" elements
// holding "Improvement" elements whose descendants become typed properties.
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "core/debug_log.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "data/tech_services.h"
#include "data/xml_file.h"
#include "platform/safeguards.h"

namespace {

// Flattens an Improvement element into a record's properties. The value type
// follows the element name's prefix: "G_" GUID, "S_" text, "F_" float,
// anything else an unsigned 32-bit integer read like atoi.
class CPlanetImpXMLParser : public pugi::xml_tree_walker {
 public:
  explicit CPlanetImpXMLParser(ICorePropertyHolder* holder) : m_pHolder(holder) {}

  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_element) return true;
    const pugi::xml_node first = node.first_child();
    if (!first || first.value()[0] == '\0') return true;
    const char* name = node.name();
    const char* text = first.value();
    CCoreVariant value;
    if (std::strncmp(name, "G_", 2) == 0) {
      GUID guid;
      if (!plat::GuidFromString(text, &guid)) {
        // No usable value: leaving the property out lets the record fall
        // back to the default factory, as for an unknown one.
        DebugError("Improvement property %s: \"%s\" is no GUID", name, text);
        return true;
      }
      value.SetGuid(&guid);
    } else if (std::strncmp(name, "S_", 2) == 0) {
      value.SetString(text);
    } else if (std::strncmp(name, "F_", 2) == 0) {
      value.SetFloat(static_cast<float>(std::strtod(text, nullptr)));
    } else {
      value.SetUInt(static_cast<DWORD>(static_cast<LONG>(std::strtol(text, nullptr, 10))));
    }
    m_pHolder->SetProperty(name, value);
    return true;
  }

 private:
  ICorePropertyHolder* m_pHolder;
};

std::vector<pugi::xml_node> CollectImprovements(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> elements;
  const pugi::xml_node list = node.child("PlanetImprovements");
  for (pugi::xml_node child = list.child("Improvement"); child; child = child.next_sibling("Improvement"))
    elements.push_back(child);
  return elements;
}

void ConvertElement(pugi::xml_node element, CPlanetImpDBRecord* record) {
  CPlanetImpXMLParser parser(record);
  element.traverse(parser);
  record->SetInternalName(record->GetString(kPropInternalName).c_str());
}

}  // namespace

int CPlanetImpDatabase::LoadFromXml(const pugi::xml_node& node, bool append) {
  const std::vector<pugi::xml_node> elements = CollectImprovements(node);
  if (!append) {
    ClearRecords();
    m_NextIndex = 0;
  }
  for (const pugi::xml_node& element : elements) {
    // A refused record goes with its holder.
    CCoreRef<CPlanetImpDBRecord> record(new CPlanetImpDBRecord(this));
    record->SetIndex(static_cast<LONG>(m_NextIndex++));
    ConvertElement(element, record.Get());
    TechRules::ResolveImprovementTechRequirement(record.Get());
    if (!AddRecord(record.Get(), true))
      DebugError("Improvement %s: trade good SpecialID %u is taken; the improvement is left out",
                 record->GetString(kPropInternalName).c_str(),
                 static_cast<unsigned>(record->GetInt(kPropSpecialID)));
  }
  ReportUpgradeCycles();
  return static_cast<int>(elements.size());
}

int CPlanetImpDatabase::LoadFromFile(const char* path, bool append) {
  pugi::xml_document doc;
  if (!ParseDataFile(path, doc)) return 0;  // logged
  return LoadFromXml(doc, append);
}

int CPlanetImpDatabase::LoadTextOverrides(const pugi::xml_node& node) {
  const std::vector<pugi::xml_node> elements = CollectImprovements(node);
  LONG position = 0;
  for (const pugi::xml_node& element : elements) {
    CCoreRef<CPlanetImpDBRecord> texts(new CPlanetImpDBRecord(this));
    texts->SetIndex(position++);
    ConvertElement(element, texts.Get());
    IPlanetImpDBRecord* record = FindRecord(texts->GetString(kPropInternalName).c_str());
    if (record != nullptr) record->CopyTextsFrom(texts.Get());
  }
  // A record's name may be among the texts replaced.
  for (size_t i = 0; i < m_Records.size(); ++i) m_RuleRows[i] = MakeRuleRow(m_Records[i].Get());
  return static_cast<int>(elements.size());
}

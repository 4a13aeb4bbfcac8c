/*
 * Reads ship and ship template designs from a parsed document into the component registry, and
 * writes a design held in a bucket out as a file under the same root name. Both readers return 0
 * even when there is no registry to fill, so their result doesn't show whether anything was read.
 */
#include "data/ship_definition_file.h"

#include <pugixml.hpp>

#include "core/property_bucket.h"
#include "core/xml_writer.h"
#include "data/component_def.h"
#include "flow/game_session.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

int ReadShipDefinitions(const pugi::xml_node& document, int mod) {
  if (ComponentDefMap* registry = GetComponentDefs())
    ReadComponentElements("Ship", document, *registry, mod, 0);
  return 0;
}

int ReadShipTemplateDefinitions(const pugi::xml_node& document, int mod) {
  if (ComponentDefMap* registry = GetComponentDefs())
    ReadComponentElements("ShipTemplate", document, *registry, mod, 0);
  return 0;
}

// The document is built in memory and the path is first used by the final Save, so the two early
// failures return before anything goes to disk.
HRESULT WriteShipTemplateXml(const char* path, const char* designName, const CPropertyBucket& bucket,
                             int asTemplate) {
  XmlDocumentWriter writer("QV2Ships");
  pugi::xml_node& root = writer.GetRootElement();
  if (!root) return E_FAIL;
  pugi::xml_node design;
  writer.AddElement(design, asTemplate ? "ShipTemplate" : "Ship", root);
  if (!design) return E_FAIL;
  // The attribute is written even for a null name, with an empty value.
  XmlAddAttribute(design, "", "Name", designName ? designName : "");
  for (const auto& pair : bucket.Values()) {
    pugi::xml_node child;
    XmlAddElement(child, design, pair.first.c_str(), pair.second.c_str());
  }
  return writer.Save(path) == S_OK ? S_OK : E_FAIL;
}

std::string GetShipsDirectory() {
  // A ranked game keeps its designs apart, so nothing designed against the
  // normal data set enters it.
  return plat::UserDataFolder() + (IsOmnirankGame() ? "\\Omnirank\\ships" : "\\ships");
}

std::string GetShipTemplatesDirectory() { return plat::UserDataFolder() + "\\shiptemplates"; }

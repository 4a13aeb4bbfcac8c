// Ship definition and ship template files: XML with the root "QV2Ships" and
// one "Ship" or "ShipTemplate" element per design, named by its "Name"
// attribute. The readers turn each element into a component definition of
// class 7 or 8 in the component registry; the writer produces the same format from
// a bucket (the player's design files). Main thread only.
#pragma once

#include <string>

#include "platform/win_types.h"

class CPropertyBucket;
namespace pugi {
class xml_node;
}

// Every "Ship" element of the document. 0.
int ReadShipDefinitions(const pugi::xml_node& document, int mod);
// Every "ShipTemplate" element of the document. 0.
int ReadShipTemplateDefinitions(const pugi::xml_node& document, int mod);

// Writes a design file: one "ShipTemplate" (asTemplate) or "Ship" element
// named designName, one child per bucket value in bucket order (empty values
// write nothing). S_OK, or E_FAIL when the file cannot be written.
HRESULT WriteShipTemplateXml(const char* path, const char* designName, const CPropertyBucket& bucket,
                             int asTemplate);

// The player's design folders: "<user data>\ships" ("<user data>\Omnirank\ships"
// while an online-ranked game is played) and "<user data>\shiptemplates".
std::string GetShipsDirectory();
std::string GetShipTemplatesDirectory();

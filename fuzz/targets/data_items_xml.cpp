// Data files whose items become records through a property bucket:
// political parties, random events, Rovere Zavozuz issues, star types,
// invasion tactics, starbase modules, anomaly types, resource types and
// mining-base modules. The input is one file; every item
// below its document element is flattened as the loaders do and made into
// each kind of record in a fresh galaxy, then the parties' opponents and the
// modules' requirements are resolved.
#include <pugixml.hpp>

#include "core/scrambled_file.h"
#include "data/high_score.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(data_items_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  for (pugi::xml_node item : doc.document_element().children()) {
    if (item.type() != pugi::node_element) continue;
    XmlBucketReader reader;
    item.traverse(reader);
    const CPropertyBucket& bucket = reader.GetBucket();
    galaxy.Registries().OnPoliticalPartyItem(bucket);
    galaxy.Registries().RandomEventTypeFromBucket(bucket);
    galaxy.Registries().OnRZIssueItem(bucket);
    galaxy.Techs().StarTypeFromBucket(bucket);
    galaxy.Registries().OnStarbaseModuleItem(bucket);
    galaxy.Registries().OnInvasionTacticItem(bucket);
    galaxy.Registries().OnAnomalyTypeItem(bucket);
    galaxy.Registries().OnResourceTypeItem(bucket);
    galaxy.Registries().OnMiningBaseModuleItem(bucket);
  }
  galaxy.Registries().LinkOpposingParties();
  galaxy.Registries().ResolveStarbaseModuleReferences();
}

QV_FUZZ_SEED_FILES(data_items_xml, "gamedata/Data/PoliticalParties.xml", "gamedata/Data/Events.xml",
                   "gamedata/Data/RZIssues.xml", "gamedata/Data/StarTypes.xml",
                   "gamedata/Data/InvTactics.xml", "gamedata/Data/StarbaseModules.xml",
                   "gamedata/Data/Anomalies.xml", "gamedata/Data/ResourceTypes.xml",
                   "gamedata/Data/AsteroidFieldMiningBaseModules.xml");

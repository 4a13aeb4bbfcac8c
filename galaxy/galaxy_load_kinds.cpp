// The kinds of data a load reads, in their order: technologies, ship parts
// and designs, the player's designs, templates and styles, fleet
// formations, custom planets and their pictures, races, planet
// improvements, terrain colour schemes, ability options, planet
// descriptions and height maps, the designs made into ship types, then the
// kinds read item by item, with what links them in between.
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "data/ability_options.h"
#include "data/component_def.h"
#include "data/custom_planets.h"
#include "data/game_definitions.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/random_event_type.h"
#include "data/record_io.h"
#include "data/rz_issue.h"
#include "data/ship_definition_file.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "data/terrain_color_schemes.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_ships.h"
#include "galaxy/data_set_load.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/height_map_index.h"
#include "objects/planet_description.h"
#include "objects/starbase.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

namespace {

// ---- Readers of whole files

int TechTree(const pugi::xml_node& doc, int) { return LoadTechnologies(doc.child("Technologies")); }
int TechTexts(const pugi::xml_node& doc) { return LoadTechnologyTexts(doc.child("Technologies")); }
int ShipParts(const pugi::xml_node& doc, int fromMod) { return ReadComponentDefinitions(doc, fromMod); }
int ShipPartTexts(const pugi::xml_node& doc) { return ReadComponentTexts(doc); }
int Ships(const pugi::xml_node& doc, int fromMod) { return ReadShipDefinitions(doc, fromMod); }
int Templates(const pugi::xml_node& doc, int) { return ReadShipTemplateDefinitions(doc, 0); }
int Styles(const pugi::xml_node& doc, int) { return ReadShipStylesXml(doc); }
int Systems(const pugi::xml_node& doc, int) { return LoadCustomStarSystems(doc); }
int SystemTexts(const pugi::xml_node& doc) { return LoadCustomStarSystemTexts(doc); }
int RaceConfigKind(const pugi::xml_node& doc, int) {
  ReadRaceConfigs(doc);
  return 0;
}
int RaceTexts(const pugi::xml_node& doc) {
  ReadRaceTextsXml(doc);
  return 0;
}
// The main improvement file starts the database, from the mod or not; the
// mod's improvement files add to it.
int Improvements(const pugi::xml_node& doc, int) {
  CPlanetImpDatabase* db = g_pGalaxy->Improvements().GetPlanetImpDatabase();
  return db != nullptr ? db->LoadFromXml(doc, false) : 0;
}
int MoreImprovements(const pugi::xml_node& doc, int) {
  CPlanetImpDatabase* db = g_pGalaxy->Improvements().GetPlanetImpDatabase();
  return db != nullptr ? db->LoadFromXml(doc, true) : 0;
}
int ImprovementTexts(const pugi::xml_node& doc) {
  CPlanetImpDatabase* db = g_pGalaxy->Improvements().GetPlanetImpDatabase();
  return db != nullptr ? db->LoadTextOverrides(doc) : 0;
}
int Descriptions(const pugi::xml_node& doc, int) { return LoadPlanetDescriptions(doc); }
int ColorSchemes(const pugi::xml_node& doc, int) { return LoadTerrainColorSchemes(doc); }

// ---- Handlers of definition items

// A translated text replaces the definition's only when it says something;
// a translation of a definition nobody made is passed over.
const char* NewText(const CPropertyBucket& item, const char* name) {
  const char* text = item.GetValueText(name);
  return text != nullptr && *text != '\0' ? text : nullptr;
}

std::string Cut(const char* text, size_t length) {
  std::string out = text;
  if (out.size() > length) out.resize(length);
  return out;
}

const char* InternalName(const CPropertyBucket& item) { return item.GetValueText("InternalName"); }

bool AnomalyItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnAnomalyTypeItem(item) != nullptr;
}
bool AnomalyTexts(classGalaxy& g, const CPropertyBucket& item) {
  classAnomalyType* type = g.Registries().FindAnomalyTypeByName(InternalName(item));
  if (type == nullptr) return true;
  if (const char* t = NewText(item, "Title")) type->m_Title = Cut(t, classAnomalyType::TITLE_LENGTH);
  if (const char* t = NewText(item, "Description")) type->SetDescription(t);
  return true;
}

bool EventItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().RandomEventTypeFromBucket(item) != nullptr;
}
bool EventTexts(classGalaxy& g, const CPropertyBucket& item) {
  classRandomEventType* type = g.Registries().FindEventDefByName(InternalName(item));
  if (type == nullptr) return true;
  if (const char* t = NewText(item, "Title")) type->m_Title = t;
  if (const char* t = NewText(item, "Description")) type->m_Description = UnescapedText(t);
  if (const char* t = NewText(item, "GoodOption")) type->m_GoodOption = UnescapedText(t);
  if (const char* t = NewText(item, "NeutralOption")) type->m_NeutralOption = UnescapedText(t);
  if (const char* t = NewText(item, "EvilOption")) type->m_EvilOption = UnescapedText(t);
  return true;
}

bool IssueItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnRZIssueItem(item) != nullptr;
}
bool IssueTexts(classGalaxy& g, const CPropertyBucket& item) {
  classRZIssueType* issue = g.Registries().FindRZIssueByName(InternalName(item));
  if (issue == nullptr) return true;
  if (const char* t = NewText(item, "Question")) issue->SetQuestion(t);
  if (const char* t = NewText(item, "SubQuestion"))
    CopyToField(issue->m_SubQuestion, sizeof(issue->m_SubQuestion), t);
  for (int i = 1; i <= 7; ++i)  // an issue keeps six options; a seventh text has no place
    if (const char* t = NewText(item, plat::Format("Option%02d", i).c_str())) issue->SetOption(i - 1, t);
  return true;
}

bool ResourceItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnResourceTypeItem(item) != nullptr;
}
bool ResourceTexts(classGalaxy& g, const CPropertyBucket& item) {
  classResourceType* type = g.Registries().FindResourceTypeByName(InternalName(item));
  if (type == nullptr) return true;
  if (const char* t = NewText(item, "Title")) type->m_Title = t;
  if (const char* t = NewText(item, "Description")) type->m_Description = t;
  return true;
}

bool TacticItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnInvasionTacticItem(item) != nullptr;
}
bool TacticTexts(classGalaxy& g, const CPropertyBucket& item) {
  classInvasionTacticType* tactic = g.Registries().FindInvasionTacticByName(InternalName(item));
  if (tactic == nullptr) return true;
  if (const char* t = NewText(item, "DisplayName")) tactic->m_DisplayName = t;
  if (const char* t = NewText(item, "Description")) tactic->SetDescription(t);
  return true;
}

bool PartyItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnPoliticalPartyItem(item) != nullptr;
}
bool PartyTexts(classGalaxy& g, const CPropertyBucket& item) {
  classPoliticalPartyType* party = g.Registries().FindPoliticalPartyByName(InternalName(item));
  if (party == nullptr) return true;
  if (const char* t = NewText(item, "DisplayName"))
    CopyToField(party->m_DisplayName, sizeof(party->m_DisplayName), t);
  if (const char* t = NewText(item, "Description")) party->SetDescription(t);
  return true;
}

// Every star-type item is a new star type: a mod's star types add, even
// under a name the data set has.
bool StarTypeItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Techs().StarTypeFromBucket(item) != nullptr;
}

bool ModuleItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnStarbaseModuleItem(item) != nullptr;
}
bool ModuleTexts(classGalaxy& g, const CPropertyBucket& item) {
  classStarbaseModule* module = g.Registries().FindStarbaseModuleByName(InternalName(item));
  if (module == nullptr) return true;
  if (const char* t = NewText(item, "Name"))
    module->m_Name = Cut(t, classStarbaseModule::kDefinitionNameChars);
  if (const char* t = NewText(item, "Description"))
    module->m_Description = Cut(t, classStarbaseModule::kNameWidth - 1);
  return true;
}

bool MiningModuleItem(classGalaxy& g, const CPropertyBucket& item) {
  return g.Registries().OnMiningBaseModuleItem(item) != nullptr;
}
bool MiningModuleTexts(classGalaxy& g, const CPropertyBucket& item) {
  CAsteroidFieldMiningBaseModule* module = g.Registries().FindMiningBaseModule(InternalName(item));
  if (module == nullptr) return true;
  if (const char* t = NewText(item, "DisplayName")) module->m_DisplayName = t;
  return true;
}

}  // namespace

// ---- 1 to 3: technologies, ship parts and predefined ships

void DataSetLoad::ReadTechTree() {
  ReadMainKind("TechTree", &TechTree, &TechTexts, "Techs", &TechTree);
  // Names become identifiers once every file is in; a name nobody defines
  // is logged by the technology that asks for it.
  Step("TechTree", m_Galaxy.DataLoad().FindMainDataFile("TechTree"));
  m_Galaxy.Techs().ResolveTechRequirements();
  m_Galaxy.Techs().CacheSpecialTechIds();
}

void DataSetLoad::ReadShipParts() {
  ReadMainKind("QV2Types", &ShipParts, &ShipPartTexts, "ShipComponents", &ShipParts);
  // A mod's predefined ships contribute their "Ship" elements only.
  ReadMainKind("QV2Ships", &ShipParts, &ShipPartTexts, "ShipDefs", &Ships);
}

// ---- 4 to 6: the player's designs, the templates and the ship styles

void DataSetLoad::ReadDesignFolders() {
  // Read with the data set's flag and no checksum, the mod's files too.
  auto readAll = [&](const char* kind, const std::vector<std::string>& paths, DataFileReader reader,
                     bool fromMod) {
    for (const std::string& path : paths) {
      Note(kind, path, fromMod);
      std::string unused;
      ReadDataFile(path, reader, false, unused, 0);
    }
  };
  readAll("ShipDesigns", FilesOf(GetShipsDirectory(), "*.xml"), &Ships, false);
  readAll("ShipTemplates", FilesOf(m_Install + "Data/ShipTemplates", "*.xml"), &Templates, false);
  readAll("ShipTemplates", ModFiles("ShipTemplates"), &Templates, true);
  readAll("ShipTemplates", FilesOf(GetShipTemplatesDirectory(), "*.xml"), &Templates, false);
  readAll("ShipStyles", FilesOf(m_Folders.english + "ShipStyles", "*.xml"), &Styles, false);
  readAll("ShipStyles", ModFiles("ShipStyles"), &Styles, true);
  // The player's own styles: the base game has no custom ship styles.
  if (!IsBaseEdition())
    readAll("ShipStyles", FilesOf(GetShipStylesDirectory(m_Online), "*.xml"), &Styles, false);
}

// ---- 7: fleet formations, then the index of what each technology unlocks

void DataSetLoad::ReadFleetFormations() {
  FileRegistry& files = m_Galaxy.DataLoad().m_FleetFormationFiles;
  files = FileRegistry();
  auto add = [&](const std::string& folder, DWORD type) {
    if (plat::DirectoryExists(folder)) files.RegisterFiles((folder + "/*.fleet").c_str(), 1, type);
  };
  Step("FleetFormations");
  add(m_Install + "Data/FleetFormations", 0);
  if (m_Folders.data != m_Install + "Data/") add(m_Folders.data + "FleetFormations", 0);
  if (m_ModActive) add(m_Mod + "/Data/FleetFormations", 1);
  // The fleet graphics place their ships from these files.
  GetGraphicsPort().SetFleetFormationFiles(files);
  m_Galaxy.Ships().BuildTechComponentIndex();
}

// ---- 8 to 10: custom planets, their pictures, races

void DataSetLoad::ReadCustomPlanets() {
  // The base game takes the custom planets of the main file alone: a mod
  // changes them by giving its own main file.
  ReadMainKind("CustomPlanets", &Systems, &SystemTexts, IsBaseEdition() ? nullptr : "CustomPlanets",
               &Systems);
}

void DataSetLoad::CountPlanetImages() {
  // One registry for the three folders: a picture found in several counts
  // once.
  Step("CustomPlanetImages");
  FileRegistry pictures;
  const std::string installFolder = m_Install + "Gfx/Planets";
  if (plat::DirectoryExists(installFolder))
    pictures.RegisterFiles((installFolder + "/C0*.png").c_str(), 1, kFileTypeAny);
  const std::string modFolder = m_Mod + "/Gfx/Planets";
  if (m_ModActive && plat::DirectoryExists(modFolder))
    pictures.RegisterFiles((modFolder + "/C0*.png").c_str(), 1, kFileTypeAny);
  m_Galaxy.DataLoad().m_lCustomPlanetImageCount = pictures.Count(kFileTypeAny);
}

void DataSetLoad::ReadRaces() {
  ClearRaceConfigs();
  ReadMainKind("RaceConfig", &RaceConfigKind, &RaceTexts, nullptr, nullptr);
  Step("RaceConfig", m_Galaxy.DataLoad().FindMainDataFile("RaceConfig"));
  CopyRaceConfigsForGame();  // the game's working copy of the races
}

// ---- 11 to 14: improvements, colour schemes, ability options, planet
// ---- descriptions

void DataSetLoad::ReadImprovements() {
  CCoreRef<CPlanetImpDatabase> db(new CPlanetImpDatabase());
  m_Galaxy.Improvements().SetPlanetImpDatabase(db.Get());
  ReadMainKind("PlanetImprovements", &Improvements, &ImprovementTexts, "PlanetImprovements",
               &MoreImprovements);
}

void DataSetLoad::ReadColorSchemes() {
  // Read once a run (the first load): the main file, then the mod's, a later
  // scheme of a name replacing the earlier. The load keeps the files in
  // reading order, and the folders of the terrain side textures.
  m_Galaxy.DataLoad().m_TerrainColorSchemeFiles.clear();
  m_Galaxy.Definitions().m_TerrainColorSchemes.clear();
  bool fromMod = false;
  const std::string main = MainFile("TerrainColorSchemes", fromMod);
  std::vector<std::string> files;
  if (!main.empty()) files.push_back(main);
  for (const std::string& path : ModFiles("TerrainColorSchemes")) files.push_back(path);
  for (const std::string& path : files) {
    const bool mod = path != main || fromMod;
    Note("TerrainColorSchemes", path, mod);
    m_Galaxy.DataLoad().m_TerrainColorSchemeFiles.push_back(path);
    std::string unused;
    if (plat::FileExists(path)) ReadDataFile(path, &ColorSchemes, false, unused, mod ? 1 : 0);
  }
  // The terrain edge masks: the install's, the player's own and the mod's,
  // a later folder's mask replacing an earlier one of the same name. The
  // base game takes the install's alone.
  std::vector<std::string>& folders = m_Galaxy.DataLoad().m_TerrainTextureFolders;
  folders = {m_Install + "gfx/Terrain"};
  const std::string user = plat::UserDataFolder() + "/gfx/Terrain";
  if (!IsBaseEdition()) {
    if (plat::DirectoryExists(user)) folders.push_back(user);
    if (m_ModActive) folders.push_back(m_Mod + "/gfx/Terrain");
  }
  for (const std::string& folder : folders) GetGraphicsPort().RegisterTerrainEdgeMasks(folder);
}

void DataSetLoad::ReadAbilityTable() {
  const std::string base = m_Folders.english + "AbilityBonuses.xml";
  Step("AbilityBonuses");
  if (plat::FileExists(base)) Note("AbilityBonuses", base, false);
  if (m_ModActive && plat::FileExists(m_Mod + "/Data/AbilityBonuses.xml"))
    Note("AbilityBonuses", m_Mod + "/Data/AbilityBonuses.xml", true);
  LoadAbilityBonuses(m_Folders.language, m_Folders.english, m_Folders.overlay, m_Mod,
                     m_Galaxy.DataLoad().m_DataChecksumText, m_Online);
}

void DataSetLoad::ReadPlanetDescriptions() {
  // The description tables serve every galaxy; a second load must not add
  // to the first.
  ClearPlanetDescriptions();
  ReadMainKind("PlanetDescriptions", &Descriptions, nullptr, "PlanetDescriptions", &Descriptions, false);
  Step("HeightMaps");
  const std::string installMaps = m_Install + "Data/HeightMaps";
  BuildHeightMapIndex(installMaps.c_str(), true);
  const std::string dataMaps = m_Folders.data + "HeightMaps";
  if (dataMaps != installMaps && plat::DirectoryExists(dataMaps))
    BuildHeightMapIndex(dataMaps.c_str(), false);
  const std::string modMaps = m_Mod + "/Data/HeightMaps";
  if (m_ModActive && plat::DirectoryExists(modMaps)) BuildHeightMapIndex(modMaps.c_str(), false);
}

// ---- 15: the designs become ship types and templates

void DataSetLoad::MakeShipTypes() {
  Step("ShipDesigns");
  std::vector<CComponentDef*> defs;
  CollectComponentDefsOfClass(COMPONENT_SHIP, defs);
  std::vector<std::string> userDesigns;
  for (CComponentDef* def : defs) {
    if (def->GetName() == nullptr || *def->GetName() == '\0') continue;
    classShipTypes* design = m_Galaxy.Ships().GetOrCreateShipType(def->GetName(), true, true);
    design->LoadFromDefinition(*def);
    design->SetSourceDefinition(def);
    if (design->IsUserDefined()) userDesigns.push_back(def->GetName());
  }

  // A configuration file of the ships folder belongs to the player's design
  // whose name it contains. One that belongs to none may still be the
  // player's work (a design a mod switch or a broken file hid this time):
  // it is kept and listed once.
  for (const std::string& path : FilesOf(GetShipsDirectory(), "*.shipcfg")) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    bool owned = false;
    for (const std::string& design : userDesigns)
      if (plat::WildcardMatch("*" + design + "*.shipcfg", name)) owned = true;
    if (!owned && m_Galaxy.DataLoad().m_ReportedStrayShipConfigs.insert(path).second)
      DebugMessage("Ship configuration of no player design kept: %s", path.c_str());
  }

  defs.clear();
  CollectComponentDefsOfClass(COMPONENT_SHIPTEMPLATE, defs);
  for (CComponentDef* def : defs) {
    if (def->GetName() == nullptr || *def->GetName() == '\0') continue;
    classShipTypes* design = m_Galaxy.Ships().GetOrCreateShipTemplate(def->GetName(), true, true);
    design->LoadFromDefinition(*def);
    design->SetSourceDefinition(def);
    design->SetTemplate(1);
  }
  IndexShipConfigurations();
}

void DataSetLoad::IndexShipConfigurations() {
  Step("ShipConfigurations");
  ResourceFileIndex& index = m_Galaxy.DataLoad().m_ShipConfigIndex;
  index.Clear();
  std::vector<std::string> folders = {m_Install + "Data/ShipCfg", m_Install + "Data/ShipTemplates",
                                      GetShipsDirectory(), GetShipTemplatesDirectory()};
  if (m_ModActive) {
    folders.push_back(m_Mod + "/Data/ShipCfg");
    folders.push_back(m_Mod + "/Data/ShipTemplates");
  }
  for (const std::string& folder : folders) index.ScanDirectory(folder.c_str(), "*.shipcfg", 1);
}

// ---- 16 to 25: the kinds read item by item

void DataSetLoad::ReadBucketKinds() {
  // clang-format off
  static const BucketKind kFirst[] = {
    {"Anomalies",        &AnomalyItem,  &AnomalyTexts,  "Anomalies",        true},
    {"Events",           &EventItem,    &EventTexts,    "Events",           true},
    {"RZIssues",         &IssueItem,    &IssueTexts,    "RZIssues",         true},
    // Resource types are numbered by their "ID"s: only a whole file (the
    // mod's main file) may change them, never a few added ones.
    {"ResourceTypes",    &ResourceItem, &ResourceTexts, nullptr,            true},
    {"InvTactics",       &TacticItem,   &TacticTexts,   "Invasions",        true},
    {"PoliticalParties", &PartyItem,    &PartyTexts,    "PoliticalParties", true},
  };
  // clang-format on
  for (const BucketKind& kind : kFirst) ReadBucketKind(kind);
  Step("ShipStyles");
  m_Galaxy.Ships().ResolveShipStyleTemplates();
  m_Galaxy.Registries().LinkOpposingParties();

  // Star types come from the data folder's own file only.
  Step("StarTypes");
  const std::string starTypes = m_Folders.data + "StarTypes.xml";
  if (plat::FileExists(starTypes)) {
    Note("StarTypes", starTypes, false);
    ReadDefinitionBuckets(starTypes, "StarTypes", &StarTypeItem, m_Galaxy, false, nullptr);
  } else {
    DebugError("Missing data file: %s", starTypes.c_str());
  }
  for (const std::string& path : ModFiles("StarTypes")) {
    Note("StarTypes", path, true);
    ReadDefinitionBuckets(path, "StarTypes", &StarTypeItem, m_Galaxy, false, nullptr);
  }
  // Stars take a drawn position in the list as their type id: a gap in the
  // ids is logged here, so the data check reports it with the file.
  m_Galaxy.Generation().CheckStarTypeIds();

  ReadBucketKind({"StarbaseModules", &ModuleItem, &ModuleTexts, "StarbaseModules", true});
  Step("StarbaseModules", m_Galaxy.DataLoad().FindMainDataFile("StarbaseModules"));
  m_Galaxy.Registries().ResolveStarbaseModuleReferences();

  if (m_FirstLoad) {
    Step("StarNames");
    const std::string names = m_Folders.language + "stars.txt";
    if (plat::FileExists(names)) Note("StarNames", names, false);
    m_Galaxy.DataLoad().ReadStarNames(names.c_str());
  }
  // The base game has no asteroid fields, so no mining base is ever built
  // and no module is ever asked for.
  if (IsBaseEdition()) return;
  ReadBucketKind({"AsteroidFieldMiningBaseModules", &MiningModuleItem, &MiningModuleTexts,
                  "AsteroidFieldMiningBaseModules", true});
}

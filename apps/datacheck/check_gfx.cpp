// Data check of the graphics tree: the files under "gfx" are registered as
// the programs register them (base word "Gfx"; "*.png", "*.dds", "*.x" and
// "*.fx", each folder's own files before its sub-folders'), and
//  - two files may not share one resource key (the registry would keep the
//    later one without a word, so the earlier one could never be loaded);
//  - every image must decode, every model file parse (its frames and
//    animation sets, at file level) and every effect file parse;
//  - every name the scene library and its effects load must be there,
//    every picture the ability icon table names, and every improvement's
//    tile icon.
#include <cstdio>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "data/random_event_type.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "objects/asteroid_field.h"
#include "platform/files.h"
#include "render9/effect_file.h"
#include "render9/image_codec.h"
#include "render9/xfile_document.h"
#include "scene3d/resource_key.h"
#include "platform/safeguards.h"

namespace {

const char* const kPatterns[] = {"*.png", "*.dds", "*.x", "*.fx"};
const std::string kBaseWord = "GFX";
constexpr int kMaxDepth = 32;

// Files the built library and effects ask the resource manager for, by the
// names they use.
const char* const kNeededNames[] = {
    "gfx\\particles\\particle.png", "gfx\\particles\\light.png",     "gfx\\particles\\smoke.png",
    "gfx\\particles\\Fire.png",     "gfx\\explosions\\Exp_01.png",   "gfx\\explosions\\exp_01.png",
    "gfx\\explosions\\Exp_02.png",  "gfx\\explosions\\Exp_03.png",   "gfx\\explosions\\Exp_04.png",
    "gfx\\explosions\\Exp_05.png",  "gfx\\explosions\\Exp_06.png",   "gfx\\explosions\\Exp_07.png",
    "gfx\\explosions\\Exp_08.png",  "gfx\\explosions\\Exp_09.png",   "gfx\\explosions\\Exp_10.png",
    "gfx\\explosions\\Exp_11.png",  "gfx\\explosions\\Exp_12.png",   "gfx\\explosions\\Exp_13.png",
    "gfx\\explosions\\shockwave.png",
    // The star boxes and the galaxy map's star field ("white_star2.png" is
    // the battle's name for the same file).
    "gfx\\Space\\Star0.png",     "gfx\\Space\\Star1.png",     "gfx\\Space\\Star2.png",
    "gfx\\Space\\Star3.png",     "gfx\\Space\\nebula0.png",   "gfx\\Space\\nebula1.png",
    "gfx\\Space\\nebula2.png",   "gfx\\Space\\nebula3.png",   "gfx\\Space\\nebula4.png",
    "gfx\\Space\\nebula5.png",   "gfx\\Space\\nebula6.png",   "gfx\\Space\\nebula7.png",
    "gfx\\Space\\white_Star2.png", "gfx\\Space\\white_star2.png",
    // The map objects' models, textures and effects (the anomaly numbers
    // are those of the bundled Anomalies.xml).
    "gfx\\models\\Anomaly00.X", "gfx\\models\\Anomaly00.png",
    "gfx\\models\\Anomaly01.X", "gfx\\models\\Anomaly01.png",
    "gfx\\models\\Anomaly02.X", "gfx\\models\\Anomaly02.png",
    "gfx\\models\\Anomaly03.X", "gfx\\models\\Anomaly03.png",
    "gfx\\models\\Asteroid_0.x", "gfx\\models\\Asteroid_0.png",
    "gfx\\models\\Asteroid_0_n.png", "gfx\\models\\Asteroid_1.x",
    "gfx\\models\\Asteroid_1.png", "gfx\\models\\Asteroid_1_n.png",
    "gfx\\models\\Asteroid_2.x", "gfx\\models\\Asteroid_2.png",
    "gfx\\models\\Asteroid_2_n.png", "gfx\\models\\Asteroid_3.x",
    "gfx\\models\\Asteroid_3.png", "gfx\\models\\Asteroid_3_n.png",
    "gfx\\models\\Asteroid_4.x", "gfx\\models\\Asteroid_4.png",
    "gfx\\models\\Asteroid_4_n.png", "gfx\\models\\BumpMap.png",
    "gfx\\models\\AsteroidDustCloud_0.png", "gfx\\models\\AsteroidDustCloud_1.png",
    "gfx\\models\\AsteroidDustCloud_2.png", "gfx\\models\\AsteroidDustCloud_3.png",
    "gfx\\models\\rallypticon.x", "gfx\\models\\rallypticon.png",
    // The galaxy view's overlay icons of the map objects.
    "gfx\\Overlays\\Anomaly_16.png", "gfx\\Overlays\\Resource_16.png",
    "gfx\\Overlays\\RallyPoint_16.png", "gfx\\Overlays\\AsteroidField_16.png",
    "gfx\\Overlays\\Destination_16.png", "gfx\\ZoomIcon_Planet_Defended.png",
    "gfx\\ZoomIcon_Planet_Occupied.png", "gfx\\ZoomIcon_Planet_Empty.png",
    "gfx\\models\\Resource_Invalid.X", "gfx\\models\\Resource_Invalid.png",
    "gfx\\models\\Starburst_Resource_Invalid.png", "gfx\\models\\Resource_Influence.X",
    "gfx\\models\\Resource_Influence.png", "gfx\\models\\Starburst_Resource_Influence.png",
    "gfx\\models\\Resource_Military.X", "gfx\\models\\Resource_Military.png",
    "gfx\\models\\Starburst_Resource_Military.png", "gfx\\models\\Resource_Economy.X",
    "gfx\\models\\Resource_Economy.png", "gfx\\models\\Starburst_Resource_Economy.png",
    "gfx\\models\\Resource_Morale.X", "gfx\\models\\Resource_Morale.png",
    "gfx\\models\\Starburst_Resource_Morale.png", "gfx\\models\\Resource_Technology.X",
    "gfx\\models\\Resource_Technology.png", "gfx\\models\\Starburst_Resource_Technology.png",
    "gfx\\fx\\resource.fx", "gfx\\fx\\asteroid.fx",
    // The construction beam's ring.
    "gfx\\details\\ring3.png",
    // The program's window icon and its two system pointers.
    "gfx\\Shell\\AppIcon.png",     "gfx\\Shell\\Pointer.png",     "gfx\\Shell\\Target.png",
    // The loading dialog's picture of new games, loads and saves.
    "gfx\\UM_TitleBack.png",
    // The title screen's "please wait" bit strip.
    "gfx\\BusyPleaseWait.png",
    // The ranking screen's pictures of a character and an empire without one.
    "gfx\\Omnirank\\NoPortrait.png", "gfx\\Omnirank\\NoEmpire.png",
    // The message box's pictures of naming and searching, the senate's
    // questions and the espionage tips.
    "gfx\\Star05.png", "gfx\\UnitedPlayets_small.png", "gfx\\Event_spy.png",
    // The planet tile map's cursor and highlights, and the planet screen's
    // production pictographs.
    "gfx\\Terrain\\MapOverlay_Cursor.png", "gfx\\Terrain\\GreenHighlight.png",
    "gfx\\Terrain\\YellowHighlight.png", "gfx\\Terrain\\OrangeHighlight.png", "gfx\\Terrain\\RedHighlight.png",
    "gfx\\MilitaryIcon.png", "gfx\\SocialIcon.png", "gfx\\ResearchIcon.png",
    // The tile map's markers: the district bonuses, construction, upgrade
    // and the agent's mark.
    "gfx\\PlanetBonuses\\DistrictBonus_Artifacts.png", "gfx\\PlanetBonuses\\DistrictBonus_FertileSoil.png",
    "gfx\\PlanetBonuses\\DistrictBonus_MineralDeposits.png", "gfx\\PlanetBonuses\\DistrictBonus_MysticSpring.png",
    "gfx\\PlanetBonuses\\DistrictBonus_Ruins.png", "gfx\\PlanetBonuses\\DistrictBonus_PrecursorArtifacts.png",
    "gfx\\PlanetBonuses\\DistrictBonus_SplendidSoil.png", "gfx\\PlanetBonuses\\DistrictBonus_RareElements.png",
    "gfx\\PlanetBonuses\\DistrictBonus_PrecursorLibrary.png", "gfx\\PlanetBonuses\\DistrictBonus_PrecursorMine.png",
    "gfx\\PlanetBonuses\\Building_Overlay.png", "gfx\\PlanetBonuses\\Upgrading_Overlay.png",
    "gfx\\Improvements\\Planet_Spy_Overlay_Large.png",
    // The invasion view's fall-back terrain, its mark of a destroyed
    // improvement and the picture of its losses' message.
    "gfx\\Invasion\\Invasion_Ground01.png", "gfx\\Invasion\\Invasion_Horizon01.png",
    "gfx\\Invasion\\DestroyedImp.png", "gfx\\Msg_Graveyard.png",
    // The invasion's ground units of style 0, which every style falls back to.
    "gfx\\models\\S0_Turret.X", "gfx\\models\\S0_Carrier.X", "gfx\\models\\S0_Tank.X",
    "gfx\\models\\S0_Soldier.X",
    // The mining-base panel's influence warnings: defection warned of, and
    // not yet.
    "gfx\\RevoltWarning.png", "gfx\\Revolt_Yellow.png",
    // The turn reports: the info icon bar's pictures and the headline's backdrop.
    "gfx\\InfoIcons\\Planet.png", "gfx\\InfoIcons\\Ship.png", "gfx\\InfoIcons\\Diplomacy.png",
    "gfx\\InfoIcons\\Spy_Dropdown_Logo.png", "gfx\\NewsRobotBG00.png",
    // The research screen's tree: its box in four looks, the group tick, and
    // the grid behind it.
    "gfx\\Overlays\\TechTreeEntry.png", "gfx\\Overlays\\_TechTreeEntry.png",
    "gfx\\Overlays\\TechTreeEntryDone.png", "gfx\\Overlays\\_TechTreeEntryDone.png",
    "gfx\\Overlays\\TechTreeEntry_Tickline.png", "gfx\\TechGrid.png",
    // The senate dialog's emblems of the four governments.
    "gfx\\Government\\Gov_Imperial.png", "gfx\\Government\\Gov_Republic.png",
    "gfx\\Government\\Gov_Democracy.png", "gfx\\Government\\Gov_StarFederation.png",
    // The message box's starbase pictures, by type and level.
    "gfx\\Thumbnails\\S0_MilitaryStarbase0.png", "gfx\\Thumbnails\\S0_MilitaryStarbase1.png",
    "gfx\\Thumbnails\\S0_MilitaryStarbase2.png", "gfx\\Thumbnails\\S0_MilitaryStarbase3.png",
    "gfx\\Thumbnails\\S0_MilitaryStarbase4.png",
    "gfx\\Thumbnails\\S0_EconomyStarbase0.png", "gfx\\Thumbnails\\S0_EconomyStarbase1.png",
    "gfx\\Thumbnails\\S0_EconomyStarbase2.png", "gfx\\Thumbnails\\S0_EconomyStarbase3.png",
    "gfx\\Thumbnails\\S0_EconomyStarbase4.png",
    "gfx\\Thumbnails\\S0_CultureStarbase0.png", "gfx\\Thumbnails\\S0_CultureStarbase1.png",
    "gfx\\Thumbnails\\S0_CultureStarbase2.png", "gfx\\Thumbnails\\S0_CultureStarbase3.png",
    "gfx\\Thumbnails\\S0_CultureStarbase4.png",
    "gfx\\Thumbnails\\S0_ResourceStarbase0.png", "gfx\\Thumbnails\\S0_ResourceStarbase1.png",
    "gfx\\Thumbnails\\S0_ResourceStarbase2.png", "gfx\\Thumbnails\\S0_ResourceStarbase3.png",
    "gfx\\Thumbnails\\S0_ResourceStarbase4.png",
    // The parts lists' picture of no part.
    "gfx\\Thumbnails\\NoImage.png",
    // The ship report's backdrop (named so by the report).
    "gfx\\Grid_Backgorund.png",
    // The planet screen's project panel (beside the ability icons) and its
    // pictures of each terrain kind.
    "gfx\\Improvements\\ImpStat_Manufacturing.png", "gfx\\Improvements\\ImpStat_FoodProduction.png",
    "gfx\\Improvements\\ImpStat_StarshipQuality.png", "gfx\\Improvements\\ImpStat_Resistance.png",
    "gfx\\Improvements\\ImpStat_ShipSpeedBonus.png", "gfx\\Improvements\\ImpStat_Time.png",
    "gfx\\Improvements\\ImpStat_Maintenance.png", "gfx\\Improvements\\ImpType_SuperProject.png",
    "gfx\\Improvements\\ImpType_GalacticAchievement.png", "gfx\\Improvements\\ImpType_TradeGood.png",
    "gfx\\Terrain\\Prairie_Query.png", "gfx\\Terrain\\Tundra_Query.png", "gfx\\Terrain\\Swamp_Query.png",
    "gfx\\Terrain\\Foothills_Query.png", "gfx\\Terrain\\Jungle_Query.png", "gfx\\Terrain\\Water_Query.png",
    "gfx\\Terrain\\Mountain_Query.png", "gfx\\Terrain\\Wasteland_Query.png", "gfx\\Terrain\\Desert_Query.png",
    // The title screen's emblem, the ranked game's refusal picture and the
    // galaxy setup's spinner icons, by kind and number, with the random
    // item's.
    "gfx\\Logo.png", "gfx\\Conquered.png", "gfx\\InfoIcons\\Random_1.png",
    "gfx\\InfoIcons\\Density_1.png", "gfx\\InfoIcons\\Density_2.png", "gfx\\InfoIcons\\Density_3.png",
    "gfx\\InfoIcons\\Anomaly_1.png", "gfx\\InfoIcons\\Anomaly_2.png", "gfx\\InfoIcons\\Anomaly_3.png", "gfx\\InfoIcons\\Anomaly_4.png", "gfx\\InfoIcons\\Anomaly_5.png",
    "gfx\\InfoIcons\\Tech_1.png", "gfx\\InfoIcons\\Tech_2.png", "gfx\\InfoIcons\\Tech_3.png", "gfx\\InfoIcons\\Tech_4.png", "gfx\\InfoIcons\\Tech_5.png",
    "gfx\\InfoIcons\\Stars_1.png", "gfx\\InfoIcons\\Stars_2.png", "gfx\\InfoIcons\\Stars_3.png", "gfx\\InfoIcons\\Stars_4.png", "gfx\\InfoIcons\\Stars_5.png",
    "gfx\\InfoIcons\\Planets_1.png", "gfx\\InfoIcons\\Planets_2.png", "gfx\\InfoIcons\\Planets_3.png", "gfx\\InfoIcons\\Planets_4.png", "gfx\\InfoIcons\\Planets_5.png",
    "gfx\\InfoIcons\\Habitable_1.png", "gfx\\InfoIcons\\Habitable_2.png", "gfx\\InfoIcons\\Habitable_3.png", "gfx\\InfoIcons\\Habitable_4.png", "gfx\\InfoIcons\\Habitable_5.png",
    "gfx\\InfoIcons\\AsteroidFields_1.png", "gfx\\InfoIcons\\AsteroidFields_2.png", "gfx\\InfoIcons\\AsteroidFields_3.png", "gfx\\InfoIcons\\AsteroidFields_4.png", "gfx\\InfoIcons\\AsteroidFields_5.png",
    "gfx\\InfoIcons\\MinorRaces_0.png", "gfx\\InfoIcons\\MinorRaces_1.png", "gfx\\InfoIcons\\MinorRaces_2.png", "gfx\\InfoIcons\\MinorRaces_3.png", "gfx\\InfoIcons\\MinorRaces_4.png", "gfx\\InfoIcons\\MinorRaces_5.png", "gfx\\InfoIcons\\MinorRaces_6.png", "gfx\\InfoIcons\\MinorRaces_7.png", "gfx\\InfoIcons\\MinorRaces_8.png",
};

// The galaxy map's bodies: the sphere, the planets' pictures (every class
// the rules and descriptions use, the galaxy view's fallbacks, the
// uninhabitable variants, clouds, city lights, halo, moons and rings), their
// effects, and each star type's surface, fixed-function surface and halo.
std::vector<std::string> BodyNames(const datacheck::CheckContext& context) {
  std::vector<std::string> names = {"gfx\\models\\sphere.x",        "gfx\\fx\\planet.fx", "gfx\\fx\\satellite.fx",
                                    "gfx\\fx\\ring.fx",              "gfx\\fx\\star.fx",   "gfx\\planets\\Light_Noise.png",
                                    "gfx\\planets\\PlanetHalo.png"};
  const std::string planets = "gfx\\planets\\";
  for (int c = 0; c <= 36; ++c) names.push_back(planets + "Class_" + std::to_string(c) + ".png");
  for (const char* name : {"jupiter", "mars", "mercury", "moon", "pluto", "saturn", "saturnMap", "uranus", "venus",
                           "earth"})
    names.push_back(planets + name + ".png");
  for (int v = 0; v <= 9; ++v) names.push_back(planets + "C0" + std::to_string(v) + ".png");
  for (int n = 1; n <= 10; ++n) names.push_back(planets + "Clouds" + std::to_string(n) + ".png");
  char two[8];
  for (int m = 0; m <= 16; ++m) {
    std::snprintf(two, sizeof two, "%02d", m);
    names.push_back(planets + "M" + two + ".png");
    if (m <= 5) names.push_back(planets + "R" + two + ".png");
  }
  if (context.galaxy != nullptr) {
    // Star type ids are small numbers in every data set we ship.
    for (LONG id = 0; id < 256; ++id) {
      const StarType* type = context.galaxy->Techs().GetStarTypeById(id);
      if (type == nullptr) continue;
      for (const std::string& file : {std::string(type->m_Texture), "_" + std::string(type->m_Texture),
                                       std::string(type->m_Halo)}) {
        if (file != "_" && !file.empty()) names.push_back("gfx\\Stars\\" + file);
      }
    }
  }
  return names;
}

struct GfxFile {
  std::string path;   // on disk
  std::string shown;  // relative to the install folder
};

bool MatchesAny(const std::string& name) {
  for (const char* pattern : kPatterns) {
    if (plat::WildcardMatch(pattern, name)) return true;
  }
  return false;
}

// The registration walk: a folder's own files, then each sub-folder's.
void Collect(const std::string& folder, const std::string& shown, int depth, std::vector<GfxFile>& out) {
  if (depth >= kMaxDepth) return;
  for (const std::string& name : plat::ListFolder(folder, "*.*", plat::ListKind::Files)) {
    if (MatchesAny(name)) out.push_back({folder + "/" + name, shown + "\\" + name});
  }
  for (const std::string& name : plat::ListFolder(folder, "*.*", plat::ListKind::Folders))
    Collect(folder + "/" + name, shown + "\\" + name, depth + 1, out);
}

std::string Extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext;
}

datacheck::CheckResult CheckGfx(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string root = context.installFolder + "/gfx";
  if (!plat::DirectoryExists(root)) {
    result.errors.push_back("gfx: the graphics folder is missing (tools/make_gfx.sh makes it)");
    return result;
  }
  std::vector<GfxFile> files;
  Collect(root, "gfx", 0, files);

  std::map<std::uint32_t, std::string> keys;
  int images = 0, models = 0, effects = 0;
  for (const GfxFile& file : files) {
    const std::uint32_t key = scene3d::ComputeResourceKey(file.shown.c_str(), kBaseWord);
    if (key == scene3d::kNoResourceKey) {
      result.errors.push_back(file.shown + ": the name is too long to be found");
      continue;
    }
    const auto [at, fresh] = keys.emplace(key, file.shown);
    if (!fresh) result.errors.push_back(file.shown + ": same resource key as " + at->second);

    const std::string ext = Extension(file.shown);
    if (ext == ".png" || ext == ".dds") {
      ++images;
      std::vector<BYTE> bytes;
      r9::img::Image image;
      HRESULT hr = r9::img::ReadFileBytes(file.path.c_str(), &bytes);
      if (SUCCEEDED(hr)) hr = r9::img::Decode(bytes.data(), bytes.size(), &image);
      if (FAILED(hr)) result.errors.push_back(file.shown + ": the image does not decode");
    } else if (ext == ".x") {
      ++models;
      std::shared_ptr<render9x::Document> document;
      if (FAILED(render9x::LoadDocument(file.path.c_str(), &document)))
        result.errors.push_back(file.shown + ": the model file does not parse");
    } else {
      ++effects;
      r9::fx::EffectFile effect;
      std::string error;
      if (!r9::fx::ParseEffectFile(file.path.c_str(), &effect, &error))
        result.errors.push_back(file.shown + ": the effect file does not parse: " + error);
    }
  }

  for (const char* name : kNeededNames) {
    if (keys.count(scene3d::ComputeResourceKey(name, kBaseWord)) == 0)
      result.errors.push_back(std::string(name) + ": missing (the scene library loads it)");
  }
  for (const std::string& name : BodyNames(context)) {
    if (keys.count(scene3d::ComputeResourceKey(name.c_str(), kBaseWord)) == 0)
      result.errors.push_back(name + ": missing (the galaxy map's bodies load it)");
  }
  for (const char* file : g_ImpStatIconFiles) {
    const std::string name = std::string("gfx\\Improvements\\") + file;
    if (keys.count(scene3d::ComputeResourceKey(name.c_str(), kBaseWord)) == 0)
      result.errors.push_back(name + ": missing (the ability icon table names it)");
  }
  // The tile map draws each built improvement's icon over its tile.
  if (CPlanetImpDatabase* db =
          context.galaxy != nullptr ? context.galaxy->Improvements().GetPlanetImpDatabase() : nullptr) {
    for (LONG i = 0; i < db->GetRecordCount(); ++i) {
      // The planet screen's project panel shows its query picture.
      const std::string query = db->GetRecordAt(i)->GetString("S_QueryGraphicName");
      const std::string queryName = "gfx\\Improvements\\query\\" + query;
      if (!query.empty() && keys.count(scene3d::ComputeResourceKey(queryName.c_str(), kBaseWord)) == 0)
        result.errors.push_back(queryName + ": missing (the improvement " + db->GetRecordAt(i)->GetInternalName() +
                                " shows it in the project panel)");
      const std::string icon = db->GetRecordAt(i)->GetString(kPropIconName);
      if (icon.empty()) continue;
      const std::string name = "gfx\\Improvements\\Icons\\" + icon;
      if (keys.count(scene3d::ComputeResourceKey(name.c_str(), kBaseWord)) == 0)
        result.errors.push_back(name + ": missing (the improvement " + db->GetRecordAt(i)->GetInternalName() +
                                " shows it on its tile)");
    }
  }
  // The mining-base chooser shows each type's first module's thumbnail, the
  // map each built module's: every module of the four chains (a chain that
  // loops is the mining-module check's to report).
  if (const classGalaxy* galaxy = context.galaxy) {
    std::set<std::string> seen;
    for (LONG type = MINING_BASE_RESEARCH; type <= MINING_BASE_INDUSTRIAL; ++type) {
      const CAsteroidFieldMiningBaseModule* module = galaxy->Registries().GetBaseMiningBaseModule(type);
      for (LONG step = 0; module != nullptr && step < galaxy->Registries().GetMiningBaseModuleCount();
           ++step, module = module->GetNextModule()) {
        if (module->m_Thumbnail.empty() || !seen.insert(module->m_Thumbnail).second) continue;
        const std::string name = "gfx\\Thumbnails\\" + module->m_Thumbnail + ".png";
        if (keys.count(scene3d::ComputeResourceKey(name.c_str(), kBaseWord)) == 0)
          result.errors.push_back(name + ": missing (the mining-base module " + module->m_InternalName +
                                  " shows it)");
      }
    }
  }
  // The research screen's list shows a picture per technology kind.
  if (const classGalaxy* galaxy = context.galaxy) {
    std::set<std::string> kinds;
    for (LONG id = 0; id < galaxy->Techs().GetTechCount(); ++id) {
      const classTech* tech = galaxy->Techs().GetTech(id, true);
      if (tech == nullptr || tech->m_KindTag.empty() || !kinds.insert(tech->m_KindTag).second) continue;
      const std::string name = "gfx\\Thumbnails\\tech_" + tech->m_KindTag + ".png";
      if (keys.count(scene3d::ComputeResourceKey(name.c_str(), kBaseWord)) == 0)
        result.errors.push_back(name + ": missing (the research screen shows it for the kind " + tech->m_KindTag + ")");
    }
  }
  // The random event screen plays each event's "Image" as the movie of its
  // short name, else shows the picture of its folder and name with ".png";
  // an event message without a picture of its own plays "mini_meanwhile".
  if (const classGalaxy* galaxy = context.galaxy) {
    for (LONG i = 0; i < galaxy->Registries().GetRandomEventTypeCount(); ++i) {
      const classRandomEventType* event = galaxy->Registries().GetRandomEventType(i);
      if (event == nullptr || event->m_Image.empty()) continue;
      char drive[plat::MAX_DRIVE] = {}, dir[plat::MAX_DIR] = {}, name[plat::MAX_FNAME] = {};
      plat::SplitPath(event->m_Image.c_str(), drive, dir, name, nullptr);
      const std::string picture = std::string(dir[0] != '\0' ? dir : "Gfx\\") + name + ".png";
      if (!plat::FileExists(context.installFolder + "/Movies/" + name + ".webm") &&
          keys.count(scene3d::ComputeResourceKey(picture.c_str(), kBaseWord)) == 0)
        result.errors.push_back(picture + ": missing (the random event " + event->m_InternalName + " shows it)");
    }
  }
  if (!plat::FileExists(context.installFolder + "/Movies/mini_meanwhile.webm"))
    result.errors.push_back("Movies/mini_meanwhile.webm: missing (the random event screen plays it)");
  // The tutorial screen plays each tutorial's "Movie" and shows its "Image".
  const std::string tutorials = context.installFolder + "/Data/English/Tutorials";
  for (const std::string& file : plat::ListFolder(tutorials, "*.xml")) {
    pugi::xml_document doc;
    if (!datacheck::ParseXml(tutorials + "/" + file, doc, result)) continue;
    for (pugi::xml_node tutorial = doc.child("Tutorials").child("Tutorial"); tutorial;
         tutorial = tutorial.next_sibling("Tutorial")) {
      char name[plat::MAX_FNAME] = {};
      plat::SplitPath(tutorial.child_value("Movie"), nullptr, nullptr, name, nullptr);
      if (name[0] != '\0' && !plat::FileExists(context.installFolder + "/Movies/" + name + ".webm"))
        result.errors.push_back(std::string("Movies/") + name + ".webm: missing (the tutorial file " + file +
                                " plays it)");
      const char* image = tutorial.child_value("Image");
      if (*image != '\0' && keys.count(scene3d::ComputeResourceKey(image, kBaseWord)) == 0)
        result.errors.push_back(std::string(image) + ": missing (the tutorial file " + file + " shows it)");
    }
  }
  result.counts.push_back({"graphics files", static_cast<int>(files.size())});
  result.counts.push_back({"images", images});
  result.counts.push_back({"models", models});
  result.counts.push_back({"effects", effects});
  return result;
}

datacheck::DataCheckRegistrar s_registerGfx("graphics files", &CheckGfx);

}  // namespace

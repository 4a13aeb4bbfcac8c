// Records the game rules look up by a fixed name: a technology an event
// grants or an AI rule asks about, an improvement whose presence changes a
// formula, a design an event creates, the home system an empire falls back
// on... A missing one makes no loader complain; the rule that needs it just
// never fires, or gives up at run time. This check asks what the loader
// made of the bundled set alone and then with each mod over it (a mod may
// replace a record, and must keep these names) for every name of the table
// below, with the lookup the rules use;
// the names the AI compares on technologies (category, branch, model) must
// each be carried by an enabled technology.
#include <iterator>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/custom_planets.h"
#include "data/planet_imp_database.h"
#include "data/tech.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

namespace {

enum class Kind {
  Technology,
  TechCategory,  // a technology's Category, compared exactly
  TechBranch,    // the element name a technology is read from
  TechModel,     // a technology's Model, compared exactly
  Improvement,
  Design,
  Component,
  ShipStyle,
  StarSystem,
  RZIssue
};

struct RuleName {
  Kind kind;
  const char* name;
  const char* use;  // what in the game looks it up, for the error line
};

// clang-format off
const RuleName kRuleNames[] = {
  // Technologies: asked with HasTechNamed, granted by name or weighed by an
  // AI rule that names them.
  {Kind::Technology, "Xeno Ethics",                  "an undecided AI empire chooses its ethics once it knows it"},
  {Kind::Technology, "Technology Victory",           "researching it wins the technology race"},
  {Kind::Technology, "StarRep",                      "a government advances from empire to republic with it"},
  {Kind::Technology, "StarDem",                      "a government advances from republic to democracy with it"},
  {Kind::Technology, "StarFed",                      "a government advances from democracy to federation with it"},
  {Kind::Technology, "UniversalTranslator",          "without it the AI declares war without a word; AI research weighs it"},
  {Kind::Technology, "HeavyGravityColonization",     "lets an empire colonise heavy-gravity worlds"},
  {Kind::Technology, "AquaticWorldColonization",     "lets an empire colonise aquatic worlds; a super ability grants it"},
  {Kind::Technology, "ToxicAtmosphereReductor",      "lets an empire colonise toxic worlds; super abilities grant it"},
  {Kind::Technology, "BarrenWorldColonization",      "lets an empire colonise barren worlds; a super ability grants it"},
  {Kind::Technology, "RadioactiveWorldColonization", "lets an empire colonise radioactive worlds"},
  {Kind::Technology, "Plague Cure",                  "the plague mega event makes it researchable"},
  {Kind::Technology, "Disease Cure",                 "the disease mega event makes it researchable"},
  {Kind::Technology, "Xeno Medicine",                "the plague and disease mega events make the cures require it"},
  {Kind::Technology, "Alliances",                    "alliances between empires need it"},
  {Kind::Technology, "Large Scale Building",         "a mega event gives it to the weakest empire; AI research catches up on it"},
  {Kind::Technology, "Medium Scale Building",        "AI research catches up on it when the player has it"},
  {Kind::Technology, "Soil Enhancement",             "first terraforming level; AI research weighs it"},
  {Kind::Technology, "Habitat Improvement",          "second terraforming level; AI research weighs it"},
  {Kind::Technology, "Terraforming",                 "third terraforming level"},
  {Kind::Technology, "GermWarfare",                  "the spore super ability grants it"},
  {Kind::Technology, "Counter Espionage",            "the spy super ability grants it"},
  {Kind::Technology, "SporeWeapons",                 "AI research of a spore empire pushes it"},
  {Kind::Technology, "Trade",                        "AI research and ship design ask for it"},
  {Kind::Technology, "Planetary Invasion",           "AI research weighs it"},
  {Kind::Technology, "Diplomatic Relations",         "AI research weighs it"},
  {Kind::Technology, "Mass Driver Theory",           "the AI's first weapon preference asks whether it may be researched"},
  {Kind::Technology, "Missile Weapon Theory",        "the AI's first weapon preference asks whether it may be researched"},
  {Kind::Technology, "Galactic Understanding",       "the AI trusts a player who knows it less"},

  // What the AI's research compares on a technology: its category, its
  // branch (the element it is read from) and its model. Each must be carried
  // by at least one enabled technology, or the rule that weighs it never
  // fires. "Communiations" is the spelling the rules compare.
  {Kind::TechCategory, "Propulsion",               "AI research weighs it"},
  {Kind::TechCategory, "Hull",                     "AI research and the AI's late catch-up weigh it"},
  {Kind::TechCategory, "Government",               "AI research weighs it"},
  {Kind::TechCategory, "Invasion",                 "AI research weighs it"},
  {Kind::TechCategory, "Trade",                    "AI research weighs it"},
  {Kind::TechCategory, "Diplomacy",                "AI research weighs it"},
  {Kind::TechCategory, "Military",                 "AI research weighs it; its news reads as military research"},
  {Kind::TechCategory, "Defenses",                 "its news reads as defence research"},
  {Kind::TechCategory, "MD",                       "AI research follows the mass driver preference"},
  {Kind::TechCategory, "Missile",                  "AI research follows the missile preference"},
  {Kind::TechCategory, "Beam",                     "AI research follows the beam preference"},
  {Kind::TechCategory, "Armor",                    "AI research follows the armour preference"},
  {Kind::TechCategory, "PD",                       "AI research follows the point-defence preference"},
  {Kind::TechCategory, "Shields",                  "AI research follows the shield preference"},
  {Kind::TechCategory, "Communiations",            "AI research weighs the translator by it"},
  {Kind::TechCategory, "Space Mining",             "AI research weighs it"},
  {Kind::TechCategory, "Colonization",             "AI research weighs it"},
  {Kind::TechCategory, "Biological Warfare",       "a spore empire's research pushes it"},
  {Kind::TechCategory, "Biology",                  "AI research weighs it"},
  {Kind::TechCategory, "Aquatic Terraforming",     "AI research weighs it"},
  {Kind::TechCategory, "Toxic Terraforming",       "AI research weighs it"},
  {Kind::TechCategory, "Barren Terraforming",      "AI research weighs it"},
  {Kind::TechCategory, "Radioactive Terraforming", "AI research weighs it"},
  {Kind::TechCategory, "Gravity Terraforming",     "AI research weighs it"},
  {Kind::TechCategory, "Terraforming",             "AI research weighs it"},
  {Kind::TechCategory, "Range",                    "AI research weighs it in large galaxies"},
  {Kind::TechCategory, "Logistics",                "AI research weighs it"},
  {Kind::TechCategory, "Economics",                "AI research weighs it"},
  {Kind::TechCategory, "Miniaturization",          "AI research weighs it"},
  {Kind::TechCategory, "Cure",                     "AI research weighs it"},
  {Kind::TechCategory, "Starbase",                 "AI research sets starbase weapons apart"},
  {Kind::TechCategory, "Manufacturing",            "AI research weighs it by its idle colonies"},
  {Kind::TechCategory, "Pure Research",            "AI research weighs it"},
  {Kind::TechCategory, "Culture",                  "AI research weighs it"},
  {Kind::TechCategory, "Entertainment",            "AI research weighs it"},
  {Kind::TechCategory, "Ethics",                   "the Vorkash research weighs it late in a game"},
  {Kind::TechBranch,   "Weapons",                  "AI research weighs the branch"},
  {Kind::TechBranch,   "Defenses",                 "AI research weighs the branch"},
  {Kind::TechBranch,   "Biology",                  "AI research weighs the branch"},
  {Kind::TechBranch,   "Culture",                  "AI research weighs the branch"},
  {Kind::TechBranch,   "Entertainment",            "AI research weighs the branch"},
  {Kind::TechBranch,   "Industry",                 "AI research weighs the branch"},
  {Kind::TechModel,    "UniversalTranslator",      "AI research favours the technology of this model"},
  {Kind::TechModel,    "Diplomatic Relations",     "AI research favours the technology of this model"},

  // Planet improvements, by internal name.
  {Kind::Improvement, "InitialColony",             "every new colony starts with it; a good empire's upkeep relief"},
  {Kind::Improvement, "CapitalCity",               "replaces the colony hub of the capital planet"},
  {Kind::Improvement, "BasicStarport",             "clearing a surface keeps it; the AI builds it first"},
  {Kind::Improvement, "ManufacturingCapital",      "flags the empire's manufacturing capital"},
  {Kind::Improvement, "TechnologyCapital",         "flags the empire's technology capital"},
  {Kind::Improvement, "EconomicCapital",           "flags the empire's economic capital"},
  {Kind::Improvement, "PoliticalCapital",          "flags the empire's political capital"},
  {Kind::Improvement, "CounterespionageCenter",    "keeps foreign spies off its planet"},
  {Kind::Improvement, "SecretPoliceCenter",        "raises its planet's approval"},
  {Kind::Improvement, "ReeducationCenter",         "protects its planet from defection"},
  {Kind::Improvement, "SpinControlCenter",         "multiplies the empire's military might"},
  {Kind::Improvement, "ArtificialSlaveCenter",     "multiplies its colony's production"},
  {Kind::Improvement, "OrbitalFleetManager",       "a colony's fleet manager; the AI builds it"},
  {Kind::Improvement, "OrbitalFleetCommandCenter", "raises the logistic limit of its planet's orbit"},
  {Kind::Improvement, "HyperionShipyard",          "one of the special improvements of surface placement"},
  {Kind::Improvement, "HyperionFleetManager",      "raises the logistic limit of every orbit of its owner"},
  {Kind::Improvement, "EyesOfTheUniverse",         "wonder: widens its owner's sensor range"},
  {Kind::Improvement, "OrbitalTerraformer",        "wonder: terraforms every world of its owner"},
  {Kind::Improvement, "NoMercyInvasionCenter",     "wonder: makes its owner's invasion tactics cheaper"},
  {Kind::Improvement, "MindControlCenter",         "wonder: helps its owner's planets defect to it"},
  {Kind::Improvement, "GalacticPrivateer",         "wonder: protects its owner's freighters"},
  {Kind::Improvement, "HallOfEmpathy",             "wonder: sways who the AI calls for help"},
  {Kind::Improvement, "PropagandaMachine",         "wonder: multiplies its owner's starbase culture"},
  {Kind::Improvement, "GravityAccelerators",       "wonder: speeds up its owner's ships"},
  {Kind::Improvement, "OmegaDefenseSystem",        "strengthens ships orbiting its planet"},
  {Kind::Improvement, "TempleofNeutrality",        "wonder: tourism from neutral empires"},
  {Kind::Improvement, "TempleOfRighteousness",     "wonder: tourism from good empires"},
  {Kind::Improvement, "TempleOfEvil",              "wonder: tourism from evil empires"},

  // Ship designs, by class name.
  {Kind::Design, "ColonyShip",  "every empire starts with one"},
  {Kind::Design, "SurveyShip",  "every empire starts with one"},
  {Kind::Design, "SpaceMiner",  "every empire starts with one"},
  {Kind::Design, "Ranger",      "the lucky ranger and precursor ranger events create it"},
  {Kind::Design, "SolarWing",   "precursor, vengeance and dominator events create it"},
  {Kind::Design, "SpaceShark",  "an anomaly may wake one for the monster empire"},
  {Kind::Design, "Constructor", "the debug key for a starbase creates it"},

  // Ship parts the AI ship designer adds by name.
  {Kind::Component, "ColonyModule",      "the AI designer's colony ships; transport capacity"},
  {Kind::Component, "TroopsModule",      "the AI designer's troop ships; transport capacity"},
  {Kind::Component, "AdvTroopsModule",   "the AI designer's troop ships; transport capacity"},
  {Kind::Component, "TradeModuleLeft",   "the AI designer's freighters"},
  {Kind::Component, "ConstructorModule", "the AI designer's constructors"},
  {Kind::Component, "SpaceTruckModule",  "the AI designer's space trucks"},
  {Kind::Component, "SporeModule",       "the AI designer's spore ships"},

  // Ship styles an empire without a race configuration takes by its slot,
  // and the menace empire's.
  {Kind::ShipStyle, "Rovevu Rarevoza Style",       "default style of an empire without a race"},
  {Kind::ShipStyle, "Vorkash Empire Style",        "default style of an empire without a race"},
  {Kind::ShipStyle, "Selvani Resistance Style",    "default style of an empire without a race"},
  {Kind::ShipStyle, "Orvanti Empire Style",        "default style of an empire without a race"},
  {Kind::ShipStyle, "Quelari Confederation Style", "default style of an empire without a race"},
  {Kind::ShipStyle, "Zyth Collective Style",       "default style of an empire without a race"},
  {Kind::ShipStyle, "Dominion of Brakk Style",     "default style of an empire without a race"},
  {Kind::ShipStyle, "Vulnith Legion Style",        "default style of an empire without a race"},
  {Kind::ShipStyle, "Meskari Empire Style",        "default style of an empire without a race"},
  {Kind::ShipStyle, "Aurelid Refuge Style",        "default style of an empire without a race"},
  {Kind::ShipStyle, "Morvanes Style",              "the menace empire's ships"},

  // Hand-made star systems.
  {Kind::StarSystem, "CustomDefault", "home system of an empire that has none of its own"},

  // Rovere Zavozuz issues.
  {Kind::RZIssue, "NeutralZones", "the senate puts it to the vote now and then"},
};
// clang-format on

const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::Technology:
      return "technology";
    case Kind::TechCategory:
      return "technology category";
    case Kind::TechBranch:
      return "technology branch";
    case Kind::TechModel:
      return "technology model";
    case Kind::Improvement:
      return "improvement";
    case Kind::Design:
      return "ship design";
    case Kind::Component:
      return "ship part";
    case Kind::ShipStyle:
      return "ship style";
    case Kind::StarSystem:
      return "star system";
    case Kind::RZIssue:
      return "Rovere Zavozuz issue";
  }
  return "record";
}

// What the loader made of the pass's data, asked the way the rules ask.
class LoadedData {
 public:
  explicit LoadedData(const datacheck::CheckContext& context)
      : m_context(context), m_galaxy(*context.galaxy) {}

  // Empty when the name is found the way the rules look it up; else why not.
  std::string Missing(const RuleName& rule) const {
    const char* name = rule.name;
    switch (rule.kind) {
      case Kind::Technology:
        // HasTechNamed does not see a disabled technology.
        if (m_galaxy.Techs().FindTech(name)) return std::string();
        return m_galaxy.Techs().FindTech(name, true) ? "is disabled" : "is missing";
      case Kind::TechCategory:
        return AnyTechnology([&](const classTech& t) { return t.m_Category == name; });
      case Kind::TechBranch:
        return AnyTechnology([&](const classTech& t) { return t.m_KindTag == name; });
      case Kind::TechModel:
        return AnyTechnology([&](const classTech& t) { return t.m_Model == name; });
      case Kind::Improvement: {
        CPlanetImpDatabase* db = m_galaxy.Improvements().GetPlanetImpDatabase();
        return db != nullptr && db->FindRecord(name) ? std::string() : "is missing";
      }
      case Kind::Design:
        // An obsolete design is never returned by a lookup.
        if (m_galaxy.Ships().FindShipTypeByName(name, false)) return std::string();
        return m_galaxy.Ships().FindShipTypeByName(name, true) ? "is obsolete" : "is missing";
      case Kind::Component:
        return FindComponentDef(name) ? std::string() : "is missing";
      case Kind::ShipStyle:
        return m_galaxy.Ships().FindShipStyle(name) ? std::string() : "is missing";
      case Kind::StarSystem:
        return FindCustomStarSystem(name) ? std::string() : "is missing";
      case Kind::RZIssue:
        return m_galaxy.Registries().FindRZIssueByName(name) ? std::string() : "is missing";
    }
    return "is missing";
  }

  // Empty when an enabled technology matches. One an event must first make
  // researchable (the cures) counts too: the rules weigh it from then on.
  template <typename Match>
  std::string AnyTechnology(Match match) const {
    for (LONG i = 0; i < m_galaxy.Techs().GetTechCount(); ++i) {
      const classTech* tech = m_galaxy.Techs().GetTech(i);
      if (tech && match(*tech)) return std::string();
    }
    return "is on no technology";
  }

  // The file the error names: the kind's main file as the loader found it
  // (the ship styles: their folder).
  std::string FileFor(Kind kind) const {
    switch (kind) {
      case Kind::Technology:
      case Kind::TechCategory:
      case Kind::TechBranch:
      case Kind::TechModel:
        return datacheck::MainFileOf(m_context, "TechTree").shown;
      case Kind::Improvement:
        return datacheck::MainFileOf(m_context, "PlanetImprovements").shown;
      case Kind::Design:
        return datacheck::MainFileOf(m_context, "QV2Ships").shown;
      case Kind::Component:
        return datacheck::MainFileOf(m_context, "QV2Types").shown;
      case Kind::ShipStyle:
        return "Data/English/ShipStyles";
      case Kind::StarSystem:
        return datacheck::MainFileOf(m_context, "CustomPlanets").shown;
      case Kind::RZIssue:
        return datacheck::MainFileOf(m_context, "RZIssues").shown;
    }
    return std::string();
  }

 private:
  const datacheck::CheckContext& m_context;
  const classGalaxy& m_galaxy;
};

datacheck::CheckResult CheckRuleNames(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  LoadedData data(context);
  for (const RuleName& rule : kRuleNames) {
    const std::string why = data.Missing(rule);
    if (why.empty()) continue;
    result.errors.push_back(data.FileFor(rule.kind) + ": " + KindWord(rule.kind) + " '" + rule.name + "' " +
                            why + ", but the game looks it up by name (" + rule.use + ")");
  }
  result.counts.push_back({"names the rules look up", static_cast<int>(std::size(kRuleNames))});
  return result;
}

datacheck::DataCheckRegistrar s_registerRuleNames("rule names", &CheckRuleNames,
                                                  datacheck::Scope::BaseAndMods);

}  // namespace

// The description texts, as whole golden texts over a string table of short
// labels of our own, so each line shows which label and which value it
// took.
#include "galaxy/galaxy_descriptions.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/property_bucket.h"
#include "core/string_table.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/political_party.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"

namespace {

// Each test gets a fresh ship world, temporary folders and a string table that replaces the global
// one while the fixture lives. Looked-up labels in the expected texts therefore come from the
// constructor below, and a test may change them without touching the next.
class Descriptions : public ::testing::Test {
 protected:
  Descriptions() : m_Old(g_pStringTable) {
    g_pStringTable = &m_Table;
    // Ability labels carry their own index: key "Ability3" gives "Ab3". A golden line such as
    // "Ab3: +5" thus proves that the label and the value were taken from the same index.
    for (int i = 0; i < NUM_ABILITIES; ++i)
      m_Table.SetString("Abilities", "Ability" + std::to_string(i), "Ab" + std::to_string(i));
    // Each row is section, key, text. Related keys get different texts where a mix-up would
    // matter: the total attack reads "Attack" and the plain one "Att", so a wrong lookup changes
    // the output.
    const char* const texts[][3] = {
        {"ResearchScrStrings", "Ability", "Grants"},
        {"ResearchScrStrings", "NewShips", "Ships"},
        {"ResearchScrStrings", "NewImprovements", "Buildings"},
        {"ResearchScrStrings", "NewTechs", "Leads to"},
        {"GameScrStrings", "string_cost", "Cost"},
        {"GameScrStrings", "Maintenance", "Upkeep"},
        {"GameScrStrings", "string_TotalAttack", "Attack"},
        {"GameScrStrings", "string_TotalDefense", "Defense"},
        {"GameScrStrings", "string_Attack", "Att"},
        {"GameScrStrings", "string_Defense", "Def"},
        {"GameScrStrings", "string_Hitpoints", "HP"},
        {"GameScrStrings", "string_Speed", "Speed"},
        {"GameScrStrings", "Range", "Range"},
        {"GameScrStrings", "Sensor", "Sensor"},
        {"GameScrStrings", "Logistics", "Logistics"},
        {"ShipStr", "ParsecAbbreviation", "pc"},
        {"Abilities", "ShipAbilityColonize", "Colonize"},
        {"Abilities", "ShipAbilitySurvey", "Survey"},
        {"Abilities", "ShipAbilityAttack", "Armed"},
        {"Abilities", "ShipAbilityTroops", "Troops"},
        {"Abilities", "ShipAbilityStarbase", "Starbase"},
        {"Improvements", "MaintenanceLabel", "Upkeep"},
        {"Improvements", "CostLabel", "Cost"},
        {"Improvements", "IndustryLabel", "Industry"},
        {"Improvements", "MoraleBonusLabel", "Morale"},
        {"PlanetWnd", "ManufacturingUnit", "mu"},
        {"PlanetWnd", "Percent", "%"},
        {"GalaxySetup", "bc", "bc"},
        {"StarbaseAbilities", "Mining", "Mining"},
        {"StarbaseAbilities", "Trade", "Trade"},
        {"StarbaseAbilities", "AttackAssist", "AttackAssist"},
    };
    for (const auto& t : texts) m_Table.SetString(t[0], t[1], t[2]);
  }
  // The old table goes back before the members are destroyed, so the global pointer is not left on
  // the fixture's table once that is gone.
  ~Descriptions() override { g_pStringTable = m_Old; }

  classGalaxy& Galaxy() { return m_Ships.Galaxy(); }

  qvtest::ShipWorld m_Ships;
  qvtest::TempFolders m_Folders;  // after the world: its install folder is the one in force
  StringTable m_Table;
  StringTable* m_Old;
};

TEST_F(Descriptions, ATechnologyListsWhatItGrantsAndUnlocks) {
  classGalaxy& g = Galaxy();
  // Root has to be the first technology created, because the last check of this test relies on it
  // having id 0.
  classTech* root = g.Techs().GetOrCreateTech("Root");
  classTech* lasers = g.Techs().GetOrCreateTech("Lasers");
  lasers->m_DisplayName = "Lasers";
  lasers->m_Description = "Light made sharp.";
  // One positive and one negative value show that the sign is printed in both cases, +5 and -2.
  // The abilities left at zero get no line.
  lasers->m_Abilities[3] = 5;
  lasers->m_Abilities[10] = -2;
  classTech* direct = g.Techs().GetOrCreateTech("Beams");
  direct->m_DisplayName = "Beams";
  direct->AddRequirement("Lasers");
  classTech* restricted = g.Techs().GetOrCreateTech("Secret Beams");
  restricted->m_DisplayName = "Secret Beams";
  restricted->AddRequirement("Lasers");
  // Secret Beams requires Lasers just as Beams does, so being disabled is the one reason for it to
  // be absent from the "Leads to" list.
  restricted->m_Disabled = 1;
  classTech* indirect = g.Techs().GetOrCreateTech("Cannons");
  indirect->m_DisplayName = "Cannons";
  // Cannons needs Beams, not Lasers. It checks that the list stops at direct followers and doesn't
  // run down the tree.
  indirect->AddRequirement("Beams");
  classTech* plain = g.Techs().GetOrCreateTech("Plain");
  plain->m_DisplayName = "Plain";
  plain->m_Description = "Nothing.";
  // Requirements are given by name and resolved in one go, so this has to come after the
  // technologies and their requirements are in place and before a description is asked for.
  g.Techs().ResolveTechRequirements();

  CCoreRef<CPlanetImpDatabase> db(new CPlanetImpDatabase());
  g.Improvements().SetPlanetImpDatabase(db.Get());
  pugi::xml_document doc;
  // Lab names its technology and must appear under Lasers. Hut names none and must be missing
  // there, but turn up under the technology of id 0.
  doc.load_string(
      "<PlanetImprovements>"
      "<Improvement><S_InternalName>Lab</S_InternalName><S_Name>Laser Lab</S_Name>"
      "<S_TechRequirement>Lasers</S_TechRequirement></Improvement>"
      "<Improvement><S_InternalName>Hut</S_InternalName><S_Name>Hut</S_Name></Improvement>"
      "</PlanetImprovements>");
  db->LoadFromXml(doc, false);

  // The local empire may use the beam ship (its race, its style, a
  // configuration file on disk), but not the other race's.
  classCivilization* local = m_Ships.World().AddEmpire(static_cast<LONG>(g_ulLocalPlayerID));
  local->Banner().m_DisplayName = "Locals";
  auto* style = new CShipStyle();
  style->SetName("Local Style");
  style->SetPrefix("LS");
  g.Ships().AddShipStyle(style);
  local->Ships().SetShipStyle(style);
  m_Folders.WriteFile("install/Data/ShipCfg/LS_Warship.shipcfg", "cfg");
  // The scout gets a configuration file as well. Both designs then pass on style and file, and the
  // owner hash alone keeps the scout out of the list.
  m_Folders.WriteFile("install/Data/ShipCfg/LS_Scout.shipcfg", "cfg");
  classShipTypes* usable = m_Ships.warship;
  usable->SetOwner(local->Ships().GetNameHash());
  usable->SetDisplayName("Beam Ship");
  classShipTypes* foreign = m_Ships.scout;
  foreign->SetOwner(local->Ships().GetNameHash() + 1);
  for (classShipTypes* design : {usable, foreign}) {
    CPropertyBucket def;
    def.AddValue("Name", design->GetName());
    def.AddValue("DisplayName", design->GetDisplayName());
    def.AddValue("Model", design->GetModel());
    def.AddValue("Tech_Requirement", "Lasers");
    // The owner is saved around the load and put back, so the race chosen above holds whatever the
    // definition does to it. The definition repeats name, display name and model, and adds the
    // technology requirement.
    const LONG owner = design->GetOwner();
    design->LoadFromDefinition(def);
    design->SetOwner(owner);
  }

  // The text starts with a marker to show that the description replaces the old content instead of
  // adding to it.
  std::string out = "old";
  g.Descriptions().GetTechDescription(out, lasers);
  EXPECT_EQ(out,
            "Lasers\n\nLight made sharp.\n\n"
            "Grants\nAb3: +5\nAb10: -2\n\n\n"
            "Ships\nBeam Ship\n\n\n"
            "Buildings\nLaser Lab\n\n\n"
            "Leads to\nBeams\n\n\n");

  // Granting and unlocking nothing: the name and the description alone.
  g.Descriptions().GetTechDescription(out, plain);
  EXPECT_EQ(out, "Plain\n\nNothing.\n\n");
  // A record naming no technology belongs to the technology of id 0.
  g.Descriptions().GetTechDescription(out, root);
  EXPECT_NE(out.find("Buildings\nHut\n\n\n"), std::string::npos) << out;
  // The galaxy lets go of the database while the local reference still holds it, so no pointer to
  // it remains in the galaxy when the test ends.
  g.Improvements().SetPlanetImpDatabase(nullptr);
}

TEST_F(Descriptions, PartyAbilitiesAndShipAbilityLists) {
  classPoliticalPartyType party;
  std::string out = "x";
  Galaxy().Descriptions().GetPartyAbilitiesText(out, &party);
  EXPECT_EQ(out, "x");  // all zero: nothing appended
  // Bonuses 2 and 35 lie far apart, so the text must come from a walk over the whole range in
  // index order.
  party.SetBonus(2, 3);
  party.SetBonus(35, -1);
  Galaxy().Descriptions().GetPartyAbilitiesText(out, &party);
  // The leading "x" is still there: party abilities are appended. The ship ability lists below
  // behave differently and replace the text.
  EXPECT_EQ(out, "xAb2: +3\nAb35: -1\n");

  // Survey (0x20) comes after the bits above it.
  classStarShip* ship = m_Ships.Ship(m_Ships.scout, 1, 1, 0);
  ship->m_dwAbilities = 0x20 | 0x1;
  Galaxy().Descriptions().GetStarShipAbilitiesText(out, ship);
  // Nothing of the party text survives, so the list starts from an empty string. The null ship in
  // the next call empties it too.
  EXPECT_EQ(out, "Colonize\nSurvey\n");
  Galaxy().Descriptions().GetStarShipAbilitiesText(out, nullptr);
  EXPECT_EQ(out, "");
  Galaxy().Descriptions().GetShipAbilitiesText(out, m_Ships.trooper);
  EXPECT_EQ(out, "Troops\n");
}

TEST_F(Descriptions, DesignAndShipStatistics) {
  classGalaxy& g = Galaxy();
  std::string out = "keep";
  g.Descriptions().GetShipDesignStatsText(out, nullptr);
  EXPECT_EQ(out, "");

  // The warship: hull 50 + driver 10 + missile 10 + armour 5, attack 4 + 6,
  // defence 5, 30 HP, speed 2, range 3 tiles (0.2 sectors), sensors 1,
  // logistics 2, armed.
  g.Descriptions().GetShipDesignStatsText(out, m_Ships.warship);
  // Cost and upkeep are taken from the design itself, so this text checks their place and layout,
  // not their amounts. Labels are padded to 13 characters: "Cost" gets nine spaces and "Logistics"
  // four, which lines the values up.
  const std::string warship = std::string("Warship\n\n") + "Cost         " +
                              std::to_string(m_Ships.warship->GetStats().lCost) + "\nUpkeep       " +
                              std::to_string(m_Ships.warship->GetMaintenance()) +
                              "\nAttack       10\nDefense      5\nHP           30\nSpeed        2\n"
                              "Range        0.2pc\nSensor       1\nLogistics    2\nArmed\n";
  EXPECT_EQ(out, warship);

  // 22 tiles are 1.5 sectors (22 x 1/15 in single precision).
  auto* far = new classShipTypes();
  far->SetName("Far");
  far->SetDisplayName("Far");
  // A single hull part carries the range, so the design's total is 22 tiles. 22 / 15 is about
  // 1.47, which shows as 1.5 when rounded to one decimal; cutting it off would show 1.4.
  far->AddComponent(
      qvtest::TestPart({{"Name", "FarHull"}, {"ComponentClass", "6"}, {"Size", "10"}, {"Range", "22"}}));
  g.Ships().AddShipType(far);
  g.Descriptions().GetShipDesignStatsText(out, far);
  EXPECT_NE(out.find("\nRange        1.5pc\n"), std::string::npos) << out;

  // A ship without a design (and neither fleet nor starbase) leaves the
  // text alone; one with a design shows its design's.
  classStarShip* bare = m_Ships.Ship(nullptr, 2, 2, 0);
  out = "keep";
  g.Descriptions().GetShipStatsText(out, bare);
  EXPECT_EQ(out, "keep");
  g.Descriptions().GetShipStatsText(out, m_Ships.Ship(m_Ships.warship, 3, 3, 0));
  EXPECT_EQ(out, warship);
  // A null ship leaves the text as it was, unlike the null design at the start of this test, which
  // empties it. Callers that reuse a string have to know which of the two they call.
  g.Descriptions().GetShipStatsText(out, nullptr);
  EXPECT_EQ(out, warship);
}

TEST_F(Descriptions, ImprovementYields) {
  CCoreRef<CPlanetImpDatabase> db(new CPlanetImpDatabase());
  Galaxy().Improvements().SetPlanetImpDatabase(db.Get());
  pugi::xml_document doc;
  doc.load_string(
      "<PlanetImprovements>"
      "<Improvement><S_InternalName>Mill</S_InternalName><S_Description>Grinds.</S_Description>"
      "<Maintenance>2</Maintenance><Cost>40</Cost><Industry>3</Industry></Improvement>"
      "<Improvement><S_InternalName>Shrine</S_InternalName><Maintenance>1</Maintenance><Cost>9</Cost>"
      "<MoraleBonus>10</MoraleBonus><AbilityType>7</AbilityType><AbilityAmount>15</AbilityAmount></"
      "Improvement>"
      "<Improvement><S_InternalName>Shed</S_InternalName><Cost>1</Cost></Improvement>"
      "</PlanetImprovements>");
  db->LoadFromXml(doc, false);
  struct Case {
    const char* name;
    const char* expected;
  };
  // Upkeep and cost are printed even at zero, as Shed shows with no Maintenance element. The other
  // yields appear when they are set. The blank line belongs to the description, so Shrine, which
  // has none, starts directly with its upkeep.
  const Case cases[] = {
      {"Mill", "Grinds.\n\nUpkeep 2 bc\nCost 40 bc\nIndustry 3 mu\n"},
      {"Shrine", "Upkeep 1 bc\nCost 9 bc\nMorale 10 %\nAb7: 15 %\n"},
      {"Shed", "Upkeep 0 bc\nCost 1 bc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPlanetImprovement* improvement = nullptr;
    ASSERT_TRUE(db->FindRecord(c.name)->CreateImprovement(&improvement));
    // The holder keeps the created improvement through the description call and the check, to the
    // end of this pass of the loop.
    CCoreRef<IPlanetImprovement> held = CCoreRef<IPlanetImprovement>::Adopt(improvement);
    std::string out = "old";
    Galaxy().Descriptions().GetImprovementDescription(out, improvement);
    EXPECT_EQ(out, c.expected);
  }
  std::string out = "kept";
  Galaxy().Descriptions().GetImprovementDescription(out, nullptr);
  EXPECT_EQ(out, "kept");
  Galaxy().Improvements().SetPlanetImpDatabase(nullptr);
}

TEST_F(Descriptions, StarbaseAbilitiesByNameWithTheMiningLine) {
  CPropertyBucket metals;
  metals.AddValue("InternalName", "Metals");
  metals.AddValue("ID", "1");
  metals.AddValue("Type", "3");
  Galaxy().Registries().OnResourceTypeItem(metals);
  classResource resource;
  // The type number matches the ID registered above, which is how the starbase's resource leads to
  // the Metals entry.
  resource.m_lResourceType = 1;
  struct Case {
    const char* what;
    LONG type;
    bool linked;
    const char* expected;
  };
  // The lines come in alphabetical order although Trade is set before AttackAssist below. Mining
  // is left unset in each case, yet a resource starbase still prints it: with the ability label in
  // brackets when linked, as a plain +0 when not.
  const Case cases[] = {
      {"resource starbase on a resource: Mining 0 shows +5", STARBASE_TYPE_RESOURCE, true,
       "AttackAssist: +4\nMining (Ab0): +5\nTrade: +2\n"},
      {"resource starbase without a resource", STARBASE_TYPE_RESOURCE, false,
       "AttackAssist: +4\nMining: +0\nTrade: +2\n"},
      {"another type: no Mining line", STARBASE_TYPE_MILITARY, true, "AttackAssist: +4\nTrade: +2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    classStarShip* ship = m_Ships.Starbase(c.type, 4, 4, 0);
    classStarbase* starbase = ship->GetStarbase();
    starbase->m_Abilities[SB_TRADE] = 2;
    starbase->m_Abilities[SB_ATTACK_ASSIST] = 4;
    // The military case is linked to the resource too, so it is the starbase type, not a missing
    // link, that suppresses the Mining line.
    starbase->m_pResource = c.linked ? &resource : nullptr;
    std::string out;
    Galaxy().Descriptions().GetStarbaseAbilitiesText(out, ship);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace

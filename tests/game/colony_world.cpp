/*
 * Builds and dismantles a small galaxy for colony tests. The constructor adds two empires, parses
 * the XML text below into an improvement database that it hands to the galaxy, and registers two
 * ship designs. AddColony then ties a planet and a colony together by index, AttachSurface gives
 * that planet a tile grid, and Make creates improvements from the same database. The database and
 * the surfaces are held by this object while the galaxy and its planets point at them, so teardown
 * must break those links before the members go.
 */
#include "tests/game/colony_world.h"

#include <initializer_list>
#include <tuple>
#include <utility>

#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"

namespace qvtest {

namespace {

// Our own test improvements; values chosen so that every sum they touch
// differs.
const char* const kImprovements = R"(<PlanetImprovements>
  <Improvement><S_InternalName>InitialColony</S_InternalName><S_Name>Settlement</S_Name><Cost>10</Cost>
    <Food>3</Food><Maintenance>1</Maintenance><S_IconName>Imp_ColonyHub.png</S_IconName></Improvement>
  <Improvement><S_InternalName>CapitalCity</S_InternalName><S_Name>Capital</S_Name><Cost>10</Cost>
    <Food>5</Food><Industry>5</Industry><Maintenance>2</Maintenance></Improvement>
  <Improvement><S_InternalName>BasicStarport</S_InternalName><S_Name>Dock</S_Name><Cost>40</Cost>
    <Maintenance>1</Maintenance></Improvement>
  <Improvement><S_InternalName>Lab</S_InternalName><S_Name>Laboratory</S_Name><Cost>100</Cost>
    <Research>4</Research><ResearchBonus>10</ResearchBonus><ResistBonus>5</ResistBonus>
    <MoraleBonus>-3</MoraleBonus><Maintenance>2</Maintenance></Improvement>
  <Improvement><S_InternalName>Farm</S_InternalName><S_Name>Farm</S_Name><Cost>30</Cost>
    <S_IconName>Imp_Farm1.png</S_IconName><Food>4</Food><FoodProductionBonus>25</FoodProductionBonus><PopulationGrowthBonus>5</PopulationGrowthBonus>
  </Improvement>
  <Improvement><S_InternalName>Factory</S_InternalName><S_Name>Factory</S_Name><Cost>100</Cost>
    <Industry>3</Industry><ManufactureBonus>10</ManufactureBonus><PrestigeBonus>2</PrestigeBonus></Improvement>
  <Improvement><S_InternalName>Bank</S_InternalName><S_Name>Bank</S_Name><Cost>50</Cost>
    <EconomicBonus>10</EconomicBonus><PlanetaryDefenseBonus>4</PlanetaryDefenseBonus>
    <StarshipQualityBonus>6</StarshipQualityBonus></Improvement>
  <Improvement><S_InternalName>OrbitalStarportPlus</S_InternalName><Cost>60</Cost></Improvement>
  <Improvement><S_InternalName>ManufacturingCapital</S_InternalName><Cost>60</Cost></Improvement>
  <Improvement><S_InternalName>ManufacturingCapitalAnnex</S_InternalName><Cost>60</Cost></Improvement>
  <Improvement><S_InternalName>OmegaDefenseSystem</S_InternalName><Cost>200</Cost>
    <F_AbilityFactor>0.5</F_AbilityFactor></Improvement>
  <Improvement><S_InternalName>Beacon</S_InternalName><S_Type>G</S_Type><Cost>500</Cost></Improvement>
  <Improvement><S_InternalName>Survey</S_InternalName><S_Type>D</S_Type><Cost>30</Cost></Improvement>
  <Improvement><S_InternalName>Spices</S_InternalName><S_Name>Fire Spices</S_Name><S_Type>T</S_Type>
    <SpecialID>3</SpecialID><AbilityType>8</AbilityType><AbilityAmount>5</AbilityAmount><Cost>80</Cost>
  </Improvement>
</PlanetImprovements>)";

}  // namespace

// The empires are added by slot number because AddColony finds an owner the same way: owner 0 is
// local, owner 1 is ai.
ColonyWorld::ColonyWorld(unsigned seed) : ShipWorld(seed), m_database(LoadDatabase(kImprovements)) {
  local = World().AddEmpire(0);
  ai = World().AddEmpire(1);
  // The galaxy only receives the pointer. m_database keeps the records, which Make reads as well,
  // so both see the same improvements.
  Galaxy().Improvements().SetPlanetImpDatabase(m_database.Get());
  // The fixture's turns are neither player's, so no launch queues a unit.
  Galaxy().Turn().m_lTurnPhase = 1;

  // Looked up, not created here, so the hull must already be registered when this body runs.
  CComponentDef* hull = FindComponentDef("TestHull");
  // The two cargo parts differ only in Name, Ability and MaxCapacity, so a result of 500 or 200
  // tells which design was used.
  CComponentDef* pods = TestPart({{"Name", "TroopsModule"},
                                  {"ComponentClass", "0"},
                                  {"Size", "4"},
                                  {"Ability", "Troops"},
                                  {"MaxCapacity", "500"},
                                  {"Cost", "10"}});
  CComponentDef* cabins = TestPart({{"Name", "ColonyModule"},
                                    {"ComponentClass", "0"},
                                    {"Size", "4"},
                                    {"Ability", "Colonize"},
                                    {"MaxCapacity", "200"},
                                    {"Cost", "10"}});
  // Each tuple carries the address of a member pointer, so one loop body creates both designs and
  // leaves them in transport and settler.
  for (auto [design, name, part] :
       {std::tuple{&transport, "Transport", pods}, std::tuple{&settler, "Settler", cabins}}) {
    *design = new classShipTypes();
    (*design)->SetName(name);
    (*design)->SetDisplayName(name);
    (*design)->AddComponent(hull);
    (*design)->AddComponent(part);
    // By now the design has its names, the shared hull and its own cargo part, so the galaxy is
    // given a complete one.
    Galaxy().Ships().AddShipType(*design);
  }
}

// This body runs before m_surfaces and m_database are destroyed, so what the galaxy points at is
// still alive while it lets go.
ColonyWorld::~ColonyWorld() {
  // Colonies and planets go before the surfaces the fixture holds.
  Galaxy().Clearing().KillGalaxyObjects();
  // The base class is destroyed after m_database, so without this line the galaxy would keep a
  // stale pointer during the rest of the teardown.
  Galaxy().Improvements().SetPlanetImpDatabase(nullptr);
}

// Links the two objects by hand in both directions: the galaxy files the colony under the planet's
// index, and the colony stores that same index. Habitability is set to 1 whatever planetClass is
// passed.
classColony* ColonyWorld::AddColony(LONG col, LONG row, LONG owner, LONG population, LONG planetClass) {
  classPlanet* planet = World().AddPlanet(col, row, owner);
  // Off the map, so that no surface is generated behind the test's back.
  planet->SetActive(false);
  planet->m_lPlanetClass = planetClass;
  planet->m_lHabitability = 1;
  const LONG index = planet->GetIndex();
  auto* colony = new classColony();
  Galaxy().Objects().SetColony(index, colony);
  colony->SetPlanetIndex(index);
  colony->m_lOwner = owner;
  colony->m_lPlanetId = index;
  colony->m_lPopulation = population;
  // When the lookup yields null the colony is still made and only the count is skipped. Two calls
  // for owner 0 raise local's count by 2.
  if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(owner)))
    ++civ->Planets().m_ColonyCount;
  return colony;
}

// The colony must already have its planet, as one from AddColony does. The returned pointer is
// borrowed: the fixture keeps the surface until it is destroyed.
SurfaceProbe* ColonyWorld::AttachSurface(classColony* colony) {
  SurfaceRef surface = NewSurface();
  surface->MakeGrid(SURFACE_ROWS, SURFACE_COLUMNS);
  surface->SetPlanet(colony->GetPlanet());
  colony->GetPlanet()->AttachSurface(surface.get());
  // Moving the holder moves the reference, not the surface, so the address given to the planet
  // stays good when the vector grows.
  m_surfaces.push_back(std::move(surface));
  return m_surfaces.back().get();
}

// The record is used without a null check, so the name must be one from the table above, such as
// Lab or Farm. A failed creation is reported under that name, and the result stays null if nothing
// was set.
IPlanetImprovement* ColonyWorld::Make(const char* name) {
  IPlanetImprovement* improvement = nullptr;
  EXPECT_TRUE(m_database->FindRecord(name)->CreateImprovement(&improvement)) << name;
  return improvement;
}

}  // namespace qvtest

// classColony: the record, its accessors, the change of owner, population,
// the rally point, the colony value and the per-turn update.
#include "objects/colony.h"

#include <cstring>

#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony_rules.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/rally_point.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace colony_rules {

// Gives a colony its links and percentages and moves it through a turn. Outside references are
// kept as an index, a slot number, an identifier or a name beside or instead of a pointer, and a
// missing galaxy, empire or planet reads as null, false, 0 or -1, so callers need no checks for an
// unowned or unlinked colony. UpdateTurn drives the formulas implemented in the other units:
// production and approval come first, then population, then the military, research and social
// shares. Those results go into the record, the owner's research and the surface's build queue.
classCivilization* CivOf(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

// The sign is tested before the cast, because an owner of -1 would otherwise become 4294967295 and
// be compared as a real player number.
bool IsLocalPlayer(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

}  // namespace colony_rules

classColony::classColony() = default;

classColony::~classColony() = default;

// ---- Accessors ----

IPlanetSurface* classColony::GetPlanetSurface() const {
  return m_pPlanet != nullptr ? m_pPlanet->GetSurface() : nullptr;
}

LONG classColony::GetPlanetClass() const {
  return m_pPlanet != nullptr ? m_pPlanet->GetEffectivePlanetClass() : 0;
}

classStar* classColony::GetStar() const {
  return m_pPlanet != nullptr && g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetStar(m_pPlanet->m_lStarIndex)
                                                      : nullptr;
}

bool classColony::IsDefended() const { return m_pPlanet != nullptr && m_pPlanet->IsDefended(); }

classCivilization* classColony::GetOwnerCiv() const { return colony_rules::CivOf(m_lOwner); }

// The range check also protects the array, so a negative category or 15 reads as 0 instead of
// memory outside the fifteen sums.
LONG classColony::GetBonus(LONG category) const {
  return category >= 0 && category < NUM_BONUSES ? m_Bonuses[category] : 0;
}

LONG classColony::GetPlanetQualityBonus() const {
  return m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_QUALITY) : 0;
}

LONG classColony::GetPopulationGrowthBonusTotal() const {
  const LONG planet = m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_GROWTH) : 0;
  return colony_rules::SumClamped({planet, m_Bonuses[COLONY_BONUS_GROWTH]});
}

// Rings count as 10 percent on the planet's side: a planet bonus of 20 with rings and a colony sum
// of 15 give 45. Without a planet only the colony's sum remains.
LONG classColony::GetResearchBonusTotal() const {
  LONG planet = 0;
  if (m_pPlanet != nullptr)
    planet = colony_rules::SumClamped(
        {m_pPlanet->GetPlanetBonus(PLANET_BONUS_RESEARCH), m_pPlanet->m_lRings ? 10 : 0});
  return colony_rules::SumClamped({planet, m_Bonuses[COLONY_BONUS_RESEARCH]});
}

LONG classColony::GetMoraleBonusTotal() const {
  const LONG planet = m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_MORALE) : 0;
  return colony_rules::SumClamped({planet, m_Bonuses[COLONY_BONUS_MORALE]});
}

LONG classColony::GetEconomicBonusTotal() const {
  const LONG planet = m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_ECONOMIC) : 0;
  return colony_rules::SumClamped({planet, m_Bonuses[COLONY_BONUS_ECONOMIC]});
}

LONG classColony::GetStarshipBonusTotal() const {
  const LONG planet = m_pPlanet != nullptr ? m_pPlanet->GetPlanetBonus(PLANET_BONUS_STARSHIP) : 0;
  return colony_rules::SumClamped({planet, m_Bonuses[COLONY_BONUS_STARSHIP]});
}

// The starbase assist is asked for an amount of 100, which turns its "amount x percent / 100" into
// the bare percentage, so it can be added to the others. A moon adds 10, as rings do for research.
LONG classColony::GetProductionBonusTotal() {
  LONG planet = 0;
  if (m_pPlanet != nullptr)
    planet = colony_rules::SumClamped(
        {m_pPlanet->GetPlanetBonus(PLANET_BONUS_PRODUCTION), m_pPlanet->m_lMoon ? 10 : 0});
  return colony_rules::SumClamped(
      {m_Bonuses[COLONY_BONUS_MANUFACTURE], GetStarbaseProductionAssist(100), planet});
}

// ---- Population, planet, owner ----

void classColony::SetPopulation(LONG population) {
  // The value is stored before the notification, so whoever handles that reads the new figure. No
  // minimum or food limit is applied here; UpdateTurn does that.
  m_lPopulation = population;
  if (m_pPlanet != nullptr) UIUpdateObjectOnMap(MAP_MSG_POPULATION, m_pPlanet);
}

void classColony::AddPopulation(LONG amount) {
  SetPopulation(colony_rules::SumClamped({m_lPopulation, amount}));
}

// An index outside the table is still stored; only the link becomes null. Code that needs the
// planet must therefore test the link and not the index.
void classColony::SetPlanetIndex(LONG index) {
  m_lPlanetIndex = index;
  m_pPlanet = g_pGalaxy != nullptr && index >= 0 && index < MAX_PLANETS
                  ? g_pGalaxy->Objects().GetPlanet(index)
                  : nullptr;
}

// The new owner is stored first, so the surface and both empires already see it through
// GetOwnerCiv while they react. The former slot is kept in a local because both empires are told
// who held the planet before.
void classColony::SetOwner(LONG slot) {
  const LONG oldOwner = m_lOwner;
  m_lOwner = slot;
  if (IPlanetSurface* surface = GetPlanetSurface()) surface->ApplyOwnerEffects();
  if (classCivilization* old = colony_rules::CivOf(oldOwner)) {
    // The local player's surfaces always take unlock notices.
    if (colony_rules::IsLocalPlayer(slot)) m_lSurfaceNotice = 1;
    old->Planets().OnPlanetOwnerChanged(m_pPlanet, oldOwner);
  }
  if (classCivilization* civ = colony_rules::CivOf(slot))
    civ->Planets().OnPlanetOwnerChanged(m_pPlanet, oldOwner);
}

void classColony::RecordOwnerChange(LONG turn, LONG kind, LONG oldOwner) {
  // The record keeps the turn in 16 bits.
  m_wAcquisitionTurn = static_cast<WORD>(turn);
  // Only the low 16 bits of the turn survive the cast above: turn 65536 would be recorded as 0,
  // and the acquisition year would follow it.
  m_lAcquisitionKind = kind;
  m_lAcquiredFrom = oldOwner;
}

LONG classColony::GetAcquisitionYear() const {
  // The division drops the remainder, so all turns of one game year give the same year.
  return static_cast<LONG>(m_wAcquisitionTurn) / classGalaxy::TURNS_PER_YEAR + classGalaxy::FIRST_YEAR;
}

// With research (3) in force, asking for 3 again gives none, while asking for 2 switches straight
// to social. Passing none clears the focus in either case.
void classColony::ToggleFocus(LONG focus) { m_lFocus = m_lFocus == focus ? COLONY_FOCUS_NONE : focus; }

bool classColony::HasInfluenceBoost() const {
  // The law's value is a planet index, so it is compared with this colony's index and not with its
  // owner.
  return g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(classGalaxy::RZ_LAW_HEADQUARTERS) &&
         g_pGalaxy->Senate().GetRZLawValue(classGalaxy::RZ_LAW_HEADQUARTERS) == m_lPlanetIndex;
}

bool classColony::IsRZPrison() const {
  return g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(classGalaxy::RZ_LAW_PRISON) &&
         g_pGalaxy->Senate().GetRZLawValue(classGalaxy::RZ_LAW_PRISON) == m_lPlanetIndex;
}

// ---- Rally point and project ----

void classColony::SetRallyDestination(QVObject* rallyPoint) {
  m_pRallyDestination = rallyPoint;
  m_lRallyPointId = rallyPoint != nullptr ? rallyPoint->GetIndex() : -1;
}

// The pointer and the identifier must agree. An identifier that finds no rally point is therefore
// reset to -1 instead of being left to name something that is not there.
void classColony::SetRallyPointById(LONG id) {
  m_lRallyPointId = id;
  m_pRallyDestination =
      g_pGalaxy != nullptr && id != -1 ? g_pGalaxy->Objects().FindRallyPointById(id) : nullptr;
  if (m_pRallyDestination == nullptr) m_lRallyPointId = -1;
}

classShipTypes* classColony::GetProjectDesign() const {
  if (m_szMilitaryProject[0] == '\0' || g_pGalaxy == nullptr) return nullptr;
  // The design is looked up by name on each call and no pointer is kept, since a design can be
  // deleted while the project still names it. Callers must expect null even when a project name is
  // set.
  return g_pGalaxy->Ships().FindShipTypeByName(m_szMilitaryProject, false);
}

LONG classColony::GetProjectTypeId() const {
  const classShipTypes* design = GetProjectDesign();
  return design != nullptr ? design->GetIdentifier() : -1;
}

// The answer points into this colony's own storage, so it changes with the project or the stored
// name and must not outlive the colony. For the project kind an empty project gives an empty
// string, not null.
const char* classColony::GetLastOrderedType() const {
  switch (m_lLastOrderedKind) {
    case LAST_ORDERED_PROJECT:
      return m_szMilitaryProject;
    case LAST_ORDERED_NAME:
      return m_LastOrderedType.c_str();
    default:
      return nullptr;
  }
}

// ---- Messages to the surface ----

void classColony::NotifyColonies(IPlanetImprovement* improvement, bool sameOwnerOnly) {
  if (improvement == nullptr || g_pGalaxy == nullptr) return;
  // Colonies stand in their table at the planet's index, so the planet count bounds the walk and
  // entries without a colony are skipped.
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classColony* other = g_pGalaxy->Objects().GetColony(i);
    if (other == nullptr || other == this || (sameOwnerOnly && other->m_lOwner != m_lOwner)) continue;
    // Only surfaces that exist: a notice never makes one.
    classPlanet* planet = other->GetPlanet();
    if (planet == nullptr || !planet->IsSurfaceGenerated()) continue;
    if (IPlanetSurface* surface = planet->GetSurface()) surface->CancelQueuedOfRecord(improvement);
  }
}

// Upgrades and enhancements have separate switches. This one tests m_lUnlockNoticeA, while
// ForwardUnlockB tests m_lSurfaceNotice, the switch that SetOwner and UpdateTurn turn on.
void classColony::ForwardUnlockA(IPlanetImpDBRecord* record) {
  if (m_lUnlockNoticeA == 0 || record == nullptr) return;
  if (IPlanetSurface* surface = GetPlanetSurface()) surface->QueueUpgrades(record);
}

void classColony::ForwardUnlockB(IPlanetImpDBRecord* record) {
  if (m_lSurfaceNotice == 0 || record == nullptr) return;
  if (IPlanetSurface* surface = GetPlanetSurface()) surface->QueueEnhancement(record);
}

void classColony::AdjustEnhanceCount(LONG level) {
  IPlanetSurface* surface = GetPlanetSurface();
  if (surface == nullptr) return;
  // The tiles must be counted before the level is applied, since only the difference is added: 4
  // tiles before, 7 after and a count of 10 give 13.
  const LONG before = surface->CountPrairieTiles();
  const LONG after = surface->ApplyEnhancementLevel(level);
  m_Bonuses[COLONY_BONUS_ENHANCE_COUNT] = colony_rules::SumClamped(
      {m_Bonuses[COLONY_BONUS_ENHANCE_COUNT], after, -static_cast<long long>(before)});
}

// ---- Value and turn ----

LONG classColony::CalcColonyValue() {
  // The approval term flips the bit of value 2; it is not a square.
  const long long value = static_cast<long long>(static_cast<DWORD>(m_lPopulation) / 100u) + (m_lMorale ^ 2) +
                          static_cast<long long>(m_lProduction);
  // Population 12345, approval 70 and production 40 give 123 + 68 + 40 = 231, as 70 XOR 2 is 68. A
  // negative sum is stored as 0.
  m_lRankValue = colony_rules::SumClamped({value > 0 ? value : 0});
  return m_lRankValue;
}

void classColony::UpdateTurn() {
  classCivilization* owner = GetOwnerCiv();
  if (owner != nullptr && !colony_rules::IsLocalPlayer(m_lOwner) && m_lSurfaceNotice == 0) {
    // An AI colony starts taking unlock notices once its surface has tiles.
    IPlanetSurface* surface = GetPlanetSurface();
    if (surface != nullptr && surface->GetSize().rows > 0 && surface->GetSize().columns > 0) {
      m_lSurfaceNotice = 1;
      owner->Improvements().m_ColonySurfacesReady = 1;
    }
  }

  CalcProduction();
  m_lLastApproval = CalcApproval();

  long long growth = CalcPopulationGrowth();
  // A loss can't exceed the people present: 30 people with a growth of -50 lose 30, and the
  // minimum below then lifts the result to 5. The 64-bit type keeps the negation from overflowing.
  if (growth < 0 && -growth > m_lPopulation) growth = -static_cast<long long>(m_lPopulation);
  // The field is written directly and not through SetPopulation, so the turn's growth posts no
  // population notification from here.
  m_lPopulation = colony_rules::SumClamped({m_lPopulation, growth});
  if (m_lPopulation < MIN_POPULATION) m_lPopulation = MIN_POPULATION;
  // The limit is unsigned: a negative food total sets none.
  const DWORD limit = static_cast<DWORD>(CalcMaxPopulation());
  // A limit of 0 also means no limit, so a colony without food is not emptied by this line.
  if (limit != 0 && static_cast<DWORD>(m_lPopulation) > limit) m_lPopulation = static_cast<LONG>(limit);

  m_lMilitaryProduction = CalcMilitaryProduction(false);
  const LONG militaryBonus = CalcMilitaryProductionBonus(false);
  // Without a named project the progress stays as it is, and this turn's share and bonus are not
  // added to it.
  if (m_szMilitaryProject[0] != '\0')
    m_lMilitaryProgress = colony_rules::SumClamped(
        {m_lMilitaryProgress, m_lBankedMilitary, m_lMilitaryProduction, militaryBonus});

  m_lResearchPoints = CalcResearchPoints(false);
  const LONG researchBonus = CalcResearchBonus(false);
  if (owner != nullptr) {
    // The empire receives share and bonus together, while the bonus is also summed separately and
    // the colony's own total further down takes the share alone. With 12 points and a bonus of 3,
    // the empire gets 15, its bonus total 3 and the colony's total 12.
    owner->Research().AddResearchPoints(colony_rules::SumClamped({m_lResearchPoints, researchBonus}));
    owner->Research().m_ResearchBonusTotal =
        colony_rules::SumClamped({owner->Research().m_ResearchBonusTotal, researchBonus});
  }

  m_lSocialProduction = CalcSocialProduction(false);
  const LONG socialBonus = CalcSocialProductionBonus(false);
  // The bonus is computed after the share has been stored, and both go to the surface's current
  // improvement in one amount.
  ApplySocialProduction(colony_rules::SumClamped({m_lSocialProduction, socialBonus}));

  m_lResearchTotal = colony_rules::SumClamped({m_lResearchTotal, m_lResearchPoints});
  CalcTaxRevenue();
  CalcImprovementMaintenance();
  m_lSpare5 = 0;
  if (owner != nullptr) owner->Statistics().FindRecordPlanets(m_lPlanetId);
  m_lTextsDirty = 1;
  m_lWordOnStreetDirty = 1;

  // The two unrest values are compared only as zero or not zero: 0 and 4 cause a notice, 3 and 5
  // do not unless the planet is also marked changed.
  if (m_pPlanet != nullptr &&
      ((m_pPlanet->m_lUnrest[0] != 0) != (m_pPlanet->m_lUnrest[1] != 0) || m_pPlanet->m_lChanged != 0)) {
    // The mark is cleared before the notice, so a change marked while the notice runs is kept for
    // the next turn.
    m_pPlanet->m_lChanged = 0;
    m_pPlanet->NotifyChanged();
  }
}

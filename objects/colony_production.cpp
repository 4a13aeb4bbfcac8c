// classColony: the two things a colony builds at once. Its military
// production goes into one ship at a time (the military project: queued,
// bought, launched into an orbit slot or into space, repeated); its social
// production goes into the current improvement of its planet surface's
// build queue, and a finished improvement changes the colony, the empire
// and, for wonders and trade goods, the galaxy.
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/empire_records.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/record_io.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/galaxy_wonders.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/colony_rules.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

std::atomic<LONG> g_lAutoBuild{0};

void ReadColonyOptions(IniFile& preferences) {
  g_lAutoBuild.store(preferences.GetInt("GameOptions", "AutoBuild", 0));
}

namespace {

// The news kind of a finished wonder or trade good.
constexpr LONG kNewsProjectBuilt = 35;

const char* ProductionTableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : StringTable::NOT_FOUND_TEXT;
}

// Whether a finished ship may be put on the tile: on the map, not blocked,
// no ship standing there and no star or planet on it.
bool IsLaunchTileFree(const CSectorMapper& mapper, LONG col, LONG row) {
  if (!mapper.IsValidTile(col, row) || mapper.IsBlocked(col, row)) return false;
  const std::vector<classStarShip*>* ships = mapper.GetTileShips(col, row);
  if (ships != nullptr && !ships->empty()) return false;
  const LONG key = mapper.GetSectorKey(mapper.TileXToSector(static_cast<DWORD>(col)),
                                       mapper.TileYToSector(static_cast<DWORD>(row)));
  for (CSectorMapper::SpatialMap which : {CSectorMapper::MAP_STARS, CSectorMapper::MAP_PLANETS}) {
    const auto range = mapper.GetSpatialMap(which).equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second->GetTileX() == col && it->second->GetTileY() == row && !it->second->IsRemoved())
        return false;
  }
  return true;
}

WorldPoint StepFrom(const WorldPoint& from, LONG direction) {
  WorldPoint to = from;
  if (direction >= 0 && direction < DIRECTION_COUNT) {
    to.x += g_DirectionSteps[direction].x * static_cast<float>(TILE_WORLD_SIZE);
    to.y += g_DirectionSteps[direction].y * static_cast<float>(TILE_WORLD_SIZE);
  }
  return to;
}

classShipTypes* FindDesign(const char* name) {
  return g_pGalaxy != nullptr && name != nullptr && name[0] != '\0'
             ? g_pGalaxy->Ships().FindShipTypeByName(name, false)
             : nullptr;
}

// Keeps an improvement alive while the surface may drop its last reference.
class ImprovementHold {
 public:
  explicit ImprovementHold(IPlanetImprovement* improvement) : m_improvement(improvement) {
    if (m_improvement != nullptr) m_improvement->AddRef();
  }
  ~ImprovementHold() {
    if (m_improvement != nullptr) m_improvement->Release();
  }
  ImprovementHold(const ImprovementHold&) = delete;
  ImprovementHold& operator=(const ImprovementHold&) = delete;
  IPlanetImprovement* Get() const { return m_improvement; }

 private:
  IPlanetImprovement* m_improvement;
};

}  // namespace

// ---- The military project ----

LONG classColony::BuildShip(classShipTypes* design, LONG aiRole) {
  const auto refuse = [this]() {
    m_szMilitaryProject[0] = '\0';
    m_lProjectAiRole = 0;
    return 0;
  };
  if (m_lStarport == 0 || design == nullptr) return refuse();
  const char* planetName = m_pPlanet != nullptr ? m_pPlanet->GetName() : "";
  if (m_pPlanet == nullptr || m_pPlanet->CountFreeOrbitSlots() == 0) {
    DebugMessage("BuildShip: Cannot build ship type %s at %s - No open slots", design->GetName(), planetName);
    return refuse();
  }
  classCivilization* civ = GetOwnerCiv();
  if (civ != nullptr && !civ->Research().CanBuildShipDesign(design)) {
    DebugMessage("BuildShip: Cannot build ship %s at %s - Does not meet tech requirements", design->GetName(),
                 planetName);
    return refuse();
  }
  // The production put in so far carries over to the new project.
  m_lProjectCost = design->GetStats().lCost;
  CopyToField(m_szMilitaryProject, PROJECT_NAME_SIZE, design->GetName());
  m_lProjectAiRole = aiRole;
  m_pPlanet->m_lChanged = 1;
  return 1;
}

LONG classColony::BuildShipByName(const char* name, LONG aiRole) {
  if (name == nullptr || name[0] == '\0') return 0;
  // The name may be this colony's own project buffer, which BuildShip
  // rewrites: look the design up first.
  return BuildShip(FindDesign(name), aiRole);
}

bool classColony::IsBuildingShipType(const classShipTypes* design) const {
  if (design == nullptr) return m_szMilitaryProject[0] == '\0';
  return std::strcmp(m_szMilitaryProject, design->GetName()) == 0;
}

void classColony::CancelShipProjectIfType(const classShipTypes* design) {
  if (design == nullptr) return;
  if (std::strcmp(design->GetName(), m_szMilitaryProject) != 0 &&
      std::strcmp(design->GetName(), m_szPurchasedProject) != 0)
    return;
  m_szMilitaryProject[0] = '\0';
  m_szPurchasedProject[0] = '\0';
  m_lPurchased = 0;
}

LONG classColony::PurchaseShip(LONG price) {
  classShipTypes* design = GetProjectDesign();
  if (m_lPurchased != 0 || design == nullptr) return 0;
  CopyToField(m_szPurchasedProject, PROJECT_NAME_SIZE, design->GetName());
  m_lMilitaryProgress = m_lProjectCost;
  m_lPurchased = 1;
  // The price only tells the story; the caller has charged it.
  if (CStoryGenerator* story = GalaxyStoryGenerator())
    story->RecordPurchase(*g_pGalaxy, STORY_SHIP_PURCHASED, this, price, design->GetDisplayName(),
                          design->GetName());
  return 1;
}

LONG classColony::CalcTurnsToBuildShip(const classShipTypes* design, LONG spent) {
  if (design == nullptr) return -1;
  // The production is read before the bonus computes the share again.
  const long long made = static_cast<long long>(m_lBankedMilitary) + m_lMilitaryProduction;
  return TurnsAt(design->GetStats().lCost, spent, made + CalcMilitaryProductionBonus(false));
}

LONG classColony::PeekTurnsToBuildShip(const classShipTypes* design, LONG spent) const {
  if (design == nullptr) return -1;
  const long long made = static_cast<long long>(m_lBankedMilitary) + m_lMilitaryProduction;
  return TurnsAt(design->GetStats().lCost, spent, made + PeekMilitaryProductionBonus());
}

LONG classColony::TurnsAt(long long cost, LONG spent, long long perTurn) {
  if (perTurn <= 0) return -1;
  long long left = cost - spent;
  if (left < 0) left = 0;
  return colony_rules::SumClamped({(left + perTurn - 1) / perTurn});
}

LONG classColony::CalcTurnsToFinishProject() {
  const classShipTypes* design = GetProjectDesign();
  return design != nullptr ? CalcTurnsToBuildShip(design, m_lMilitaryProgress) : -1;
}

LONG classColony::CalcTurnsToBuildImprovement(IPlanetImprovement* improvement, LONG spent) {
  if (improvement == nullptr) return -1;
  return CalcTurnsToBuild(improvement->GetInt("Cost"), improvement->GetInt("Industry"), spent);
}

LONG classColony::PeekTurnsToBuildImprovement(IPlanetImprovement* improvement, LONG spent) const {
  if (improvement == nullptr) return -1;
  const long long made = static_cast<long long>(m_lSocialOverflow) + m_lSocialProduction;
  return TurnsToBuildAt(improvement->GetInt("Cost"), improvement->GetInt("Industry"), spent,
                        made + PeekSocialProductionBonus());
}

LONG classColony::CalcTurnsToBuildRecord(IPlanetImpDBRecord* record, LONG spent) {
  if (record == nullptr) return -1;
  return CalcTurnsToBuild(static_cast<LONG>(record->GetInt("Cost")),
                          static_cast<LONG>(record->GetInt("Industry")), spent);
}

LONG classColony::CalcTurnsToBuild(LONG fullCost, LONG industry, LONG spent) {
  // The production is read before the bonus computes the share again.
  const long long made = static_cast<long long>(m_lSocialOverflow) + m_lSocialProduction;
  return TurnsToBuildAt(fullCost, industry, spent, made + CalcSocialProductionBonus(false));
}

LONG classColony::TurnsToBuildAt(LONG fullCost, LONG industry, LONG spent, long long perTurn) const {
  long long cost = fullCost;
  const classCivilization* civ = GetOwnerCiv();
  // The industrial super ability builds industry for a quarter of the cost.
  if (civ != nullptr && civ->Abilities().GetSuperAbility() == 8 && industry > 0) cost = cost / 4;
  return TurnsAt(cost, spent, perTurn);
}

// ---- Launching a finished ship ----

classStarShip* classColony::LaunchCompletedShip() {
  if (m_szMilitaryProject[0] == '\0' && m_szPurchasedProject[0] == '\0') return nullptr;
  classShipTypes* design =
      FindDesign(m_szPurchasedProject[0] != '\0' ? m_szPurchasedProject : m_szMilitaryProject);
  if (design == nullptr) design = FindDesign(m_szMilitaryProject);
  if (design == nullptr || m_pPlanet == nullptr || g_pGalaxy == nullptr) return nullptr;
  if (m_lMilitaryProgress < design->GetStats().lCost || m_lMilitaryProgress == 0) return nullptr;

  bool intoSpace = m_lLaunchFlag != 0 || m_pRallyDestination != nullptr;
  m_lPurchased = 0;
  m_szPurchasedProject[0] = '\0';
  if (m_pPlanet->CountFreeOrbitSlots() == 0 && !intoSpace) {
    // Nowhere to put it: the project ends, the production stays banked.
    m_szMilitaryProject[0] = '\0';
    return nullptr;
  }
  classStarShip* ship = g_pGalaxy->ShipRegistry().NewShip(design->GetName(), m_lOwner, m_pPlanet);
  if (ship == nullptr) return nullptr;

  ship->SetPosition(m_pPlanet->GetPosition());
  ship->RegisterWithSectorMapper();
  ship->SetActive(false);
  ship->m_lMovesLeft = ship->CalcTotalMoves();
  if (colony_rules::IsLocalPlayer(m_lOwner)) UIUpdateShipInList(ship, 1);
  m_pAttachedShip = ship;
  m_lMilitaryProgress = 0;
  m_lProjectCost = 0;
  ship->m_lPaysUpkeep = 1;
  ship->SetHomeColony(this);
  ship->m_lQuality = GetStarshipBonusTotal();
  classCivilization* civ = GetOwnerCiv();
  if (civ != nullptr) civ->Messages().AddProductionMessage(m_pPlanet, ship, nullptr, nullptr);
  if (CStoryGenerator* story = GalaxyStoryGenerator()) story->RecordShipBuilt(*g_pGalaxy, ship);

  if (colony_rules::IsLocalPlayer(m_lOwner) &&
      g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_BATTLESHIP] == 0 &&
      (ship->m_dwAbilities & SHIP_ABILITY_ARMED) && design->GetHullClass() == 2) {
    std::string text;
    FormatTableText(text, ProductionTableText("EventScreen", "FirstBattleship"), "%s",
                    ship->GetName().c_str());
    UIShowEventScreen("mini_BattleshipBuilt", text.c_str());
    g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_BATTLESHIP] = 1;
  }
  ship->PostMapMessage(MAP_MSG_REBUILD);
  ship->PostMapMessage(MAP_MSG_HIDE);

  if (!intoSpace) {
    DockAttachedShip();
  } else {
    LaunchIntoSpace(*ship, *design);
  }

  if (ship->IsActive()) {
    ship->m_pOrbitedPlanet = nullptr;
    ship->m_lOrbitSlot = -1;
    if (g_pGalaxy->Turn().IsCivsTurn(m_lOwner)) g_pGalaxy->Units().QueueShipToMove(ship);
  }
  ship->m_lAiRole = m_lProjectAiRole;
  if (ship->m_pOrbitedPlanet == m_pPlanet || ship->IsActive()) {
    const bool repeat = colony_rules::IsLocalPlayer(m_lOwner) && g_lAutoBuild.load() != 0 &&
                        m_pPlanet->CountFreeOrbitSlots() > 0;
    if (!repeat || BuildShipByName(m_szMilitaryProject, 0) == 0) m_szMilitaryProject[0] = '\0';
    auto* rally = static_cast<classRallyPoint*>(m_pRallyDestination);
    if (ship->IsActive() && rally != nullptr && ship->SetDestination(rally->GetPosition(), true)) {
      ship->m_pTargetRallyPoint = rally;
      ship->m_lReRoute = 1;
      ship->MoveToDestination(true);
      ship->NotifyChanged();
    }
    m_pAttachedShip = nullptr;
  }
  m_lLastOrderedKind = LAST_ORDERED_PROJECT;
  return m_pAttachedShip;
}

void classColony::LaunchIntoSpace(classStarShip& ship, const classShipTypes& design) {
  ship.m_pOrbitedPlanet = m_pPlanet;
  // Toward the ship's first target, else the rally point, else the planet's
  // own launch direction.
  const QVObject* toward = ship.GetFirstTarget();
  if (toward == nullptr) toward = m_pRallyDestination;
  LONG direction = toward != nullptr ? m_pPlanet->GetDirectionToTile(toward->GetTileX(), toward->GetTileY())
                                     : m_pPlanet->GetDefaultLaunchDirection();
  if (direction < 0 || direction > DIRECTION_NONE) direction = 0;

  CSectorMapper* mapper = m_pPlanet->GetSectorMapper();
  bool placed = false;
  for (LONG i = 0; mapper != nullptr && i < DIRECTION_COUNT && !placed; ++i) {
    // Nine codes: the eighth is the planet's own tile, which never is free.
    const LONG tried = (direction + i) % (DIRECTION_COUNT + 1);
    const WorldPoint point = StepFrom(m_pPlanet->GetPosition(), tried);
    if (!IsLaunchTileFree(*mapper, mapper->PointToTileX(point), mapper->PointToTileY(point))) continue;
    ship.SetPosition(point);
    ship.SetActive(true);
    ship.RegisterWithSectorMapper();
    placed = true;
  }
  if (!placed) {
    ship.m_pOrbitedPlanet = nullptr;
    if (DockAttachedShip() != 0) {
      ship.SetPosition(StepFrom(m_pPlanet->GetPosition(), 0));
      ship.SetActive(true);
      ship.RegisterWithSectorMapper();
    }
  }
  if (!ship.IsActive()) return;
  ship.PostMapMessage(ship.IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID)) ? MAP_MSG_HIDE : MAP_MSG_SHOW);
  if (design.GetStats().dwAbilities & (SHIP_ABILITY_COLONIZE | SHIP_ABILITY_TROOPS)) {
    // A quarter of the people go along, at most what the ship holds.
    LONG cargo = static_cast<LONG>(static_cast<DWORD>(m_lPopulation) / 4u);
    if (cargo > ship.GetMaxCapacity()) cargo = ship.GetMaxCapacity();
    if (cargo < 0) cargo = 0;
    ship.m_lCargoCount = m_pPlanet->SubtractPopulation(cargo);
  }
}

LONG classColony::DockAttachedShip() {
  if (m_pAttachedShip == nullptr || m_lProjectCost != 0 || m_pPlanet == nullptr) return 0;
  const LONG result = m_pPlanet->AddOrbitingShip(m_pAttachedShip, -1) ? 0 : 1;
  if (result != 0) return result;
  // Once in orbit the ship no longer waits; a later free slot must not take
  // it a second time.
  m_pAttachedShip = nullptr;
  // A ship that arrives in orbit refreshes the planet's defended state; one
  // finished here arrives the same way, or a world guarded only by the ships
  // it built would count as undefended to every rule that asks.
  m_pPlanet->UpdateDefended();
  return result;
}

// ---- Social production ----

std::string classColony::GetSocialProjectName() const {
  IPlanetSurface* surface = GetPlanetSurface();
  IPlanetImprovement* current = surface != nullptr ? surface->GetCurrentQueueEntry() : nullptr;
  return current != nullptr ? current->GetNameText() : std::string();
}

LONG classColony::ApplySocialProduction(LONG amount) {
  IPlanetSurface* surface = GetPlanetSurface();
  if (surface == nullptr) return 0;
  ImprovementHold built(surface->GetCurrentQueueEntry());
  if (built.Get() == nullptr) return 0;
  IPlanetImprovement* standing = surface->GetImprovementAt(built.Get()->GetTile());
  ImprovementHold replaced(standing != built.Get() ? standing : nullptr);
  if (!surface->AddProductionToCurrent(amount)) return 0;
  // An improvement finished over one that stays (an indestructible one it
  // does not upgrade) never stands: the surface keeps the standing one, so
  // the colony keeps its yields and gains none from the finished one, as a
  // load rebuilds them from the surface. Orders and enhancements never take
  // the tile and keep their effects.
  IPlanetImprovement* finished = built.Get();
  const bool takesTile = finished->GetType() != PLANETIMP_ORDER && finished->GetInt("EnhanceLevel") == 0;
  if (takesTile && surface->GetImprovementAt(finished->GetTile()) != finished) return 1;
  OnImprovementBuilt(finished, replaced.Get());
  return 1;
}

void classColony::OnImprovementBuilt(IPlanetImprovement* built, IPlanetImprovement* replaced) {
  classCivilization* civ = GetOwnerCiv();
  const LONG kind = built->GetType();
  const char* planetName = m_pPlanet != nullptr ? m_pPlanet->GetName() : "";
  if (colony_rules::IsLocalPlayer(m_lOwner) && civ != nullptr &&
      (kind == PLANETIMP_TRADE_GOOD || kind == PLANETIMP_ACHIEVEMENT)) {
    std::string text;
    FormatTableText(
        text, ProductionTableText("Dialog", kind == PLANETIMP_TRADE_GOOD ? "TradeGoodBuilt" : "WonderBuilt"),
        "%s %s", built->GetNameText().c_str(), planetName);
    ONNMessage news;
    news.m_Kind = kNewsProjectBuilt;
    news.m_Planet = m_lPlanetIndex;
    CopyToField(news.m_Headline, sizeof news.m_Headline, text.c_str());
    civ->Messages().PostMessage(news, true);
  }
  if (civ != nullptr) civ->Messages().AddProductionMessage(m_pPlanet, nullptr, built, nullptr);
  if (replaced != nullptr) RemoveImprovementEffects(replaced);
  ApplyImprovementEffects(built);
  if (m_pPlanet != nullptr) m_pPlanet->m_lChanged = 1;
  if (colony_rules::IsLocalPlayer(m_lOwner) && g_pGalaxy != nullptr &&
      g_pGalaxy->Units().m_pSelectedPlanet == m_pPlanet) {
    const PlanetTile tile = built->GetTile();
    UIRefreshPlanetTile(m_pPlanet, tile.row, tile.column);
  }
  if (kind != PLANETIMP_SUPER_PROJECT && kind != PLANETIMP_ACHIEVEMENT && kind != PLANETIMP_TRADE_GOOD)
    return;
  if (g_pGalaxy != nullptr) {
    // Each registers only an improvement of its own kind.
    g_pGalaxy->Wonders().RegisterWonder(built);
    g_pGalaxy->Wonders().RegisterTradeGood(built);
  }
  if (civ != nullptr) civ->Improvements().OnUniqueImprovementActivated(built);
  UIShowImprovementBuilt(m_pPlanet, built);
  // Told before the other colonies drop their copies: their empires lost
  // the race to it.
  if (CStoryGenerator* story = GalaxyStoryGenerator())
    story->RecordProjectBuilt(*g_pGalaxy, g_pGalaxy->Calendar().GetTurnNumber(), built, this);
  // One per empire (super projects) or one in the galaxy: the other
  // colonies drop their queued copies.
  NotifyColonies(built, kind == PLANETIMP_SUPER_PROJECT);
}

LONG classColony::FinishCurrentProject(LONG amountPaid) {
  IPlanetSurface* surface = GetPlanetSurface();
  IPlanetImprovement* current = surface != nullptr ? surface->GetCurrentQueueEntry() : nullptr;
  std::string name;
  std::string internalName;
  if (current != nullptr) {
    name = current->GetNameText();
    current->GetInternalName(internalName);
  }
  const LONG finished = CompleteSocialProject();
  // The amount only tells the story; the caller has charged it.
  if (CStoryGenerator* story = GalaxyStoryGenerator(); story != nullptr && finished != 0)
    story->RecordPurchase(*g_pGalaxy, STORY_IMPROVEMENT_PURCHASED, this, amountPaid, name, internalName);
  return finished;
}

LONG classColony::CompleteSocialProject() {
  IPlanetSurface* surface = GetPlanetSurface();
  IPlanetImprovement* current = surface != nullptr ? surface->GetCurrentQueueEntry() : nullptr;
  // Nothing to finish is no success: the caller charges only for one.
  if (current == nullptr) return 0;
  const LONG remaining = current->GetRemainingCost();
  if (remaining < 1) return 0;
  if (current->GetType() != PLANETIMP_ORDER) return ApplySocialProduction(remaining);
  // Orders finish in smaller amounts as well.
  for (LONG amount = remaining; amount >= 0; --amount)
    if (ApplySocialProduction(amount) != 0) return 1;
  return 0;
}

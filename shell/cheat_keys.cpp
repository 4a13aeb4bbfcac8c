#include "shell/cheat_keys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/random_range.h"
#include "data/random_event_type.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/turn_event_log.h"
#include "graphics/damage_indicator.h"
#include "graphics/display_random.h"
#include "graphics/galaxy_view.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_hardpoints.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "scene3d/resource_manager.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "ui/framework/named_textures.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kCheatMaxPlanetClass = 36;
constexpr ULONG kCheatLastColonySlot = 12;
constexpr LONG kCheatRankedMode = 2;
constexpr LONG kCheatTreasury = 10000;
constexpr LONG kCheatIntelLevel = 4;
constexpr long kCheatElectionPopup = 29;
constexpr LONG kCheatDiplomacyMode = 9;
constexpr long kCheatRovereZavozuzPopup = 18;
// Ctrl+Shift+B's starbase: one of the types 0 to 3.
constexpr int kCheatLastStarbaseType = 3;
// Ctrl+V's votes for the empires that have none: 1000 to 20999.
constexpr int kCheatFewestVotes = 1000;
constexpr int kCheatMostVotes = 20999;
// The tiles a planted agent may work against, in the order the computer
// empires' spies try them (manufacturing, research and economic bonuses,
// research, industry).
constexpr LONG kCheatAgentTileKinds[] = {0, 6, 2, 9, 8};

struct CheatState {
  bool observer = false;
  bool observeFlag = false;
  ULONG savedLocal = CIV_SLOT_NONE;
};

CheatState& Cheats() {
  static CheatState state;
  return state;
}

classCivilization* LocalCiv() { return g_pGalaxy->GetCivilization(g_ulLocalPlayerID); }

void MarkCheater() { g_pGalaxy->Saves().m_lCheater = 1; }

// Every technology but the victory one (and, when asked, the disabled ones).
void GiveAllTechs(bool skipDisabled) {
  classCivilization* civ = LocalCiv();
  if (civ == nullptr) return;
  for (LONG id = 0; id < g_pGalaxy->Techs().GetTechCount(); ++id) {
    classTech* tech = g_pGalaxy->Techs().GetTech(id, true);
    if (tech == nullptr || tech->m_ID == "Technology Victory") continue;
    if (skipDisabled && tech->m_Disabled != 0) continue;
    civ->Research().GiveTech(id, false, false, false);
  }
  civ->Abilities().RecalcAllAbilities();
  if (g_pSectorMapper != nullptr) {
    g_pSectorMapper->SetZOCDirty(true);
    g_pSectorMapper->SetCivUpdateFlag(true, static_cast<LONG>(g_ulLocalPlayerID));
  }
}

// Each living civilization of slots 0 to 12 with a ship takes the free
// planet nearest its first ship; passes repeat while the last one that
// owns a ship found a planet.
void ColoniseNearest() {
  for (bool again = true; again;) {
    again = false;
    for (ULONG slot = 0; slot <= kCheatLastColonySlot; ++slot) {
      if (g_pGalaxy->GetCivilization(slot) == nullptr) continue;
      classStarShip* first = nullptr;
      for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr && first == nullptr;
           ship = static_cast<classStarShip*>(ship->GetNext()))
        if (ship->GetOwner() == static_cast<LONG>(slot) && !ship->IsRemoved()) first = ship;
      if (first == nullptr) continue;
      classPlanet* best = nullptr;
      LONG bestDistance = 0;
      for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
        classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
        if (planet == nullptr || !planet->IsActive() || planet->GetOwner() >= 0 ||
            planet->GetPlanetClass() < 1)
          continue;
        const LONG distance = first->TileDistanceTo(planet->GetTileX(), planet->GetTileY(), 0);
        if (best == nullptr || distance < bestDistance) {
          best = planet;
          bestDistance = distance;
        }
      }
      again = best != nullptr;
      if (best == nullptr) continue;
      g_pGalaxy->Ownership().ColonizePlanet(best, static_cast<LONG>(slot), 100);
      best->SetupInitialColony(false);
      best->NotifyChanged();
    }
  }
  if (g_pSectorMapper != nullptr) {
    g_pSectorMapper->SetZOCDirty(true);
    g_pSectorMapper->SetCivUpdateFlag(true, static_cast<LONG>(g_ulLocalPlayerID));
  }
  if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->RepaintMiniMap();
}

// The local player changes only while no worker plans (the workers read it).
bool SetLocalPlayer(ULONG slot) {
  if (!g_pGalaxy->Turn().AreAIWorkersDone()) {
    DebugMessage("Cheat: the AI workers are planning; the local player stays %lu",
                 static_cast<unsigned long>(g_ulLocalPlayerID));
    return false;
  }
  g_ulLocalPlayerID = slot;
  return true;
}

void ToggleObserver(bool observeFlag) {
  CheatState& c = Cheats();
  if (!c.observer) {
    const ULONG saved = g_ulLocalPlayerID;
    if (!SetLocalPlayer(CIV_SLOT_NONE)) return;
    c.savedLocal = saved;
    c.observer = true;
    c.observeFlag = observeFlag;
  } else {
    if (!SetLocalPlayer(c.savedLocal)) return;
    c.observer = false;
    c.observeFlag = false;
  }
  if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->ClearPopupQueue();
  MarkCheater();
}

LONG SelectionOwner(classStarShip* ship, classPlanet* planet) {
  if (ship != nullptr) return ship->GetOwner();
  return planet != nullptr ? planet->GetOwner() : -1;
}

void TestDamage(classStarShip& ship) {
  ship.m_lDamage += 5;
  ship.m_lHitPoints -= 5;
  auto* indicator = dynamic_cast<CShipDamageIndicator*>(ship.m_pDamageIndicator.get());
  ISceneNode* node = nullptr;
  if (g_pMainMap == nullptr || !g_pMainMap->FindObjectGraphic(&ship, &node, nullptr) || node == nullptr)
    return;
  ShipFrameList frames;
  GetGraphicHardpoints(frames, node, nullptr);
  CheatHardpointRange range;
  {
    CrtStreamScope display(g_DisplayRandom);
    const float a = RandomFloatInRange(0.0f, 1.0f);
    const float b = RandomFloatInRange(0.0f, 1.0f);
    range = CheatDamageRange(static_cast<LONG>(frames.size()), a, b);
  }
  if (indicator != nullptr)
    for (LONG i = range.first; i < range.last; ++i)
      indicator->AddDamageEffect(node, static_cast<unsigned short>(i), false);
  node->Release();
}

// The ship moves to the point's tile centre and sees from there.
void MoveShipTo(classStarShip& ship, const WorldPoint& point) {
  ship.SetPosition(point);
  ship.SnapToTileCenter();
  ship.RegisterWithSectorMapper();
  ship.UpdateSensorReveal(0);
}

// A ship a command makes goes on the map at the point, on its tile's
// centre, shows what it sees, and waits for orders when its owner moves.
void PlaceCheatShip(classStarShip* ship, const WorldPoint& point) {
  if (ship == nullptr) return;
  ship->SetActive(true);
  MoveShipTo(*ship, point);
  if (g_pGalaxy->Turn().IsCivsTurn(ship->GetOwner())) g_pGalaxy->Units().QueueShipToMove(ship);
  ship->PostMapMessage(MAP_MSG_REBUILD);
}

// The map point under the pointer, when its tile is on the map: ships are
// made or moved only there.
bool PointerTile(WorldPoint& point) {
  const CSectorMapper* mapper = g_pSectorMapper;
  return mapper != nullptr && ShellScreens().GetMapPointUnderPointer(point) &&
         mapper->IsValidTile(mapper->PointToTileX(point), mapper->PointToTileY(point));
}

// Every colony of the slot (of everyone for -1) finishes what it builds:
// the ship project is paid in full and launched now, as at a turn start,
// and the improvement gets what it still needs.
void FinishColonyProjects(LONG slot) {
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    classColony* colony = g_pGalaxy->Objects().GetColony(i);
    if (colony == nullptr || (slot >= 0 && colony->GetOwner() != slot)) continue;
    if (const classShipTypes* design = colony->GetProjectDesign(); design != nullptr) {
      colony->m_lMilitaryProgress = std::max(colony->m_lMilitaryProgress, design->GetStats().lCost);
      colony->LaunchCompletedShip();
    }
    colony->CompleteSocialProject();
  }
  if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RefreshPlanetWindows();
}

// Everything shows on the map: the fog lifts, every sector's objects are
// shown again, and every player's rally points are sent as the local
// player's once so that the map draws them.
void RevealMap() {
  if (CSectorMapper* mapper = g_pSectorMapper; mapper != nullptr) {
    mapper->GetVisibilityGrid().SetAllVisible(true);
    const LONG last = static_cast<LONG>(mapper->GetSectorsAcross()) - 1;
    if (last >= 0) mapper->RefreshVisibilityInSectors(0, 0, last, last);
  }
  for (classRallyPoint* point = g_pGalaxy->Objects().GetFirstRallyPoint(); point != nullptr;
       point = KXOwnedList<classRallyPoint>::Next(point)) {
    if (point->IsRemoved()) continue;
    const LONG owner = point->GetOwner();
    point->SetOwner(static_cast<LONG>(g_ulLocalPlayerID));
    point->PostMapMessage(MAP_MSG_REBUILD);
    point->SetOwner(owner);
  }
  if (g_pMainMap != nullptr) g_pMainMap->SetShowAll(true);
}

// One more anomaly, on a free tile of the whole map.
void AddOneAnomaly() {
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return;
  mapper->RebuildBlocked(NO_SECTOR_KEY, 0);
  LONG col = 0;
  LONG row = 0;
  const bool found = mapper->GetRandomFreeTile(col, row, NO_SECTOR_KEY);
  mapper->ClearBlocked();
  // With no free tile the answer is an occupied one: no anomaly there.
  if (found) g_pGalaxy->Events().CreateAnomalyAt(col, row);
}

// Every living major empire without votes in the Rovere Zavozuz gets some.
// The votes are the empire's accumulated influence: the assembly's chart of
// the voters' votes is its influence chart, and closing an assembly spends
// them.
void GiveVotes() {
  for (ULONG slot = 0; slot <= kCheatLastColonySlot; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(slot);
    if (civ == nullptr || civ->Banner().m_Eliminated != 0 || civ->Influence().m_InfluenceTotal != 0)
      continue;
    civ->Influence().m_InfluenceTotal = RandomIntInRange(kCheatFewestVotes, kCheatMostVotes);
  }
  ShellScreens().QueuePopup(kCheatRovereZavozuzPopup, static_cast<long>(g_ulLocalPlayerID));
}

// The espionage test: the owner of the planet gets one more agent and plants
// it on a random colony of the local player, who detects it (the news of a
// foreign agent). Nothing without a foreign owner, a colony of the local
// player or a tile an agent can work against.
void PlantTestAgent(classPlanet* planet) {
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  if (planet == nullptr || planet->GetOwner() < 0 || planet->GetOwner() == local) return;
  classCivilization* spy = g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()));
  if (spy == nullptr) return;
  spy->Espionage().AddAgents(1, true);
  std::vector<classColony*> colonies;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
    if (classPlanet* own = g_pGalaxy->Objects().GetPlanet(i);
        own != nullptr && own->GetOwner() == local && own->GetColony() != nullptr)
      colonies.push_back(own->GetColony());
  if (colonies.empty()) return;
  classColony* colony =
      colonies[static_cast<std::size_t>(RandomIntInRange(0, static_cast<int>(colonies.size()) - 1))];
  // The planet's lock keeps the tile as found until the agent stands on it.
  const classPlanet::SurfaceAccess access(*colony->GetPlanet());
  for (LONG kind : kCheatAgentTileKinds) {
    const PlanetTile tile = spy->AI().FindImprovementTile(colony, kind, 0);
    if (tile.row == -1) continue;
    spy->Espionage().PlaceAgentOnPlanet(colony, tile.row, tile.column);
    return;
  }
  DebugMessage("Cheat: no tile on %s for a test agent", colony->GetPlanet()->GetName());
}

// The resources no longer used are let go and the ones in use listed in
// the user data folder.
void WriteResourceReports() {
  FlushGlobalResourceManager();
  const std::string folder = plat::UserDataFolder();
  OutputResourcesInUse((folder + "/ResourcesInUse.txt").c_str());
  // The window images the texture painters share, by name.
  DumpNamedTextures((folder + "/TextureMapperTextures.txt").c_str());
}

// A line of a ship's debug text with a whole number.
std::string InfoLine(const char* format, LONG value) {
  return plat::Format(format, static_cast<long>(value));
}

// A ship's state for testers: its numbers, its destinations and the shots of
// its last battle, to the debug log and in a message window.
void ShowShipInfo(classStarShip& ship) {
  classCivilization* owner = ship.GetOwnerCiv();
  std::string text = plat::Format("Ship Name: %s\n", ship.GetName().c_str());
  text += plat::Format("Ship Owner: %s\n", owner != nullptr ? owner->Banner().m_Name.c_str() : "");
  text += plat::Format("Ship HP: (%ld / %ld)\n", static_cast<long>(ship.m_lHitPoints),
                       static_cast<long>(ship.CalcMaxHitPoints()));
  text += plat::Format("Moves Left: (%ld/%ld)\n", static_cast<long>(ship.m_lMovesLeft),
                       static_cast<long>(ship.m_lMovesPerTurn));
  if (ship.HasOrders())
    text += plat::Format("Turns until Destination: (%ld, %ld) %3.2f turns\n",
                         static_cast<long>(ship.m_lDestTileX), static_cast<long>(ship.m_lDestTileY),
                         static_cast<double>(ship.TurnsToReach(ship.m_lDestTileX, ship.m_lDestTileY)));
  text += InfoLine("Attack: %ld\n", ship.GetAttack(-1));
  text += InfoLine("Defense: %ld\n", ship.GetDefense(-1));
  text += InfoLine("Full Attack: %ld\n", ship.GetFullAttack());
  text += InfoLine("Full Defense: %ld\n", ship.GetFullDefense());
  text += plat::Format("Is In Fleet: %d\n", ship.IsInFleet() ? 1 : 0);
  text += plat::Format("Is Fleet: %d\n", ship.IsFleet() ? 1 : 0);
  text += plat::Format("Is Destroyed: %d\n", ship.IsRemoved() ? 1 : 0);
  text += InfoLine("Promotion Level: %ld\n", ship.m_lLevel);
  text += InfoLine("Experience: %ld\n", ship.m_lExperience);
  text += InfoLine("Ship Goals (psgGoals): %ld\n", ship.m_lAiMission);
  text += InfoLine("Damage Points: %ld\n", ship.m_lDamage);
  text += InfoLine("Orig Dmg: %ld\n", ship.m_lBattleStartDamage);
  text += InfoLine("Orig Max HP: %ld\n", ship.m_lBattleStartMaxHitPoints);
  text += InfoLine("Ship Module Style: %ld\n", ship.m_lStyleSet);
  text += InfoLine("Ship Attack: %ld\n", ship.m_lLastFullAttack);
  text += InfoLine("Ship Defense: %ld\n", ship.m_lLastFullDefense);
  // The ships keep no crew: no "Ship Crew" line.
  text += InfoLine("Is Still Moving: %ld\n", ship.IsStillMoving() ? 1 : 0);
  text += InfoLine("Is About To Attack: %ld\n", ship.IsAboutToAttack() ? 1 : 0);
  text += InfoLine("Range: %ld\n", ship.GetRange());
  const std::pair<const char*, const QVObject*> destinations[] = {
      {"Ship Destination: %s\n", ship.m_pTargetShip},
      {"Anomaly Destination: %s\n", ship.m_pTargetAnomaly},
      {"Planet Destination: %s\n", ship.m_pTargetPlanet},
      {"Rally Point Destination: %s\n", ship.m_pTargetRallyPoint},
      {"Resource Destination: %s\n", ship.m_pTargetExtra}};
  for (const auto& [format, target] : destinations)
    if (target != nullptr) text += plat::Format(format, target->GetName().c_str());
  text += "Log of Last Battle\n";
  for (const BattleLogEntry& record : ship.GetBattleLog()) {
    const classStarShip* shooter = g_pGalaxy->Objects().FindShipById(record.values[0]);
    const classStarShip* target = g_pGalaxy->Objects().FindShipById(record.values[1]);
    text += plat::Format("%s attacks %s and causes %ld damage. Ship Killed: %ld\n",
                         shooter != nullptr ? shooter->GetName().c_str() : "",
                         target != nullptr ? target->GetName().c_str() : "",
                         static_cast<long>(record.values[2]), static_cast<long>(record.flag));
  }
  DebugMessage("%s", text.c_str());
  ShellScreens().UIShowMessageBox(text.c_str());
}

void RunCheat(DWORD action) {
  GameStateGuard state;
  if (g_pGalaxy == nullptr) return;
  classStarShip* ship = g_pGalaxy->Units().GetSelectedShip();
  classPlanet* planet = g_pGalaxy->Units().m_pSelectedPlanet;
  classCivilization* local = LocalCiv();
  switch (action) {
    case 0x300:  // Ctrl+M: money
      if (local != nullptr) local->Treasury().AddTreasury(kCheatTreasury);
      if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RequestTreasuryUpdate();
      MarkCheater();
      return;
    case 0x400:  // Ctrl+U: the map reveals everything
      RevealMap();
      MarkCheater();
      return;
    case 0x500:  // Ctrl+H: heal
      if (ship == nullptr) return;
      ship->m_lMovesLeft = ship->m_lMovesPerTurn;
      ship->m_lDamage = 0;
      ship->m_lHitPoints = ship->CalcMaxHitPoints();
      if (ship->m_pDamageIndicator) ship->m_pDamageIndicator->Refresh();
      MarkCheater();
      return;
    case 0x600:  // Ctrl+R: the technology being researched
      if (local != nullptr && local->Research().m_ResearchTarget >= 0)
        local->Research().GiveTech(local->Research().m_ResearchTarget, true, false, false);
      MarkCheater();
      return;
    case 0x700:     // Ctrl+Shift+R
    case 0x100000:  // Ctrl+Shift+M
      GiveAllTechs(action == 0x100000);
      MarkCheater();
      return;
    case 0x800:  // Ctrl+A: a stronger ship
      if (ship == nullptr) return;
      ship->m_lAttackBonus += 5;
      ship->m_lDefenseBonus += 5;
      ship->m_lHitPointBonus += 5;
      ship->m_lSpeedBonus += 2;
      ship->m_lDamage = 0;
      ship->m_lHitPoints = ship->CalcMaxHitPoints();
      ship->m_lMovesPerTurn = ship->CalcTotalMoves();
      ship->m_lMovesLeft = ship->m_lMovesPerTurn;
      MarkCheater();
      return;
    case 0x100:  // Ctrl+T: the selected ship to the pointer's tile
      if (ship == nullptr) return;
      if (WorldPoint point; PointerTile(point)) MoveShipTo(*ship, point);
      MarkCheater();
      return;
    case 0x900: {  // Ctrl+B: a battleship at the pointer (none from an obsolete design)
      classShipTypes* design = g_pGalaxy->Ships().FindShipTypeByName("Battleship", false);
      if (design == nullptr) {
        DebugMessage("Battleship has been obsoleted. Cannot create Battleship using cheat key");
        return;
      }
      if (WorldPoint point; PointerTile(point))
        PlaceCheatShip(
            g_pGalaxy->ShipRegistry().NewShipOfType(design, static_cast<LONG>(g_ulLocalPlayerID), nullptr),
            point);
      MarkCheater();
      return;
    }
    case 0x1000:  // Ctrl+Shift+B: a constructor at the pointer, at once a starbase
      if (WorldPoint point; PointerTile(point)) {
        classStarShip* constructor =
            g_pGalaxy->ShipRegistry().NewShip("Constructor", static_cast<LONG>(g_ulLocalPlayerID), nullptr);
        PlaceCheatShip(constructor, point);
        if (constructor != nullptr)
          constructor->ConstructStarbase(RandomIntInRange(0, kCheatLastStarbaseType), nullptr);
      }
      MarkCheater();
      return;
    case 0x200:  // Ctrl+C: another ship of the selected one's design and owner beside it
      if (ship != nullptr && !ship->IsStarbase() && !ship->IsFleet())
        PlaceCheatShip(g_pGalaxy->ShipRegistry().NewShipOfType(ship->GetDesign(), ship->GetOwner(), nullptr),
                       ship->GetPosition());
      MarkCheater();
      return;
    case 0x2000:  // Ctrl+D
      MarkCheater();
      return;
    case 0x3000:  // Ctrl+Shift+D: a new civilization now
      g_pGalaxy->Events().CreateNewMinorEmpire();
      MarkCheater();
      return;
    case 0x5000:  // Ctrl+J: the local player's colonies finish their projects
    case 0x6000:  // Ctrl+Shift+J: everyone's
      FinishColonyProjects(action == 0x5000 ? static_cast<LONG>(g_ulLocalPlayerID) : -1);
      MarkCheater();
      return;
    case 0x8000:  // Ctrl+O: one more anomaly
      AddOneAnomaly();
      MarkCheater();
      return;
    case 0x4000:  // Ctrl+Shift+H: test damage
      if (ship != nullptr) TestDamage(*ship);
      MarkCheater();
      return;
    case 0x7000:  // Ctrl+L: colonise
      ColoniseNearest();
      MarkCheater();
      return;
    case 0x9000:  // Ctrl+Shift+O: the anomalies anew
      g_pGalaxy->Generation().GenerateAnomalies();
      MarkCheater();
      return;
    case 0x10000:  // Ctrl+P: a better planet class
      if (planet != nullptr && planet->GetPlanetClass() < kCheatMaxPlanetClass)
        planet->SetPlanetClass(planet->GetPlanetClass() + 1);
      MarkCheater();
      return;
    case 0x20000:  // Ctrl+Shift+P
      for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
        if (classPlanet* p = g_pGalaxy->Objects().GetPlanet(i);
            p != nullptr && !p->IsRemoved() && p->GetPlanetClass() == 0)
          p->SetPlanetClass(RandomIntInRange(1, 20));
      MarkCheater();
      return;
    case 0x30000: {  // Ctrl+W: a surrender
      const LONG owner = ship != nullptr && ship->GetOwner() != static_cast<LONG>(g_ulLocalPlayerID)
                             ? ship->GetOwner()
                             : (planet != nullptr ? planet->GetOwner() : -1);
      if (owner >= 0)
        if (classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)))
          civ->Contact().SurrenderTo(static_cast<LONG>(g_ulLocalPlayerID));
      MarkCheater();
      return;
    }
    case 0x40000:  // Ctrl+Shift+W: take it over
      if (ship != nullptr)
        ship->SetToNewOwner(static_cast<LONG>(g_ulLocalPlayerID));
      else if (planet != nullptr)
        planet->ChangeOwner(static_cast<LONG>(g_ulLocalPlayerID), false, true, 0);
      MarkCheater();
      return;
    case 0x50000:   // Ctrl+Z
    case 0x200000:  // Ctrl+X
      ToggleObserver(action == 0x200000);
      return;
    case 0x60000: {  // Ctrl+Shift+Z: play as the selection's owner (no flag)
      const LONG owner = SelectionOwner(ship, planet);
      if (owner >= 0 && SetLocalPlayer(static_cast<ULONG>(owner)))
        if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RefreshResearchDisplay();
      return;
    }
    case 0x80000:  // Ctrl+E: everything known of everyone
      if (local != nullptr)
        for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
          if (slot == g_ulLocalPlayerID) continue;
          const classCivilization* other = g_pGalaxy->GetCivilization(slot);
          if (other != nullptr && other->Banner().m_Name == "Pirates!") continue;
          local->Espionage().SetEspionageLevel(static_cast<LONG>(slot), kCheatIntelLevel);
        }
      ShellScreens().UpdateAgentButton();
      MarkCheater();
      return;
    case 0x90000:  // Shift+U: bound, does nothing
      return;
    case 0x300000: {  // Ctrl+Shift+T
      const LONG owner = SelectionOwner(ship, planet);
      IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get();
      if (owner >= 0 && screen != nullptr) screen->OpenDiplomacy(owner, kCheatDiplomacyMode);
      return;
    }
    case 0x400000:  // Ctrl+I
      if (ship != nullptr) ShowShipInfo(*ship);
      return;
    case 0x600000:  // Shift+W: won
      g_pGalaxy->Victory().EndGame(1);
      return;
    case 0x700000:  // Shift+L: lost
      g_pGalaxy->Victory().EndGame(3);
      return;
    case 0x800000:  // Ctrl+K
      if (CTurnEventLog* log = g_pGalaxy->Turn().GetTurnEventLog()) log->Dump(true);
      MarkCheater();
      return;
    case 0x70000:  // Ctrl+V: votes for the Rovere Zavozuz, and its assembly (no flag)
      GiveVotes();
      return;
    case 0x2000000:  // Ctrl+Shift+C: the espionage test
      PlantTestAgent(planet);
      MarkCheater();
      return;
    case 0x900000:  // Ctrl+Shift+V: the election
      ShellScreens().QueuePopup(kCheatElectionPopup, static_cast<long>(g_ulLocalPlayerID));
      return;
    case 0x3000000:  // Ctrl+Shift+U
      if (g_pMainMap != nullptr) g_pMainMap->ToggleFreePitch();
      return;
    case 0x500000: {  // Ctrl+Shift+E: every event of type 1, about the local capital
      IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get();
      if (screen == nullptr) return;
      for (LONG i = 0; i < g_pGalaxy->Registries().GetRandomEventTypeCount(); ++i)
        if (classRandomEventType* event = g_pGalaxy->Registries().GetRandomEventType(i);
            event != nullptr && event->m_EventType == 1)
          screen->ShowRandomEvent(event, local != nullptr ? local->Planets().m_CapitalPlanet : nullptr);
      return;
    }
    case 0x1000000:  // Ctrl+Shift+F: the truck's mining base at once
      if (ship != nullptr && ship->IsSpaceTruck() && ship->GetMiningTargetID() >= 0) {
        ship->CompleteMiningWork();
        ship->PostMapMessage(MAP_MSG_REBUILD);
      }
      return;
    case 0x5000000:  // Ctrl+Shift+I: one more agent for the planet's owner
      if (planet != nullptr && planet->GetOwner() >= 0)
        if (classCivilization* owner = g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner())))
          owner->Espionage().AddAgents(1, true);
      ShellScreens().UpdateAgentButton();
      MarkCheater();
      return;
    case 0xA00000:  // Ctrl+Shift+A: the agent-placement window for the planet
      ShellScreens().OpenAgentPlacementWindow(planet);
      return;
    case 0x7000000:  // Ctrl+Shift+G: the galaxy as a custom map
      ShellScreens().UISaveCustomMap();
      return;
    case 0x90000000:  // Ctrl+Shift+X: resource reports
      WriteResourceReports();
      return;
    case 0x6000000:  // Ctrl+Y
      g_pGalaxy->Events().RunMegaEvents(1);
      return;
    default:
      DebugMessage("Cheat key 0x%lx: not available", static_cast<unsigned long>(action));
      return;
  }
}

}  // namespace

CheatHardpointRange CheatDamageRange(LONG hardpoints, float drawA, float drawB) {
  CheatHardpointRange range;
  if (hardpoints < 2) return range;
  const LONG a = static_cast<LONG>(drawA * static_cast<float>(hardpoints - 1));
  if (a >= hardpoints - 1) return range;  // no b above a
  const LONG b = a + 1 + static_cast<LONG>(drawB * static_cast<float>(hardpoints - 2 - a));
  range.first = a;
  range.last = b;
  return range;
}

bool IsCheatObserverOn() { return Cheats().observer; }
void ResetCheatKeyState() { Cheats() = CheatState{}; }

void HandleCheatKey(MWin*, DWORD action, std::uintptr_t pressed) {
  if (pressed != 1 || g_ShellSettings.cheat == 0) return;
  if (g_pGameSession != nullptr && g_pGameSession->GetGameMode() == kCheatRankedMode) return;
  if (!ShellScreens().IsGalaxyMapShown()) return;
  RunCheat(action);
}

/*
 * Draws a galaxy as scene nodes in a 3D view, keeps those nodes in step with the game objects, and
 * turns pointer and camera messages into selections and orders. PopulateMap sets the camera and
 * sky, builds the grid of sector cells, then feeds each object through OnObjectNotification, the
 * same path that later map messages take. A rebuild there runs BuildGraphic and then
 * RefreshStatus, which puts icon, pictures and label on the node's overlay wrapper. The cells must
 * exist first, because notifications are ignored while m_sectorCells is empty. Removed nodes are
 * hidden and renamed at once but released at the next UpdateMap, so none goes away while it may be
 * drawn. Selection markers and zone highlights live in pools, with maps from object to pool index
 * that must change together with the pools.
 */
#include "ui/screens/game/galaxy_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "graphics/asteroid_field.h"
#include "graphics/display_random.h"
#include "graphics/fog_graphic.h"
#include "graphics/grid.h"
#include "graphics/orbiting_graphic.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/quad_tree.h"
#include "graphics/scene_node_release.h"
#include "graphics/starbox.h"
#include "graphics/zoc_graphic.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "render9/d3dx9core.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/quad_node.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/push_button.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/ui_commands_map.h"
#include "platform/safeguards.h"

namespace {

// One sector is 15 tiles of 100 world units, 1500 in all. PlaceInSector subtracts whole multiples
// of it to turn a galaxy position into one relative to a sector's cell.
constexpr float kSectorUnits = 15.0f * 100.0f;
// Both ends are inclusive: OnMessage hands kinds 1028 to 1053 to OnMapMessage before its own
// switch looks at them.
constexpr DWORD kFirstMapMessage = 1028;
constexpr DWORD kLastMapMessage = 1053;
// Compared with the sum of the tick lengths, so the label appears on the first tick at or past
// 100. Ticks of 30 give 30, 60, 90 and then 120, which shows it.
constexpr DWORD kHoverMilliseconds = 100;
// The camera is moving while its pending pan exceeds this on either axis.
constexpr float kRestingPan = 1.0f;
// Orbiting models circle at the planet's radius plus this display-only
// spread.
constexpr float kOrbitSpreadMin = 10.0f;
// RebuildOrbit maps a random draw of 0 to the minimum and 32767 to this maximum.
constexpr float kOrbitSpreadMax = 25.0f;
// Keeps an orbiting model's name apart from the internal name of its ship, by which the ship's own
// graphic is looked up.
constexpr const char* kOrbitSuffix = "_o";
// Marks a node that waits for release; see RemoveObjectGraphic.
constexpr const char* kRemovedSuffix = "*r";
// A destination cursor's node: its name's ending, and its turning strip.
constexpr const char* kCursorSuffix = "_DC";
constexpr float kCursorFramesPerSecond = 30.0f;
// The seed of a game's sky (the star box and the galaxy's star field): its
// stars' places, which a game keeps from its making and its saves bring
// back, so a game shows the same sky each time it is entered, loaded in
// another run as well.
unsigned int SkySeed(classGalaxy& galaxy) {
  // Each star multiplies the running seed by 31 before adding its tile, so the order of the stars
  // counts as well as their places. With 10 sectors across and a first star at tile 3, 4 the seed
  // becomes 10 * 31 + 3 * 4099 + 4 = 12611. The arithmetic is unsigned, so a large galaxy simply
  // wraps round.
  unsigned int seed = static_cast<unsigned int>(galaxy.Settings().GetSectorsAcross());
  // An empty star slot is passed over and leaves the seed as it was.
  for (LONG i = 0; i < galaxy.Objects().GetStarCount(); ++i)
    if (const classStar* star = galaxy.Objects().GetStar(i))
      seed = seed * 31u + static_cast<unsigned int>(star->GetTileX()) * 4099u +
             static_cast<unsigned int>(star->GetTileY());
  return seed;
}
// Named by its ship's index: display names repeat, and a namesake's cursor
// must never be taken for another's.
std::string DestinationCursorName(LONG shipIndex) {
  // Index 7 gives "DestinationCursor 7_DC". The graphic is named from the cursor's index but
  // removed by the ship's, so the two indexes must stay equal for RemoveObjectGraphic to find it.
  char name[64];
  std::snprintf(name, sizeof name, "DestinationCursor %ld%s", static_cast<long>(shipIndex), kCursorSuffix);
  return name;
}
constexpr const char* kDestinationIcon = "Overlays\\Destination_16.png";
// Stations are drawn from their configurations in the style "S0".
constexpr const char* kStarbaseStyle = "S0";
// The planet graphic's city lights follow the population, in this unit.
constexpr float kCityLightsPerPerson = 0.0001f;

// These are the kinds whose lparam TrackPointer may unpack as a position. Other messages carry
// something else there, a pointer to floats for instance, and must not be added without checking.
bool IsPointerMessage(DWORD kind) {
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LDOUBLECLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_LBUTTON_UP:
    case MWIN_MSG_LBUTTON_DOWN:
    case MWIN_MSG_MBUTTON_UP:
    case MWIN_MSG_MBUTTON_DOWN:
    case MWIN_MSG_RBUTTON_UP:
    case MWIN_MSG_RBUTTON_DOWN:
      return true;
    default:
      return false;
  }
}

bool HiddenFromLocalPlayer(QVObject* object) {
  return object->UpdateHidden(static_cast<LONG>(g_ulLocalPlayerID));
}

// The preference is read as a number and counts as on when it is not zero. The fallback is handed
// over as 1 or 0.
bool DisplayOptionOn(const char* key, bool fallback) {
  return GetPreferenceInt("Display", key, fallback ? 1 : 0) != 0;
}

// Without a string table the entry's key is returned and shown as the text. The result can
// therefore be the caller's own buffer, as in ComposeHover, where it is copied into a std::string
// at once.
const char* MapText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// Map points hold the map plane in x and y. The scene has its height in y, so wherever a node is
// placed the world's y goes into the matrix's z.
WorldPoint ToWorld(const D3DXVECTOR3& point) { return WorldPoint{point.x, point.y, 0.0f}; }

// The edit-field group calls this through the callback that RegisterGalaxyMapType hands it. Only
// the parent and the window id are used; the other parameters are there for the callback's
// signature.
MWin* MakeGalaxyMapControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* map = new CGalaxyMapWnd(parent);
  map->id = windowId;
  return map;
}

}  // namespace

// The tests run from the most special role to the plain warship and the first that holds wins, so
// a ship with both troops and colony ability shows the transport picture. Reordering the lines
// changes what players see. The function works on the facts alone and touches no game object.
ShipRoleIcon ChooseShipRoleIcon(const ShipRoleFacts& f) {
  // Capacity 49 gives size 16, 50 gives 20 and 100 gives 24.
  auto bySize = [](LONG capacity) { return capacity < 50 ? 16.0f : capacity < 100 ? 20.0f : 24.0f; };
  // Monsters grow with attack instead of capacity, and their upper step is at 75, not 100.
  if (f.monster) return {"Overlays\\Monster_16.png", f.attack < 50 ? 16.0f : f.attack < 75 ? 20.0f : 24.0f};
  if (f.spore) return {"Overlays\\SporeShip_16.png", 20.0f};
  if (f.troops) return {"Overlays\\Transport_16.png", bySize(f.capacity)};
  if (f.colony) return {"Overlays\\Colony_16.png", bySize(f.capacity)};
  // A trader already on its route gets the smaller picture than one still free to be sent.
  if (f.cargo) return {"Overlays\\Cargo_16.png", f.freighter ? 16.0f : 20.0f};
  if (f.constructor) return {"Overlays\\Construct_16.png", 16.0f};
  if (f.survey) return {"Overlays\\Survey_16.png", 16.0f};
  if (f.spaceTruck) return {"Overlays\\SpaceTruck_16.png", f.buildingMiningBase ? 16.0f : 20.0f};
  if (f.starbase) {
    // The type indexes this table directly, so the order of the files matters. Type -1, which
    // RoleFactsOf gives for a station without a record, and types from 4 up take the general
    // station picture.
    static const char* const kStarbases[] = {"Overlays\\Starbase_Mill_16.png", "Overlays\\Starbase_Res_16.png",
                                             "Overlays\\Starbase_So_16.png", "Overlays\\Starbase_Mine_16.png"};
    return {f.starbaseType >= 0 && f.starbaseType < 4 ? kStarbases[f.starbaseType] : "Overlays\\Starbase_16.png",
            16.0f};
  }
  // Reached by ships with no special role. Attack 0 with defence 0 is a scout, attack 0 with
  // defence 3 or attack 3 with defence 5 is a defender; equal values of at least 1 go on to the
  // warships below.
  if (f.attack < 1 || f.attack < f.defence)
    return {f.defence < 1 || !(f.defence > f.attack) ? "Overlays\\Scout_16.png" : "Overlays\\Defender_16.png", 16.0f};
  // Cost alone divides the warships: 300 is still a fighter, 301 is a capital ship.
  return f.cost < 301 ? ShipRoleIcon{"Overlays\\Fighter_16.png", 16.0f} : ShipRoleIcon{"Overlays\\Capital_16.png", 24.0f};
}

// The pictures change every three classes: up to 2, 3 to 5, 6 to 8, 9 to 11, and 12 upwards.
const char* PlanetClassIcon(LONG planetClass) {
  if (planetClass <= 2) return "Overlays\\Planet_L1_16.png";
  if (planetClass <= 5) return "Overlays\\Planet_L2_16.png";
  if (planetClass <= 8) return "Overlays\\Planet_L3_16.png";
  if (planetClass <= 11) return "Overlays\\Planet_L4_16.png";
  return "Overlays\\Planet_L5_16.png";
}

// Class 17 keeps the picture's own colours; from 18 up green and blue drop to three quarters,
// which reddens it.
D3DXCOLOR UncolonisedPlanetTint(LONG planetClass) {
  return planetClass < 18 ? D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f) : D3DXCOLOR(1.0f, 0.75f, 0.75f, 1.0f);
}

// Gives null when there is no main map, and also when the main map is a window of another type.
CGalaxyMapWnd* GetGalaxyMap() { return dynamic_cast<CGalaxyMapWnd*>(g_pMainMap); }

namespace {
// The AI worker asks whether a map view is up while the main thread may be
// making or deleting one.
std::atomic<int> g_liveGalaxyMaps{0};
}  // namespace

// Reads an atomic count, so it needs no lock. A count rather than a flag stays right when a new
// view is made before the old one is deleted.
bool GalaxyMapViewExists() { return g_liveGalaxyMaps.load() > 0; }

int RegisterGalaxyMapType(MWinEditFields& group) {
  return group.RegisterCustomType(CGalaxyMapWnd::kControlType, MakeGalaxyMapControl, nullptr, nullptr,
                                  CGalaxyMapWnd::kControlTag);
}

// ---- Construction ---------------------------------------------------------

CGalaxyMapWnd::CGalaxyMapWnd(MWin* parentWindow) : C3DWindow(parentWindow) {
  // Space behind the star box is black.
  if (m_pScene != nullptr) m_pScene->SetClearColor(0xFF000000u);
  // The ticks drive the hover timer and the trade-route queue in OnMessage.
  StartTicks();
  ++g_liveGalaxyMaps;
}

CGalaxyMapWnd::~CGalaxyMapWnd() {
  // The count falls before the contents go, so another thread no longer hears of a view that is
  // being emptied. The ticks stop next, ahead of ClearMap, because their handler works on the
  // lists that ClearMap clears.
  --g_liveGalaxyMaps;
  StopTicks();
  ClearMap();
}

// ---- Contents -------------------------------------------------------------

void CGalaxyMapWnd::ClearMap() {
  // Empties the view for another game but keeps the window, its scene and its star box usable.
  // Nodes are released and raw pointers to game objects are dropped together, since neither may
  // outlive the galaxy they came from. PopulateMap expects to start from this state.
  RenderLockGuard lock;
  // The next map's glows are sized at its first frame.
  m_glowZoom = -1.0f;
  // The pictures of this map's models go with them.
  ReleaseThumbnails();
  // Last frame's removals go now: their parents are about to go.
  for (int i = 0; i < 2; ++i) {
    // Both lists are emptied here, whichever one is being filled at the moment. The nodes go
    // before the named textures they were drawn with, the same order FlushRemovals keeps.
    ReleaseNodeList(m_removals[i]);
    for (const std::string& key : m_textureRemovals[i]) RemoveNamedTexture(key.c_str());
    m_textureRemovals[i].clear();
  }
  m_planetTextureOf.clear();
  ClearOverlays();
  // The object-to-index map must be cleared with its pool: an index left behind would later point
  // at another object's marker or past the end. The zone highlights below follow the same rule.
  ReleaseNodeList(m_selectionMarkers);
  m_markerOf.clear();
  m_overlayTilesOf.clear();
  ReleaseNodeList(m_zoneHighlights);
  m_zoneHighlightOf.clear();
  // These quads hang under whichever planet was last shown, so they are taken from that parent
  // before the view's own reference is dropped. The null left behind tells ShowLaunchDirection to
  // make them again, in the next game's player colour.
  for (ISceneNode*& quad : m_launchQuads) {
    if (quad == nullptr) continue;
    if (ISceneNode* parent = quad->GetParent()) parent->RemoveChild(quad);
    quad->Release();
    quad = nullptr;
  }
  ReleaseNodeList(m_zocGraphics);
  for (auto& column : m_fogGraphics) ReleaseNodeList(column);
  m_fogGraphics.clear();
  ReleaseGridCells(m_sectorCells);
  if (m_pScene != nullptr) {
    // Everything hung under the root but the sky: the star box stays with
    // the window.
    ISceneNode* root = m_pScene->GetRoot();
    // Removing the children drops the root's reference to each. The extra reference taken here
    // carries the star box across that moment and is given back once the root holds it again.
    std::vector<ISceneNode*> keep;
    if (m_pStarbox != nullptr) keep.push_back(m_pStarbox);
    for (ISceneNode* node : keep) node->AddRef();
    root->RemoveAllChildren();
    for (ISceneNode* node : keep) {
      root->AddChild(node);
      node->Release();
    }
  }
  // The root no longer holds the star field at this point, since it was not among the nodes kept.
  // This drops the reference the view had of its own.
  if (m_pStarField != nullptr) {
    m_pStarField->Release();
    m_pStarField = nullptr;
  }
  if (m_pPartition != nullptr) m_pPartition->Release();
  m_pPartition = nullptr;
  m_pendingFleets.clear();
  m_rebuildQueues[0].clear();
  m_rebuildQueues[1].clear();
  m_tradeRoutes.clear();
  m_tradeRoutesPending = false;
  m_pHovered = nullptr;
  m_hoverText.clear();
  m_hoverPending = false;
  m_hoverComposed = false;
  m_pLaunchObject = nullptr;
  m_partitionBuilt = false;
}

// Builds the tree the map's graphics hang in: root, partition, a leaf for the sector, its grid
// cell, and the fog inside the cell. It must run on a cleared map, because m_pPartition is
// overwritten. Without a scene, or with no columns or rows, it does nothing and the map stays
// without cells.
void CGalaxyMapWnd::BuildSectorPartition(int columns, int rows) {
  if (m_pScene == nullptr || columns <= 0 || rows <= 0) return;
  // The bounds are inclusive sector numbers, hence the minus one: 10 columns run from 0 to 9.
  m_pPartition = new CQuadTreeNode(0, 0, columns - 1, rows - 1);
  // This reference is the view's, separate from the one the root takes; ClearMap gives it back.
  m_pPartition->AddRef();
  m_pScene->GetRoot()->AddChild(m_pPartition);
  CGrid::BuildGridCells(m_pScene, columns, rows, 15, 100, m_sectorCells);
  // The table gets its full size first, so that each fog graphic can be stored by column and row
  // in the loops below.
  m_fogGraphics.assign(static_cast<std::size_t>(columns),
                       std::vector<CFOWGraphic*>(static_cast<std::size_t>(rows), nullptr));
  CSectorMapper* mapper = g_pSectorMapper;
  char name[64];
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      CGrid* cell = m_sectorCells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      std::snprintf(name, sizeof name, "SectorGrid %ld-%ld", static_cast<long>(i), static_cast<long>(j));
      cell->SetName(name);
      if (CQuadTreeNode* leaf = m_pPartition->FindPartition(i, j)) {
        std::snprintf(name, sizeof name, "PartitionNode %ld-%ld", static_cast<long>(i), static_cast<long>(j));
        leaf->SetName(name);
        leaf->AddChild(cell);
      }
      auto* fog = new CFOWGraphic();
      fog->AddRef();
      fog->SetGrid(15, 15, 100, 15);
      // The corners are inclusive tiles. Sector 2, 1 covers tiles 30 to 44 across and 15 to 29
      // down.
      fog->SetTiles(i * 15, j * 15, i * 15 + 14, j * 15 + 14);
      if (mapper != nullptr) {
        fog->SetVisibilityGrid(&mapper->GetVisibilityGrid());
        fog->SetRangeMap(&mapper->GetRangeGrid());
      }
      {
        RenderLockGuard lock;
        fog->Init(m_pScene);
      }
      std::snprintf(name, sizeof name, "FOW_%d_%d", i, j);
      fog->SetName(name);
      // The table keeps the reference added after the fog was made, while the cell takes its own
      // when the fog is hung under it.
      m_fogGraphics[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = fog;
      cell->AddChild(fog);
    }
  }
  // The fog needs a first filling once all its graphics exist. Here the range is given in tiles,
  // so 10 sectors make 150.
  UpdateAllFog(0, 0, columns * 15, rows * 15);
}

// Fills a cleared view with a game's objects. The cells come before the objects, since
// OnObjectNotification ignores everything without them, and fields come before the bases that sit
// on them. An object that is inactive or hidden gets no node now; a later show or rebuild message
// makes it.
void CGalaxyMapWnd::PopulateMap(classGalaxy* galaxy) {
  if (galaxy == nullptr || galaxy->Settings().GetSectorsAcross() <= 0 || m_pScene == nullptr) return;
  // The map is square: this one count serves as both columns and rows.
  const int across = static_cast<int>(galaxy->Settings().GetSectorsAcross());
  m_pScene->GetRoot()->InvalidateBounds();
  UpdateViewport();
  // Every game opens at the normal starting view, whatever the last game
  // left. Until the frame that first shows the map, every camera message
  // (the centring on the player's start among them) lands it at once.
  SetCameraPreset(1);
  m_settleCamera = true;
  {
    // The game's own sky; the display stream then goes on as before.
    const unsigned int running = g_DisplayRandom.state;
    g_DisplayRandom.Seed(SkySeed(*galaxy));
    // Both parts of the sky are made while the game's seed is in force, and in a fixed order.
    // Moving either out of this block, or swapping them, could give a saved game a different sky.
    RecreateStarbox();
    CreateStarField(across);
    g_DisplayRandom.state = running;
  }
  BuildSectorPartition(across, across);
  // The zones' borders as the galaxy holds them: a loaded game's come with
  // the save, and no rebuild announces them until the next turn's.
  if (g_pSectorMapper != nullptr) UpdateZoneBorders(&g_pSectorMapper->GetZOCMap());
  // The filter most objects share. Planets and mining bases repeat it by hand because they need
  // further messages after the rebuild.
  auto build = [this](QVObject* object) {
    if (object == nullptr || !object->IsActive() || HiddenFromLocalPlayer(object)) return;
    OnObjectNotification(MAP_MSG_REBUILD, object);
  };
  for (LONG i = 0; i < galaxy->Objects().GetStarCount(); ++i) build(galaxy->Objects().GetStar(i));
  for (LONG i = 0; i < galaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy->Objects().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive() || HiddenFromLocalPlayer(planet)) continue;
    // The rebuild has to come first: the two messages after it find no node otherwise and return
    // without doing anything. The last one fills the orbit with models.
    OnObjectNotification(MAP_MSG_REBUILD, planet);
    OnObjectNotification(MAP_MSG_CHANGED, planet);
    OnObjectNotification(MAP_MSG_ORBIT_SLOTS, planet);
  }
  for (LONG i = 0; i < galaxy->Objects().GetAnomalyCount(); ++i) build(galaxy->Objects().GetAnomaly(i));
  for (LONG i = 0; i < galaxy->Objects().GetResourceCount(); ++i) build(galaxy->Objects().GetResource(i));
  // With the fields in place, a mining base finds the rock it is to sit on.
  // CreateMiningBaseGraphic would build a missing field itself, but it looks for one first.
  for (LONG i = 0; i < galaxy->Objects().GetAsteroidFieldCount(); ++i)
    build(galaxy->Objects().GetAsteroidField(i));
  // A base's field shows the base's warning, and the base its bonus lines.
  for (LONG i = 0; i < MAX_MINING_BASES; ++i) {
    CAsteroidFieldMiningBase* base = galaxy->Objects().GetMiningBase(i);
    if (base == nullptr || !base->IsActive() || HiddenFromLocalPlayer(base)) continue;
    OnObjectNotification(MAP_MSG_REBUILD, base);
    // Sent after the base's rebuild because refreshing the field also writes the warning on the
    // base's wrapper, which must exist by then.
    if (CAsteroidField* field = base->GetAsteroidField()) OnObjectNotification(MAP_MSG_CHANGED, field);
    UIUpdateBonusLines(base);
  }
  // Ships show the damage they took before the map was made.
  m_populating = true;
  // m_populating reaches AttachDamageEffects through BuildGraphic, so it must be on for this loop
  // and off again before normal play rebuilds a ship.
  for (classStarShip* ship = galaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved()) continue;
    build(ship);
  }
  m_populating = false;
  for (classRallyPoint* point = galaxy->Objects().GetFirstRallyPoint(); point != nullptr;
       point = static_cast<classRallyPoint*>(point->GetNext()))
    build(point);
  m_partitionBuilt = true;
  BuildTradeRouteLines();
}

// ---- Frame and drawing ----------------------------------------------------

void CGalaxyMapWnd::FlushRemovals() {
  // Removals asked for during the last frame are released now, never while
  // a node may be drawn.
  const int filled = m_removalIndex;
  // The index flips before anything is released, so a removal asked for while the old list is
  // emptied lands in the other list and waits for the next flush. If list 0 was being filled, new
  // requests go to list 1 from here on.
  m_removalIndex = 1 - m_removalIndex;
  ReleaseNodeList(m_removals[filled]);
  for (const std::string& key : m_textureRemovals[filled]) RemoveNamedTexture(key.c_str());
  m_textureRemovals[filled].clear();
}

// The frame's order matters: old removals go first, then changed tiles are brought up to date,
// then the view moves on, and only after that are the zoom and the corners read, so they belong to
// this frame.
void CGalaxyMapWnd::UpdateMap(float elapsedSeconds) {
  // A long stall counts as a tenth of a second. After a pause of 2 seconds the view moves on by
  // 0.1 instead of jumping.
  if (elapsedSeconds > 0.1f) elapsedSeconds = 0.1f;
  FlushRemovals();
  if (g_pSectorMapper != nullptr) g_pSectorMapper->RefreshDirtyTiles();
  // The first frame of a new game ends the settling. From here on CameraMessage lets camera moves
  // run their course instead of finishing them at once.
  if (m_settleCamera) {
    m_settleCamera = false;
    SettleCamera();
  }
  C3DWindow::UpdateMap(elapsedSeconds);
  // The resource glows follow the camera's zoom.
  if (m_pCamera != nullptr && m_pCamera->GetZoomFraction() != m_glowZoom) {
    m_glowZoom = m_pCamera->GetZoomFraction();
    UpdateResourceGlows();
  }
  // The owner hears of the view's corners once a frame when they moved; it
  // hands them to the main mini-map (its outline of the view).
  if (std::memcmp(m_sentCorners, m_cornerPoints, sizeof m_sentCorners) != 0) {
    // The copy is made before sending, for two reasons: it is what the next frame compares with,
    // and the message points into it, so the owner reads a member of this window and not a
    // temporary.
    std::memcpy(m_sentCorners, m_cornerPoints, sizeof m_sentCorners);
    SendToOwner(MWinMessage(MAP_MSG_VIEW_CHANGED, id), 0, reinterpret_cast<LPARAM>(m_sentCorners));
  }
}

// A hidden map reports failure and draws nothing. The hover text comes after the view's own
// drawing so that it lies on top.
HRESULT CGalaxyMapWnd::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (m_fogRefreshPending) {
    m_fogRefreshPending = false;
    // The number of columns serves for both directions, as the map is square. A map without cells
    // gives 0 and an empty range.
    const int across = static_cast<int>(m_sectorCells.size());
    UpdateAllFog(0, 0, across * 15, across * 15);
  }
  const HRESULT result = C3DWindow::Render(device, fontManager);
  if (m_hoverPending && !m_hoverText.empty() && fontManager != nullptr && device != nullptr) {
    // The text starts 32 pixels right of the pointer, level with it. A pointer at 100, 50 gives a
    // box from 132, 50 to 600, 250.
    const RECT rect{m_lastX + 32, m_lastY, m_lastX + 500, m_lastY + 200};
    fontManager->DrawText("TooltipFont", m_hoverText, rect, DT_LEFT | DT_TOP, 0xFFFFFFFFu, nullptr, 1, false,
                          0xFF000000u, 0);
  }
  return result;
}

// ---- Messages -------------------------------------------------------------

void CGalaxyMapWnd::TrackPointer(DWORD kind, LPARAM lparam) {
  // Works out the pointer's step as last position minus new one, so moving right from 100 to 104
  // gives -4. OnMessage calls this before anything else, so its mouse-move case already sees the
  // fresh step.
  if (!IsPointerMessage(kind)) return;
  const int px = MWinPointX(lparam);
  const int py = MWinPointY(lparam);
  // The first pointer message has nothing to be compared with. Taking its own position as the last
  // one makes the step 0, 0, which cannot end a hover.
  if (!m_pointerSeen) {
    m_pointerSeen = true;
    m_lastX = px;
    m_lastY = py;
  }
  m_lastDx = m_lastX - px;
  m_lastDy = m_lastY - py;
}

// Starts the wait from zero again, and clears m_hoverComposed so that the next hover looks its
// object up afresh.
void CGalaxyMapWnd::ClearHover() {
  m_hoverTimer = 0;
  m_hoverPending = false;
  m_hoverComposed = false;
  m_pHovered = nullptr;
  m_hoverText.clear();
}

// Finds what lies under the resting pointer and prepares its label for Render. The caller holds
// the game lock, since objects are read here. The done mark is set before anything can fail, so a
// spot with nothing to name is not searched again at each tick until ClearHover resets it.
void CGalaxyMapWnd::ComposeHover() {
  m_hoverComposed = true;
  m_pHovered = nullptr;
  m_hoverText.clear();
  if (g_pSectorMapper == nullptr) return;
  D3DXVECTOR3 point;
  if (!ScreenToMap(&point, m_lastX, m_lastY)) return;
  const WorldPoint at = ToWorld(point);
  if (!g_pSectorMapper->IsPointOnMap(at)) return;
  QVObject* object = g_pSectorMapper->GetTopObjectAtPoint(at);
  if (object == nullptr || HiddenFromLocalPlayer(object)) return;
  // Another empire's rally point stays unnamed unless the view is showing everything.
  if (object->GetKind() == OBJECT_KIND_RALLY_POINT && object->GetOwner() != static_cast<LONG>(g_ulLocalPlayerID) &&
      !IsShowingAll())
    return;
  m_pHovered = object;
  char text[512];
  switch (object->GetKind()) {
    case OBJECT_KIND_PLANET: {
      auto* planet = static_cast<classPlanet*>(object);
      // A planet named Alpha of class 9 reads "Alpha (Class 9)" when the table's word is "Class".
      // The write is bounded by the buffer, so an overlong name is cut short.
      std::snprintf(text, sizeof text, "%s (%s %lu)", object->GetName().c_str(), MapText("Common", "Class"),
                    static_cast<unsigned long>(planet->GetPlanetClass()));
      m_hoverText = text;
      break;
    }
    case OBJECT_KIND_RESOURCE: {
      const classResourceType* type = static_cast<classResource*>(object)->GetTypeRecord();
      // The number makes the key into the string table, so type 3 looks up "ResourceType3". A
      // resource without a type record uses number 0.
      std::snprintf(text, sizeof text, "ResourceType%lu",
                    static_cast<unsigned long>(type != nullptr ? type->m_lNumber : 0));
      m_hoverText = MapText("Common", text);
      break;
    }
    case OBJECT_KIND_ANOMALY: {
      std::snprintf(text, sizeof text, "AnomalyType%lu",
                    static_cast<unsigned long>(static_cast<classAnomaly*>(object)->m_lType));
      m_hoverText = MapText("Common", text);
      break;
    }
    default:
      m_hoverText = object->GetName();
      break;
  }
}

// Handles the camera kinds and returns 1 for each, even with no camera. The lparam is read as two
// floats for centring and scrolling alone, where a null is ignored; for the other kinds it must
// not be followed.
LONG CGalaxyMapWnd::CameraMessage(DWORD kind, WPARAM wparam, LPARAM lparam) {
  if (m_pCamera == nullptr) return 1;
  const auto* values = reinterpret_cast<const float*>(lparam);
  switch (kind) {
    case MAP_MSG_CENTRE:
      if (values != nullptr) m_pCamera->MoveTargetTo(D3DXVECTOR2(values[0], values[1]));
      break;
    case MAP_MSG_ZOOM_OUT:
      // The step is a tenth of the present distance, so it shrinks as the camera comes closer: 200
      // at distance 2000, 50 at 500.
      m_pCamera->Zoom(0.1f * m_pCamera->GetDistance(), false);
      break;
    case MAP_MSG_ZOOM_IN:
      m_pCamera->Zoom(-0.1f * m_pCamera->GetDistance(), false);
      break;
    case MAP_MSG_CAMERA_PRESET:
      SetCameraPreset(static_cast<int>(wparam));
      break;
    case MAP_MSG_SCROLL: {
      if (values == nullptr) break;
      // Screen right and up, flattened onto the map plane.
      D3DXMATRIX* view = m_pCamera->GetTransform(D3DTS_VIEW);
      // These axes stand in when there is no view matrix or it cannot be inverted.
      D3DXVECTOR2 right(1.0f, 0.0f);
      D3DXVECTOR2 up(0.0f, 1.0f);
      if (view != nullptr) {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, view) != nullptr) {
          // The rows of the inverted view matrix are the camera's axes in the world. Taking x and
          // z drops the height, and since the result is not stretched back to unit length, a
          // tilted camera gives a shorter step for up than for right.
          right = D3DXVECTOR2(inverse._11, inverse._13);
          up = D3DXVECTOR2(inverse._21, inverse._23);
        }
      }
      // With the camera turned so that screen right is 0, 1 on the map, a scroll of 10, 0 becomes
      // a pan of 0, 10.
      const D3DXVECTOR2 pan(values[0] * right.x + values[1] * up.x, values[0] * right.y + values[1] * up.y);
      // The pan lands at once so that the target can be held on the map.
      m_pCamera->Pan(pan, true);
      ClampCameraTarget();
      break;
    }
    default:
      break;
  }
  // Even a message that moved nothing ends the hover, as the map under the pointer may no longer
  // be the same.
  ClearHover();
  // Until a new game's map first shows, its camera moves land at once: the
  // game model reads the view's area (a ship out of it loses the selection)
  // and picks its first unit before the map is ever drawn.
  if (m_settleCamera)
    SettleCamera();
  else
    UpdateVisibleMapArea();
  return 1;
}

// Two things happen for each message before it is sorted: the pointer is tracked and the camera
// checked for having come to rest. Then the map range goes to OnMapMessage and the switch takes
// the rest. Clicks and orders hold the game-state lock for their whole handling, because they read
// and change game objects.
LONG CGalaxyMapWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  TrackPointer(kind, lparam);
  if (m_pCamera != nullptr) {
    // The mini-map recentres on the change from moving to resting alone, once per movement. The
    // state is remembered even when no mini-map is attached.
    const bool moving = m_pCamera->IsPanning(kRestingPan) != 0;
    // A zoomed-in mini-map follows the view once the camera comes to rest.
    if (m_cameraWasMoving && !moving && m_pMiniMap != nullptr && m_pMiniMap->ZoomPercent() > 100)
      m_pMiniMap->RecentreOnView();
    m_cameraWasMoving = moving;
  }
  if (kind >= kFirstMapMessage && kind <= kLastMapMessage) return OnMapMessage(message, wparam, lparam);
  // Unpacked for every kind, but a real position only in the button cases below.
  const int px = MWinPointX(lparam);
  const int py = MWinPointY(lparam);
  switch (kind) {
    case MAP_MSG_ZOC_BORDERS:
      // There is nothing to hang borders on before the map is built.
      if (m_sectorCells.empty()) return 0;
      return UpdateZoneBorders(reinterpret_cast<const CZOCMap*>(lparam));
    case MAP_MSG_CENTRE:
    case MAP_MSG_ZOOM_OUT:
    case MAP_MSG_ZOOM_IN:
    case MAP_MSG_CAMERA_PRESET:
    case MAP_MSG_SCROLL:
      return CameraMessage(kind, wparam, lparam);
    case MAP_MSG_ORDER_TO: {
      const auto* values = reinterpret_cast<const float*>(lparam);
      if (values == nullptr) return 0;
      GameStateGuard guard;
      return OrderSelectedShipsTo(D3DXVECTOR3(values[0], values[1], 0.0f)) ? 1 : 0;
    }
    case MWIN_MSG_MOUSE_ENTER:
      m_pointerInside = true;
      return 1;
    case MWIN_MSG_MOUSE_LEAVE:
      m_pointerInside = false;
      ClearHover();
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      // Only a diagonal move ends the hover: sliding along one axis keeps
      // the label.
      if (m_lastDx != 0 && m_lastDy != 0) ClearHover();
      // The drags and the launch indicator (set only while the launch-point
      // mode is on) are the view's.
      return C3DWindow::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_LCLICK: {
      GameStateGuard guard;
      return OnLeftClick(px, py);
    }
    case MWIN_MSG_LDOUBLECLICK: {
      GameStateGuard guard;
      return C3DWindow::OnMessage(window, message, wparam, lparam);
    }
    case MWIN_MSG_RCLICK: {
      // A pointer mode ends on a right click and nothing else happens.
      if (UIIsMoveAsteroidMode()) {
        UISetMoveAsteroidMode(false, -1);
        return 1;
      }
      if (UIIsTargetMode()) {
        UISetTargetMode(false, -1);
        return 1;
      }
      if (UIIsAgentPlacementMode()) {
        UISetAgentPlacementMode(false);
        return 1;
      }
      if (UIIsLaunchPointMode()) {
        UISetLaunchPointMode(false, nullptr);
        return 1;
      }
      GameStateGuard guard;
      return OnRightClick(px, py);
    }
    case MWIN_MSG_MBUTTON_DOWN: {
      const LONG result = C3DWindow::OnMessage(window, message, wparam, lparam);
      ComputeScreenRect();
      // A press in the upper half of the window reverses the orbit. With the window from 100 to
      // 700 the middle is 400, so 399 reverses and 400 does not. The rectangle is worked out anew
      // just before.
      m_orbitReversed = py < screenRect.top + (screenRect.bottom - screenRect.top) / 2;
      return result;
    }
    case MWIN_MSG_MBUTTON_UP:
    case MWIN_MSG_LBUTTON_UP: {
      // Turning the camera back belongs to the middle button and is off unless the player chose
      // it. The left button shares the rest, since the location title may need renewing after
      // either release.
      if (kind == MWIN_MSG_MBUTTON_UP && DisplayOptionOn("SnapBack", false)) ResetCameraYaw();
      const LONG result = C3DWindow::OnMessage(window, message, wparam, lparam);
      if (g_pGameScreen != nullptr) g_pGameScreen->UpdateLocationTitle();
      return result;
    }
    case MWIN_MSG_CHAR:
      // These keys return 0 here and go no further down. The rest pass C3DWindow by and go
      // straight to classEditFieldWin.
      if (wparam == kKeyEscape || wparam == kKeyEnter) return 0;
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_KEY_DOWN:
      if (wparam == kKeyEscape || wparam == kKeyEnter || wparam == kKeyLeft || wparam == kKeyRight) return 0;
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_TICK: {
      // Time counts only while the pointer is over the map and this window has not captured it, so
      // no label appears in the middle of a drag. The tick's wparam is the time passed.
      if (GetCaptureWindow() != this && m_pointerInside) {
        m_hoverTimer += static_cast<DWORD>(wparam);
        if (m_hoverTimer >= kHoverMilliseconds) {
          m_hoverPending = true;
          // Looked up once per hover, here where the frame holds the game
          // lock; Render only draws the text.
          if (!m_hoverComposed) {
            GameStateGuard guard;
            ComposeHover();
          }
        }
      }
      if (m_tradeRoutesPending) DrainTradeRoutes();
      // Then the view's queues.
      return C3DWindow::OnMessage(window, message, wparam, lparam);
    }
    default:
      return C3DWindow::OnMessage(window, message, wparam, lparam);
  }
}

void CGalaxyMapWnd::DrainTradeRoutes() {
  // The queue is taken first: a rebuild may queue nothing, but never
  // while the loop walks it.
  std::vector<std::pair<LONG, LONG>> routes;
  // Swapping leaves the member empty, and the flag is cleared before the loop. A route queued
  // during a rebuild therefore goes into the new list and stays pending for a later tick.
  routes.swap(m_tradeRoutes);
  m_tradeRoutesPending = false;
  for (const auto& [slot, route] : routes) RebuildTradeRoute(slot, route);
}

// Takes an object out of the queues, maps and pointers kept here, so that none is followed after
// it is gone. The pointer serves in this body purely as a key and is never read through. A new
// container of object pointers in this class needs its own line here.
void CGalaxyMapWnd::ForgetObject(const QVObject* object) {
  if (object == nullptr) return;
  auto fleets = std::remove_if(m_pendingFleets.begin(), m_pendingFleets.end(),
                               [object](CFleet* fleet) { return static_cast<const QVObject*>(fleet) == object; });
  m_pendingFleets.erase(fleets, m_pendingFleets.end());
  for (auto& queue : m_rebuildQueues)
    queue.erase(std::remove(queue.begin(), queue.end(), object), queue.end());
  m_overlayTilesOf.erase(object);
  const auto marker = m_markerOf.find(object);
  // Hiding the marker and erasing its entry together return it to the pool: FreePoolEntry reuses a
  // node only when it is both hidden and held by nobody.
  if (marker != m_markerOf.end()) {
    const auto index = static_cast<std::size_t>(marker->second);
    if (index < m_selectionMarkers.size() && m_selectionMarkers[index] != nullptr)
      m_selectionMarkers[index]->SetHidden(true);
    m_markerOf.erase(marker);
  }
  HideZoneHighlight(object);
  HideAutoPilotLine(object);
  if (const auto line = m_bonusLineOf.find(object); line != m_bonusLineOf.end()) {
    if (line->second >= 0 && line->second < static_cast<LONG>(m_bonusLines.size()))
      m_bonusLines[static_cast<std::size_t>(line->second)]->SetHidden(true);
    m_bonusLineOf.erase(line);
  }
  if (m_pHovered == object) ClearHover();
  if (m_pLaunchObject == object) m_pLaunchObject = nullptr;
}

// For a graphic whose object can no longer be handed over. Passing no object means that neither
// its selection nor a ship's cursor is dealt with here.
void CGalaxyMapWnd::RemoveGraphicNamed(const char* internalName) {
  if (internalName == nullptr || *internalName == '\0' || m_pScene == nullptr) return;
  if (ISceneNode* node = m_pScene->GetRoot()->FindNode(internalName)) RemoveObjectGraphic(node, nullptr);
}

// ---- Object notifications -------------------------------------------------

LONG CGalaxyMapWnd::OnMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  // Until a map is built and a galaxy exists, map messages count as handled and do nothing.
  if (m_sectorCells.empty() || g_pGalaxy == nullptr) return 1;
  const DWORD kind = MWinKind(message);
  // Display toggles and overlay messages are the overlays'.
  if (kind == 1036 || kind == 1037 || (kind >= 1040 && kind <= 1045) || kind == 1052 || kind == 1053)
    return OnOverlayMessage(kind, wparam, lparam);
  // The message names the object by numbers, not by pointer. When the lookup finds nothing,
  // perhaps because the object has gone since the message was sent, the message is dropped.
  QVObject* object =
      g_pGalaxy->Objects().GetObjectByKind(static_cast<LONG>(lparam), static_cast<LONG>(wparam));
  if (object == nullptr) return 1;
  return OnObjectNotification(kind, object);
}

namespace {

// On success the caller owns a reference and must release it. QueryInterface is tested here as
// true or false, not as an HRESULT. A null node or one without a wrapper gives null, which the
// overlay methods take as nothing to update.
IOverlayWrapper* WrapperOf(ISceneNode* node) {
  IOverlayWrapper* wrapper = nullptr;
  if (node == nullptr || !node->QueryInterface(IID_IOverlayWrapper, reinterpret_cast<void**>(&wrapper)))
    return nullptr;
  return wrapper;
}

// The planet's globe inside its wrapper (or the node itself); null for
// another graphic.
CPlanetoidGraphic* GlobeOf(ISceneNode* node) {
  if (auto* wrapper = dynamic_cast<COverlayWrapper*>(node)) node = wrapper->GetWrappedNode();
  return dynamic_cast<CPlanetoidGraphic*>(node);
}

// Protects callers from owner numbers below zero and from running without a galaxy. Elimination is
// not tested here; UpdatePlanetOverlay does that itself before it shows a logo.
classCivilization* LiveEmpire(LONG owner) {
  return owner >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)) : nullptr;
}

// An object without an empire gets opaque white, which leaves a picture's own colours unchanged.
D3DXCOLOR OwnerColour(LONG owner) {
  const classCivilization* civ = LiveEmpire(owner);
  return D3DXCOLOR(civ != nullptr ? civ->Banner().m_RaceColor : 0xFFFFFFFFu);
}

// Gathers what ChooseShipRoleIcon decides on. Fleets pass through here too, and UpdateFleetOverlay
// adjusts the result before choosing.
ShipRoleFacts RoleFactsOf(classStarShip* ship) {
  ShipRoleFacts facts;
  facts.monster = ship->HasAbilityFlags(SHIP_ABILITY_MONSTER);
  facts.spore = ship->IsSporeShip();
  facts.troops = ship->CanInvade();
  facts.colony = ship->CanColonizeShip();
  facts.cargo = ship->CanTrade();
  facts.freighter = ship->IsOnTradeRoute();
  facts.constructor = ship->CanConstructStarbase();
  facts.survey = ship->HasAbilityFlags(SHIP_ABILITY_SURVEY);
  facts.spaceTruck = ship->IsSpaceTruck();
  facts.buildingMiningBase = ship->GetMiningBaseBuildTurns() >= 1;
  facts.starbase = ship->IsStarbase();
  facts.starbaseType = ship->GetStarbase() != nullptr ? ship->GetStarbase()->m_lType : -1;
  facts.capacity = ship->GetMaxCapacity();
  facts.attack = ship->GetAttack(-1);
  facts.defence = ship->GetDefense(-1);
  facts.cost = ship->GetCost();
  return facts;
}

// The standby facts come from the exhausted marks, separately from the automatic modes, and both
// can be set together. ChooseOrderLabel settles which one shows.
ShipOrderFacts OrderFactsOf(const classStarShip* ship) {
  ShipOrderFacts facts;
  facts.freighter = ship->IsOnTradeRoute();
  facts.autoAttack = ship->m_lAutoAttack != 0;
  facts.autoRetreat = ship->m_lAutoRetreat != 0;
  facts.surveyStandby = ship->m_lSurveyExhausted != 0;
  facts.improveStandby = ship->m_lAsteroidsExhausted != 0;
  facts.autoSurvey = ship->m_lAutoSurvey != 0;
  facts.sectorSweep = ship->m_lSectorSweep != 0;
  facts.sentry = ship->m_lSentry != 0;
  facts.guard = ship->m_lGuard != 0;
  facts.autoImprove = ship->m_lAutoImprove != 0;
  facts.autopilot = ship->HasOrders();
  return facts;
}

// An empty string means no order to show, either because none is set or because the ship is a
// trader on its route.
std::string OrderText(const classStarShip* ship, bool fleet) {
  const char* key = ChooseOrderLabel(OrderFactsOf(ship), fleet);
  return key != nullptr ? MapText("ShipStr", key) : "";
}

// A picture pair in a slot; null names clear it.
void SetSlot(IOverlayWrapper* wrapper, int slot, const char* large, const char* small) {
  wrapper->SetBracketImage(slot, large, small);
}
void ClearSlot(IOverlayWrapper* wrapper, int slot) { wrapper->SetBracketImage(slot, nullptr, nullptr); }

// Slot numbers on an overlay wrapper. Some are shared between kinds of object: the environment
// slot carries the stack picture on a ship, and the production slot the refit picture on a fleet,
// so changing a number affects more than planets.
constexpr int kStarportSlot = 0;
constexpr int kCapitalSlot = 1;
constexpr int kUnrestSlot = 2;
constexpr int kDefendedSlot = 3;
constexpr int kLogoSlot = 4;
constexpr int kProductionSlot = 5;
constexpr int kAgentsSlot = 6;
constexpr int kSpareSlot = 7;
constexpr int kEnvironmentSlot = 8;
// Morale at or below this shows the low-morale picture.
constexpr LONG kLowMorale = 29;

}  // namespace

// The name is a string literal, so the caller neither frees it nor needs to keep the ship for it.
// The size that belongs to it is not passed on.
const char* ShipRoleIconFile(classStarShip* ship) {
  return ship != nullptr ? ChooseShipRoleIcon(RoleFactsOf(ship)).file : nullptr;
}


// Makes the node for an object and returns a pointer without handing over a reference: for ships
// that were not yet placed, the sector's node is the holder. Null means the kind has no graphic or
// that making it failed, and the rebuild then simply ends.
ISceneNode* CGalaxyMapWnd::BuildGraphic(QVObject* object) {
  switch (object->GetKind()) {
    case OBJECT_KIND_SHIP: {
      auto* ship = static_cast<classStarShip*>(object);
      if (ship->IsStarbase()) {
        ISceneNode* station = CreateStarbaseGraphic(ship, false);
        AttachDamageEffects(station, ship, m_populating);
        PlaceShipGraphic(station, ship);
        if (station != nullptr) EnsureShipThumbnailTexture(ship, station);
        return station;
      }
      // The view's ship factory makes fleets too (their first three members
      // in formation).
      ISceneNode* built = CreateShipGraphic(ship, false);
      if (built == nullptr) return nullptr;
      if (built->GetParent() == nullptr) {
        // A bare model (a factory that does not place): named and placed
        // here, the sector holding the reference.
        built->SetName(object->GetInternalName().c_str());
        // The reference from the factory is dropped whether or not placing worked. If it did not,
        // nobody else holds the node, so the pointer must not be used again and null is returned.
        const bool placed = PlaceShipGraphic(built, ship);
        built->Release();
        if (!placed) return nullptr;
      } else {
        PlaceShipGraphic(built, ship);
      }
      AttachDamageEffects(built, ship, m_populating);
      OffsetMiningShipModel(built, ship);
      // The local player's ships show where they are heading.
      if (ship->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID) && ship->m_pDestinationCursor) {
        // The cursor is made even for a ship without orders and just kept hidden until there is
        // something to show.
        if (ISceneNode* cursor = CreateDestinationCursorGraphic(ship->m_pDestinationCursor.get()))
          cursor->SetHidden(!ship->HasOrders());
      }
      EnsureShipThumbnailTexture(ship, built);
      return built;
    }
    case OBJECT_KIND_STAR:
      return CreateStarGraphic(static_cast<classStar*>(object), false);
    case OBJECT_KIND_PLANET: {
      auto* planet = static_cast<classPlanet*>(object);
      ISceneNode* made = CreatePlanetGraphic(planet, true, false, -1.0f);
      // Recorded against the node while the planet can still be read; RemoveObjectGraphic needs it
      // when that may no longer be so.
      if (made != nullptr) m_planetTextureOf[made] = PlanetTexturePath(planet);
      return made;
    }
    case OBJECT_KIND_ANOMALY:
      return CreateAnomalyGraphic(static_cast<classAnomaly*>(object), false);
    case OBJECT_KIND_RESOURCE:
      return CreateResourceGraphic(static_cast<classResource*>(object), false);
    case OBJECT_KIND_RALLY_POINT:
      return CreateRallyPointGraphic(static_cast<classRallyPoint*>(object), false);
    case OBJECT_KIND_ASTEROID_FIELD:
      return CreateAsteroidFieldGraphic(static_cast<CAsteroidField*>(object), false);
    case OBJECT_KIND_DESTINATION_CURSOR:
      return CreateDestinationCursorGraphic(object);
    case OBJECT_KIND_MINING_BASE:
      return CreateMiningBaseGraphic(static_cast<CAsteroidFieldMiningBase*>(object), false);
    default:
      return nullptr;
  }
}

// With modelOnly the caller gets the bare, coloured model. Otherwise the model is wrapped and its
// overlay filled, and the wrapper is returned in its place.
ISceneNode* CGalaxyMapWnd::CreateStarbaseGraphic(classStarShip* starbase, bool modelOnly) {
  if (starbase == nullptr || m_pScene == nullptr) return nullptr;
  char name[40];
  std::snprintf(name, sizeof name, "Starbase%lu", static_cast<unsigned long>(starbase->GetIndex()));
  // Display only: the internal name is not saved.
  starbase->SetInternalName(name);
  const classShipTypes* design = starbase->GetDesign();
  // Mind the argument order: the sector goes in as Y then X, the tile inside it as X then Y.
  // CreateMiningBaseGraphic passes its sector and tile in the same way.
  ISceneNode* model =
      design != nullptr
          ? CreateShipNodeFromConfigInCell(starbase->GetSectorY(), starbase->GetSectorX(),
                                           starbase->GetTileInSectorX(), starbase->GetTileInSectorY(),
                                           design->GetModel(), kStarbaseStyle, false, true, true)
          : nullptr;
  // Without a station configuration the design's own ship model stands in.
  if (model == nullptr) model = CreateShipGraphic(starbase, true);
  if (model == nullptr) return nullptr;
  model->SetName(name);
  SetEmpireShipColours(model, LiveEmpire(starbase->GetOwner()));
  if (modelOnly) return model;
  ISceneNode* wrapper = WrapShipModel(model, starbase);
  UpdateShipOverlay(wrapper, starbase);
  return wrapper;
}

// Builds the turning picture at a ship's destination. The node returned is held by its parent
// alone, so it is valid as long as it stays in the scene.
ISceneNode* CGalaxyMapWnd::CreateDestinationCursorGraphic(QVObject* cursor) {
  if (cursor == nullptr || m_pScene == nullptr) return nullptr;
  const std::string name = DestinationCursorName(cursor->GetIndex());
  ISceneNode* root = m_pScene->GetRoot();
  // A ship has one cursor: an older node goes first. A cursor never drawn
  // has no internal name yet, and none is searched for.
  ISceneNode* old = nullptr;
  if (FindObjectGraphic(cursor, &old, nullptr)) RemoveObjectGraphic(old, nullptr);
  RenderLockGuard lock;
  // A mod's own picture wins through the resource manager's registration.
  ISceneNode* quad = CreateBitstripQuad(m_pScene, D3DXVECTOR3(18.0f, 0.0f, 18.0f), D3DXVECTOR3(82.0f, 0.0f, 82.0f),
                                        D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), ".\\gfx\\", "destinationCursor.png",
                                        kCursorFramesPerSecond, true);
  if (quad == nullptr) return nullptr;
  quad->SetName(name.c_str());
  D3DXMATRIX place;
  // World x and y go to the scene's x and z, with height 0.
  D3DXMatrixTranslation(&place, cursor->GetPosition().x, 0.0f, cursor->GetPosition().y);
  quad->SetLocalMatrix(&place);
  ISceneNode* node = quad;
  // The local player's cursors alone get a wrapper with icon and colour. Those of other empires
  // stay plain quads.
  if (cursor->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID)) {
    const D3DXCOLOR colour = OwnerColour(cursor->GetOwner());
    node = WrapMapGraphic(quad, kDestinationIcon, 16.0f, colour, nullptr);
    quad->Release();  // the wrapper holds it
  }
  // Straight into its sector's node, where every lookup searches first (the
  // travel-time label is refreshed at each of its ship's tiles); a cursor
  // outside the grid waits under the root at its world position.
  if (!PlaceShipGraphic(node, cursor)) root->AddChild(node);
  node->Release();  // its parent holds it
  cursor->SetInternalName(name.c_str());
  return node;
}

// In preview the result is the bare coloured model at the identity placement, with no look at the
// field and no wrapper. Otherwise the base is fitted to a rock of its field, wrapped, and the
// field's pictures are brought up to date.
ISceneNode* CGalaxyMapWnd::CreateMiningBaseGraphic(CAsteroidFieldMiningBase* base, bool preview) {
  if (base == nullptr || m_pScene == nullptr) return nullptr;
  CAsteroidField* field = base->GetAsteroidField();
  const classStar* star = field != nullptr ? field->GetStar() : nullptr;
  // Lit from the field's star, else from the tile up and to the left.
  const LONG lightX = star != nullptr ? star->GetTileInSectorX() : base->GetTileInSectorX() - 1;
  const LONG lightY = star != nullptr ? star->GetTileInSectorY() : base->GetTileInSectorY() - 1;
  D3DXMATRIX place;
  D3DXMatrixIdentity(&place);
  if (!preview && field != nullptr) {
    ISceneNode* fieldNode = nullptr;
    FindObjectGraphic(field, &fieldNode, nullptr);
    // The base needs the field's graphic for its rock, so a missing one is built on the spot and
    // looked up again. If that fails as well, the base keeps the identity placement.
    if (fieldNode == nullptr) {
      OnObjectNotification(MAP_MSG_REBUILD, field);
      FindObjectGraphic(field, &fieldNode, nullptr);
    }
    if (fieldNode != nullptr) {
      // The base sits on its rock of the field. The rock the graphic
      // chooses is not written back: the base's saved values are the
      // rules' alone, and the choice is the same every time.
      if (CCoreRef<IAsteroidFieldGraphic> rocks =
              CoreQueryInterface<IAsteroidFieldGraphic>(fieldNode, IID_IAsteroidFieldGraphic))
        rocks->GetAttachmentMatrix(&place, static_cast<int>(base->m_DisplayValues[1]));
      fieldNode->SetHidden(HiddenFromLocalPlayer(field));
    }
  }
  const std::string model = base->GetModelName();
  ISceneNode* node = CreateShipPreviewNode(base->GetSectorY(), base->GetSectorX(), base->GetTileInSectorX(),
                                           base->GetTileInSectorY(), lightX, lightY, model.c_str(), &place, 0,
                                           preview, preview);
  if (node == nullptr) return nullptr;
  if (CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(node, IID_IColoredNode)) {
    // Colour 0 is the empire's base colour, 1 its trim and 2 its race colour. A base without an
    // owner keeps the model's own.
    if (const classCivilization* owner = LiveEmpire(base->GetOwner())) {
      const D3DXCOLOR hull(owner->Banner().m_BaseColor), trim(owner->Banner().m_TrimColor),
          main(owner->Banner().m_RaceColor);
      coloured->SetColor(0, &hull);
      coloured->SetColor(1, &trim);
      coloured->SetColor(2, &main);
    }
  }
  if (preview) return node;
  // The node and the base get the same string, so that later lookups by internal name reach this
  // node. Unlike a station's, it is the display name and not one made from the index.
  node->SetName(base->GetName().c_str());
  base->SetInternalName(base->GetName().c_str());
  ISceneNode* wrapper = WrapMapGraphic(node, nullptr, 16.0f, OwnerColour(base->GetOwner()), nullptr);
  if (IOverlayWrapper* overlay = WrapperOf(wrapper)) {
    overlay->SetKeepHidden(true);
    overlay->Release();
  }
  // The field's pictures follow its base (the defection warning).
  if (field != nullptr) {
    ISceneNode* fieldNode = nullptr;
    FindObjectGraphic(field, &fieldNode, nullptr);
    if (fieldNode != nullptr) UpdateAsteroidFieldOverlay(fieldNode, field);
  }
  return wrapper;
}

// Called after a rebuild and on a change message. For ships a running refit comes before a mining
// base under construction, and either countdown before the ordinary overlay.
void CGalaxyMapWnd::RefreshStatus(ISceneNode* node, QVObject* object) {
  switch (object->GetKind()) {
    case OBJECT_KIND_SHIP: {
      auto* ship = static_cast<classStarShip*>(object);
      if (ship->m_lRefitTurns >= 1)
        SetUpgradeLabel(node, ship);
      else if (ship->GetMiningBaseBuildTurns() >= 1)
        SetMiningBaseLabel(node, ship);
      else
        UpdateShipOverlay(node, ship);
      return;
    }
    case OBJECT_KIND_PLANET:
      UpdatePlanetOverlay(node, static_cast<classPlanet*>(object));
      return;
    case OBJECT_KIND_ASTEROID_FIELD:
      UpdateAsteroidFieldOverlay(node, static_cast<CAsteroidField*>(object));
      return;
    default:
      SetOverlayLabelToName(node, object);
      return;
  }
}


// Picks the string-table key of the first order that is set, or null for none. Traders on a route
// show no order at all. With both autoAttack and autopilot set the key is "AutoAttack", so the
// order of the tables is the priority.
const char* ChooseOrderLabel(const ShipOrderFacts& f, bool fleet) {
  if (f.freighter) return nullptr;
  struct Order {
    bool on;
    const char* key;
  };
  if (fleet) {
    // Fleets have no standby labels, and AutoPilot comes before asteroid improvement here, the
    // reverse of a single ship. A fleet with autoSurvey and surveyStandby set reads "AutoSurvey".
    const Order orders[] = {{f.autoAttack, "AutoAttack"}, {f.autoRetreat, "AutoRetreat"},
                            {f.autoSurvey, "AutoSurvey"}, {f.sectorSweep, "SectorSweep"},
                            {f.sentry, "Sentry"},         {f.guard, "Guard"},
                            {f.autopilot, "AutoPilot"},   {f.autoImprove, "AutoImproveAsteroidFields"}};
    for (const Order& order : orders)
      if (order.on) return order.key;
    return nullptr;
  }
  // The standby entries stand ahead of the modes they belong to. A ship with autoSurvey and
  // surveyStandby set reads "AutoSurveyStandby"; behind AutoSurvey the standby text would not be
  // seen.
  const Order orders[] = {{f.autoAttack, "AutoAttack"},
                          {f.autoRetreat, "AutoRetreat"},
                          {f.surveyStandby, "AutoSurveyStandby"},
                          {f.improveStandby, "AutoImproveStandby"},
                          {f.autoSurvey, "AutoSurvey"},
                          {f.sectorSweep, "SectorSweep"},
                          {f.sentry, "Sentry"},
                          {f.guard, "Guard"},
                          {f.autoImprove, "AutoImproveAsteroidFields"},
                          {f.autopilot, "AutoPilot"}};
  for (const Order& order : orders)
    if (order.on) return order.key;
  return nullptr;
}

// Types 2 to 6 have pictures, and 2 is the first entry of the table. Type 3 at level 1 gives
// "Overlays\\Aquatic_Yellow.png" with the small yellow one. Other types, and levels outside 0 to
// 2, give empty names, on which the caller clears the slot.
EnvironmentPictures PlanetEnvironmentPictures(LONG habitability, LONG level, bool localEmpire) {
  static const char* const kBases[] = {"Overlays\\Gravity", "Overlays\\Aquatic", "Overlays\\Toxic",
                                       "Overlays\\Barren", "Overlays\\RadioActive"};
  if (habitability < 2 || habitability > 6) return {};
  const std::string base = kBases[habitability - 2];
  // This comes before the switch, so the level of -1 passed when there is no local empire is never
  // looked at.
  if (!localEmpire) return {base, "*"};
  switch (level) {
    case 0:
      return {base + "_Red.png", "Overlays\\SmallRed.png"};
    case 1:
      return {base + "_Yellow.png", "Overlays\\SmallYellow.png"};
    case 2:
      return {base + "_Green.png", "Overlays\\SmallGreen.png"};
    default:
      return {};
  }
}

void CGalaxyMapWnd::RefreshDestinationLabel(classStarShip* ship) {
  // A cursor off the map has no label to refresh; one on it is found in its
  // sector's node first: a search of the whole scene costs more than the
  // label's path search.
  QVObject* cursor = ship->m_pDestinationCursor.get();
  if (cursor == nullptr || !cursor->IsActive()) return;
  ISceneNode* node = nullptr;
  if (FindObjectGraphic(cursor, &node, nullptr)) SetDestinationLabel(node, ship);
}

// Sets a single ship's label, icon and stack picture; fleets go to their own method first. The
// wrapper reference is given back before the label helpers run, as those start from the node
// again.
void CGalaxyMapWnd::UpdateShipOverlay(ISceneNode* node, classStarShip* ship) {
  if (ship == nullptr) return;
  if (ship->IsFleet()) {
    UpdateFleetOverlay(node, static_cast<CFleet*>(ship));
    return;
  }
  IOverlayWrapper* wrapper = WrapperOf(node);
  if (wrapper == nullptr) return;
  // Pictures load on the device.
  RenderLockGuard lock;
  wrapper->SetLabel(OrderText(ship, false).c_str());
  const D3DXCOLOR colour = OwnerColour(ship->GetOwner());
  wrapper->SetTextureFolder(".\\gfx\\");
  ShipRoleIcon icon = ChooseShipRoleIcon(RoleFactsOf(ship));
  // Several visible ships on one tile show as a stack.
  std::vector<classStarShip*> here;
  if (g_pSectorMapper != nullptr) g_pSectorMapper->GetShipsOnTile(ship->GetTileX(), ship->GetTileY(), here, -1, true);
  LONG visible = 0;
  // Hidden ships are left out, so the stack picture does not give them away. Of three ships on a
  // tile with two hidden, one counts and the normal role icon stays.
  for (classStarShip* other : here) visible += HiddenFromLocalPlayer(other) ? 0 : 1;
  if (visible >= 2) {
    icon = {"StackedShips.png", 24.0f};
    SetSlot(wrapper, kEnvironmentSlot, "StackedShips.png", "StackedShips.png");
  } else {
    ClearSlot(wrapper, kEnvironmentSlot);
  }
  wrapper->SetIcon(icon.file, icon.size, colour.r, colour.g, colour.b, colour.a);
  ClearSlot(wrapper, kProductionSlot);
  wrapper->Release();
  RefreshDestinationLabel(ship);
  // These labels come last because they replace the order text set at the start. Moved further up,
  // they would be overwritten by it.
  if (ship->m_lRefitTurns >= 1)
    SetUpgradeLabel(node, ship);
  else if (ship->GetMiningBaseBuildTurns() >= 1)
    SetMiningBaseLabel(node, ship);
}

// The label is the order, a line break and the number of members, such as "Sentry" above "4", or
// the number alone when no order is set. For the local player's fleet a refit replaces all of that
// with the weeks left.
void CGalaxyMapWnd::UpdateFleetOverlay(ISceneNode* node, CFleet* fleet) {
  IOverlayWrapper* wrapper = WrapperOf(node);
  if (wrapper == nullptr || fleet == nullptr) return;
  RenderLockGuard lock;
  std::string label = OrderText(fleet, true);
  if (!label.empty()) label += '\n';
  char count[24];
  std::snprintf(count, sizeof count, "%d", static_cast<int>(fleet->GetMemberCount()));
  label += count;
  std::vector<classStarShip*> refitting;
  fleet->GetMembersInRefit(refitting);
  if (!refitting.empty() && fleet->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID)) {
    // Members with 3, 5 and 3 weeks left give the range text with 3 and 5. If all have 1 week the
    // fixed next-week text is used, and if all have 4 the single-number text with 4.
    LONG fewest = refitting.front()->m_lRefitTurns;
    LONG most = fewest;
    for (const classStarShip* member : refitting) {
      fewest = std::min(fewest, member->m_lRefitTurns);
      most = std::max(most, member->m_lRefitTurns);
    }
    // The table's texts are formats (a mod may replace them).
    if (fewest != most)
      FormatTableText(label, MapText("ShipStr", "UpgradeFleet"), "%ld %ld", static_cast<long>(fewest),
                      static_cast<long>(most));
    else if (fewest == 1)
      label = MapText("ShipStr", "UpgradeNextWeek");
    else
      FormatTableText(label, MapText("ShipStr", "UpgradeRaw"), "%ld", static_cast<long>(fewest));
  }
  wrapper->SetLabel(label.c_str());
  wrapper->SetTextureFolder(".\\gfx\\");
  const D3DXCOLOR colour = OwnerColour(fleet->GetOwner());
  ShipRoleFacts facts = RoleFactsOf(fleet);
  // The space truck picture is switched off for fleets, so one without an earlier role falls
  // through to the choice by attack, defence and cost.
  facts.spaceTruck = false;
  const ShipRoleIcon icon = ChooseShipRoleIcon(facts);
  wrapper->SetIcon(icon.file, icon.size, colour.r, colour.g, colour.b, colour.a);
  // The refit picture shows for every owner; only the local player reads
  // the weeks.
  if (!refitting.empty())
    SetSlot(wrapper, kProductionSlot, "ShipUpgradeIcon.PNG", nullptr);
  else
    ClearSlot(wrapper, kProductionSlot);
  wrapper->Release();
  RefreshDestinationLabel(fleet);
}

// Sets each slot or clears it, because the wrapper keeps its pictures from one update to the next
// and a state that ended would otherwise stay on show. The wrapper also remembers its texture
// folder, which the logo changes for a moment.
void CGalaxyMapWnd::UpdatePlanetOverlay(ISceneNode* node, classPlanet* planet) {
  IOverlayWrapper* wrapper = WrapperOf(node);
  if (wrapper == nullptr || planet == nullptr) return;
  RenderLockGuard lock;
  wrapper->SetTextureFolder(".\\gfx\\");
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  if (classColony* colony = planet->GetColony()) {
    // Production and starport pictures depend on this, so another empire's planet does not show
    // what it is building.
    const bool mine = colony->GetOwner() == local;
    // The surface is read only when it exists: the map never makes one.
    const LONG queued = planet->IsSurfaceGenerated() && planet->GetSurfaceObject() != nullptr
                            ? planet->GetSurfaceObject()->GetQueueSize()
                            : 0;
    // A queue on the surface wins over the overflow warning. The warning therefore shows only when
    // nothing is queued and production is left over.
    if (mine && queued > 0)
      SetSlot(wrapper, kProductionSlot, "ProductionCapital.PNG", "Tiny_Soc_Overlay.png");
    else if (mine && colony->m_lSocialOverflow > 0)
      SetSlot(wrapper, kProductionSlot, "Overlay_Social_Notbuilding.PNG", "No_Production.png");
    else
      ClearSlot(wrapper, kProductionSlot);
    // Defection hides low morale, as both use one slot. Morale 29 still shows the picture and 30
    // clears it.
    if (planet->m_lDefected != 0)
      SetSlot(wrapper, kUnrestSlot, "RevoltWarning.PNG", "Tiny_Revolt_Overlay.png");
    else if (planet->GetMorale() <= kLowMorale)
      SetSlot(wrapper, kUnrestSlot, "LowMorale.PNG", "Low_Moral.png");
    else
      ClearSlot(wrapper, kUnrestSlot);
    if (planet->IsCapital())
      SetSlot(wrapper, kCapitalSlot, "HomeworldCapital.PNG", "Tiny_Capital_Overlay.png");
    else
      ClearSlot(wrapper, kCapitalSlot);
    // Cleared first, since the condition below may leave the slot unset for an eliminated empire
    // or one without a logo.
    ClearSlot(wrapper, kLogoSlot);
    const classCivilization* owner = LiveEmpire(colony->GetOwner());
    if (owner != nullptr && owner->Banner().m_Eliminated == 0 && !owner->Banner().m_Logo.empty()) {
      // The logo is found in its own folder, drawn in its own colours.
      const std::string& logo = owner->Banner().m_Logo;
      // The path is cut behind its last separator of either kind: "Logos\\a.png" becomes folder
      // "Logos\\" and file "a.png". Without a separator the whole string is the file.
      const std::size_t cut = logo.find_last_of("\\/");
      const std::string folder = cut == std::string::npos ? std::string() : logo.substr(0, cut + 1);
      const std::string file = cut == std::string::npos ? logo : logo.substr(cut + 1);
      wrapper->SetTextureFolder(folder.c_str());
      SetSlot(wrapper, kLogoSlot, file.c_str(), nullptr);
      wrapper->SetIcon(file.c_str(), planet->IsCapital() ? 32.0f : 24.0f, 1.0f, 1.0f, 1.0f, 1.0f);
      // The folder has to go back before the agent, defence, starport and environment pictures
      // below, which are named relative to it.
      wrapper->SetTextureFolder(".\\gfx\\");
    }
    if (planet->HasAgents())
      SetSlot(wrapper, kAgentsSlot, "AgentIcon.PNG", "Tiny_Agent_Overlay.png");
    else
      ClearSlot(wrapper, kAgentsSlot);
    if (planet->IsDefended())
      SetSlot(wrapper, kDefendedSlot, "PlanetDefended.PNG", "Tiny_Defended_Overlay.png");
    else
      ClearSlot(wrapper, kDefendedSlot);
    if (mine && planet->HasStarport()) {
      // The starport builds while the colony has a ship in production.
      if (colony->m_szMilitaryProject[0] != '\0')
        SetSlot(wrapper, kStarportSlot, "PlanetStarport_Building.png", "Tiny_Staport_Overlay.png");
      else
        SetSlot(wrapper, kStarportSlot, "PlanetStarport_Idle.png", "Tiny_Staport_Not_Building_Overlay.png");
    } else {
      ClearSlot(wrapper, kStarportSlot);
    }
    wrapper->SetLabel(planet->GetName());
  } else {
    // The icon carries the wrapper's colour.
    const D3DXCOLOR tint = UncolonisedPlanetTint(planet->GetPlanetClass());
    for (int slot : {kProductionSlot, kStarportSlot, kUnrestSlot, kSpareSlot, kCapitalSlot, kDefendedSlot,
                     kAgentsSlot})
      ClearSlot(wrapper, slot);
    wrapper->SetIcon(PlanetClassIcon(planet->GetPlanetClass()), 16.0f, tint.r, tint.g, tint.b, tint.a);
    wrapper->SetLabel(planet->GetName());
  }
  classCivilization* localEmpire = LiveEmpire(local);
  const LONG habitability = planet->GetHabitabilityType();
  // Runs for colonised and empty planets alike, as it shows what the local empire can make of the
  // planet and not what the owner has done.
  const EnvironmentPictures environment = PlanetEnvironmentPictures(
      habitability,
      localEmpire != nullptr ? localEmpire->Abilities().PeekColonizationLevel(habitability) : -1,
      localEmpire != nullptr);
  if (environment.large.empty())
    ClearSlot(wrapper, kEnvironmentSlot);
  else
    SetSlot(wrapper, kEnvironmentSlot, environment.large.c_str(), environment.small.c_str());
  wrapper->Release();
}

// One call writes on two wrappers, the field's and its base's, so the two warnings cannot
// disagree. If the base has no graphic yet, neither is touched, which is why a new base refreshes
// its field at the end of its making.
void CGalaxyMapWnd::UpdateAsteroidFieldOverlay(ISceneNode* node, CAsteroidField* field) {
  IOverlayWrapper* wrapper = WrapperOf(node);
  if (wrapper == nullptr || field == nullptr) return;
  RenderLockGuard lock;
  const D3DXCOLOR colour = OwnerColour(field->GetOwner());
  wrapper->SetTextureFolder(".\\gfx\\");
  CAsteroidFieldMiningBase* base = field->GetMiningBaseID() >= 0 && g_pGalaxy != nullptr
                                       ? g_pGalaxy->Objects().GetMiningBase(field->GetMiningBaseID())
                                       : nullptr;
  if (base == nullptr) {
    ClearSlot(wrapper, kUnrestSlot);
  } else {
    ISceneNode* baseNode = nullptr;
    FindObjectGraphic(base, &baseNode, nullptr);
    if (IOverlayWrapper* baseWrapper = WrapperOf(baseNode)) {
      // A base warned that it may defect: the large warning on the base,
      // the small one on its field.
      const bool warned = base->WasWarnedOfDefection();
      baseWrapper->SetTextureFolder(".\\gfx\\");
      if (warned) {
        SetSlot(baseWrapper, kUnrestSlot, "RevoltWarning.PNG", nullptr);
        SetSlot(wrapper, kUnrestSlot, nullptr, "Tiny_Revolt_Overlay.png");
      } else {
        ClearSlot(baseWrapper, kUnrestSlot);
        ClearSlot(wrapper, kUnrestSlot);
      }
      baseWrapper->Release();
    }
  }
  wrapper->SetIcon("Overlays\\AsteroidField_16.png", 16.0f, colour.r, colour.g, colour.b, colour.a);
  wrapper->Release();
}

// The one entry for changes to a single object, used by map messages and by this class itself. It
// finds the object's node and acts on the kind of message; unknown kinds and missing nodes are not
// errors. It returns 1 in each case, so the result says nothing about whether something was done.
LONG CGalaxyMapWnd::OnObjectNotification(DWORD message, QVObject* object) {
  if (object == nullptr || object->GetKind() == OBJECT_KIND_UNSET || m_sectorCells.empty()) return 1;
  // A value whose kind part is zero is taken as the kind itself.
  const DWORD kind = MWinKind(message) != 0 ? MWinKind(message) : message;
  // Selection is dealt with before the node is looked up, because the marker hangs in the sector's
  // cell and does not need the object's own graphic.
  if (kind == MAP_MSG_DESELECTED) {
    UpdateSelectionMarker(object, false);
    return 1;
  }
  if (kind == MAP_MSG_SELECTED) {
    UpdateSelectionMarker(object, true);
    return 1;
  }
  ISceneNode* node = nullptr;
  FindObjectGraphic(object, &node, nullptr);
  // Showing and rebuilding may start from nothing. The other kinds below use the node without a
  // further test.
  if (node == nullptr && kind != MAP_MSG_SHOW && kind != MAP_MSG_REBUILD) return 1;
  switch (kind) {
    case MAP_MSG_DESTROYED:
      RemoveObjectGraphic(node, object);
      return 1;
    case MAP_MSG_HIDE:
      node->SetHidden(true);
      return 1;
    case MAP_MSG_SHOW:
      if (node != nullptr) {
        // A removed object is not brought back by a late show message. With no node at all,
        // showing becomes a rebuild.
        if (object->IsRemoved()) return 1;
        node->SetHidden(false);
        return 1;
      }
      [[fallthrough]];
    case MAP_MSG_REBUILD: {
      if (node != nullptr) {
        // The damage effects go with the old graphic (the ship lives: a
        // rebuild is never posted from a destructor).
        if (object->GetKind() == OBJECT_KIND_SHIP)
          RemoveDamageEffectNodes(static_cast<classStarShip*>(object));
        // The old node is renamed by this call, so the new one made next can take the same name
        // without being confused with it in this frame.
        RemoveObjectGraphic(node, object);
      }
      ISceneNode* made = BuildGraphic(object);
      if (made == nullptr) return 1;
      RefreshStatus(made, object);
      const LONG objectKind = object->GetKind();
      // Ships and anomalies follow what the local player can see. Other kinds appear as long as
      // they are active.
      const bool hidden = objectKind == OBJECT_KIND_SHIP || objectKind == OBJECT_KIND_ANOMALY
                              ? HiddenFromLocalPlayer(object)
                              : !object->IsActive();
      made->SetHidden(hidden);
      return 1;
    }
    case MAP_MSG_POSITION:
      UpdateObjectPosition(node, object);
      return 1;
    case MAP_MSG_CHANGED:
      RefreshStatus(node, object);
      return 1;
    case MAP_MSG_BATTLE_VIEW_ON:
    case MAP_MSG_BATTLE_VIEW_OFF:
      // The globe holds still while its battle is shown.
      if (CPlanetoidGraphic* globe = GlobeOf(node)) globe->SetPaused(kind == MAP_MSG_BATTLE_VIEW_ON);
      return 1;
    case MAP_MSG_POPULATION:
      // A population of 2500 gives 0.25, and from 10000 on the lights stay at their full 1.0.
      if (object->GetKind() == OBJECT_KIND_PLANET)
        if (CPlanetoidGraphic* globe = GlobeOf(node))
          globe->SetCityLights(std::fmin(
              static_cast<float>(static_cast<classPlanet*>(object)->GetPopulation()) * kCityLightsPerPerson, 1.0f));
      return 1;
    case MAP_MSG_ORBIT_SLOTS:
      if (object->GetKind() == OBJECT_KIND_PLANET && DisplayOptionOn("ShowShipsInOrbit", true))
        RebuildOrbit(node, static_cast<classPlanet*>(object));
      return 1;
    case MAP_MSG_ORBIT_HIDDEN:
      SetOrbitChildrenHidden(node, true);
      return 1;
    case MAP_MSG_ORBIT_SHOWN:
      // Showing asks the preference first, while hiding above does not, so ships the player turned
      // off do not come back with this message.
      if (DisplayOptionOn("ShowShipsInOrbit", true)) SetOrbitChildrenHidden(node, false);
      return 1;
    case MAP_MSG_THUMBNAIL:
      if (object->GetKind() == OBJECT_KIND_SHIP) EnsureShipThumbnailTexture(static_cast<classStarShip*>(object), node);
      return 1;
    default:
      return 1;
  }
}

// Orbiting models are recognised by the interface they answer to, because a planet's node can have
// other children, such as the launch-direction quads. Each successful query adds a reference that
// is released here.
void CGalaxyMapWnd::SetOrbitChildrenHidden(ISceneNode* planetNode, bool hidden) {
  for (int i = 0; i < planetNode->GetChildCount(); ++i) {
    ISceneNode* child = planetNode->GetChild(i);
    IOrbitingShipGraphic* orbiting = nullptr;
    if (child != nullptr && child->QueryInterface(IID_IOrbitingShipGraphic, reinterpret_cast<void**>(&orbiting)) &&
        orbiting != nullptr) {
      child->SetHidden(hidden);
      orbiting->Release();
    }
  }
}

void CGalaxyMapWnd::RebuildOrbit(ISceneNode* planetNode, classPlanet* planet) {
  RenderLockGuard lock;
  // Walks backwards because removing a child shifts those after it; going forwards would skip
  // some.
  for (int i = planetNode->GetChildCount() - 1; i >= 0; --i) {
    ISceneNode* child = planetNode->GetChild(i);
    IOrbitingShipGraphic* orbiting = nullptr;
    if (child != nullptr && child->QueryInterface(IID_IOrbitingShipGraphic, reinterpret_cast<void**>(&orbiting)) &&
        orbiting != nullptr) {
      orbiting->Release();
      planetNode->RemoveChild(child);
    }
  }
  // Measured after the old orbiting models are gone, so that they do not widen the planet. A width
  // of 80 gives a radius of 40 and orbits between 50 and 65.
  CBoundBox bounds;
  planetNode->GetBounds(&bounds);
  const float planetRadius = bounds.Range(0) * 0.5f;
  // The base game shows no ships orbiting a planet: no model is made for one.
  if (IsBaseEdition()) return;
  for (LONG slot = 0; slot < 10; ++slot) {
    classStarShip* ship = planet->GetOrbitingShip(slot);
    if (ship == nullptr) continue;
    // The bare model is ours until the end of the loop. The orbit graphic is likewise released
    // once the planet's node holds it.
    ISceneNode* model = CreateShipGraphic(ship, true);
    if (model == nullptr) continue;
    model->SetName((ship->GetInternalName() + kOrbitSuffix).c_str());
    float spread = 0.0f;
    {
      // Opening a view never moves the rules' stream.
      CrtStreamScope display(g_DisplayRandom);
      spread = kOrbitSpreadMin +
               (kOrbitSpreadMax - kOrbitSpreadMin) * static_cast<float>(plat::crt_rand()) / 32767.0f;
    }
    if (COrbitingShipGraphic* orbit = CreateOrbitingShipGraphic(model, planetRadius + spread, 0.5f)) {
      planetNode->AddChild(orbit);
      orbit->Release();
    }
    model->Release();
  }
}

void CGalaxyMapWnd::UpdateObjectPosition(ISceneNode* node, QVObject* object) {
  if (node == nullptr || object == nullptr) return;
  const LONG kind = object->GetKind();
  // Ships and cursors are placed by a different routine from the rest; both report failure when
  // the object cannot be put in a sector.
  const bool turns = kind == OBJECT_KIND_SHIP || kind == OBJECT_KIND_DESTINATION_CURSOR;
  if (!(turns ? PlaceShipGraphic(node, object) : PlaceObjectGraphic(node, object))) {
    DebugMessage("Object with bad sector coordinates: %s at %ld, %ld", object->GetName().c_str(),
                 static_cast<long>(object->GetTileX()), static_cast<long>(object->GetTileY()));
    return;
  }
  // A moved ship's pictures follow it: a stack on its new tile, its
  // cursor's travel time. They depend on the tiles alone, and a ship under
  // way sends a move at every animation step: the travel time is a path
  // search, so the steps inside one tile leave them as they are.
  if (kind == OBJECT_KIND_SHIP) {
    auto* ship = static_cast<classStarShip*>(object);
    const QVObject* cursor = ship->m_pDestinationCursor.get();
    const std::array<LONG, 4> tiles{ship->GetTileX(), ship->GetTileY(), cursor != nullptr ? cursor->GetTileX() : -1,
                                    cursor != nullptr ? cursor->GetTileY() : -1};
    // An existing entry is left unchanged by try_emplace, so the old tiles can still be compared
    // with the new. A ship moving within tile 4, 7 matches and costs nothing more; reaching 5, 7
    // differs and renews the overlay.
    const auto [known, added] = m_overlayTilesOf.try_emplace(object, tiles);
    if (added || known->second != tiles) {
      known->second = tiles;
      UpdateShipOverlay(node, ship);
    }
  }
  // The marker hangs in a sector's cell, not on the ship, so it has to be moved separately and may
  // change cells.
  if (object->IsSelected()) UpdateSelectionMarker(object, true);
}

// Takes a graphic out of use now and leaves its release to a later flush. Without an object it
// handles the node and its texture alone, which is how removal by name and the cursor call below
// use it.
void CGalaxyMapWnd::RemoveObjectGraphic(ISceneNode* node, QVObject* object) {
  if (node == nullptr) return;
  // A graphic made again starts with fresh pictures.
  if (object != nullptr) m_overlayTilesOf.erase(object);
  node->SetHidden(true);
  // The list needs its own reference, so the node lasts until the flush even if its parent goes
  // first.
  node->AddRef();
  m_removals[m_removalIndex].push_back(node);
  // Renamed at once, so that a lookup in the same frame no longer finds it.
  const std::string name = std::string(node->GetName() != nullptr ? node->GetName() : "") + kRemovedSuffix;
  node->SetName(name.c_str());
  // A planet's texture key was kept with its graphic: the planet itself may
  // be half destroyed by now, or deleted already (a removal by name).
  const auto texture = m_planetTextureOf.find(node);
  if (texture != m_planetTextureOf.end()) {
    m_textureRemovals[m_removalIndex].push_back(texture->second);
    m_planetTextureOf.erase(texture);
  }
  if (object == nullptr) return;
  // A ship's destination cursor goes with it. Found by the ship's index
  // alone: the removal is posted from the object's own destructor, when
  // nothing of the ship beyond its base part may be read any more.
  if (object->GetKind() == OBJECT_KIND_SHIP && m_pScene != nullptr) {
    const std::string cursorName = DestinationCursorName(object->GetIndex());
    // The inner call passes no object, so it stops after the cursor's node and goes no deeper.
    if (ISceneNode* cursor = m_pScene->GetRoot()->FindNode(cursorName.c_str())) RemoveObjectGraphic(cursor, nullptr);
  }
  if (object->IsSelected()) UpdateSelectionMarker(object, false);
}

// Gives -1 for an object without a marker; ZoneHighlightOf does the same for highlights.
LONG CGalaxyMapWnd::SelectionMarkerOf(const QVObject* object) const {
  const auto found = m_markerOf.find(object);
  return found != m_markerOf.end() ? found->second : -1;
}

LONG CGalaxyMapWnd::ZoneHighlightOf(const QVObject* object) const {
  const auto found = m_zoneHighlightOf.find(object);
  return found != m_zoneHighlightOf.end() ? found->second : -1;
}

LONG CGalaxyMapWnd::FreePoolEntry(const std::vector<ISceneNode*>& pool, const std::map<const QVObject*, LONG>& held,
                                  const QVObject* object) {
  // An object that already holds an entry gets the same one back, so selecting it again moves its
  // marker and does not use up a second.
  const auto own = held.find(object);
  if (own != held.end()) return own->second;
  // Otherwise the first entry that is hidden and held by nobody is taken. With three entries and
  // the first held, a hidden second one gives 1. A result of -1 tells the caller to add a node to
  // the pool.
  for (std::size_t i = 0; i < pool.size(); ++i) {
    bool used = false;
    for (const auto& entry : held) used = used || entry.second == static_cast<LONG>(i);
    if (!used && pool[i]->IsHidden()) return static_cast<LONG>(i);
  }
  return -1;
}

namespace {

// The node moves under the parent (kept alive while it moves).
void MoveUnder(ISceneNode* node, ISceneNode* parent) {
  // The node keeps its local matrix, which now counts from the new parent, so callers set the
  // placement again after this.
  if (node->GetParent() == parent) return;
  node->AddRef();
  if (ISceneNode* old = node->GetParent()) old->RemoveChild(node);
  parent->AddChild(node);
  node->Release();
}

// A pool entry's node placed at the object inside its sector, lifted above
// the map plane.
void PlaceInSector(ISceneNode* node, const QVObject* object, LONG sx, LONG sy, float lift) {
  // The node must hang under the cell of the sector passed in. For x = 3700 in sector 2 the local
  // value is 3700 - 3000 = 700.
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, object->GetPosition().x - static_cast<float>(sx) * kSectorUnits, lift,
                        object->GetPosition().y - static_cast<float>(sy) * kSectorUnits);
  node->SetLocalMatrix(&place);
}

}  // namespace

void CGalaxyMapWnd::HideLaunchDirection() {
  for (ISceneNode* quad : m_launchQuads)
    if (quad != nullptr) quad->SetHidden(true);
}

// Shows where ships leave a planet, by a quad hung under the planet's own node, so the placement
// is relative to the planet. Two quads serve the whole map, made at first use and moved from
// planet to planet.
void CGalaxyMapWnd::ShowLaunchDirection(classPlanet* planet) {
  ISceneNode* planetNode = nullptr;
  FindObjectGraphic(planet, &planetNode, nullptr);
  if (planetNode == nullptr || m_pScene == nullptr) return;
  if (m_launchQuads[0] == nullptr) {
    RenderLockGuard lock;
    const D3DXCOLOR tint = OwnerColour(static_cast<LONG>(g_ulLocalPlayerID));
    const char* const pictures[2] = {"LaunchPointPreviewS.png", "LaunchPointPreviewSW.png"};
    for (int i = 0; i < 2; ++i) {
      m_launchQuads[i] = CreateQuad(m_pScene, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(100.0f, 0.0f, 100.0f), tint,
                                    "./gfx/", pictures[i]);
      if (m_launchQuads[i] != nullptr) m_launchQuads[i]->SetHidden(true);
    }
  }
  // Even directions use the first picture and odd ones the second, with a quarter turn for each
  // pair. Direction 5 is the second picture turned by 2 quarters, 180 degrees. Direction 8 is the
  // first picture after a full turn, on the planet's own tile.
  const LONG direction = planet->GetDefaultLaunchDirection();
  ISceneNode* quad = m_launchQuads[direction % 2];
  ISceneNode* other = m_launchQuads[1 - direction % 2];
  if (other != nullptr) other->SetHidden(true);
  if (quad == nullptr) return;
  // The planet's own tile (8) has no step.
  const WorldPoint step = direction >= 0 && direction < DIRECTION_COUNT ? g_DirectionSteps[direction]
                                                                       : WorldPoint{0.0f, 0.0f, 0.0f};
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, static_cast<float>(direction / 2) * (D3DX_PI / 2.0f));
  // Writing the last row after the rotation is made turns the quad about its own centre first and
  // then moves it one tile, 100 units, at height 1.
  turn._41 = step.x * 100.0f;
  turn._42 = 1.0f;
  turn._43 = step.y * 100.0f;
  MoveUnder(quad, planetNode);
  quad->SetLocalMatrix(&turn);
  quad->SetHidden(false);
}

// Returns the highlight to the pool; a ship that has none is passed over, so this may be called
// freely.
void CGalaxyMapWnd::HideZoneHighlight(const QVObject* ship) {
  const auto found = m_zoneHighlightOf.find(ship);
  if (found == m_zoneHighlightOf.end()) return;
  const auto index = static_cast<std::size_t>(found->second);
  if (index < m_zoneHighlights.size()) m_zoneHighlights[index]->SetHidden(true);
  m_zoneHighlightOf.erase(found);
}

void CGalaxyMapWnd::ShowZoneHighlight(classStarShip* ship, CGrid* cell) {
  // A ship that already has a highlight gets it back here, and the steps below then move it to the
  // ship's present cell.
  LONG index = FreePoolEntry(m_zoneHighlights, m_zoneHighlightOf, ship);
  if (index < 0) {
    RenderLockGuard lock;
    auto* highlight = new CZOCHighlightGraphic();
    highlight->AddRef();
    highlight->Init(m_pScene);
    index = static_cast<LONG>(m_zoneHighlights.size());
    m_zoneHighlights.push_back(highlight);
  }
  auto* highlight = static_cast<CZOCHighlightGraphic*>(m_zoneHighlights[static_cast<std::size_t>(index)]);
  MoveUnder(highlight, cell);
  highlight->SetHidden(false);
  highlight->SetParams(ship, ship->CanConstructStarbase());
  PlaceInSector(highlight, ship, ship->GetSectorX(), ship->GetSectorY(), 0.0f);
  m_zoneHighlightOf[ship] = index;
}

// Shows or takes away what goes with a selection: the marker, a planet's launch direction, a
// ship's zone, autopilot line and range. Calling it again for a selected object is the way to move
// these after the object has moved.
void CGalaxyMapWnd::UpdateSelectionMarker(QVObject* object, bool selected) {
  if (object == nullptr || !object->InBounds() || m_sectorCells.empty()) return;
  const LONG sx = object->GetSectorX();
  const LONG sy = object->GetSectorY();
  // The tests for below zero come first because the casts would turn a negative sector into a huge
  // index. Being outside the grid stops a selection from being shown but not from being taken
  // away.
  const bool inGrid = sx >= 0 && sy >= 0 && static_cast<std::size_t>(sx) < m_sectorCells.size() &&
                      static_cast<std::size_t>(sy) < m_sectorCells[static_cast<std::size_t>(sx)].size();
  const bool ship = object->GetKind() == OBJECT_KIND_SHIP;
  if (!selected) {
    const auto found = m_markerOf.find(object);
    if (found != m_markerOf.end()) {
      const auto index = static_cast<std::size_t>(found->second);
      if (index < m_selectionMarkers.size()) m_selectionMarkers[index]->SetHidden(true);
      m_markerOf.erase(found);
    }
    // Both previews go, even when they were never shown.
    if (object->GetKind() == OBJECT_KIND_PLANET) HideLaunchDirection();
    if (ship) {
      HideZoneHighlight(object);
      HideAutoPilotLine(object);
      if (g_pSectorMapper != nullptr) g_pSectorMapper->QueueTileRefresh(object->GetTileX(), object->GetTileY());
    }
    UpdateRangeBorders();
    return;
  }
  if (!inGrid || m_pScene == nullptr) return;
  CGrid* cell = m_sectorCells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)];
  if (object->GetKind() == OBJECT_KIND_PLANET && object->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID) &&
      DisplayOptionOn("ShowPlanetLaunchDir", false) && !UIIsLaunchPointMode())
    ShowLaunchDirection(static_cast<classPlanet*>(object));
  if (ship) {
    auto* unit = static_cast<classStarShip*>(object);
    // Stations that hold a zone (mining stations do not), and the ships
    // that could build one, show the zone they hold or would hold.
    const bool zone = unit->IsStarbase() ? unit->GetStarbase() == nullptr || unit->GetStarbase()->m_lType != 3
                                         : unit->CanConstructStarbase();
    if (zone) ShowZoneHighlight(unit, cell);
    UIUpdateAutopilotLine(unit);
    if (g_pSectorMapper != nullptr) g_pSectorMapper->QueueTileRefresh(object->GetTileX(), object->GetTileY());
  }
  LONG index = FreePoolEntry(m_selectionMarkers, m_markerOf, object);
  if (index < 0) {
    RenderLockGuard lock;
    ISceneNode* marker = CreateQuad(m_pScene, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(100.0f, 0.0f, 100.0f),
                                    D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), "./gfx/", "selected.dds");
    if (marker == nullptr) return;
    // The new marker's index is the pool's size before it is added, so the index and the place in
    // the vector agree.
    index = static_cast<LONG>(m_selectionMarkers.size());
    char name[40];
    std::snprintf(name, sizeof name, "Selection %lu", static_cast<unsigned long>(index));
    marker->SetName(name);
    m_selectionMarkers.push_back(marker);
  }
  ISceneNode* marker = m_selectionMarkers[static_cast<std::size_t>(index)];
  MoveUnder(marker, cell);
  marker->SetHidden(false);
  // The quad is centred on its node: at the object's position in its
  // sector, just above the map plane.
  PlaceInSector(marker, object, sx, sy, 1.0f);
  m_markerOf[object] = index;
  // The selected ship's movement range, at once.
  UpdateRangeBorders();
}

// ---- Clicks and orders ----------------------------------------------------

LONG CGalaxyMapWnd::OnLeftClick(int x, int y) {
  // The caller holds the game lock. The modes are tried in turn: picking a target for a mining
  // base, setting a launch direction, ordinary selection, and at the end placing a rally point. A
  // result of 0 means that nothing on the map was picked.
  if (g_pGalaxy == nullptr || g_pSectorMapper == nullptr) return 0;
  D3DXVECTOR3 mapPoint;
  if (!ScreenToMap(&mapPoint, x, y)) return 0;
  const WorldPoint point = ToWorld(mapPoint);
  LONG nth = 1;
  QVObject* picked = g_pSectorMapper->IsPointOnMap(point) ? g_pSectorMapper->GetObjectAtPoint(point, nth, true)
                                                          : nullptr;
  classRallyPoint* rally = g_pSectorMapper->IsPointOnMap(point) ? g_pSectorMapper->GetRallyPointAt(point, -1)
                                                                : nullptr;
  // Needs an object under the pointer; a click on empty space leaves this mode on and is treated
  // by the rules below.
  if (UIIsMoveAsteroidMode() && picked != nullptr) {
    UISetMiningBaseTarget(m_pickRequestId, picked);
    m_pickRequestId = -1;
    return 1;
  }
  // In target mode a click on an existing rally point still selects, so a second one is not set on
  // top of it. Elsewhere in that mode the click goes to the placing at the end.
  if (!UIIsTargetMode() || rally != nullptr) {
    if (UIIsLaunchPointMode() && m_pLaunchObject != nullptr) {
      UISetLaunchDirection(mapPoint, m_pLaunchObject);
      return 1;
    }
    // A hidden object is treated just like empty space, so a click does not reveal that something
    // is there.
    if (picked == nullptr || HiddenFromLocalPlayer(picked)) {
      g_pGalaxy->Units().DeselectOtherFleets();
      if (g_pGameScreen != nullptr) {
        g_pGameScreen->ShowContextFor(nullptr);
        if (rally != nullptr) g_pGameScreen->ShowRallyPoint(rally);
      }
      return 0;
    }
    std::vector<QVObject*> here;
    g_pSectorMapper->GetObjectsAtPoint(point, here, -1, true);
    if (here.size() > 1 && picked->GetKind() != OBJECT_KIND_SHIP) {
      // With several objects on the tile a ship wins.
      for (QVObject* other : here) {
        // Hidden ships are passed over, so the choice stays with the object first picked when no
        // visible ship is on the tile.
        if (other->GetKind() == OBJECT_KIND_SHIP && !HiddenFromLocalPlayer(other)) {
          picked = other;
          break;
        }
      }
    }
    switch (picked->GetKind()) {
      case OBJECT_KIND_SHIP: {
        auto* ship = static_cast<classStarShip*>(picked);
        UIMapSelectShip(ship, true, true);
        // Read back after the call, since the current unit must be what the game now holds as
        // selected. It becomes current only in turn phase 0, and only as an own ship that waits
        // for orders and is neither on autopilot nor on a trade route.
        classStarShip* selected = g_pGalaxy->Units().GetSelectedShip();
        if (selected != nullptr && g_pGalaxy->Turn().GetTurnPhase() == 0 &&
            selected->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID) &&
            !GalaxyUnits::IsOnAutopilot(selected) && !selected->IsOnTradeRoute() &&
            selected->IsAwaitingOrders())
          g_pGalaxy->Units().SetCurrentUnit(selected);
        break;
      }
      case OBJECT_KIND_STAR:
        UIMapSelectStar(static_cast<classStar*>(picked));
        break;
      case OBJECT_KIND_PLANET:
        UISelectPlanet(static_cast<classPlanet*>(picked));
        // The planet is selected before the agent window opens, and the mode ends with this one
        // placement.
        if (UIIsAgentPlacementMode()) {
          UIOpenAgentPlacementFromMap(static_cast<classPlanet*>(picked));
          UISetAgentPlacementMode(false);
          return 1;
        }
        break;
      case OBJECT_KIND_ANOMALY:
      case OBJECT_KIND_RESOURCE:
        g_pGalaxy->Units().DeselectOtherFleets();
        if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(picked);
        break;
      case OBJECT_KIND_ASTEROID_FIELD:
        UISelectAsteroidField(static_cast<CAsteroidField*>(picked));
        break;
      case OBJECT_KIND_MINING_BASE:
        UISelectMiningBase(static_cast<CAsteroidFieldMiningBase*>(picked));
        break;
      default:
        break;
    }
    return 1;
  }
  // Target mode with no rally point under the pointer ends here. The stored first value goes with
  // the new point and the pending values are then reset, so the next placement does not inherit
  // it.
  UIPlaceRallyPoint(mapPoint, static_cast<LONG>(g_ulLocalPlayerID), m_pendingMoveValues[0]);
  SetPendingMoveValues(0, 1);
  return 1;
}

LONG CGalaxyMapWnd::OnRightClick(int x, int y) {
  if (g_pGalaxy == nullptr) return 0;
  D3DXVECTOR3 mapPoint;
  if (!ScreenToMap(&mapPoint, x, y)) return 0;
  // A selected mining base takes the right click for itself, and the selected ships get no order
  // from it.
  CAsteroidFieldMiningBase* base = g_pGalaxy->Units().m_pSelectedMiningBase;
  if (base == nullptr) return OrderSelectedShipsTo(mapPoint) ? 1 : 0;
  if (g_pSectorMapper != nullptr && g_pSectorMapper->IsPointOnMap(ToWorld(mapPoint)))
    UISetMiningBaseTarget(base->GetIndex(), g_pSectorMapper->GetTopObjectAtPoint(ToWorld(mapPoint)));
  return 1;
}

// Sends the local player's selected ships to a point and reports whether at least one accepted.
// Stations and ships on trade routes are passed over. The caller holds the game lock, as the whole
// ship list is walked and changed orders take effect at once.
bool CGalaxyMapWnd::OrderSelectedShipsTo(const D3DXVECTOR3& mapPoint) {
  if (g_pGalaxy == nullptr) return false;
  const WorldPoint point = ToWorld(mapPoint);
  std::vector<classStarShip*> waiting;
  bool ordered = false;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved() || ship->GetOwner() != local || !ship->IsSelected() || ship->IsOnTradeRoute() ||
        ship->IsStarbase())
      continue;
    // Old orders and automatic modes are cleared before the new destination is tried, so a ship
    // that refuses it does not go back to what it was doing.
    ship->ClearOrders(false);
    if (ship->HasAutoMode()) ship->ClearAutoModes();
    if (ship->SetDestination(point, true)) {
      ship->MoveToDestination(false);
      ship->PostMapMessage(MAP_MSG_CHANGED);
      // Asked after the move has been started, so it collects the ships still waiting for the
      // player at that point.
      if (ship->IsAwaitingOrders()) waiting.push_back(ship);
      ordered = true;
    }
    // Runs for a refused destination too, because the ship's earlier orders were cleared and the
    // panel would still show them.
    if (ship == g_pGalaxy->Units().GetSelectedShip() && g_pGameScreen != nullptr)
      g_pGameScreen->RefreshContextPanel(false);
  }
  // Two waiting ships keep the focus where it is (the player is choosing
  // between them); one or more than two move it to the first.
  if (waiting.size() > 2 || waiting.size() == 1) g_pGalaxy->Units().SetCurrentUnit(waiting.front());
  return ordered;
}

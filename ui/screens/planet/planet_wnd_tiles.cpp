// The district side of the planet screen: the selected tile and its panel,
// the tile highlights, the projects that can go on the tile and the panel
// that describes one, and the Build, Buy, Agent and demolish commands.
//
// What may stand where, upgrades, placement limits and agents are the
// surface's, the definitions' and the empire's rules; the screen asks them
// and shows the answers. Looking at tiles and projects changes nothing in
// the game; every command that does holds the game-state lock.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "control_ids/PlanetWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/text.h"
#include "ports/audio_port.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/improvement_figures.h"
#include "ui/screens/planet/planet_civs.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_rows.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "platform/safeguards.h"

namespace {

using planetwnds::CivOfSlot;
using planetwnds::LocalCiv;

// Drives the selected tile and the project list through a few entry points that call one another.
// SelectTile rebuilds the list for the tile, and the rebuild ends in the project panel, the Build
// and Buy states and the tile highlights; SelectTile then writes the tile's own texts over that.
// The rebuild also sets the m_enhancement flags, which the free-tile search and the highlights
// read, so those answers are as fresh as the last rebuild. Commands change the surface under the
// game-state lock, then redraw the tile and the queue and select again.
constexpr const char* kTilesTable = "PlanetWnd";
constexpr const char* kBuiltSound = "QV2_SelListBok1";
constexpr const char* kStatFolder = kImprovementStatFolder;
constexpr const char* kIconFolder = ".\\gfx\\Improvements\\icons\\";

// A project list row's key: what the empire may build now, and what it has
// left behind but the tile would still take.
constexpr DWORD kKeyAvailable = 1;
// The two keys have the same values as the filter modes 1 and 2 that OnFilterButton passes to
// SetGroupFilter, so the numbers must change together. Mode 0 matches neither key.
constexpr DWORD kKeySuperseded = 2;

// The text of an entry; the entry's name when the table lacks it.
std::string TileText(const char* entry, const char* table = kTilesTable) {
  return PlanetTableText(table, entry);
}

// The improvement kind a definition names with the first letter of its
// "S_Type".
LONG KindOf(IPlanetImpDBRecord* record) { return record != nullptr ? record->GetType() : PLANETIMP_ORDINARY; }

// A null record gives an empty string, and FindString's result is ignored, so callers test for an
// empty value and not for an error.
std::string RecordString(IPlanetImpDBRecord* record, const char* name) {
  std::string value;
  if (record != nullptr) record->FindString(name, value);
  return value;
}

// Compares record pointers, not names. An empty tile or queue slot never counts as the same, even
// against a null record.
bool SameRecord(IPlanetImprovement* improvement, IPlanetImpDBRecord* record) {
  return improvement != nullptr && improvement->GetRecord() == record;
}

// The district title by the surface's terrain code, where the tile's
// graphic names no terrain.
const char* TerrainEntry(LONG terrain) {
  // The position in the table is the terrain code, so the order matters and the bound of 10 below
  // must follow the table's length. Two titles serve two codes each: 3 and 5 are foothills, 4 and
  // 6 are jungle.
  static constexpr const char* kEntries[] = {
      "TerrainTypePrairie", "TerrainTypeTundra", "TerrainTypeSwamp",    "TerrainTypeFoothills",
      "TerrainTypeJungle",  "TerrainTypeFoothills", "TerrainTypeJungle", "TerrainTypeWater",
      "TerrainTypeMountain", "TerrainTypeWasteland", "TerrainTypeDesert"};
  return terrain >= 0 && terrain <= 10 ? kEntries[terrain] : nullptr;
}

// The tile bonuses: the category ("PlanetWnd") and the bonus's own name
// ("PlanetBonuses"), by bonus kind 1 to 10.
struct TileBonusText {
  const char* category;
  const char* name;
};
// Kinds start at 1 while the table starts at 0, so readers subtract one: kind 2 takes the second
// pair, the food category with the fertile soil name. SelectTile checks the range before it
// indexes.
constexpr TileBonusText kTileBonuses[] = {
    {"BonusResearch", "ArtifactsBonus"},          {"BonusFoodProduction", "FertileSoilBonus"},
    {"BonusManufacturing", "MineralDepositsBonus"}, {"BonusApproval", "MysticSpringBonus"},
    {"BonusInfluence", "RuinsBonus"},             {"BonusResearch", "PrecursorArtifactsBonus"},
    {"BonusFoodProduction", "SplendidSoilBonus"}, {"BonusManufacturing", "RareElementsBonus"},
    {"BonusResearch", "PrecursorLibraryBonus"},   {"BonusManufacturing", "PrecursorMineBonus"},
};

// The district text of a tile's usability, -1 to 3.
const char* UsabilityEntry(LONG lock) {
  switch (lock) {
    case 0:
      return "SectorQueryUsableMsg";
    case 1:
      return "SectorQueryNeedsEnhancementMsg";
    case 2:
      return "SectorQueryNeedsEnhancementMsg2";
    case 3:
      return "SectorQueryNeedsEnhancementMsg3";
    // Takes -1 and also a value above 3, so an unexpected code reads as unusable.
    default:
      return "SectorQueryUnusableMsg";
  }
}

// The tile highlights by usability 0 to 3: the fallback colour when the
// picture is missing, and which enhancement must be available to show it.
struct HighlightLook {
  // Alpha comes first because these are handed in this order to SetTileOverlay.
  BYTE alpha, red, green, blue;
  int needsEnhancement;  // 0: always shown
};
// Indexed by the tile's lock. A nonzero last column is an enhancement level, one more than its
// index in m_enhancement: a tile of lock 2 is shown once level 1 is available and a tile of lock 3
// once level 2 is. IsFreeTile asks for the level equal to the lock instead.
constexpr HighlightLook kHighlightLooks[4] = {
    {160, 0, 100, 0, 0},
    {160, 230, 150, 0, 0},
    {160, 250, 110, 0, 1},
    {160, 100, 0, 0, 2},
};

// Weeks to put `remaining` of production into a project at `rate` a week.
LONG WeeksAt(LONG remaining, LONG rate) {
  // Rounds up, since a part of a week still takes a turn: 60 remaining at 25 a week is 2.4 and
  // gives 3. The rate must not be zero; both callers test it first and show the endless build time
  // instead.
  return static_cast<LONG>(std::ceil(static_cast<float>(remaining) / static_cast<float>(rate)));
}

}  // namespace

// ---- Helpers ---------------------------------------------------------------------

void CPlanetWnd::SetPicture(const char* objId, const std::string& path, BYTE alpha) {
  // An empty path is passed on as null to clear the frame. The alpha goes on after the picture is
  // set, to the frame and also to its painter when it has one.
  const WORD field = Field(objId);
  SetPictureFrame(field, path.empty() ? nullptr : path.c_str());
  if (auto* frame = FieldAs<PictureFrame>(field)) {
    frame->alpha = alpha;
    if (frame->texturePainter != nullptr) frame->texturePainter->SetAlpha(alpha);
  }
}

// Asks the list itself, so it can be ahead of m_selectedProject, which ShowSelectedProject copies
// from here. Null when there is no list, no selection or a row of another type.
CPlanetImprovementEntryWnd* CPlanetWnd::SelectedProjectRow() const {
  return m_projectList != nullptr ? dynamic_cast<CPlanetImprovementEntryWnd*>(m_projectList->GetSelectedEntry())
                                  : nullptr;
}

LONG CPlanetWnd::SocialProductionRate() const {
  const classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (colony == nullptr) return 0;
  const classCivilization* owner = CivOfSlot(colony->GetOwner());
  const long long share = owner != nullptr ? owner->Treasury().m_SpendingShare[0] : 0;
  // Social production plus the owner's spending share of general production, the share being a
  // percentage: 10 social and 40 general at a share of 25 give 10 + 40 * 25 / 100 = 20. The
  // product is taken in 64 bits so that it cannot overflow before the division, which drops
  // fractions. Without an owner the share counts as 0.
  const long long rate = colony->m_lSocialProduction + static_cast<long long>(colony->m_lProduction) * share / 100;
  return static_cast<LONG>(rate);
}

// A true result also means m_surface is not null; several methods here use the surface after this
// test alone. A selection of -1, -1 stands for no tile.
bool CPlanetWnd::HasValidTile() const {
  if (m_surface == nullptr || m_tileRow < 0 || m_tileColumn < 0) return false;
  const SurfaceSize size = m_surface->GetSize();
  return m_tileRow < size.rows && m_tileColumn < size.columns;
}

// ---- The project pool --------------------------------------------------------------

void CPlanetWnd::BuildProjectPool() {
  if (m_projectList == nullptr) return;
  CPlanetImpDatabase* database =
      g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  const LONG records = database != nullptr ? database->GetRecordCount() : 0;
  // The pool's rows are the screen's: the list only shows them.
  m_selectedProject = nullptr;
  // Both pointers refer to pool rows that may be deleted or given another definition below, so
  // they are dropped first, and the list lets go of the rows before any is deleted.
  m_demolishEntry = nullptr;
  m_projectList->ClearEntries();
  // Without a galaxy or database the record count is 0, and this empties the pool.
  while (static_cast<LONG>(m_projectPool.size()) > records) {
    delete m_projectPool.back();
    m_projectPool.pop_back();
  }
  size_t next = 0;
  for (LONG i = 0; i < records; ++i) {
    IPlanetImpDBRecord* record = database->GetRecordByIndex(i);
    std::string title;
    // A record without a name gets no row and does not advance `next`, so rows and records need
    // not share an index. With 10 records of which 2 are nameless, 8 rows are filled and any
    // beyond them are deleted after the loop.
    if (record == nullptr || !record->FindString("S_Name", title)) continue;
    std::string description;
    if (!record->FindString("S_BriefDescription", description)) record->FindString("S_Description", description);
    CPlanetImprovementEntryWnd* row = nullptr;
    {
      RenderLockGuard render;
      if (next < m_projectPool.size()) {
        // Rows are reused by position, so the same row object may describe another definition
        // after a rebuild. Title, description and picture are therefore all set again, for old and
        // new rows alike.
        row = m_projectPool[next];
        row->SetDefinition(record);
      } else {
        row = new CPlanetImprovementEntryWnd(m_projectList, &m_projectRowTemplate, record);
        m_projectPool.push_back(row);
      }
      ++next;
      row->SetTitle(title);
      row->SetDescription(description);
      const std::string icon = RecordString(record, "S_IconName");
      // An empty icon name must stay an empty path; with the folder put in front it would look
      // like a picture to load.
      row->SetPicture(icon.empty() ? std::string() : kIconFolder + icon);
    }
    // Remembers the row for demolishing. It is recognised by its kind, not its name, and if
    // several records have that kind the last one wins.
    if (KindOf(record) == PLANETIMP_ORDER) m_demolishEntry = row;
  }
  // Rows left over from a larger database (records without a name).
  while (m_projectPool.size() > next) {
    delete m_projectPool.back();
    m_projectPool.pop_back();
  }
}

void CPlanetWnd::ReleaseProjectPool() {
  // When the window tree goes, the list may have gone first (it then let
  // go of the rows itself).
  if (m_projectList != nullptr && MWin::FindBySerial(m_projectListSerial) == m_projectList)
    m_projectList->ClearEntries();
  // The screen owns the rows, so they are deleted here whether or not the list still exists. The
  // serial lookup above confirms that the list is alive before its pointer is used.
  for (CPlanetImprovementEntryWnd* row : m_projectPool) delete row;
  m_projectPool.clear();
  m_selectedProject = nullptr;
  m_demolishEntry = nullptr;
}

// ---- The selected tile --------------------------------------------------------

void CPlanetWnd::SelectTile(bool followQueue) {
  // Taken once, before the rebuild, and used for the whole method. Everything past the early
  // return below relies on it for a surface and a tile within the grid.
  const bool valid = HasValidTile();
  // 1. and 2.
  m_agentOnTile = valid && m_surface->HasAgent(m_tileRow, m_tileColumn) ? 1 : 0;
  // The agent flag has to be set before this call, because the rebuild can run through
  // ShowSelectedProject, which brackets the figures and swaps the buttons by that flag. The texts
  // below come after it because the rebuild writes some of the same fields. On an uncolonised
  // planet -1 matches no empire and leaves the list empty.
  RebuildProjectList(m_notColonised != 0 ? -1 : static_cast<LONG>(g_ulLocalPlayerID));
  // 3.
  SetFieldText(Field(ids::PlanetWnd::Planet_District_Tilte), " ");
  SetFieldText(Field(ids::PlanetWnd::Planet_Grid_Bonus_Title), " ");
  SetFieldText(Field(ids::PlanetWnd::Planet_Grid_Bonus_Value), " ");
  if (!valid) {
    // 5.
    SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Grid_FText),
                          TileText(m_notColonised != 0 ? "NoColonyMessage" : "NoSectorMessage").c_str());
    SetPicture("Planet_List_Select_Picture", "", 255);
    SetPicture("Planet_List_Overlay_Picture", "", 255);
    if (m_tileMap != nullptr) m_tileMap->SetCursorVisible(false);
    return;
  }
  // 4. What stands on the tile, or what the tile allows.
  const LONG row = m_tileRow;
  const LONG column = m_tileColumn;
  SetPicture("Planet_List_Select_Picture", GetTerrainQueryImage(m_surface, row, column), 255);
  IPlanetImprovement* standing = m_surface->GetImprovement(row, column);
  const LONG lock = m_surface->GetTileLock(row, column);
  std::string district;
  if (standing != nullptr) {
    // The tile's own building is drawn opaque here; ShowTileImprovement at the end sets the
    // picture again and dims it while the building is unfinished.
    SetPicture("Planet_List_Overlay_Picture", kImprovementQueryFolder + standing->GetQueryGraphicName(), 255);
    if (!standing->IsCompleted()) district = TileText("SectorQueryImprovementUnderConstruction");
    // A project queued over a standing improvement is its upgrade (a new
    // building is queued on its own tile too).
    IPlanetImprovement* queued = m_surface->FindQueueEntry(row, column);
    if (queued != nullptr && queued != standing) district = TileText("SectorQueryUpgradeInProgress");
  } else {
    // The rebuild above may have reselected the earlier project, so an empty tile can still have a
    // project to preview.
    const CPlanetImprovementEntryWnd* selected = SelectedProjectRow();
    const std::string query = selected != nullptr ? RecordString(selected->GetDefinition(), "S_QueryGraphicName")
                                                  : std::string();
    if (selected == nullptr) {
      SetPicture("Planet_List_Overlay_Picture", "", 255);
      SetFieldText(Field(ids::PlanetWnd::Planet_Select_Title), "");
      SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext), "");
    } else if (!query.empty()) {
      SetPicture("Planet_List_Overlay_Picture", kImprovementQueryFolder + query, 255);
    }
    district = TileText(UsabilityEntry(lock));
  }
  // The terrain's name: the tile graphic's own, else by terrain code.
  const std::string key = m_tileMap != nullptr ? m_tileMap->GetTileTerrainKey(row, column) : std::string();
  // The graphic's key comes first because it says what the player sees on the map; the surface's
  // code is the fallback when there is no map or the graphic has no key.
  if (!key.empty()) {
    SetFieldText(Field(ids::PlanetWnd::Planet_District_Tilte), TileText(key.c_str()).c_str());
  } else if (const char* entry = TerrainEntry(m_surface->GetTerrain(row, column))) {
    SetFieldText(Field(ids::PlanetWnd::Planet_District_Tilte), TileText(entry).c_str());
  }
  // The tile's bonus replaces the status text.
  const LONG bonus = m_surface->GetBonusKind(row, column);
  // The bonus name also replaces the under-construction and upgrade texts chosen above. Kinds
  // outside 1 to 10 are treated as no bonus, which keeps the table index within range.
  if (bonus >= 1 && bonus <= 10) {
    const TileBonusText& text = kTileBonuses[bonus - 1];
    district = TileText(text.name, "PlanetBonuses");
    SetFieldText(Field(ids::PlanetWnd::Planet_Grid_Bonus_Title), TileText(text.category).c_str());
    // The strength is a multiplier, so the gain is what exceeds 1: a strength of 1.25 is shown as
    // 25%.
    const double percent = (static_cast<double>(m_surface->GetBonusStrength(row, column)) - 1.0) * 100.0;
    SetFieldText(Field(ids::PlanetWnd::Planet_Grid_Bonus_Value), PlanetFormat("%.0f%%", percent).c_str());
    SetPicture("Planet_District_Bonus_Image", m_surface->GetBonusImage(row, column), 255);
  } else {
    SetFieldText(Field(ids::PlanetWnd::Planet_Grid_Bonus_Title), TileText("NoBonus").c_str());
    SetPicture("Planet_District_Bonus_Image", "", 255);
  }
  SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Grid_FText), district.c_str());
  // The prompt to choose a project, where one could go.
  if (lock < 0) {
    SetFieldText(Field(ids::PlanetWnd::Planet_Select_Title), TileText("UnuseableTile").c_str());
    SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext),
                          TileText("UnuseableTileMessage").c_str());
  } else {
    SetFieldText(Field(ids::PlanetWnd::Planet_Select_Title), "");
    // A locked tile needs the enhancement level that matches its lock, as found by the rebuild
    // above. Lock 0 has to be tested first, because it would give the index -1.
    if (m_notColonised == 0 && (lock == 0 || m_enhancement[lock - 1]))
      SetFieldText(Field(ids::PlanetWnd::Planet_Select_Title), TileText("ChooseProjectPrompt").c_str());
  }
  if (m_tileMap != nullptr) {
    m_tileMap->SetCursorTile(static_cast<int>(row), static_cast<int>(column));
    m_tileMap->SetCursorVisible(true);
  }
  if (followQueue) SelectQueueRowOfTile();
  // Comes last because it may put another title over the prompt: the building's name, or the
  // selected project's title on an empty tile. The prompt stays only when the tile is empty and no
  // project is selected.
  ShowTileImprovement();
}

void CPlanetWnd::SelectDefaultTile() {
  if (m_planet == nullptr || m_surface == nullptr) return;
  const SurfaceSize size = m_surface->GetSize();
  for (LONG row = 0; row < size.rows; ++row) {
    for (LONG column = 0; column < size.columns; ++column) {
      IPlanetImprovement* improvement = m_surface->GetImprovement(row, column);
      std::string name;
      // Either name marks the main settlement, compared without regard to case. The first match in
      // row order is selected; a surface without one falls through to the search for a free tile.
      if (improvement != nullptr && improvement->GetInternalName(name) &&
          (plat::StrICmp(name.c_str(), "InitialColony") == 0 || plat::StrICmp(name.c_str(), "CapitalCity") == 0)) {
        SetSelectedTile(static_cast<int>(row), static_cast<int>(column));
        SelectTile(true);
        return;
      }
    }
  }
  SelectNextFreeTile();
}

// The caller must have checked the surface and the range. The lock is tested against
// m_enhancement, so the answer depends on what the last RebuildProjectList found buildable; before
// one has run for the local player, locked tiles count as not free.
bool CPlanetWnd::IsFreeTile(LONG row, LONG column) {
  if (m_surface->GetImprovement(row, column) != nullptr) return false;
  const LONG lock = m_surface->GetTileLock(row, column);
  return lock == 0 || (lock >= 1 && lock <= 3 && m_enhancement[lock - 1]);
}

void CPlanetWnd::SelectNextFreeTile() {
  if (m_surface == nullptr) return;
  const SurfaceSize size = m_surface->GetSize();
  if (size.rows < 1 || size.columns < 1) return;
  const bool noneSelected = !HasValidTile();
  // With no selection the search starts a quarter of the way in, so a surface of 12 rows and 16
  // columns starts from row 3, column 4. Otherwise it starts from the selected tile.
  const LONG startRow = noneSelected ? size.rows / 4 : m_tileRow;
  const LONG startColumn = noneSelected ? size.columns / 4 : m_tileColumn;
  LONG row = startRow;
  LONG column = startColumn;
  // Down the columns, then on to the next column, round to the start tile,
  // which is tried last.
  do {
    // Steps before it tests, so a free start tile is taken only when no other is. On 12 rows, row
    // 11 of column 4 is followed by row 0 of column 5, and the last column wraps to the first. The
    // start lies within the grid, so the loop always comes back to it and ends.
    if (++row >= size.rows) {
      row = 0;
      if (++column >= size.columns) column = 0;
    }
    if (IsFreeTile(row, column)) {
      SetSelectedTile(static_cast<int>(row), static_cast<int>(column));
      SelectTile(true);
      return;
    }
  } while (row != startRow || column != startColumn);
  // Reached when no tile is free. An existing selection is left as it was, and without one the
  // selection is set to none.
  if (noneSelected) SetSelectedTile(-1, -1);
}

// ---- Projects --------------------------------------------------------------------

void CPlanetWnd::RebuildProjectList(LONG civ) {
  if (m_projectList == nullptr) return;
  // 1.
  CPlanetImprovementEntryWnd* remembered = SelectedProjectRow();
  m_selectedProject = nullptr;
  m_projectList->ClearSelection();
  m_projectList->ClearEntries();
  // The flags are cleared before the early return, so a planet the local player may not build on
  // ends with none available.
  m_enhancement[0] = m_enhancement[1] = m_enhancement[2] = false;
  if (m_surface == nullptr || civ < 0 || civ != static_cast<LONG>(g_ulLocalPlayerID)) return;
  classCivilization* local = LocalCiv();
  const bool valid = HasValidTile();
  const PlanetTile tile{m_tileRow, m_tileColumn};
  IPlanetImprovement* standing = valid ? m_surface->GetImprovementAt(tile) : nullptr;
  IPlanetImprovement* queued = valid ? m_surface->FindQueueEntryAt(tile) : nullptr;
  const D3DCOLOR colour = GetInterfaceColor();
  // Disabled rows are still listed, in the disabled colour, so the player sees projects that are
  // only waiting.
  auto add = [&](CPlanetImprovementEntryWnd* row, DWORD key, bool enabled) {
    row->SetEnabled(enabled, colour, CPlanetImprovementEntryWnd::kDisabledColour);
    m_projectList->AddEntry(row, key, false);
  };
  bool reselect = false;
  // 2.
  for (CPlanetImprovementEntryWnd* row : m_projectPool) {
    IPlanetImpDBRecord* record = row->GetDefinition();
    if (record == nullptr) continue;
    // Another definition than the tile's, with a project queued there: the
    // tile waits for that one first.
    const bool otherThanTiles = !SameRecord(standing, record) || !SameRecord(queued, record);
    if (record->CanBuild(m_planet, civ)) {
      const LONG level = ImprovementRecordInt(record, "EnhanceLevel");
      // Recorded before the test for a valid tile, because the highlights need the levels for the
      // whole planet even when no tile is selected.
      if (level >= 1 && level <= 3) m_enhancement[level - 1] = true;
      if (!valid) continue;
      bool mark = row == remembered;
      if (KindOf(record) == PLANETIMP_ORDER) {
        // The demolish row is offered only where something stands that can be destroyed.
        // UpdateBuildControls relies on this when it enables the button for that row without
        // asking the surface.
        if (standing != nullptr && !standing->IsIndestructible())
          add(row, kKeyAvailable, true);
        else
          mark = false;
      } else if (m_surface->CanBuildAt(record, tile)) {
        add(row, kKeyAvailable, true);
      } else if (m_surface->CanReplaceAt(record, tile)) {
        // A replacement is listed but disabled while a project is queued on the tile. If the
        // tile's own unfinished building is of this very definition, the row is left out.
        if (otherThanTiles) add(row, kKeyAvailable, queued == nullptr);
      } else {
        mark = false;
      }
      reselect = reselect || mark;
    } else if (valid && local != nullptr &&
               local->Improvements().IsImprovementObsolete(record->GetInternalName()) &&
               !m_surface->IsPlacementLimitReached(record) &&
               (m_surface->CanBuildAt(record, tile) || m_surface->CanReplaceAt(record, tile))) {
      add(row, kKeySuperseded, !(otherThanTiles && queued != nullptr));
    }
  }
  // 3.
  m_projectList->SetGroupFilter(static_cast<DWORD>(m_projectSortMode), true);
  // The mark may be set for a row the replacement branch left out, so the row must also be in the
  // list now. Either branch is meant to refresh the panel: SelectEntry through the list's select
  // message, the other directly.
  if (reselect && remembered != nullptr && remembered->ownerList == m_projectList) {
    m_projectList->SelectEntry(remembered, true);
  } else {
    ShowSelectedProject();
  }
  // 4. Enabled rows first, then by title as unsigned bytes.
  m_projectList->SortEntries(
      [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
        const auto* left = static_cast<const CPlanetImprovementEntryWnd*>(a);
        const auto* right = static_cast<const CPlanetImprovementEntryWnd*>(b);
        // Waiting rows sink to the bottom whatever their titles. Comparing titles as unsigned
        // bytes gives the same order whether plain char is signed or not, which matters for
        // letters beyond ASCII.
        if (left->IsEnabled() != right->IsEnabled()) return left->IsEnabled();
        const std::string& x = left->GetTitle();
        const std::string& y = right->GetTitle();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char c, char d) {
          return static_cast<unsigned char>(c) < static_cast<unsigned char>(d);
        });
      },
      true);
  // Puts back the position that the list last reported in its scrolled message, so a rebuild does
  // not jump to the top. It follows the sort because the index refers to the final order.
  m_projectList->SetFirstVisibleIndex(m_projectScroll);
}

void CPlanetWnd::UpdateBuildControls() {
  // 1.
  SetFieldText(Field(ids::PlanetWnd::Planet_Build_Button), TileText("BuildBtn").c_str());
  SetFieldText(Field(ids::PlanetWnd::Planet_Buy_Button), TileText("BuyImpBtn").c_str());
  const bool valid = HasValidTile();
  // Both start enabled on a valid tile, and the steps below mostly take permission away. The order
  // counts: the demolish row turns Build back on, and the later steps can still turn it off.
  bool buildDisabled = !valid;
  bool buyDisabled = !valid;
  const PlanetTile tile{m_tileRow, m_tileColumn};
  // 2.
  const CPlanetImprovementEntryWnd* selected = SelectedProjectRow();
  IPlanetImpDBRecord* record = selected != nullptr ? selected->GetDefinition() : nullptr;
  if (record != nullptr) {
    if (m_surface == nullptr || !m_surface->CanBuildAt(record, tile)) {
      // The same project button serves three actions, and its caption tells which: build on the
      // tile, upgrade what stands there, or destroy it. A project the tile takes in no way
      // disables it.
      if (m_surface != nullptr && m_surface->CanReplaceAt(record, tile))
        SetFieldText(Field(ids::PlanetWnd::Planet_Build_Button), TileText("UpgradeImpBtn").c_str());
      else
        buildDisabled = true;
    }
    if (KindOf(record) == PLANETIMP_ORDER) {
      SetFieldText(Field(ids::PlanetWnd::Planet_Build_Button), TileText("DestroyImpBtn").c_str());
      // Demolishing cannot be bought. Build is enabled without a placement check, as the row is
      // listed only over a building that may be destroyed.
      buyDisabled = true;
      buildDisabled = false;
    }
  } else {
    buildDisabled = true;
  }
  // 3.
  if (m_queueSelectionMode == 0) {
    buyDisabled = buyDisabled || buildDisabled;
  } else if (IPlanetImprovement* queued = SelectedQueueImprovement()) {
    const PlanetTile at = queued->GetTile();
    // A queued project can be bought only while its own tile is the selected one and it is
    // unfinished, so the panel and the purchase concern the same place.
    buyDisabled = !(valid && at.row == tile.row && at.column == tile.column && !queued->IsCompleted());
  } else {
    buyDisabled = buyDisabled || buildDisabled;
  }
  // 4.
  if (m_notColonised != 0) buildDisabled = buyDisabled = true;
  // 5. An upgrade waits on the tile.
  if (valid && m_surface != nullptr) {
    IPlanetImprovement* queued = m_surface->FindQueueEntryAt(tile);
    // A new building is queued as the same object that stands on the tile, so a different object
    // means something else is waiting. A second project is then refused, but demolishing stays
    // possible, and Buy stays open in queue mode for the waiting project itself.
    if (queued != nullptr && queued != m_surface->GetImprovementAt(tile)) {
      if (m_queueSelectionMode == 0) buyDisabled = true;
      if (selected != nullptr && selected != m_demolishEntry) buildDisabled = true;
    }
  }
  // 6.
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Build_Button), buildDisabled ? 1 : 0, 1);
  classCivilization* local = LocalCiv();
  const classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  // Asks only for some money in the treasury, not for the price, which is not known here. A
  // nonzero m_lPurchased means the colony has had its one purchase this turn.
  const bool canBuy = local != nullptr && local->Treasury().GetTreasury() >= 1 && colony != nullptr &&
                      colony->m_lPurchased == 0 && !buyDisabled;
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Buy_Button), canBuy ? 0 : 1, 1);
  // 7. An enemy agent's tile takes the agent button instead.
  // The base game has no agents on tiles, and so no agent button.
  const bool agent = m_agentOnTile != 0 && local != nullptr && !IsBaseEdition();
  SetFieldHidden(Field(ids::PlanetWnd::Planet_Build_Button), agent, false);
  SetFieldHidden(Field(ids::PlanetWnd::Planet_Buy_Button), agent, false);
  SetFieldHidden(Field(ids::PlanetWnd::Planet_Agent_Button), !agent, false);
  // Runs after the normal states are set, so it overrides them: the hidden Build and Buy buttons
  // are also disabled. OnProjectDoubleClick tests that disabled state, which keeps a double click
  // from building on an agent's tile.
  if (agent) {
    SetFieldDisabled(Field(ids::PlanetWnd::Planet_Build_Button), 1, 1);
    SetFieldDisabled(Field(ids::PlanetWnd::Planet_Buy_Button), 1, 1);
    SetFieldDisabled(Field(ids::PlanetWnd::Planet_Agent_Button),
                     local->Espionage().m_AgentsAvailable > 0 ? 0 : 1, 1);
  } else {
    SetFieldDisabled(Field(ids::PlanetWnd::Planet_Agent_Button), 1, 1);
  }
  // 8.
  UpdateTileHighlights();
}

void CPlanetWnd::UpdateTileHighlights() {
  if (m_tileMap == nullptr || m_surface == nullptr) return;
  const SurfaceSize size = m_surface->GetSize();
  for (LONG row = 0; row < size.rows; ++row) {
    for (LONG column = 0; column < size.columns; ++column) {
      const int r = static_cast<int>(row);
      const int c = static_cast<int>(column);
      const LONG lock = m_surface->GetTileLock(row, column);
      if (lock < 0 || lock > 3) {
        m_tileMap->SetTileOverlayShown(r, c, false);
        continue;
      }
      // A tile with an improvement keeps whatever overlay it has and is only made visible; the
      // usability looks below are for empty tiles.
      if (m_surface->GetImprovement(row, column) != nullptr) {
        m_tileMap->SetTileOverlayShown(r, c, true);
        continue;
      }
      const HighlightLook& look = kHighlightLooks[lock];
      const std::string& texture = m_highlights[lock];
      // With a texture the colour is opaque white, so the picture keeps its own colours. Without
      // one, the tile is tinted with the plain translucent fallback.
      if (ResourceManagerFileExists(texture.c_str()) != 0)
        m_tileMap->SetTileOverlay(r, c, 255, 255, 255, 255, texture);
      else
        m_tileMap->SetTileOverlay(r, c, look.alpha, look.red, look.green, look.blue, std::string());
      m_tileMap->SetTileOverlayShown(r, c, look.needsEnhancement == 0 || m_enhancement[look.needsEnhancement - 1]);
    }
  }
}

// ---- The project panel ------------------------------------------------------------

void CPlanetWnd::AddTypeRow(LONG kind) {
  for (const ImprovementKindBadge& row : kImprovementKindBadges)
    if (row.kind == kind) AddStatRow(TileText(row.title), "", kStatFolder + std::string(row.picture), false);
}

void CPlanetWnd::ShowSelectedProject() {
  // 1.
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Build_Button), 1, 1);
  if (m_statList != nullptr) m_statList->ClearEntries();
  SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext), " ");
  // 2.
  const bool valid = HasValidTile();
  IPlanetImprovement* existing = valid ? m_surface->GetImprovement(m_tileRow, m_tileColumn) : nullptr;
  // On an occupied tile the overlay shows what stands there, so a selected project's picture must
  // not replace it.
  const bool pictureWanted = valid && existing == nullptr;
  // 3.
  m_selectedProject = SelectedProjectRow();
  IPlanetImpDBRecord* record = m_selectedProject != nullptr ? m_selectedProject->GetDefinition() : nullptr;
  if (record != nullptr) {
    const std::string query = RecordString(record, "S_QueryGraphicName");
    // Half transparent, to set a project that is only considered apart from a finished building;
    // ShowTileImprovement uses the same 127 for an unfinished one.
    if (pictureWanted && !query.empty())
      SetPicture("Planet_List_Overlay_Picture", kImprovementQueryFolder + query, 127);
    else if (pictureWanted)
      SetPicture("Planet_List_Overlay_Picture", "", 255);
    SetFieldText(Field(ids::PlanetWnd::Planet_Select_Title), m_selectedProject->GetTitle().c_str());
    const LONG kind = KindOf(record);
    AddTypeRow(kind);
    if (kind != PLANETIMP_ORDER) {
      const LONG rate = SocialProductionRate();
      std::string weeks = TileText("InfiniteBuildTime");
      if (rate != 0) {
        const LONG cost = ImprovementRecordInt(record, "Cost");
        LONG remaining = cost;
        if (existing != nullptr) {
          // An upgrade pays the difference in cost plus whatever the present building still lacks.
          // For a project of 100 over a building of 60 with 20 left, that is 100 - 60 + 20 = 60. A
          // result below 1, as when a cheaper project replaces a finished building, counts as 50.
          remaining = cost - existing->GetCost() + existing->GetRemainingCost();
          if (remaining < 1) remaining = 50;
        }
        weeks = PlanetFormat("%d %s", static_cast<int>(WeeksAt(remaining, rate)), TileText("WeeksAbbreviation").c_str());
      }
      AddStatRow(TileText("BuildMenuTimeLabel"), weeks, kStatFolder + std::string("ImpStat_Time.png"), false);
    }
    if (const LONG maintenance = ImprovementRecordInt(record, "Maintenance"); maintenance != 0)
      AddStatRow(TileText("BuildMenuMaintLabel"),
                 PlanetFormat("%d %s", static_cast<int>(maintenance), TileText("bc", "GalaxySetup").c_str()),
                 kStatFolder + std::string("ImpStat_Maintenance.png"), false);
    SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext),
                          RecordString(record, "S_Description").c_str());
    AddImprovementStatRows(record);
  }
  // 4.
  m_queueSelectionMode = 0;
  UpdateBuildControls();
}

void CPlanetWnd::ShowTileImprovement() {
  IPlanetImprovement* improvement = HasValidTile() ? m_surface->GetImprovement(m_tileRow, m_tileColumn) : nullptr;
  // An empty tile has no improvement to describe, so the panel shows the selected project, or
  // clears if none is selected. Only this path refreshes the buttons; for an occupied tile they
  // stay as the project list's rebuild left them.
  if (improvement == nullptr) {
    ShowSelectedProject();
    return;
  }
  // 1.
  if (m_statList != nullptr) m_statList->ClearEntries();
  SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext), " ");
  const bool completed = improvement->IsCompleted();
  IPlanetImprovement* queued = m_surface->FindQueueEntry(m_tileRow, m_tileColumn);
  // A new building can be its own queue entry and is then no upgrade. Null also when nothing is
  // queued.
  IPlanetImprovement* upgrade = queued != improvement ? queued : nullptr;
  IPlanetImpDBRecord* record = improvement->GetRecord();
  // 2.
  const std::string query = improvement->GetQueryGraphicName();
  SetPicture("Planet_List_Overlay_Picture", query.empty() ? std::string() : kImprovementQueryFolder + query,
             completed ? 255 : 127);
  SetFieldText(Field(ids::PlanetWnd::Planet_Select_Title), improvement->GetNameText().c_str());
  // 3.
  const LONG kind = improvement->GetType();
  AddTypeRow(kind);
  // 4.
  if (kind != PLANETIMP_ORDER && (!completed || upgrade != nullptr)) {
    const LONG rate = SocialProductionRate();
    std::string weeks = TileText("InfiniteBuildTime");
    if (rate != 0) {
      const LONG remaining = upgrade != nullptr ? upgrade->GetRemainingCost() : improvement->GetRemainingCost();
      weeks = PlanetFormat("%d %s", static_cast<int>(WeeksAt(remaining, rate)), TileText("WeeksAbbreviation").c_str());
    }
    AddStatRow(TileText(upgrade != nullptr ? "BuildMenuUpgradeTimeLabel" : "BuildMenuTimeLabel"), weeks,
               kStatFolder + std::string("ImpStat_Time.png"), false);
  }
  // 5. A good empire's largest colonies keep their first settlement free,
  // as the treasury charges it.
  const LONG maintenance = improvement->GetInt("Maintenance");
  const classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  const classCivilization* owner = colony != nullptr ? CivOfSlot(colony->GetOwner()) : nullptr;
  std::string name;
  improvement->GetInternalName(name);
  // All three conditions are needed: a good empire, the first settlement, and a colony the
  // treasury counts among the most populous. Maintenance is also left out when the colony or its
  // owner is not known, as no one would pay it.
  const bool free = owner != nullptr && owner->Ethics().GetEthicalType() == ETHICS_GOOD &&
                    plat::StrICmp(name.c_str(), "InitialColony") == 0 &&
                    owner->Treasury().IsAmongMostPopulousColonies(colony);
  if (maintenance != 0 && owner != nullptr && !free)
    AddStatRow(TileText("BuildMenuMaintLabel"),
               PlanetFormat("%d %s", static_cast<int>(maintenance), TileText("bc", "GalaxySetup").c_str()),
               kStatFolder + std::string("ImpStat_Maintenance.png"), false);
  // 6.
  SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext),
                        RecordString(record, "S_Description").c_str());
  AddImprovementStatRows(record);
}

void CPlanetWnd::AddImprovementStatRows(IPlanetImpDBRecord* record) {
  if (record == nullptr) return;
  // While an agent sits on the tile, the figures are shown in brackets and in another colour. This
  // applies to a project's figures as well as to the standing building's.
  const bool parenthesised = m_agentOnTile != 0;
  // 1. The empire ability it grants.
  const LONG ability = ImprovementRecordInt(record, "AbilityType");
  const char* unit = AbilityUnit(ability);
  const char* picture = AbilityIcon(ability);
  // The title's entry is made from the number, so ability 5 looks up "Ability5". A record without
  // an ability needs no check here, since an amount of 0 adds no row.
  const std::string abilityTitle = TileText(PlanetFormat("Ability%lu", static_cast<unsigned long>(ability)).c_str());
  AddValueRow(abilityTitle, ImprovementRecordInt(record, "AbilityAmount"),
              unit != nullptr ? TileText(unit) : std::string(),
              *picture != '\0' ? kStatFolder + std::string(picture) : std::string(), parenthesised);
  // 2. Its figures.
  for (const ImprovementFigure& stat : kImprovementFigures)
    AddValueRow(TileText(stat.title), ImprovementRecordInt(record, stat.value),
                stat.unit != nullptr ? TileText(stat.unit) : std::string(),
                kStatFolder + std::string(stat.picture), parenthesised);
}

void CPlanetWnd::AddValueRow(const std::string& title, LONG value, const std::string& unit,
                             const std::string& picture, bool parenthesised) {
  // Zero means the improvement has no such figure. This lets AddImprovementStatRows walk the whole
  // table and still list only what applies.
  if (value == 0) return;
  std::string text;
  if (unit.empty())
    text = PlanetFormat("%ld", static_cast<long>(value));
  else if (unit == TileText("Percent"))
    text = PlanetFormat("%ld%s", static_cast<long>(value), unit.c_str());
  else
    text = PlanetFormat("%ld %s", static_cast<long>(value), unit.c_str());
  AddStatRow(title, text, picture, parenthesised);
}

void CPlanetWnd::AddStatRow(const std::string& title, const std::string& value, const std::string& picture,
                            bool parenthesised) {
  if (m_statList == nullptr) return;
  CPlanetImprovementStatEntryWnd* row = nullptr;
  {
    RenderLockGuard render;
    // The row is created under the render lock and handed to m_statList below; no pointer to it is
    // kept here.
    row = new CPlanetImprovementStatEntryWnd(m_statList, &m_statRowTemplate);
  }
  // The value is bracketed whole, however long it is with its unit.
  std::string shown = value;
  if (parenthesised) {
    row->SetValueColour(kParenthesisedColour);
    shown = "(" + value + ")";
  }
  row->SetValue(shown);
  row->SetTitle(title);
  row->SetPicture(picture);
  m_statList->AddEntry(row, 0, false);
  m_statList->Relayout();
}

// ---- Commands ----------------------------------------------------------------------

bool CPlanetWnd::BuildOnSelectedTile() {
  // 1.
  const int row = m_tileRow;
  const int column = m_tileColumn;
  bool queued = false;
  bool built = false;
  IPlanetImpDBRecord* record = m_selectedProject != nullptr ? m_selectedProject->GetDefinition() : nullptr;
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  IPlanetImprovement* improvement = nullptr;
  if (record != nullptr && HasValidTile()) {
    // The lock covers only the change to the game and is released before the screen is redrawn.
    GameStateGuard state;
    if (record->CreateImprovement(&improvement) && improvement != nullptr) {
      const PlanetTile tile{m_tileRow, m_tileColumn};
      built = true;
      if (KindOf(record) != PLANETIMP_ORDER) {
        m_surface->QueueImprovementAt(tile, improvement);
        queued = true;
      } else {
        // The effects are taken off the colony while the improvement still exists, as
        // DestroyImprovementAt removes it from the tile.
        if (colony != nullptr) colony->RemoveImprovementEffects(m_surface->GetImprovementAt(tile));
        m_surface->DestroyImprovementAt(tile);
        // Clears the demolish row from both the member and the list, so that the rebuild in
        // SelectTile does not remember it and leave the next tile armed for demolition.
        m_selectedProject = nullptr;
        if (m_projectList != nullptr) m_projectList->ClearSelection();
      }
    }
  }
  if (built) {
    RefreshTileAt(m_tileRow, m_tileColumn);
    RebuildQueueList(true);
    UpdateShipyardPanel();
    // Gives up the reference from CreateImprovement, after the tile and the queue have been
    // redrawn. `built` is set only when the pointer is not null.
    improvement->Release();
  }
  // 2.
  if (!queued) SetSelectedTile(row, column);
  // 3.
  SelectTile(true);
  if (built) GetAudioPort().Play(kBuiltSound);
  RefreshPlanetDisplay(true, false, false, true);
  NotifyPlanetChanged();
  return queued;
}

void CPlanetWnd::OpenPurchase() {
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (colony == nullptr || g_pPurchaseWnd == nullptr) return;
  IPlanetImpDBRecord* record = m_selectedProject != nullptr ? m_selectedProject->GetDefinition() : nullptr;
  // In project mode the offer is a new improvement made just for the purchase window and not yet
  // queued; CompletePurchase queues it when the purchase goes through. In queue mode, or with no
  // project selected, the queued improvement is offered together with its own tile.
  if (m_queueSelectionMode == 0 && record != nullptr) {
    IPlanetImprovement* offer = nullptr;
    if (!record->CreateImprovement(&offer) || offer == nullptr) return;
    g_pPurchaseWnd->OpenForImprovement(offer, colony, PlanetTile{m_tileRow, m_tileColumn});
    // Drops this method's reference, so the window has to hold its own for as long as it shows the
    // offer.
    offer->Release();
  } else if (IPlanetImprovement* queued = SelectedQueueImprovement()) {
    g_pPurchaseWnd->OpenForImprovement(queued, colony, queued->GetTile());
  }
}

// Queues the improvement if needed, moves it to the front and has the colony finish it. The result
// tells the caller whether the project was finished, and it works for a planet other than the one
// on screen.
bool CPlanetWnd::CompletePurchase(IPlanetImprovement* improvement, classPlanet* planet, const PlanetTile& tile,
                                  LONG amount) {
  classColony* colony = planet != nullptr ? planet->GetColony() : nullptr;
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (improvement == nullptr || colony == nullptr || surface == nullptr) return false;
  LONG finished = 0;
  {
    GameStateGuard state;
    // One purchase a turn.
    if (colony->m_lPurchased != 0) return false;
    // An offer made from the project list is not on the surface yet, while one from the queue is;
    // queueing the latter again would enter it twice.
    if (improvement != surface->GetImprovementAt(tile) && improvement != surface->FindQueueEntryAt(tile))
      surface->QueueImprovementAt(tile, improvement);
    // FinishCurrentProject is not told which project to finish, so the bought one must be first in
    // the queue.
    surface->MoveQueueEntryToFront(improvement);
    // Finished first; the purchase window takes the price only when it was.
    finished = colony->FinishCurrentProject(amount);
    // The turn's purchase is used up only on success; a failed attempt leaves the colony free to
    // buy again.
    if (finished != 0) colony->m_lPurchased = 1;
  }
  // The display is touched only if the screen still shows this planet's surface.
  if (surface == m_surface) {
    SetSelectedTile(static_cast<int>(tile.row), static_cast<int>(tile.column));
    RefreshTileAt(static_cast<int>(tile.row), static_cast<int>(tile.column));
    RebuildQueueList(true);
    UpdateShipyardPanel();
    SelectNextFreeTile();
    GetAudioPort().Play(kBuiltSound);
  }
  return finished != 0;
}

void CPlanetWnd::DemolishSelectedTile() {
  if (m_projectList == nullptr || m_planet == nullptr || m_planet->GetOwner() != static_cast<LONG>(g_ulLocalPlayerID))
    return;
  // Deselected first so that choosing the demolish row counts as a new selection even if it was
  // selected already.
  if (CPlanetImprovementEntryWnd* selected = SelectedProjectRow()) m_projectList->DeselectEntry(selected);
  m_selectedProject = nullptr;
  if (m_demolishEntry != nullptr && m_demolishEntry->ownerList == m_projectList)
    m_projectList->SelectEntry(m_demolishEntry, true);
  // m_selectedProject is filled by ShowSelectedProject, which the selection above reaches through
  // the list's select message. If it is still null, the tile has nothing to demolish, and the
  // command acts as the queue's remove button instead.
  if (m_selectedProject == nullptr) {
    OnButton(Field(ids::PlanetWnd::Planet_Queue_Remove_Button));
  } else if (BuildOnSelectedTile()) {
    SelectNextFreeTile();
  }
}

void CPlanetWnd::RefreshTileAt(int row, int column) {
  if (m_tileMap != nullptr) m_tileMap->RefreshTile(row, column);
}

void CPlanetWnd::OnAgentButton() {
  classCivilization* local = LocalCiv();
  if (local != nullptr && local->Espionage().m_AgentsAvailable > 0 && m_planet != nullptr && HasValidTile()) {
    GameStateGuard state;
    local->Espionage().NullifyAgentAt(m_tileRow, m_tileColumn, m_planet->GetIndex());
    // Asks the surface again instead of assuming success, so the button and the bracketed figures
    // follow what really stands on the tile.
    m_agentOnTile = m_surface->HasAgent(m_tileRow, m_tileColumn) ? 1 : 0;
  }
  UIUpdateAgentButton();
  UpdatePanels(true);
  UpdateIfCreated();
  RefreshTileAt(m_tileRow, m_tileColumn);
  UpdateBuildControls();
}

void CPlanetWnd::OnFilterButton(int sortMode) {
  m_projectSortMode = sortMode;
  // The choice is stored among the preferences as a float; without a preferences object it lasts
  // only in the member.
  if (g_pPreferences != nullptr) g_pPreferences->SetFloat(kTilesTable, "ImprovementFilter", static_cast<float>(sortMode));
  UpdateFilterButtons();
  if (m_projectList != nullptr) m_projectList->SetGroupFilter(static_cast<DWORD>(sortMode), true);
}

bool CPlanetWnd::OnProjectPanelButton(WORD field) {
  if (field == Field(ids::PlanetWnd::Planet_Build_Button)) {
    if (BuildOnSelectedTile()) SelectNextFreeTile();
  } else if (field == Field(ids::PlanetWnd::Planet_Buy_Button)) {
    // Set before the purchase window opens, and left set even if OpenPurchase returns without
    // opening it.
    m_fullRefreshPending = 1;
    OpenPurchase();
  } else if (field == Field(ids::PlanetWnd::Planet_Agent_Button)) {
    OnAgentButton();
  } else if (field == Field(ids::PlanetWnd::Projects_Filter_Button_1)) {
    OnFilterButton(1);
  } else if (field == Field(ids::PlanetWnd::Projects_Filter_Button_2)) {
    OnFilterButton(2);
  } else if (field == Field(ids::PlanetWnd::Projects_Filter_Button_3)) {
    OnFilterButton(0);
  } else {
    // False tells the caller that the button does not belong to this panel.
    return false;
  }
  return true;
}

bool CPlanetWnd::OnProjectDoubleClick() {
  if (m_notColonised != 0) return true;
  const int row = m_tileRow;
  const int column = m_tileColumn;
  // Run first because it copies the list's selection to m_selectedProject and brings the Build
  // button up to date; both are tested next.
  ShowSelectedProject();
  if (m_selectedProject == nullptr) return false;
  if (!IsFieldDisabled(ids::PlanetWnd::Planet_Build_Button) || m_selectedProject == m_demolishEntry) {
    if (BuildOnSelectedTile()) {
      if (classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr) UpdateProductionReadouts(*colony);
      RebuildQueueList(true);
      SelectNextFreeTile();
      // The search came back to this tile, so its list and panel are redrawn for the project just
      // queued, without a leftover highlight.
      if (m_tileRow == row && m_tileColumn == column) {
        if (m_projectList != nullptr) m_projectList->SetHighlightedEntry(nullptr);
        SelectTile(true);
      }
    }
    // Rebuilt even when nothing was queued. If the owner is not the local player, the list is left
    // empty.
    RebuildProjectList(m_planet != nullptr ? m_planet->GetOwner() : -1);
  }
  // Started after the work is done, so the time spent above does not use up the interval in which
  // OnProjectListMessage ignores the second press.
  m_doubleClickTimer.Restart();
  return true;
}

bool CPlanetWnd::IsProjectRow(WORD id, LPARAM lparam) const {
  if (m_projectList == nullptr) return false;
  const auto* row = reinterpret_cast<const CCustomListBoxEntry*>(lparam);
  // A row pointer decides on its own by the list that holds it; the id is used only when no row
  // came with the message, and matches the list or one of its rows.
  if (row != nullptr) return row->ownerList == m_projectList;
  return id == m_projectList->id || m_projectList->FindRowById(id) != nullptr;
}

LONG CPlanetWnd::OnProjectListMessage(DWORD kind, WORD id, WPARAM wparam, LPARAM lparam) {
  (void)wparam;
  switch (kind) {
    case MWIN_MSG_ROW_DOUBLECLICK:
      return OnProjectDoubleClick() ? 1 : 0;
    case MWIN_MSG_LIST_SELECT: {
      if (m_notColonised != 0) return 1;
      // The selection a double click's second press makes is the double
      // click's own.
      if (m_doubleClickTimer.IsRunning() != 0 && m_doubleClickTimer.GetElapsed() < kDoubleClickMilliseconds) {
        m_projectList->SetHighlightedEntry(nullptr);
        return 1;
      }
      ShowSelectedProject();
      return 1;
    }
    case MWIN_MSG_LIST_SCROLLED:
      // Kept for RebuildProjectList, which restores it after refilling the list.
      m_projectScroll = static_cast<int>(lparam);
      return 0;
    default:
      break;
  }
  (void)id;
  return 0;
}

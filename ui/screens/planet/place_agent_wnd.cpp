/*
 * Drives the popup for placing, recalling and nullifying agents. The shown planet, the selected
 * tile and m_mode are the state its methods share: a click on the map stores the tile,
 * ShowTileInfo() derives the picture, the figures, the button and the mode from it, and
 * UpdateFields() adds the planet-wide texts and the map. DoAction() picks the action by m_mode,
 * and a successful action comes back through AfterAction() to UpdateFields(). The screen package
 * has to be loaded before any field can be filled, so Show(), Refresh() and UpdateFields() call
 * Create() first when needed.
 */
#include "ui/screens/planet/place_agent_wnd.h"

#include <string>

#include "control_ids/PlaceAgentWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/improvement_figures.h"
#include "ui/screens/planet/planet_civs.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// Stays null in the base edition, where CreatePlaceAgentWindow() returns before it registers a
// window.
CPlaceAgentWnd* g_pPlaceAgentWnd = nullptr;

namespace {

using planetwnds::CivOfSlot;
using planetwnds::LocalCiv;

// The control names below are resolved by text at run time through Field(), so a changed spelling
// still compiles but no longer finds its control.
constexpr const char* kAgentTable = "PlaceAgentWnd";
constexpr const char* kActionButton = "PlaceAgnet_Place_Button";
constexpr const char* kDescription = "PlaceAgnet_Discription_List";
constexpr const char* kOverlay = "PlaceAgnet_Context_Overlay";
constexpr const char* kTileName = "PlaceAgnet_Context_Name_Title";
// An improvement still being built shows its picture half seen.
constexpr BYTE kUnfinishedAlpha = 127;

std::string AgentText(const char* entry) { return PlanetTableText(kAgentTable, entry); }

// The format entry of a figure with the unit entry the planet windows give
// it; null: the bare number.
const char* FormatEntryOfUnit(const char* unit) {
  if (unit == nullptr) return nullptr;
  if (unit == kPercentUnit) return "PercentFormat";
  return unit;  // the production units name their own formats
}

const char* FormatEntryOfAbility(LONG ability) {
  // These two abilities are tested before the unit lookup, so their own formats win over whatever
  // unit AbilityUnit() reports for them.
  if (ability == ABILITY_SENSORS) return "SensorFormat";
  if (ability == ABILITY_LOGISTICS) return "LogisticsFormat";
  return FormatEntryOfUnit(AbilityUnit(ability));
}

// The figure through its table format, which mods replace: a format that
// does not take one whole number gives the bare number.
std::string FormatFigure(const char* entry, LONG amount) {
  std::string out;
  // Without an entry the format is the plain "%ld", so an amount of 12 comes out as "12".
  const std::string format = entry != nullptr ? AgentText(entry) : std::string("%ld");
  FormatTableText(out, format.c_str(), "%ld", static_cast<long>(amount));
  return out;
}

}  // namespace

CPlaceAgentWnd::CPlaceAgentWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // The map control's type is registered in the constructor because Create() loads the package
  // later, and the package's map window is used as a CPlanet3DWindow.
  RegisterPlanetMapType(*controlGroup);
  SetName("PlaceAgentWnd");
}

CPlaceAgentWnd::~CPlaceAgentWnd() = default;

void CPlaceAgentWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CPlaceAgentWnd::LoadScreen() {
  // When loading fails, m_statList and m_tileMap stay null, which is why the methods that use them
  // test them first.
  if (!LoadScreenPackage(*this, "screens\\PlaceAgentWnd.dxpack")) return;
  FitToBackControl(Field(ids::PlaceAgentWnd::PlaceAgnet_Window_Back));
  static constexpr struct {
    const char* objId;
    const char* entry;
  } kLabels[] = {{"PlaceAgnet_Planet_Tile2", "NumActiveAgentsLabel"}, {"PlaceAgnet_Planet_Tile3", "NumAvailableAgents"},
                 {"PlaceAgnet_Planet_Tile7", "PlanetaryProductionTitle"}, {"PlaceAgnet_Planet_Tile8", "MilitaryLabel"},
                 {"PlaceAgnet_Planet_Tile9", "SocialLabel"},           {"PlaceAgnet_Planet_Tile10", "ResearchLabel"},
                 {"PlaceAgnet_Cancel_Button", "CancelBtn"},            {kActionButton, "PlaceAgentBtn"}};
  // These captions are set once per load. The one on the action button is just a starting value,
  // which ShowTileInfo() and UpdateFields() replace as the mode changes.
  for (const auto& label : kLabels) SetFieldText(Field(label.objId), AgentText(label.entry).c_str());
  m_statList = FieldAs<CustomListBox>(Field(ids::PlaceAgentWnd::PlaceAgnet_Context_Improvment_List));
  // The map keeps the surface's 2 : 1 shape inside the outer frame, halved
  // in whole pixels; the map window keeps its margin around the back.
  MWin* outer = GetFieldWindow(Field(ids::PlaceAgentWnd::PlaceAgnet_Outer_Frame));
  MWin* back = GetFieldWindow(Field(ids::PlaceAgentWnd::PlaceAgnet_Map_Back));
  auto* map = FieldAs<CPlanet3DWindow>(Field(ids::PlaceAgentWnd::PlaceAgnet_Map_Window));
  // Width is tried first, and height takes over when half the width does not fit. An outer frame
  // of 700 x 300 would need a height of 350, so the map becomes 600 x 300 and is placed at (50,
  // 0). A frame of 500 x 300 gives 500 x 250 at (0, 25).
  if (outer != nullptr && back != nullptr && map != nullptr) {
    const int w0 = outer->width;
    const int h0 = outer->height;
    int w = w0;
    int h = w0 / 2;
    if (h0 < w0 / 2) {
      h = h0;
      w = 2 * h0;
    }
    // The differences must be taken before the back is resized, or they would be zero. With a back
    // growing from 560 x 280 to 600 x 300, the map window grows by the same 40 and 20 pixels.
    const int dw = w - back->width;
    const int dh = h - back->height;
    back->SetPosition((w0 - w) / 2, (h0 - h) / 2);
    back->SetSize(w, h);
    map->SetSize(map->width + dw, map->height + dh);
    // Set just when all three controls were found. Otherwise the map stays unused and the rest of
    // the window works without it.
    m_tileMap = map;
    map->Show();
  }
}

void CPlaceAgentWnd::Show() {
  if (!m_created) Create();
  classEditFieldWin::Show();
}

void CPlaceAgentWnd::Refresh() {
  if (!m_created) Create();
  if (const classCivilization* owner = m_planet != nullptr ? CivOfSlot(m_planet->GetOwner()) : nullptr)
    SetColourARGB(owner->Banner().m_InterfaceColor);
  classEditFieldWin::Refresh();
}

WORD CPlaceAgentWnd::Field(const char* objId) const { return GetFieldId(objId); }

std::string CPlaceAgentWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

bool CPlaceAgentWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  // A missing control counts as disabled, so a double click takes no action when the action button
  // does not exist.
  return control == nullptr || control->disabled != 0;
}

std::string CPlaceAgentWnd::FieldPicture(const char* objId) const {
  const auto* frame = FieldAs<const PictureFrame>(Field(objId));
  return frame != nullptr ? frame->pictureName : std::string();
}

// A surface that is not null also proves that m_planet is set, so callers that have tested the
// surface may use the planet directly.
IPlanetSurface* CPlaceAgentWnd::Surface() const { return m_planet != nullptr ? m_planet->GetSurface() : nullptr; }

void CPlaceAgentWnd::SetPlanet(classPlanet* planet) {
  // The fields are rebuilt for a new planet, while the highlight below is switched on even for the
  // same one, since it may have been turned off in between. The selected tile is kept. A null
  // planet is accepted and leaves no surface to highlight.
  if (planet != m_planet) {
    m_planet = planet;
    UpdateFields();
  }
  // The map marks the tiles an agent could work on; the planet screen
  // switches this off when it shows the planet again.
  if (IPlanetSurface* surface = Surface()) {
    GameStateGuard state;
    surface->SetAgentHighlight(true);
  }
  // Comes after the highlight is switched on, so that the redrawn tiles can show it.
  if (m_tileMap != nullptr) m_tileMap->RefreshAllTiles();
}

// Stores the position without redrawing. The caller has to follow with ShowTileInfo() or
// UpdateFields() to bring the button and the mode in line with the new tile.
void CPlaceAgentWnd::SelectTile(int row, int column) {
  m_selectedRow = row;
  m_selectedColumn = column;
}

void CPlaceAgentWnd::UpdateFields() {
  if (!m_created) Create();
  GameStateGuard state;
  if (m_statList != nullptr) m_statList->ClearEntries();
  // Runs before the texts below because it sets m_mode, which selects the description and the
  // button caption.
  ShowTileInfo();
  classCivilization* owner = m_planet != nullptr ? CivOfSlot(m_planet->GetOwner()) : nullptr;
  if (owner != nullptr) {
    SetColourARGB(owner->Banner().m_InterfaceColor);
    if (static_cast<ULONG>(m_planet->GetOwner()) == g_ulLocalPlayerID) {
      SetFieldText(Field(ids::PlaceAgentWnd::PlaceAgnet_Window_Title), AgentText("NullifyTitle").c_str());
      // On the player's own planet the mode becomes nullify whatever ShowTileInfo() chose, even
      // with no tile selected, so the description and caption below match the title. Whether the
      // button can be pressed is still what ShowTileInfo() decided.
      m_mode = kModeNullify;
    } else {
      SetFieldText(Field(ids::PlaceAgentWnd::PlaceAgnet_Window_Title), AgentText("PlaceRemoveTitle").c_str());
    }
  }
  // The default description, which remains in kModeNone because the mode table below has no row
  // for that mode.
  SetFieldFormattedText(Field(kDescription), AgentText("PlaceDescriptionText").c_str());
  if (m_planet != nullptr) {
    SetFieldText(Field(ids::PlaceAgentWnd::PlaceAgnet_Planet_Tile), m_planet->GetName());
    if (owner != nullptr)
      SetPictureFrame(Field(ids::PlaceAgentWnd::PlaceAgnet_RaceLogo),
                      owner->Banner().m_Logo.empty() ? nullptr : owner->Banner().m_Logo.c_str());
  }
  // The counts and the colony's production, as the turn stored them.
  const classCivilization* local = LocalCiv();
  const auto number = [this](const char* objId, LONG value) {
    SetFieldText(Field(objId), PlanetFormat("%ld", static_cast<long>(value)).c_str());
  };
  // A missing planet, empire or colony shows as 0. The three production figures add the bonus to
  // the stored amount, so 20 with a bonus of 5 reads 25.
  number("PlaceAgnet_Planet_Tile4", m_planet != nullptr ? m_planet->GetAgentCount() : 0);
  number("PlaceAgnet_Planet_Tile5", local != nullptr ? local->Espionage().m_AgentsAvailable : 0);
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  number("PlaceAgnet_Planet_Tile6",
         colony != nullptr ? colony->m_lMilitarySpending + colony->PeekMilitaryProductionBonus() : 0);
  number("PlaceAgnet_Planet_Tile11",
         colony != nullptr ? colony->m_lSocialProduction + colony->PeekSocialProductionBonus() : 0);
  number("PlaceAgnet_Planet_Tile12",
         colony != nullptr ? colony->m_lResearchPoints + colony->CalcResearchBonus(false) : 0);
  // Indexed by m_mode, so the rows must stay in the order of kModePlace (0), kModeRemove (1) and
  // kModeNullify (2). The range test below keeps kModeNone (3) from reading past the end.
  static constexpr const char* kModeTexts[3][2] = {{"PlaceDescriptionText", "PlaceAgentBtn"},
                                                   {"RemoveDescriptionText", "RemoveAgentBtn"},
                                                   {"NullifyDescriptionText", "NullifyAgentBtn"}};
  if (m_mode >= kModePlace && m_mode <= kModeNullify) {
    SetFieldFormattedText(Field(kDescription), AgentText(kModeTexts[m_mode][0]).c_str());
    SetFieldText(Field(kActionButton), AgentText(kModeTexts[m_mode][1]).c_str());
  }
  SetupMap();
}

void CPlaceAgentWnd::SetupMap() {
  IPlanetSurface* surface = Surface();
  if (m_tileMap == nullptr || surface == nullptr) return;
  m_tileMap->SetSurface(surface);
  m_tileMap->ShowOverlays(true);
  // The whole grid is walked, not just the built tiles, so that overlays left on from a surface
  // shown before are switched off where nothing stands here.
  const SurfaceSize size = surface->GetSize();
  for (LONG row = 0; row < size.rows; ++row)
    for (LONG column = 0; column < size.columns; ++column) {
      const bool standing = surface->GetImprovement(row, column) != nullptr;
      m_tileMap->SetTileOverlayShown(static_cast<int>(row), static_cast<int>(column), standing);
      if (standing) m_tileMap->RefreshTile(static_cast<int>(row), static_cast<int>(column));
    }
}

// HasAgent() on the surface tells that an agent is there but not whose it is, so the planet
// owner's records are searched. Planet, row, column and agent owner must all match, because one
// list can hold agents from several planets and empires.
bool CPlaceAgentWnd::LocalAgentOnTile(const classCivilization* owner) const {
  if (owner == nullptr || m_planet == nullptr) return false;
  for (const auto& agent : owner->Espionage().GetForeignAgents())
    if (agent != nullptr && agent->GetPlanetIndex() == m_planet->GetIndex() && agent->GetRow() == m_selectedRow &&
        agent->GetColumn() == m_selectedColumn &&
        agent->GetOwnerIndex() == static_cast<LONG>(g_ulLocalPlayerID))
      return true;
  return false;
}

// Besides filling the tile's fields, this decides the button and m_mode. The mode is not reset for
// each tile: when placing or nullifying is not possible, the button is disabled and m_mode may
// still hold an earlier value. Test the button before acting on the mode.
void CPlaceAgentWnd::ShowTileInfo() {
  const WORD button = Field(kActionButton);
  // The opacity is passed on each call, so the half-seen picture of an unfinished improvement does
  // not leave the next tile's picture faded. It goes to the frame and, if one exists already, to
  // its painter.
  const auto picture = [this](const char* objId, const std::string& path, BYTE alpha) {
    const WORD field = Field(objId);
    SetPictureFrame(field, path.empty() ? nullptr : path.c_str());
    if (auto* frame = FieldAs<PictureFrame>(field)) {
      frame->alpha = alpha;
      if (frame->texturePainter != nullptr) frame->texturePainter->SetAlpha(alpha);
    }
  };
  if (!HasSelectedTile()) {
    SetFieldText(Field(kTileName), "");
    picture(kOverlay, "", 255);
    SetFieldDisabled(button, 1, 1);
    m_mode = kModeNone;
    return;
  }
  IPlanetSurface* surface = Surface();
  if (surface == nullptr) return;
  const SurfaceSize size = surface->GetSize();
  const LONG row = m_selectedRow;
  const LONG column = m_selectedColumn;
  // A tile kept from another planet's larger surface shows nothing here.
  if (row < 0 || column < 0 || row >= size.rows || column >= size.columns) return;
  const classCivilization* owner = CivOfSlot(m_planet->GetOwner());
  const bool agentHere = surface->HasAgent(row, column);
  const bool ownAgentHere = agentHere && LocalAgentOnTile(owner);
  // UpdateFields() clears the list too, but a double click comes here directly, and the rows of
  // the earlier tile would otherwise stay above the new ones.
  if (m_statList != nullptr) m_statList->ClearEntries();
  // Starts from the rule of one agent per tile. The steps below can just take the permission away:
  // an improvement that refuses agents does so, and so does a tile with no improvement.
  bool canPlace = !agentHere;
  if (IPlanetImprovement* improvement = surface->GetImprovement(row, column)) {
    if (!improvement->CanHaveAgents()) {
      canPlace = false;
      m_mode = kModeNone;
    }
    if (IPlanetImpDBRecord* record = improvement->GetRecord()) {
      std::string query;
      if (record->FindString("S_QueryGraphicName", query) && !query.empty())
        picture(kOverlay, kImprovementQueryFolder + query,
                improvement->IsCompleted() ? 255 : kUnfinishedAlpha);
      else
        picture(kOverlay, "", 255);
      ShowImprovementStats(record, agentHere);
    }
    SetFieldText(Field(kTileName), improvement->GetNameText().c_str());
  } else {
    const std::string key = m_tileMap != nullptr ? m_tileMap->GetTileTerrainKey(row, column) : std::string();
    SetFieldText(Field(kTileName), key.empty() ? "" : AgentText(key.c_str()).c_str());
    picture(kOverlay, "", 255);
    canPlace = false;
  }
  picture("PlaceAgnet_Context_Picture", GetTerrainQueryImage(surface, row, column), 255);
  if (m_tileMap != nullptr) {
    m_tileMap->SetCursorTile(static_cast<int>(row), static_cast<int>(column));
    m_tileMap->SetCursorVisible(true);
  }
  const classCivilization* local = LocalCiv();
  // Both placing and nullifying need an agent in hand.
  const bool agentReady = local != nullptr && local->Espionage().m_AgentsAvailable > 0;
  // Terrain kind 6 still passes and kind 7 does not.
  const bool habitable = surface->GetTerrain(row, column) < kFirstBarrenTerrain;
  // Tested first, since recalling needs neither an available agent nor suitable terrain. The
  // button is therefore enabled whenever the player's own agent stands on the tile.
  if (ownAgentHere) {
    m_mode = kModeRemove;
    SetFieldText(button, AgentText("RemoveAgentBtn").c_str());
    SetFieldDisabled(button, 0, 1);
  } else if (static_cast<ULONG>(m_planet->GetOwner()) == g_ulLocalPlayerID) {
    SetFieldText(button, AgentText("NullifyAgentBtn").c_str());
    const bool enabled = agentReady && habitable && agentHere;
    if (enabled) m_mode = kModeNullify;
    SetFieldDisabled(button, enabled ? 0 : 1, 1);
  } else {
    SetFieldText(button, AgentText("PlaceAgentBtn").c_str());
    // A tile lock of 1 or more blocks placing. With lock 0, terrain kind 3, one agent available
    // and a free improvement that accepts agents, the button is enabled and the mode becomes
    // kModePlace.
    const bool enabled = surface->GetTileLock(row, column) < 1 && agentReady && habitable && canPlace;
    if (enabled) m_mode = kModePlace;
    SetFieldDisabled(button, enabled ? 0 : 1, 1);
  }
}

// m_statList must not be null, which ShowImprovementStats() checks before its first call.
void CPlaceAgentWnd::AddStatRow(const std::string& title, const std::string& value, const std::string& picture,
                                bool bracketed) {
  CPlanetImprovementStatEntryWnd* row = nullptr;
  {
    RenderLockGuard render;
    row = new CPlanetImprovementStatEntryWnd(m_statList, &m_statRowTemplate);
  }
  row->SetTitle(title);
  // The whole value goes between the brackets, however long it is.
  row->SetValue(bracketed && !value.empty() ? "(" + value + ")" : value);
  // Brackets and red mark the figures of an improvement with an agent on it, so 12 is shown as
  // "(12)". An empty value gets no brackets.
  if (bracketed) row->SetValueColour(kBracketColour);
  row->SetPicture(picture);
  // The list owns the row from here on, so it must not be deleted by this window.
  m_statList->AddEntry(row, 0, false);
}

void CPlaceAgentWnd::ShowImprovementStats(IPlanetImpDBRecord* record, bool agentHere) {
  if (m_statList == nullptr || record == nullptr) return;
  const LONG amount = ImprovementRecordInt(record, "AbilityAmount");
  if (amount >= 1) {
    const LONG ability = ImprovementRecordInt(record, "AbilityType");
    // Protects the icon array: an ability outside 0 to NUM_ABILITIES - 1 still gets its row, but
    // without a picture. The title is looked up by number, so ability 3 uses the entry "Ability3".
    const bool known = ability >= 0 && ability < NUM_ABILITIES;
    AddStatRow(AgentText(PlanetFormat("Ability%ld", static_cast<long>(ability)).c_str()),
               FormatFigure(FormatEntryOfAbility(ability), amount),
               known && *g_ImpStatIcons[ability] != '\0' ? kImprovementStatFolder + std::string(g_ImpStatIcons[ability])
                                                          : std::string(),
               agentHere);
  }
  for (const ImprovementFigure& figure : kImprovementFigures) {
    const LONG value = ImprovementRecordInt(record, figure.value);
    // Figures of zero or less get no row, as with the ability amount above.
    if (value < 1) continue;
    AddStatRow(AgentText(figure.title), FormatFigure(FormatEntryOfUnit(figure.unit), value),
               kImprovementStatFolder + std::string(figure.picture), agentHere);
  }
  // The badge names the kind of improvement and has no value, so it is not bracketed even when an
  // agent is on the tile.
  if (const ImprovementKindBadge* badge = FindKindBadge(record->GetType()))
    AddStatRow(AgentText(badge->title), "", badge->picture, false);
  m_statList->Relayout();
}

LONG CPlaceAgentWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low 16 bits of the message carry the id of the control it came from, which OnButton()
  // compares with the ids from Field().
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case PLANETMAP_MSG_TILE_CLICK:
      SelectTile(static_cast<int>(wparam), static_cast<int>(lparam));
      ShowTileInfo();
      UpdateFields();
      return 1;
    case PLANETMAP_MSG_TILE_DOUBLECLICK:
      SelectTile(static_cast<int>(wparam), static_cast<int>(lparam));
      ShowTileInfo();
      // The double click does what the button offers on that tile, and
      // nothing where it offers nothing: the mode of an earlier tile would
      // otherwise spend an agent on a tile without one.
      if (!IsFieldDisabled(kActionButton)) DoAction();
      return 1;
    case MWIN_MSG_ACTIVATE:
      OnButton(field);
      return 1;
    // Moves and plain clicks are reported as handled here and do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

void CPlaceAgentWnd::OnButton(WORD field) {
  if (field == Field(ids::PlaceAgentWnd::PlaceAgnet_Cancel_Button)) {
    Hide(1);
    UIUpdateAgentButton();
  } else if (field == Field(kActionButton)) {
    DoAction();
  } else if (field == Field(ids::PlaceAgentWnd::Espionage_Planet_Back)) {
    ShowNeighbourPlanet(-1);
  } else if (field == Field(ids::PlaceAgentWnd::Espionage_Planet_Next)) {
    ShowNeighbourPlanet(1);
  }
}

void CPlaceAgentWnd::DoAction() {
  switch (m_mode) {
    case kModePlace:
      PlaceAgent();
      break;
    case kModeRemove:
      RemoveAgent();
      break;
    case kModeNullify:
      NullifyAgent();
      break;
    default:
      break;
  }
}

// The callers have already made sure that m_planet is set. They call this after releasing their
// own state guard, and UpdateFields() takes the lock itself.
void CPlaceAgentWnd::AfterAction() {
  m_planet->NotifyChanged();
  UpdateFields();
}

// The button's state was worked out earlier and this method can also be called directly, so the
// tile lock, the improvement, the available agent and the foreign owner are checked again under
// the same lock as the placing. False means that nothing was placed and the window was not
// redrawn.
bool CPlaceAgentWnd::PlaceAgent() {
  IPlanetSurface* surface = Surface();
  if (!HasSelectedTile() || surface == nullptr) return false;
  bool placed = false;
  {
    GameStateGuard state;
    const classCivilization* local = LocalCiv();
    const classCivilization* owner = CivOfSlot(m_planet->GetOwner());
    if (surface->GetTileLock(m_selectedRow, m_selectedColumn) < 1 &&
        surface->GetImprovement(m_selectedRow, m_selectedColumn) != nullptr && local != nullptr &&
        owner != nullptr && local->Espionage().m_AgentsAvailable >= 1 &&
        static_cast<ULONG>(m_planet->GetOwner()) != g_ulLocalPlayerID)
      placed = surface->PlaceAgent(m_selectedRow, m_selectedColumn, static_cast<LONG>(g_ulLocalPlayerID));
  }
  if (placed) AfterAction();
  return placed;
}

// Unlike the other two actions, this does not ask for an available agent. The surface gets the
// local player's id and its answer decides whether the window is updated.
bool CPlaceAgentWnd::RemoveAgent() {
  IPlanetSurface* surface = Surface();
  if (!HasSelectedTile() || surface == nullptr) return false;
  bool recalled = false;
  {
    GameStateGuard state;
    recalled = surface->RecallAgent(m_selectedRow, m_selectedColumn, static_cast<LONG>(g_ulLocalPlayerID), -1);
  }
  if (recalled) AfterAction();
  return recalled;
}

// Goes through the local empire's espionage instead of the surface, naming the tile by row, column
// and planet index. It needs at least one available agent.
bool CPlaceAgentWnd::NullifyAgent() {
  classCivilization* local = LocalCiv();
  if (m_planet == nullptr || local == nullptr) return false;
  bool expelled = false;
  {
    GameStateGuard state;
    if (local->Espionage().m_AgentsAvailable >= 1)
      expelled = local->Espionage().NullifyAgentAt(m_selectedRow, m_selectedColumn, m_planet->GetIndex());
  }
  if (expelled) AfterAction();
  return expelled;
}

void CPlaceAgentWnd::ShowNeighbourPlanet(int step) {
  if (m_planet == nullptr || g_pGalaxy == nullptr) return;
  const LONG owner = m_planet->GetOwner();
  // A negative slot means the planet has no owner, so there is no empire whose planets could be
  // walked.
  if (owner < 0) return;
  const auto neighbour = [step, owner](const classPlanet* from) {
    return step > 0
               ? g_pGalaxy->Objects().FindNextPlanetOfCiv(from->GetIndex(), static_cast<ULONG>(owner), false)
               : g_pGalaxy->Objects().FindPrevPlanetOfCiv(from->GetIndex(), static_cast<ULONG>(owner), false);
  };
  classPlanet* found = nullptr;
  {
    GameStateGuard state;
    found = neighbour(m_planet);
    // Another empire's planets that refuse agents are passed over; the walk
    // ends at the shown planet or after as many steps as there are planets,
    // so a table that changes meanwhile cannot keep it going.
    if (static_cast<ULONG>(owner) != g_ulLocalPlayerID) {
      const LONG limit = g_pGalaxy->Objects().GetPlanetCount();
      for (LONG steps = 0; found != nullptr && found != m_planet && found->RefusesAgents(); ++steps) {
        // The first neighbour is fetched before the loop, which then moves on at most as many
        // times as there are planets. With 5 planets the sixth check, at steps = 5, gives up and
        // the window keeps the planet it shows.
        if (steps >= limit) {
          DebugMessage("PlaceAgentWnd: the walk to the next planet of slot %ld stopped after %ld steps",
                       static_cast<long>(owner), static_cast<long>(limit));
          found = nullptr;
          break;
        }
        found = neighbour(found);
      }
    }
  }
  if (found == nullptr) return;
  SetPlanet(found);
  // SetPlanet() skips the fields when the walk came back to the same planet, so they are refreshed
  // here. The selected row and column carry over and are read again on the new surface.
  UpdateFields();
}

// Returns null in the base edition, so callers must be ready for no window.
CPlaceAgentWnd* CreatePlaceAgentWindow(MWin* parent) {
  // The base game has no espionage agents to place.
  if (IsBaseEdition()) return nullptr;
  auto* window = new CPlaceAgentWnd(parent);
  window->registration.Register(window, g_pPlaceAgentWnd).CommandSlot(g_PlaceAgentCommands);
  // Loading now and hiding at once means that the first opening does not have to load the screen
  // package.
  window->Create();
  window->Hide(0);
  return window;
}

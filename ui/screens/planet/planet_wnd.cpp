/*
 * Runs the planet screen: it loads the window's package, fills it from a planet with its colony
 * and surface, and turns clicks on tiles, buttons and list rows into actions on them. SetPlanet
 * stores the planet, creates the controls on first need and calls UpdateFields, which reaches
 * RefreshPlanetDisplay through UpdatePanels if a full refresh is pending or the turn number has
 * changed. RefreshPlanetDisplay then fills the header, the production readouts and the shipyard
 * panel, in an order that matters because the colony's computations store figures that later ones
 * read. m_planet and m_surface may both be null, and game state is read under GameStateGuard. Hide
 * also decides which game screen mode comes next, so code that leaves the screen must set
 * m_returnMode before calling it.
 */
#include "ui/screens/planet/planet_wnd.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "control_ids/PlanetWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/galaxy_view.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/text.h"
#include "ports/audio_port.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "shell/shell_screens.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/improvement_summary_wnd.h"
#include "ui/screens/planet/planet_details_wnd.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// CreatePlanetScreen hands this pointer to the registration; the popup opener there tests it for
// null before use.
CPlanetWnd* g_pPlanetWnd = nullptr;

namespace {

// Names both the string table of the screen's texts and the preferences section that holds the
// project filter.
constexpr const char* kTable = "PlanetWnd";
constexpr const char* kRefusalSound = "QV2_RemFromShip";
constexpr const char* kTileSound = "QV2_SelPlanetTile1";
constexpr DWORD kClickSound = 2;

// The entry's text; the key itself without a table or entry.
std::string Text(const char* entry, const char* table = kTable) {
  return PlanetTableText(table, entry);
}

// A table text filled printf-style; the literal format when the table's text
// does not take the same conversions.
template <typename... Args>
std::string Formatted(const char* entry, const char* format, Args... args) {
  // The literal format describes the arguments as passed, so callers cast to long or unsigned long
  // to match its %ld and %lu. Change a cast and its format together.
  std::string out;
  FormatTableText(out, Text(entry).c_str(), format, args...);
  return out;
}

// The file the resource manager finds for a name, else the name itself.
std::string Resolved(const char* name) {
  const char* found = ResourceManagerFindFile(name);
  return found != nullptr && *found != '\0' ? found : name;
}

// The step through ULONG keeps a negative LONG within that type's range before widening: with a
// 32-bit ULONG, -1 becomes 4294967295 even where unsigned long has 64 bits.
unsigned long Unsigned(LONG value) { return static_cast<unsigned long>(static_cast<ULONG>(value)); }

// A planet without an owner gives slot -1, which yields null here instead of turning into a huge
// index. Callers test the result for null.
classCivilization* CivAt(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// The OBJIDs of the three focus rows, in focus order 1..3.
struct FocusRow {
  // The button takes the click, the marker shows whether the focus is on, and the value and the
  // pictograph show the production. windowName and icon are given to the pictograph when the
  // screen loads.
  const char* button;
  const char* marker;
  const char* value;
  const char* pictograph;
  const char* windowName;
  const char* icon;
};
// Row i stands for focus i + 1: lookups use kFocusRows[focus - 1], and UpdateFocusMarkers compares
// i + 1 with the colony's m_lFocus. Reordering the rows would attach buttons to the wrong focus.
// The ids are looked up exactly as spelled, so changing a spelling here alone loses the control.
constexpr FocusRow kFocusRows[3] = {
    {"Planet_Icons_Mil_Focus_Button", "Planet_Icons_Mil_Back", "Planet_Military_Value", "Planet_Military_Pictograph",
     "Military_Pictograph", "Gfx\\MilitaryIcon.png"},
    {"Planet_Icons_Soc_Focus_Button", "Planet_Icons_Soc_Back", "Planet_Social_Value", "Planet_Social_Pictograph",
     "Social_Pictograph", "Gfx\\SocialIcon.png"},
    {"Planet_Icons_Rec_Focus_Button", "Planet_Icons_Res_Back", "Planet_Reserch_Value", "Planet_Reserch_Pictograph",
     "Research_Pictograph", "Gfx\\ResearchIcon.png"},
};
// UpdateProductionReadouts shows this marker while the social production is 0 and hides it
// otherwise.
constexpr const char* kShiftMarker = "Planet_Icons_Soc_Shift Image";

struct NamedText {
  const char* objId;
  const char* entry;
};
// Written once by LoadScreen, so these captions do not depend on the planet shown. An objId is
// looked up in the package's fields, an entry in the PlanetWnd string table.
constexpr NamedText kButtonTexts[] = {
    {"Planet_Done_Button", "DoneBtn"},          {"Planet_Details_Button", "PlanetDetailsBtn"},
    {"Planet_Governor_Button", "SummaryBtn"},   {"Planet_Previous_Button", "PrevPlanetBtn"},
    {"Planet_Next_Button", "NextPlanetBtn"},    {"Planet_Build_Button", "BuildBtn"},
    {"Planet_Ship_Details_Button", "ShipyardDetailsBtn"}, {"Planet_Buy_Button", "BuyImpBtn"},
    {"Planet_Agent_Button", "AgentBtn"},        {"Projects_Filter_Button_1", "ImprovementFilter01"},
    {"Projects_Filter_Button_2", "ImprovementFilter02"}, {"Projects_Filter_Button_3", "ImprovementFilter03"},
};
constexpr NamedText kLabelTexts[] = {
    {"Planet_Pop_Title", "PlanetPopLabel"},
    {"Planet_Food_Title", "PlanetFoodLabel"},
    {"Planet_Approval_Title", "PlanetApprovalLabel"},
    {"Planet_Influence_Title", "PlanetInfluenceLabel"},
    {"Planet_Income_Title", "PlanetIncomeLabel"},
    {"Planet_Spend_Title", "PlanetSpendingLabel"},
    {"Planet_Maint_Title", "PlanetMaintenanceLabel"},
    {"Planet_Military_Title", "PlanetMilitaryLabel"},
    {"Planet_SociaStat_Title", "PlanetSocialLabel"},
    {"Planet_Research_Tile", "PlanetResearchLabel"},
    {"Planet_Shipyard_Title", "PlanetShipyardLabel"},
    {"Planet_Queue_Title", "PlanetBuildQueueLabel"},
    {"Planet_Manager_Title", "PlanetScreenTitleLabel"},
    {"Planet_District_Manager_Title", "PlanetMapTitleLabel"},
    {"Planet_Queue_Title2", "AvailableProjects"},
};

// The buttons that act on a planet the local player has not colonised.
constexpr const char* kForeignButtons[] = {"Planet_Done_Button", "Planet_Previous_Button", "Planet_Next_Button",
                                           "Planet_Governor_Button", "Planet_Details_Button"};

// Compares the internal name, not a displayed one. A null improvement or one that gives no name
// counts as no starport. UpdateShipyardPanel uses the test for finished buildings and for the
// queue alike.
bool IsStarport(IPlanetImprovement* improvement) {
  std::string name;
  if (improvement == nullptr || !improvement->GetInternalName(name)) return false;
  return name == "BasicStarport" || name == "UpgradedStarport";
}

}  // namespace

// ---- Construction ------------------------------------------------------------

CPlanetWnd::CPlanetWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Both control types are registered here, ahead of LoadScreen, which later looks up the map and
  // the model view by these types.
  RegisterPlanetMapType(*controlGroup);
  RegisterPlanetScreenModelViewType(*controlGroup);
  SetName("PlanetWnd");
  // The tile highlights live with the terrain pictures.
  const char* highlights[4] = {"gfx\\Terrain\\GreenHighlight.png", "gfx\\Terrain\\YellowHighlight.png",
                               "gfx\\Terrain\\OrangeHighlight.png", "gfx\\Terrain\\RedHighlight.png"};
  // The paths are resolved once; the index runs 0 green, 1 yellow, 2 orange, 3 red.
  for (int i = 0; i < 4; ++i) m_highlights[i] = Resolved(highlights[i]);
}

// LoadScreen tells the project list not to own its rows, so releasing them falls to the screen.
// The destructor body runs before the base class is torn down.
CPlanetWnd::~CPlanetWnd() { ReleaseProjectPool(); }

void CPlanetWnd::ShowPlanetOnScreen(classPlanet* planet) {
  SetPlanet(planet);
  // A refresh that does not keep the selection sets the tile to -1, -1. A negative row after
  // SetPlanet therefore means that no tile is chosen, and the default one is taken.
  if (SelectedRow() < 0) SelectDefaultTile();
}

void CPlanetWnd::RefreshTile(LONG row, LONG column) {
  if (m_tileMap != nullptr) m_tileMap->RefreshTile(static_cast<int>(row), static_cast<int>(column));
}

void CPlanetWnd::Create() {
  // Refresh and SetPlanet may both come here; CreateOnce with m_created lets the package load a
  // single time.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

WORD CPlanetWnd::Field(const char* objId) const {
  // An id the package lacks gives 0xFFFF, which the helpers below then report as an empty text, a
  // disabled field or a hidden one.
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CPlanetWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

std::string CPlanetWnd::FieldTip(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  const char* tip = control != nullptr ? control->GetToolTipText() : nullptr;
  return tip != nullptr ? tip : "";
}

bool CPlanetWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  // A missing control counts as disabled, just as IsFieldShown counts it as not shown, so a caller
  // never takes it for usable.
  return control == nullptr || control->disabled != 0;
}

bool CPlanetWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

bool CPlanetWnd::IsMarkerChecked(int focus) const {
  // focus runs from 1 to 3. The range test comes first because focus - 1 indexes the table; other
  // values answer false.
  return focus >= 1 && focus <= 3 && IsFieldChecked(Field(kFocusRows[focus - 1].marker));
}

bool CPlanetWnd::IsMarkerDisabled(int focus) const {
  return focus >= 1 && focus <= 3 && IsFieldDisabled(kFocusRows[focus - 1].marker);
}

PictoGraph* CPlanetWnd::Pictograph(int focus) const {
  if (focus < 1 || focus > 3) return nullptr;
  return FieldAs<PictoGraph>(Field(kFocusRows[focus - 1].pictograph));
}

void CPlanetWnd::LoadScreen() {
  // When the package fails to load, nothing below runs: no texts, no project pool and no control
  // pointers are set up. That is one reason the methods test m_tileMap, m_queueList and the others
  // for null.
  if (!LoadScreenPackage(*this, "screens\\PlanetWnd.dxpack")) return;
  if (MWin* back = GetFieldWindow(Field(ids::PlanetWnd::Planet_Screen_Back))) {
    // The window takes the size of its backdrop, so the package decides how large the screen is.
    const RECT r = back->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
  }
  SetPosition(0, 0);
  for (const FocusRow& row : kFocusRows) {
    // Markers are display only and stay disabled. The click comes from the row's button, whose id
    // OnButton compares with the table.
    SetFieldDisabled(Field(row.marker), 1, 1);
    if (MWin* button = GetFieldWindow(Field(row.button))) button->SetOwner(this);
    if (auto* graph = FieldAs<PictoGraph>(Field(row.pictograph))) {
      graph->SetName(row.windowName);
      graph->SetImageName(Resolved(row.icon).c_str());
      graph->SetLevelCount(3);
      graph->SetValue(0);
    }
  }
  m_tileMap = FieldAs<CPlanet3DWindow>(Field(ids::PlanetWnd::Planet_Map_Window));
  // The map keeps the surface's 2 : 1 shape inside its container, halved
  // in whole pixels.
  MWin* container = GetFieldWindow(Field(ids::PlanetWnd::Planet_Grid_Window_Container));
  MWin* frame = GetFieldWindow(Field(ids::PlanetWnd::Planet_Map_Back));
  if (container != nullptr && frame != nullptr && m_tileMap != nullptr) {
    // Finds the largest 2 : 1 area that fits the container. A container of 900 x 400 has w / 2 =
    // 450, more than 400, so l becomes 800 and the frame sits at (50, 0). One of 600 x 400 has w /
    // 2 = 300, less than 400, so o becomes 300 and the frame sits at (0, 50). When w / 2 equals h,
    // neither size changes.
    const int w = container->width;
    const int h = container->height;
    int l = w;
    int o = h;
    if (w / 2 > h) l = 2 * h;
    if (w / 2 < h) o = w / 2;
    // How much larger the map is than its frame must be measured before the frame is resized.
    // Adding it back below keeps the same margin around the new frame.
    const int excessW = m_tileMap->width - frame->width;
    const int excessH = m_tileMap->height - frame->height;
    frame->SetPosition((w - l) / 2, (h - o) / 2);
    frame->SetSize(l, o);
    m_tileMap->SetSize(l + excessW, o + excessH);
  }
  for (const NamedText& button : kButtonTexts) SetFieldText(Field(button.objId), Text(button.entry).c_str());
  for (const NamedText& label : kLabelTexts) SetFieldText(Field(label.objId), Text(label.entry).c_str());
  // One row selected at a time; a click on the selected row selects it
  // again (and tells the screen again).
  if (auto* list = FieldAs<CustomListBox>(Field(ids::PlanetWnd::Planet_Queue_ListBox))) {
    m_queueList = list;
    list->listFlags &= ~static_cast<DWORD>(CLF_MULTIPLE);
    list->listFlags |= CLF_RESELECT;
    // Kept so that IsQueueList can recognise the list by the id it had at loading.
    m_queueListId = list->id;
  }
  if (auto* list = FieldAs<CustomListBox>(Field(ids::PlanetWnd::Planet_Parts_ListBox))) {
    m_projectList = list;
    list->listFlags |= CLF_RESELECT;
    // The project rows are the screen's pool, shown again and again.
    list->ownsRows = 0;
    m_projectListSerial = list->Serial();
  }
  if (auto* list = FieldAs<CustomListBox>(Field(ids::PlanetWnd::Planet_Improvment_List))) {
    m_statList = list;
    list->listFlags &= ~static_cast<DWORD>(CLF_MULTIPLE);
  }
  // The shipyard's status bar is read-only as the package makes it.
  m_modelView = FieldAs<CModelViewWindow>(Field(ids::PlanetWnd::Planet_Modle_View));
  if (m_modelView != nullptr) {
    m_modelView->InitCamera();
    m_modelView->SetAutoRotation(-0.0001f);
  }
  if (m_tileMap != nullptr) m_tileMap->Show();
  for (const char* filter : {"Projects_Filter_Button_1", "Projects_Filter_Button_2", "Projects_Filter_Button_3"})
    if (MWin* button = GetFieldWindow(Field(filter))) button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
  const float filter =
      g_pPreferences != nullptr ? g_pPreferences->GetFloat(kTable, "ImprovementFilter", 1.0f) : 1.0f;
  // Without preferences the filter is 1, and so it is for a NaN or an infinity, which cannot be
  // converted to int. A finite value is cut to a whole number: 2.9 becomes 2.
  m_projectSortMode = std::isfinite(filter) ? static_cast<int>(filter) : 1;
  BuildProjectPool();
  // The sort mode doubles as the group number the list filters its rows by, which is why it is
  // passed on unchanged.
  if (m_projectList != nullptr) m_projectList->SetGroupFilter(static_cast<DWORD>(m_projectSortMode), true);
  UpdateShipyardPanel();
  // Comes after UpdateShipyardPanel, which disables this button while there is no surface or
  // finished starport. The next panel update decides again from the planet.
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Ship_Details_Button), 0, 1);
  SetFieldHidden(Field(ids::PlanetWnd::Planet_Shield_Icon), true, false);
}

void CPlanetWnd::Refresh() {
  // LoadScreen builds the project pool itself, so an existing screen only has to rebuild the pool,
  // while a new one goes through Create.
  if (m_created)
    BuildProjectPool();
  else
    Create();
  SetColourARGB(GetInterfaceColor());
  // Planet and surface are dropped so that no pointer from before the refresh is used again. The
  // screen stays without a planet until the next SetPlanet, and the pending flag makes that one
  // fill everything.
  m_planet = nullptr;
  m_surface = nullptr;
  m_fullRefreshPending = 1;
  classEditFieldWin::Refresh();
}

// ---- Showing a planet -------------------------------------------------------

void CPlanetWnd::SetPlanet(classPlanet* planet) {
  // Stored before Create, because LoadScreen already updates the shipyard panel, which reads
  // m_planet. A null planet merely clears the pointers and leaves the controls as they are.
  m_planet = planet;
  m_fullRefreshPending = 1;
  if (planet == nullptr) {
    m_surface = nullptr;
    return;
  }
  Create();
  // Indices are appended without a check for duplicates, so going back to a planet lists it twice.
  // Hide passes the list on when it returns to the kReturnToCivManager mode.
  m_planetsVisited.push_back(planet->GetIndex());
  {
    // Held while the surface is fetched and tested, since a background thread may be generating
    // it. The block ends before UpdateFields, which takes the guard itself.
    GameStateGuard state;
    IPlanetSurface* surface = planet->GetSurface();
    // A surface the background thread has not finished shows as none.
    m_surface = surface != nullptr && surface->IsGenerated() ? surface : nullptr;
    if (m_surface != nullptr) m_surface->SetAgentHighlight(false);
  }
  UpdateFields();
}

void CPlanetWnd::UpdateFields() {
  m_projectScroll = 0;
  UpdatePanels(false);
}

void CPlanetWnd::UpdateIfCreated() {
  // Does nothing before the controls exist. The shipyard panel is updated separately because
  // UpdateFields reaches it only when a full refresh is pending or the turn has changed.
  if (!m_created) return;
  UpdateFields();
  UpdateShipyardPanel();
}

void CPlanetWnd::UpdatePanels(bool keepSelection) {
  if (refreshOnShow != 0) m_fullRefreshPending = 1;
  // RefreshPlanetDisplay takes the guard again while this one is held, so the lock has to allow
  // nesting on one thread.
  GameStateGuard state;
  UpdateFocusMarkers();
  UpdateFilterButtons();
  RebuildQueueList(keepSelection);
  // Within one turn the planet's display is left alone unless the flag is set. Code that changes
  // the colony during a turn must therefore set m_fullRefreshPending first, as OnFocusButton does.
  if (m_fullRefreshPending != 0 ||
      (g_pGalaxy != nullptr && g_pGalaxy->Calendar().GetTurnNumber() != m_turnShown))
    RefreshPlanetDisplay(keepSelection, true, true, false);
  const classCivilization* local = CivAt(static_cast<LONG>(g_ulLocalPlayerID));
  // Written on each update, not just on a full refresh, so the count of free agents follows
  // changes within a turn. Without a local civilization it shows 0.
  SetFieldToolTip(Field(ids::PlanetWnd::Planet_Agent_Button),
                  Formatted("Tip_Agent_Btn", "%ld",
                            static_cast<long>(local != nullptr ? local->Espionage().m_AgentsAvailable : 0))
                      .c_str());
}

void CPlanetWnd::UpdateFocusMarkers() {
  // A planet without a colony is treated as one without a focus. The markers are set from the
  // colony's stored focus, which overrides whatever a click left on them.
  const classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  const LONG focus = colony != nullptr ? colony->m_lFocus : COLONY_FOCUS_NONE;
  for (int i = 0; i < 3; ++i) SetFieldChecked(Field(kFocusRows[i].marker), focus == i + 1);
}

void CPlanetWnd::UpdateFilterButtons() {
  // Modes other than 1 and 2 check the third button, so exactly one of the three is checked even
  // for an odd stored preference.
  const int checked = m_projectSortMode == 1 ? 1 : m_projectSortMode == 2 ? 2 : 3;
  const char* buttons[3] = {"Projects_Filter_Button_1", "Projects_Filter_Button_2", "Projects_Filter_Button_3"};
  for (int i = 0; i < 3; ++i) SetFieldChecked(Field(buttons[i]), checked == i + 1);
}

void CPlanetWnd::RefreshPlanetDisplay(bool keepSelection, bool rebuildModel, bool rebuildMap, bool keepLists) {
  // keepSelection leaves the selected tile and queue row in place, rebuildModel and rebuildMap
  // replace the turning planet and the surface map, and keepLists spares a queue list that already
  // has rows. Without a planet the function returns before it clears the pending flag, so the
  // request survives until there is one.
  if (m_planet == nullptr) return;
  GameStateGuard state;
  m_fullRefreshPending = 0;
  if (g_pGalaxy != nullptr) m_turnShown = g_pGalaxy->Calendar().GetTurnNumber();
  if (rebuildModel && m_modelView != nullptr) {
    ISceneNode* graphic = g_pMainMap != nullptr ? g_pMainMap->CreatePlanetGraphic(m_planet, false, true, -1.0f)
                                                 : nullptr;
    // If no graphic can be made, SetModel is not called and the view is simply shown. Otherwise
    // the graphic's own transform is reset to identity, and the reference obtained from
    // CreatePlanetGraphic is given back once the view has the model.
    if (graphic != nullptr) {
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      graphic->SetLocalMatrix(&identity);
      m_modelView->SetModel(graphic);
      graphic->Release();
    }
    m_modelView->Show();
  }
  classColony* colony = m_planet->GetColony();
  // The player's own turn recomputes these figures; an observer of an
  // AI-test game sees them as the turn stored them.
  if (m_tileMap != nullptr && colony != nullptr && !g_bAITestMode) {
    // Done before UpdateHeader, so the header is written from the recomputed colony and not from
    // figures of before the last change.
    colony->CalcApproval();
    colony->CalcProduction();
    colony->CalcResearchPoints(false);
    colony->CalcTaxRevenue();
  }
  const LONG owner = colony != nullptr ? colony->GetOwner() : -1;
  const classCivilization* ownerCiv = CivAt(owner);
  // An owner with a single colony has no other planet to step to, so both buttons are disabled. A
  // planet without an owner leaves them enabled.
  const bool walkable = ownerCiv == nullptr || ownerCiv->Planets().m_ColonyCount >= 2;
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Previous_Button), walkable ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::PlanetWnd::Planet_Next_Button), walkable ? 0 : 1, 1);
  // 1 for whatever is not the local player's own colony. OnMessage then accepts just the five
  // buttons in kForeignButtons, and UpdateShipyardPanel, called further down, disables the ship
  // details. The test for owner < 0 covers a local player id that itself converts to -1, which
  // would otherwise match an unowned planet.
  m_notColonised = owner != static_cast<LONG>(g_ulLocalPlayerID) || owner < 0 ? 1 : 0;
  if (rebuildMap && m_tileMap != nullptr && m_surface != nullptr) {
    m_tileMap->SetSurface(m_surface);
    m_tileMap->ShowOverlays(true);
  }
  UpdateHeader(colony);
  // keepLists has an effect only while the queue list exists and has rows; an empty list is
  // rebuilt regardless.
  if (!keepLists || m_queueList == nullptr || m_queueList->rows.empty()) RebuildQueueList(keepSelection);
  SetFieldFormattedText(Field(ids::PlanetWnd::Planet_Project_Ftext), "");
  if (m_statList != nullptr) m_statList->ClearEntries();
  // The selection is cleared before SelectTile, so the panels are not filled from a tile chosen on
  // the previous planet.
  if (!keepSelection) SetSelectedTile(-1, -1);
  SelectTile(true);
  UpdateShipyardPanel();
  SetFieldHidden(Field(ids::PlanetWnd::Planet_Shield_Icon), !m_planet->IsDefended(), false);
  UpdateHabitabilityIcon();
}

LONG CPlanetWnd::HeaderMaintenance(classPlanet& planet) {
  // Sums the finished buildings and, for a good owner whose colony is among the favoured ones,
  // takes off the initial colony's share: a sum of 12 with an initial colony costing 2 shows 10.
  // Without a surface the result is 0, and without that building the sum stands.
  IPlanetSurface* surface = planet.GetSurface();
  if (surface == nullptr) return 0;
  LONG maintenance = surface->SumCompletedMaintenance();
  const classColony* colony = planet.GetColony();
  const classCivilization* owner = colony != nullptr ? CivAt(colony->GetOwner()) : nullptr;
  // The treasury's own rule: a good empire's five most populous colonies
  // keep their initial colony free.
  if (owner != nullptr && owner->Ethics().GetEthicalType() == ETHICS_GOOD &&
      owner->Treasury().IsAmongMostPopulousColonies(colony))
    if (IPlanetImprovement* initial = surface->FindImprovementByName("InitialColony", true))
      maintenance -= initial->GetInt("Maintenance");
  return maintenance;
}

void CPlanetWnd::UpdateHeader(classColony* colony) {
  // m_planet must not be null here; RefreshPlanetDisplay has checked it. The colony may be null,
  // and its figures then show as 0.
  classPlanet& planet = *m_planet;
  SetFieldText(Field(ids::PlanetWnd::Planet_Screen_Title), planet.GetName());
  SetFieldText(
      Field(ids::PlanetWnd::Planet_Class_Title),
      Formatted("PlanetClassFormatString", "%ld", static_cast<long>(planet.GetEffectivePlanetClass()))
          .c_str());
  const std::string billions = Text("BillionAbbreviation", "Common");
  // The stored population counts thousandths of the unit shown: 5250 appears as 5.25 followed by
  // the abbreviation.
  SetFieldText(Field(ids::PlanetWnd::Planet_Pop_Value),
               PlanetFormat("%.2f %s (%.2f %s)", planet.GetPopulation() * 0.001, billions.c_str(),
                            planet.GetMaxPopulation() * 0.001, billions.c_str())
                   .c_str());
  SetFieldText(Field(ids::PlanetWnd::Planet_Food_Value),
               PlanetFormat("%d %s", static_cast<int>(colony != nullptr ? colony->CalcFoodProduction() : 0),
                            Text("FoodProductionPointsUnit").c_str())
                   .c_str());

  // Influence, and its parts for the tooltip.
  const float influence = planet.CalcInfluence();
  SetFieldText(
      Field(ids::PlanetWnd::Planet_Influence_Value),
      PlanetFormat("%lu %s (%0.2f)", static_cast<unsigned long>(influence),
                   Text("InfluencePointsUnit").c_str(), static_cast<double>(planet.GetInfluenceRatio()))
          .c_str());
  classCivilization* ownerCiv = CivAt(planet.GetOwner());
  const long total = static_cast<long>(influence);
  const long base = static_cast<long>(static_cast<ULONG>(planet.m_lBaseInfluence));
  // Population is counted in steps of 1000, plus one, then raised to 0.7 and cut to a whole
  // number: 9000 gives 10, whose power is about 5.01, so 5.
  const long people =
      colony != nullptr ? static_cast<long>(std::pow(static_cast<double>(colony->GetPopulation() / 1000 + 1), 0.7))
                        : 0;
  long ability = 0;
  long empire = 0;
  if (ownerCiv != nullptr) {
    // The extra share the culture ability adds to the base, without the base itself: a base of 40
    // and an ability of 25 give 1.25 * 40 - 40 = 10.
    ability =
        static_cast<long>((ownerCiv->Abilities().GetAbility(ABILITY_CULTURE) * 0.01 + 1.0) * base - base);
    // The owner's total influence raised to 0.3 and cut: 1000 gives about 7.94, so 7.
    empire = static_cast<long>(
        std::pow(static_cast<double>(static_cast<ULONG>(ownerCiv->Influence().m_InfluenceTotal)), 0.3));
  }
  // What the four computed parts leave unexplained. With a base of 40, ability 10, people 5 and
  // empire 7, a total of 70 leaves 8, while a total of 60 leaves -2. As it can be negative, it is
  // the one value printed with %ld.
  const long rest = total - ability - base - people - empire;
  // The values go in the order total, base, people, rest, ability, empire. The table's text must
  // take them in this order and with these conversions, or the bare numbers of the literal format
  // appear.
  SetFieldToolTip(Field(ids::PlanetWnd::Planet_Influence_Value),
                  Formatted("InfluenceText", "%lu %lu %lu %ld %lu %lu", static_cast<unsigned long>(total),
                            static_cast<unsigned long>(base), static_cast<unsigned long>(people), rest,
                            static_cast<unsigned long>(ability), static_cast<unsigned long>(empire))
                      .c_str());

  // Approval's parts, from the computation the player's turn makes.
  if (colony != nullptr && !g_bAITestMode) {
    ApprovalBreakdown parts;
    colony->CalcApprovalDetailed(&parts);
    auto line = [](const char* entry, float value) {
      // The cast cuts towards zero, so 2.9 shows as 2 and -1.5 as -1.
      return Formatted(entry, "%ld", static_cast<long>(value));
    };
    std::string tip = Text("Tip_Morale") + " " + line("Tip_Morale_Population", parts.crowding) + " " +
                      line("Tip_Morale_Taxes", parts.taxes) + " " + line("Tip_Morale_Buildings", parts.improvements);
    const std::pair<const char*, float> optional[] = {{"Tip_Morale_Debt", parts.debt},
                                                      {"Tip_Morale_Ability", parts.moraleAbility},
                                                      {"Tip_Morale_NicePlanet", parts.planetClass},
                                                      {"Tip_Morale_PlanetBonus", parts.planet},
                                                      {"Tip_Morale_Misc", parts.senate}};
    // Population, taxes and buildings always have their line; these five appear only when the
    // shown number is not 0. The test uses the same cut as the text, so a part of 0.6 is left out
    // instead of showing as 0.
    for (const auto& [entry, value] : optional)
      if (static_cast<long>(value) != 0) tip += " " + line(entry, value);
    SetFieldToolTip(Field(ids::PlanetWnd::Planet_Approval_Value), tip.c_str());
  } else {
    // Clears the tooltip, which would otherwise still explain the approval of the planet shown
    // before.
    SetFieldToolTip(Field(ids::PlanetWnd::Planet_Approval_Value), "");
  }

  const std::string currency = Text("bc", "GalaxySetup");
  SetFieldText(Field(ids::PlanetWnd::Planet_Income_Value),
               PlanetFormat("%lu %s", Unsigned(planet.GetIncome()), currency.c_str()).c_str());
  SetFieldText(Field(ids::PlanetWnd::Planet_Spend_Value),
               PlanetFormat("%lu %s", Unsigned(planet.GetExpenses()), currency.c_str()).c_str());
  SetFieldText(Field(ids::PlanetWnd::Planet_Maint_Value),
               PlanetFormat("%d %s", static_cast<int>(colony != nullptr ? HeaderMaintenance(planet) : 0),
                            currency.c_str())
                   .c_str());

  if (colony != nullptr) {
    UpdateProductionReadouts(*colony);
  } else {
    // Sets the same four values and three pictographs that UpdateProductionReadouts writes for a
    // colony, so the previous planet's figures do not stay on the screen.
    for (const char* value : {"Planet_Approval_Value", "Planet_Military_Value", "Planet_Social_Value",
                              "Planet_Reserch_Value"})
      SetFieldText(Field(value), "0");
    for (int focus = 1; focus <= 3; ++focus) SetPictograph(focus, 0, kPictographLit);
  }
}

void CPlanetWnd::SetPictograph(int focus, DWORD value, BYTE alpha) {
  if (PictoGraph* graph = Pictograph(focus)) {
    graph->SetAlpha(alpha);
    graph->SetValue(value);
  }
}

void CPlanetWnd::UpdateHabitabilityIcon() {
  // Picture and tip start empty and are filled just when there is a local civilization and a
  // planet. An empty picture therefore means nothing to show, and the icon is hidden.
  classCivilization* local = CivAt(static_cast<LONG>(g_ulLocalPlayerID));
  const WORD icon = Field(ids::PlanetWnd::Planet_Habitability_Icon);
  std::string picture;
  std::string tip;
  if (local != nullptr && m_planet != nullptr)
    local->Planets().GetHabitabilityOverlay(m_planet->GetHabitabilityType(), picture, tip);
  if (!picture.empty()) {
    SetPictureFrame(icon, picture.c_str());
    if (!tip.empty()) SetFieldToolTip(icon, tip.c_str());
    SetFieldHidden(icon, false, false);
  } else {
    SetPictureFrame(icon, "");
    SetFieldHidden(icon, true, false);
  }
}

void CPlanetWnd::UpdateShipyardPanel() {
  const WORD title = Field(ids::PlanetWnd::Planet_Ship_Title);
  const WORD weeks = Field(ids::PlanetWnd::Planet_Ship_Week_Title);
  const WORD picture = Field(ids::PlanetWnd::Planet_Ship_Picture);
  const WORD bar = Field(ids::PlanetWnd::Planet_Ship_Statusbar);
  const WORD details = Field(ids::PlanetWnd::Planet_Ship_Details_Button);
  // Empties the progress bar and the picture. Each path without a ship design calls it, so nothing
  // remains of a design shown earlier.
  auto clear = [&] {
    SetFieldValue(bar, 0, 0);
    SetPictureFrame(picture, "");
  };
  // A surface still being generated is null here too, so such a planet shows the no-shipyard text
  // until SetPlanet finds its surface finished.
  if (m_planet == nullptr || m_surface == nullptr) {
    clear();
    SetFieldText(title, Text(m_planet == nullptr ? "InfoNotAvailable" : "NoShipyardMessage").c_str());
    SetFieldText(weeks, " ");
    SetFieldDisabled(details, 1, 1);
    return;
  }
  GameStateGuard state;
  bool built = false;
  std::vector<IPlanetImprovement*> finished;
  m_surface->CollectCompletedImprovements(finished, true);
  for (IPlanetImprovement* improvement : finished) built = built || IsStarport(improvement);
  bool building = false;
  std::vector<IPlanetImprovement*> queue;
  // A starport in the queue changes the message only. The yard counts as present once a finished
  // starport is on the surface.
  m_surface->CopyQueue(queue);
  for (IPlanetImprovement* improvement : queue) building = building || IsStarport(improvement);
  classColony* colony = m_planet->GetColony();
  if (!built || colony == nullptr) {
    clear();
    SetFieldText(title, Text(building ? "BuildingShipyardMessage" : "NoShipyardMessage").c_str());
    SetFieldText(weeks, " ");
    SetFieldDisabled(details, 1, 1);
    return;
  }
  if (classShipTypes* design = colony->GetProjectDesign()) {
    // The bar shows the military progress already paid against the design's cost.
    SetFieldValue(bar, colony->m_lMilitaryProgress, design->GetStats().lCost);
    classCivilization* owner = CivAt(colony->GetOwner());
    const char* prefix = owner != nullptr ? owner->Ships().GetShipStylePrefix() : nullptr;
    std::string thumbnail;
    design->GetThumbnailPath(prefix, owner != nullptr ? owner->Banner().m_RaceID : 0, thumbnail);
    // The thumbnail file is asked for before SetPictureFrame names it below. Without an owner
    // there is no module style to ask with, so this step is skipped and just the path is used.
    if (owner != nullptr)
      ShellScreens().EnsureShipThumbnail(design, prefix != nullptr ? prefix : "",
                                         owner->Banner().m_ModuleStyle,
                                         static_cast<unsigned long>(colony->GetOwner()), thumbnail.c_str());
    SetPictureFrame(picture, thumbnail.c_str());
    SetFieldText(title, design->GetName());
    // A negative result means that the ship would not be finished at the present production and
    // shows as the infinite text. 1 takes the singular word; 0 and the larger counts take the
    // plural.
    const LONG turns = colony->CalcTurnsToBuildShip(design, colony->m_lMilitaryProgress);
    if (turns < 0)
      SetFieldText(weeks, Text("InfiniteBuildTime").c_str());
    else
      SetFieldText(weeks, PlanetFormat("%lu %s", Unsigned(turns), Text(turns == 1 ? "WeekSingular" : "WeekPlural").c_str())
                              .c_str());
  } else {
    clear();
    SetFieldText(title, Text(m_planet->AreOrbitSlotsFull() ? "StarportFull" : "ShipyardIdleMessage").c_str());
    SetFieldText(weeks, "");
  }
  // Reached only with a finished starport and a colony. Another empire's yard can be looked at
  // here, but its details stay disabled.
  SetFieldDisabled(details, m_notColonised != 0 ? 1 : 0, 1);
}

// ---- Focus and production readouts ------------------------------------------

void CPlanetWnd::UpdateProductionReadouts(classColony& colony) {
  GameStateGuard state;
  // The order of the computations matters: each stores figures the next
  // ones read. The military value reads the social production shifted to
  // the military as it stood before the social production is computed
  // again below. An observer of an AI-test game reads what the turn stored.
  const bool stored = g_bAITestMode;
  // Read before the calls below, together with which it forms the research value. In stored mode
  // the Peek calls and the stored fields take the place of the computations for approval, the
  // bonuses and the military and social production.
  const LONG researchBase = colony.m_lResearchPoints;
  const LONG approval = stored ? colony.m_lMorale : colony.CalcApproval();
  const LONG militaryBonus = stored ? colony.PeekMilitaryProductionBonus() : colony.CalcMilitaryProductionBonus(false);
  const LONG socialBonus = stored ? colony.PeekSocialProductionBonus() : colony.CalcSocialProductionBonus(false);
  const LONG research = colony.CalcResearchBonus(false);
  const LONG military = stored ? colony.m_lMilitarySpending : colony.CalcMilitaryProduction(false);
  // These three are copied right after the military computation. CalcSocialProduction further down
  // may change the overflow, so shift keeps the earlier figure while shiftNow takes the later one.
  const LONG applied = colony.m_lMilitaryProduction;
  const LONG idle = colony.m_lBankedMilitary;
  const LONG shift = colony.m_lSocialOverflow;
  // Computes anew at each call, so the answer belongs to the moment it is asked for. The second
  // use, for the pictograph, comes after the social production was computed and need not equal
  // military.
  auto recomputed = [&] { return stored ? colony.m_lMilitarySpending : colony.CalcMilitaryProduction(false); };
  auto u = [](LONG value) { return Unsigned(value); };

  // 1. The military value; parentheses mark production no ship takes.
  std::string value;
  std::string tip;
  // Shifted social production is part of a running military production. With military 30, shift 10
  // and bonus 5 the value is 35, and the tip lists 35, then 20 of the colony's own, the bonus 5
  // and the shifted 10.
  if (shift != 0 && military != 0) {
    value = PlanetFormat("%lu", u(military + militaryBonus));
    tip = Formatted("MilitarySpending2", "%lu %lu %lu %lu", u(military + militaryBonus), u(military - shift),
                    u(militaryBonus), u(shift));
  } else if (applied == 0 && shift != 0 && idle != 0) {
    // Nothing goes into a ship, but some production lies idle. With idle 12, shift 4 and bonus 3
    // the value is (15), and the tip lists 15, 8, 3 and 4.
    value = PlanetFormat("(%lu)", u(idle + militaryBonus));
    tip = Formatted("MilitarySpending4", "%lu %lu %lu %lu", u(idle + militaryBonus), u(idle - shift),
                    u(militaryBonus), u(shift));
  } else if (applied == 0 && shift != 0) {
    value = PlanetFormat("(%lu)", u(shift + militaryBonus));
    tip = Formatted("MilitarySpending3", "%lu", u(military + militaryBonus));
  } else {
    // The plain case: a military production other than 0 shows the applied figure, and a
    // production of 0 shows the idle one in parentheses.
    const bool building = recomputed() != 0;
    value = building ? PlanetFormat("%lu", u(applied + militaryBonus)) : PlanetFormat("(%lu)", u(idle + militaryBonus));
    tip = Formatted("MilitarySpending1", "%lu %lu %lu", u(military + militaryBonus), u(military), u(militaryBonus));
  }
  SetFieldText(Field(ids::PlanetWnd::Planet_Military_Value), value.c_str());
  SetFieldToolTip(Field(ids::PlanetWnd::Planet_Military_Value), tip.c_str());

  // 2. The social value; the marker shows production shifted away.
  const LONG social = stored ? colony.m_lSocialProduction : colony.CalcSocialProduction(false);
  const LONG socialApplied = colony.m_lSocialProduction;
  const LONG shiftNow = colony.m_lSocialOverflow;
  // With no social production the value shows what was shifted away: a social 0 with a shift of 8
  // and a bonus of 2 shows 10, and the marker becomes visible.
  SetFieldText(
      Field(ids::PlanetWnd::Planet_Social_Value),
      PlanetFormat("%lu", u(social != 0 ? socialApplied + socialBonus : shiftNow + socialBonus)).c_str());
  SetFieldHidden(Field(kShiftMarker), social != 0, false);

  // 3. Research and approval.
  SetFieldText(Field(ids::PlanetWnd::Planet_Reserch_Value),
               PlanetFormat("%lu", u(researchBase + research)).c_str());
  SetFieldText(Field(ids::PlanetWnd::Planet_Approval_Value), PlanetFormat("%lu%%", u(approval)).c_str());

  // 4. to 6. The pictographs.
  if (PictoGraph* graph = Pictograph(COLONY_FOCUS_MILITARY)) graph->SetToolTipText(tip.c_str());
  // The first case that matches wins, lit for production in use and dimmed for production no ship
  // takes. This first one looks at the new overflow, the later ones at the old: military 0, idle
  // 0, shiftNow 8 and bonus 2 give a dimmed 10.
  if (military == 0 && shiftNow != 0 && idle == 0)
    SetPictograph(COLONY_FOCUS_MILITARY, u(shiftNow + militaryBonus), kPictographDimmed);
  else if (shift != 0 && military != 0)
    SetPictograph(COLONY_FOCUS_MILITARY, u(military + militaryBonus), kPictographLit);
  else if (shift != 0 && idle != 0)
    SetPictograph(COLONY_FOCUS_MILITARY, u(idle + militaryBonus), kPictographDimmed);
  else if (recomputed() == 0)
    SetPictograph(COLONY_FOCUS_MILITARY, u(idle + militaryBonus), kPictographDimmed);
  else
    SetPictograph(COLONY_FOCUS_MILITARY, u(applied + militaryBonus), kPictographLit);
  if (social == 0)
    SetPictograph(COLONY_FOCUS_SOCIAL, u(shiftNow + socialBonus), kPictographDimmed);
  else
    SetPictograph(COLONY_FOCUS_SOCIAL, u(socialApplied + socialBonus), kPictographLit);
  SetPictograph(COLONY_FOCUS_RESEARCH, u(researchBase + research), kPictographLit);
}

// ---- Showing and hiding ------------------------------------------------------

void CPlanetWnd::Show() {
  m_planetsVisited.clear();
  classEditFieldWin::Show();
  // A tile that is already selected stays; the default is taken when either coordinate is
  // negative.
  if (m_tileRow < 0 || m_tileColumn < 0) SelectDefaultTile();
}

void CPlanetWnd::Hide(int mode) {
  // Repeated calls stop here, so the switch to the return mode below happens once for each time
  // the screen is closed.
  if (IsHidden()) return;
  classEditFieldWin::Hide(mode);
  CGameScreen* screen = g_pGameScreen;
  if (screen == nullptr) return;
  // The game screen has to be visible before it is told to switch its mode.
  if (screen->IsHidden()) screen->Show();
  if (m_returnMode == kReturnToCivManager && m_planet != nullptr) {
    // The flag is raised before the switch and lowered after the colony list is updated, so it
    // covers the whole return. An early exit added between the two calls would leave it set.
    UISetCivManagerKeepPage(1);
    screen->SwitchScreen(kReturnToCivManager, false);
    UIRefreshPlanetWindowsExceptManager(true);
    // The colony list shows the rows of every planet this visit touched.
    UIUpdateColonyList(m_planetsVisited);
    UISetCivManagerKeepPage(0);
  } else {
    screen->SwitchScreen(static_cast<int>(m_returnMode), false);
    UIRefreshPlanetWindowsExceptManager(false);
  }
}

void CPlanetWnd::ShowNextPlanet() {
  if (m_planet == nullptr || g_pGalaxy == nullptr) return;
  classPlanet* next = nullptr;
  {
    // The guard covers the search alone and is released before SetPlanet, which takes it again for
    // itself.
    GameStateGuard state;
    next = g_pGalaxy->Objects().FindNextPlanetOfCiv(m_planet->GetIndex(),
                                                    static_cast<ULONG>(m_planet->GetOwner()), false);
  }
  // Without a next planet the screen stays as it is, with its selected tile.
  if (next == nullptr) return;
  SetPlanet(next);
  UpdateFields();
  // The refresh for the new planet has cleared the tile selection, so a default tile is chosen
  // last.
  SelectDefaultTile();
}

void CPlanetWnd::ShowPreviousPlanet() {
  if (m_planet == nullptr || g_pGalaxy == nullptr) return;
  classPlanet* previous = nullptr;
  {
    GameStateGuard state;
    previous = g_pGalaxy->Objects().FindPrevPlanetOfCiv(m_planet->GetIndex(),
                                                        static_cast<ULONG>(m_planet->GetOwner()), false);
  }
  if (previous == nullptr) return;
  SetPlanet(previous);
  UpdateFields();
  SelectDefaultTile();
}

// ---- Buttons and messages ------------------------------------------------------

void CPlanetWnd::NotifyPlanetChanged() {
  // Reports the planet in m_planet at the time of the call. OnButton therefore calls it before it
  // moves to another planet or hides the screen.
  if (m_planet != nullptr) UIUpdateObjectOnMap(kPlanetChangedMessage, m_planet);
}

void CPlanetWnd::OnFocusButton(int focus) {
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (colony == nullptr) return;
  {
    GameStateGuard state;
    // Read from the marker before anything changes, as it decides whether this click turns the
    // focus on or off.
    const bool wasChecked = IsMarkerChecked(focus);
    // The old focus goes first, so ToggleFocus starts from none. With focus 2 on, a click on 3
    // clears 2 and sets 3, while a click on 2 stops after the clearing and leaves no focus. The
    // expenses are computed again after each of these changes, since they depend on the focus.
    colony->m_lFocus = COLONY_FOCUS_NONE;
    colony->CalcExpenses();
    if (wasChecked) {
      for (const FocusRow& row : kFocusRows) SetFieldDisabled(Field(row.marker), 1, 1);
    } else {
      colony->ToggleFocus(focus);
      for (int i = 0; i < 3; ++i) {
        SetFieldChecked(Field(kFocusRows[i].marker), i + 1 == focus);
        if (i + 1 != focus) SetFieldDisabled(Field(kFocusRows[i].marker), 1, 1);
      }
      colony->CalcExpenses();
    }
  }
  // The turn has not changed, so without this flag UpdatePanels would skip the planet's display
  // and its figures. Passing true keeps the selected tile and queue row.
  m_fullRefreshPending = 1;
  UpdatePanels(true);
}

void CPlanetWnd::OnButton(WORD field) {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kClickSound);
  if (field == Field(ids::PlanetWnd::Planet_Done_Button)) {
    NotifyPlanetChanged();
    Hide(1);
  } else if (field == Field(ids::PlanetWnd::Planet_Next_Button)) {
    // Comes before the step, because ShowNextPlanet replaces m_planet.
    NotifyPlanetChanged();
    ShowNextPlanet();
  } else if (field == Field(ids::PlanetWnd::Planet_Previous_Button)) {
    NotifyPlanetChanged();
    ShowPreviousPlanet();
  } else if (field == Field(ids::PlanetWnd::Planet_Queue_Up_Button)) {
    MoveSelectedQueueEntry(1);
  } else if (field == Field(ids::PlanetWnd::Planet_Queue_Down_Button)) {
    MoveSelectedQueueEntry(-1);
  } else if (field == Field(ids::PlanetWnd::Planet_Queue_Remove_Button)) {
    RemoveSelectedQueueEntry();
    // Taking an entry off the queue can change the production, so the readouts are computed again
    // before the list is rebuilt with its selection kept. No full refresh is requested.
    if (classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr) {
      GameStateGuard state;
      UpdateProductionReadouts(*colony);
    }
    RebuildQueueList(true);
  } else if (field == Field(ids::PlanetWnd::Planet_Ship_Details_Button)) {
    NotifyPlanetChanged();
    // The starport screen receives the return mode first. The mode is then set to 0 if it was the
    // manager's, because Hide switches to m_returnMode and would otherwise bring up the manager
    // instead.
    UIShowStarport(m_planet, nullptr, 1, m_returnMode);
    if (m_returnMode == kReturnToCivManager) m_returnMode = 0;
    Hide(1);
  } else if (field == Field(ids::PlanetWnd::Planet_Details_Button)) {
    // The planet details screen, once it exists, takes the planet and this
    // screen's return mode.
    NotifyPlanetChanged();
    if (g_pPlanetDetailsWnd != nullptr && m_planet != nullptr) {
      g_pPlanetDetailsWnd->SetReturnMode(m_returnMode);
      g_pPlanetDetailsWnd->SetPlanet(m_planet, true);
    }
    // Hide is not called on this path: it would switch to m_returnMode, not to the details.
    if (g_pPlanetDetailsWnd != nullptr && g_pGameScreen != nullptr)
      g_pGameScreen->SwitchScreen(kDetailsMode, false);
  } else if (field == Field(ids::PlanetWnd::Planet_Governor_Button)) {
    OpenImprovementSummary(m_planet);
  } else {
    // Fields not handled above are compared with the focus buttons and then passed to the project
    // panel in either case, so the panel has to ignore ids that are not its own.
    for (int focus = 1; focus <= 3; ++focus)
      if (field == Field(kFocusRows[focus - 1].button)) OnFocusButton(focus);
    OnProjectPanelButton(field);
  }
}

bool CPlanetWnd::IsQueueList(WORD id) const {
  // The id noted at loading counts as well as the one looked up now; 0xFFFF there stands for no
  // list and must not match.
  return id == Field(ids::PlanetWnd::Planet_Queue_ListBox) ||
         (m_queueListId != 0xFFFF && id == m_queueListId);
}

LONG CPlanetWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The low 16 bits of a message carry the field's id; MWinKind gives the kind.
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case PLANETMAP_MSG_TILE_CLICK:
      // A tile message carries the row in wparam and the column in lparam. The selection is stored
      // first, as SelectTile and the agent test below work from it.
      SetSelectedTile(static_cast<int>(wparam), static_cast<int>(lparam));
      GetAudioPort().Play(kTileSound);
      SelectTile(true);
      return 1;
    case PLANETMAP_MSG_TILE_DOUBLECLICK:
      SetSelectedTile(static_cast<int>(wparam), static_cast<int>(lparam));
      if (m_surface != nullptr && m_surface->HasAgent(m_tileRow, m_tileColumn)) {
        // Hide comes first because it switches the game screen's mode. Called after the agent
        // placement was opened, it would switch away from it.
        Hide(1);
        UIOpenAgentPlacement(m_planet);
      }
      return 1;
    // Answered as handled, so these mouse messages do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE: {
      // On a planet that is not the local player's colony, just the buttons in kForeignButtons go
      // on to OnButton. The others play the refusal sound, and the message counts as handled.
      if (m_notColonised != 0) {
        bool allowed = false;
        for (const char* objId : kForeignButtons) allowed = allowed || field == Field(objId);
        if (!allowed) {
          GetAudioPort().Play(kRefusalSound);
          return 1;
        }
      }
      OnButton(field);
      return 1;
    }
    case MWIN_MSG_ROW_DOUBLECLICK:
    case MWIN_MSG_LIST_SCROLLED:
      // Double clicks and scrolling outside the project list leave the switch and go to the base
      // class.
      if (IsProjectRow(field, 0)) return OnProjectListMessage(kind, field, wparam, lparam);
      break;
    case MWIN_MSG_LIST_SELECT: {
      // Project rows are tested first. For the rest, lparam must be a list row or null, because
      // its ownerList is read when the id alone does not name the queue list.
      if (IsProjectRow(field, lparam)) return OnProjectListMessage(kind, field, wparam, lparam);
      // A row tells of its selection with its own id and itself.
      const auto* row = reinterpret_cast<const CCustomListBoxEntry*>(lparam);
      if (IsQueueList(field) || (row != nullptr && m_queueList != nullptr && row->ownerList == m_queueList))
        OnQueueSelectionChanged();
      return 1;
    }
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration ---------------------------------------------------------------

CPlanetWnd* CreatePlanetScreen(MWin* parent) {
  auto* screen = new CPlanetWnd(parent);
  screen->registration.Register(screen, g_pPlanetWnd)
      .GameScreenMode(CPlanetWnd::kGameScreenMode)
      .PopupKind(CPlanetWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   // The target is cast dynamically, so a request for something other than a
                   // planet passes null to OpenPlanetScreen. The popup counts as opened only if
                   // the screen is visible afterwards; otherwise null is returned.
                   if (g_pPlanetWnd == nullptr || g_pGameScreen == nullptr) return nullptr;
                   g_pGameScreen->OpenPlanetScreen(dynamic_cast<classPlanet*>(request.pTarget));
                   return g_pPlanetWnd->IsHidden() ? nullptr : g_pPlanetWnd;
                 })
      .CommandSlot(g_PlanetScreenCommands);
  // The galaxy map's planets wrap their surfaces' pictures from now on.
  SetPlanetSurfaceTextureMaker(&CreatePlanetSurfaceTexture);
  return screen;
}

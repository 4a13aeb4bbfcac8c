#include "ui/screens/research/shipyard_wnd.h"

#include <string>

#include "control_ids/ShipYardWnd.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/component_def.h"
#include "data/ship_definition_file.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_victory.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/format.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/ship_list_entry.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/design_showcase.h"
#include "ui/screens/research/ship_design_keys.h"
#include "ui/screens/research/ship_design_screen.h"
#include "platform/safeguards.h"

CShipYardWnd* g_pShipYardWnd = nullptr;

namespace {

constexpr const char* kYardTable = "ShipYardWnd";
constexpr const char* kYardPackage = "screens\\ShipYardWnd.dxpack";
// Radians of yaw per millisecond: a slow turn, about once in half a minute.
constexpr float kYardTurnRate = 0.0002f;
constexpr float kYardCameraSmoothing = 0.3f;
// The camera panel's commands and the camera keys' (1074 to 1086).
constexpr DWORD kYardFirstCameraCommand = CCameraControlWnd::kFirstCommand;
constexpr DWORD kYardLastCameraCommand =
    CCameraControlWnd::kFirstCommand + CCameraControlWnd::kButtonCount - 1;
// The list keys the designer's filler gives design rows: 1 the game's and
// the mods' designs, 2 the player's own and the AI's.
constexpr const char* const kYardFilterButtons[CShipYardWnd::kFilterCount] = {
    "SDesign_Button_Filter_1", "SDesign_Button_Filter_2", "SDesign_Button_Filter_3"};

std::string YardText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}
std::string YardText(const char* entry) { return YardText(kYardTable, entry); }

classCivilization* YardLocalEmpire() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

LONG YardLocalSlot() { return static_cast<LONG>(g_ulLocalPlayerID); }

// A stored ARGB colour as the models' RGBA floats, each byte over 255.
D3DXCOLOR YardColourOf(DWORD argb) {
  const auto byte = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
  return D3DXCOLOR(byte(16), byte(8), byte(0), byte(24));
}

PushButton* YardButton(const classEditFieldWin& screen, const char* objId) {
  return screen.FieldAs<PushButton>(screen.GetFieldId(objId));
}

void YardLatch(const classEditFieldWin& screen, const char* objId, bool latched) {
  if (PushButton* button = YardButton(screen, objId)) button->SetLatched(latched ? 1 : 0);
}

void YardNoHoverHighlight(const classEditFieldWin& screen, const char* objId) {
  if (MWin* control = screen.GetFieldWindow(screen.GetFieldId(objId)))
    control->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
}

// Ships point at their design until they are deleted, and a ship destroyed
// this turn (scrapped with its design, say) waits in the ship list or among
// the removed ships for the turn-start purge, which deletes a deleted
// design only after the last ship that points at it.
bool YardDesignInUse(const classGalaxy& galaxy, const classShipTypes* design) {
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->GetDesign() == design) return true;
  for (const auto& ship : galaxy.Victory().GetRemovedShips())
    if (ship->GetDesign() == design) return true;
  return false;
}

}  // namespace

// ---- Construction -------------------------------------------------------------

CShipYardWnd::CShipYardWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("ShipYardWnd");
  // The model view (12348) and the camera panel (12349) of the package; the
  // designer's factories serve both screens.
  RegisterShipDesignControlTypes(*controlGroup);
}

CShipYardWnd::~CShipYardWnd() {
  // The window tree deletes a window's children before the window, so the
  // list may be gone (it let go of its rows then); one still standing
  // unlinks them before the shown references go back.
  if (m_pDesignList != nullptr && MWin::FindBySerial(m_designListSerial) == m_pDesignList)
    m_pDesignList->ClearEntries();
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
  if (m_pModelView != nullptr) SetShipDesignKeyView(0, nullptr);
}

std::string CShipYardWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : std::string();
}

std::vector<std::string> CShipYardWnd::StatRows() const { return ShowcaseStatRows(m_pStatsList); }

bool CShipYardWnd::HasTabs() const { return !IsBaseEdition(); }

// ---- Creation -------------------------------------------------------------------

void CShipYardWnd::Create() {
  classEditFieldWin::Create();
  if (m_screenBuilt) return;
  m_screenBuilt = true;
  LoadScreen();
}

void CShipYardWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, kYardPackage)) return;
  FitToField(Field(ids::ShipYardWnd::ShipYard_Screen_Back));
  const char* const texts[][2] = {{"ShipYard_Screen_Discription_Title", "Prompt"},
                                  {"ShipYard_Button_Close", "DoneBtn"},
                                  {"ShipYard_New_Button", "NewBtn"},
                                  {"ShipYard_Upgrade_Button", "UpgradeBtn"},
                                  {"ShipYard_Obsolete_Button", "ObsoleteBtn"},
                                  {"ShipYard_Delete_Button", "DeleteBtn"},
                                  {"ShipYard_Tab_Ships_Title", "ShipsTab"},
                                  {"ShipYard_Tab_Templates_Title", "TemplatesTab"},
                                  {"ShipYard_Header_Back_Title", "ScreenTitle"},
                                  {"ShipYard_Ships_Title", "AvailableShips"},
                                  {"ShipYard_Selected_Title", "ShipDetails"},
                                  {"ShipYard_Defense_Title", "Defense"},
                                  {"ShipYard_Shield_Title", "Shield"},
                                  {"ShipYard_Armor_Title", "Armor"},
                                  {"ShipYard_Point_Title", "Point"},
                                  {"ShipYard_Beam_Title", "Beam"},
                                  {"ShipYard_Missile_Title", "Missile"},
                                  {"ShipYard_Mass_Title", "Mass"},
                                  {"ShipYard_Attack_Title", "Attack"},
                                  {"ShipYard_Special_Title", "SpecialAbilities"}};
  for (const auto& text : texts) SetFieldText(Field(text[0]), YardText(text[1]).c_str());
  for (const char* tab : {"ShipYard_Tab_Ships", "ShipYard_Tab_Templates"}) YardNoHoverHighlight(*this, tab);
  // The base game keeps designs only: no tabs to choose between.
  if (!HasTabs())
    for (const char* objId : {"ShipYard_Tab_Ships", "ShipYard_Tab_Templates", "ShipYard_Tab_Ships_Title",
                              "ShipYard_Tab_Templates_Title"})
      SetFieldHidden(Field(objId), true, false);
  for (int i = 0; i < kFilterCount; ++i) {
    YardNoHoverHighlight(*this, kYardFilterButtons[i]);
    SetFieldText(Field(kYardFilterButtons[i]), YardText(plat::Format("Filter%d", i).c_str()).c_str());
  }

  m_pStatsList = FieldAs<CustomListBox>(Field(ids::ShipYardWnd::ShipYard_Stats_List_Back));
  m_pDesignList = FieldAs<CustomListBox>(Field(ids::ShipYardWnd::ShipYard_Parts_ListBox_Field));
  if (m_pDesignList != nullptr) {
    m_designListSerial = m_pDesignList->Serial();
    // The designer's cache owns the rows; the list only links them.
    m_pDesignList->ownsRows = 0;
    m_pDesignList->hoverHighlight = 1;
  }
  // The camera panel is the window that holds "Camera_Control_Back".
  MWin* cameraBack = FindWindowByName("Camera_Control_Back");
  if (auto* camera = dynamic_cast<CCameraControlWnd*>(cameraBack != nullptr ? cameraBack->parent : nullptr))
    camera->Show();

  m_pModelView = FieldAs<CModelViewWindow>(Field(ids::ShipYardWnd::ShipYard_Window));
  if (m_pModelView != nullptr) {
    m_pModelView->Show();
    m_pModelView->InitCamera();
    m_pModelView->SetAutoRotation(kYardTurnRate);
    m_pModelView->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    if (ICamera* camera = m_pModelView->GetCamera()) camera->SetSmoothing(true, kYardCameraSmoothing);
    MakeShowcaseStars(*m_pModelView);
    // The designer's camera keys turn this view while the designer's own
    // view is hidden.
    SetShipDesignKeyView(0, m_pModelView);
  }
  // The filter the galaxy keeps, not the first: the starport shares it,
  // and a shipyard first shown after the starport's choice keeps it.
  SetDesignFilter(Field(kYardFilterButtons[StoredFilter(m_tab)]));
}

// ---- Window slots -----------------------------------------------------------------

void CShipYardWnd::Show() {
  Create();
  // Shown without a player handed to it for this opening (the game
  // screen's mode): the local one.
  if (!m_playerSet) SetShipyardPlayer(YardLocalSlot());
  m_playerSet = false;
  ApplyShowcaseStarPreference(m_pModelView);
  classEditFieldWin::Show();
}

void CShipYardWnd::Hide(int mode) {
  classEditFieldWin::Hide(mode);
  ClearDesignList();
}

void CShipYardWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

void CShipYardWnd::UpdateFields() {
  if (m_pModelView != nullptr)
    for (int i = 0; i < 3; ++i) m_pModelView->SetModelColor(i, m_colours[i]);
  FillDesignList();
  SetDesignFilter(Field(kYardFilterButtons[StoredFilter(m_tab)]));
  SetTab(m_tab);
  classEditFieldWin::UpdateFields();
}

void CShipYardWnd::SetShipyardPlayer(LONG slot) {
  const classCivilization* empire =
      g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  if (empire == nullptr) return;
  m_playerSet = true;
  m_pShipStyle = empire->Ships().GetShipStyle();
  m_moduleStyle = empire->Banner().m_ModuleStyle;
  m_colours[0] = YardColourOf(empire->Banner().m_BaseColor);
  m_colours[1] = YardColourOf(empire->Banner().m_TrimColor);
  m_colours[2] = YardColourOf(empire->Banner().m_EngineColor);
}

// ---- The design list ------------------------------------------------------------------

int CShipYardWnd::StoredFilter(int tab) const {
  if (g_pGalaxy == nullptr) return 0;
  const LONG stored = tab == kTabTemplates ? g_pGalaxy->Settings().GetDesignListFilter()
                                           : g_pGalaxy->Settings().GetBuildListFilter();
  // A saved game may carry any number here.
  return stored >= 0 && stored < kFilterCount ? static_cast<int>(stored) : 0;
}

void CShipYardWnd::ClearSelection() {
  m_pSelectedRow = nullptr;
  m_pSelectedComponent = nullptr;
  m_pSelectedDesign = nullptr;
}

void CShipYardWnd::ClearDesignList() {
  if (IsCreated() == 0) return;
  if (m_pDesignList != nullptr) m_pDesignList->ClearEntries();
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
  ClearSelection();
}

void CShipYardWnd::FillDesignList() {
  CShipDesignScreen* designer = g_pShipDesignScreen;
  // A hidden screen holds no rows (Hide gave them back): a design made
  // obsolete or deleted while it is hidden is listed at the next showing.
  if (designer == nullptr || m_pDesignList == nullptr || IsHidden()) return;
  const LONG componentClass = m_tab == kTabTemplates && HasTabs() ? CShipDesignScreen::kClassTemplate
                                                                  : CShipDesignScreen::kClassDesign;
  // The rows about to go may be the selected one.
  ClearSelection();
  {
    // The AI worker adds its designs to the galaxy's lists in its phases.
    GameStateGuard state;
    designer->FillPartsList(m_pDesignList, componentClass, &m_shownRows,
                            m_pShipStyle != nullptr ? m_pShipStyle->GetPrefix() : "", m_moduleStyle, false);
    for (CComponentEntryWnd* row : m_shownRows) {
      if (row->GetEntryComponentClass() == CShipDesignScreen::kClassDesign && g_pGalaxy != nullptr) {
        // A design row's key is its design's identifier.
        const classShipTypes* design = g_pGalaxy->Ships().FindShipTypeById(static_cast<LONG>(row->key), true);
        row->SetNameWithCount(
            design != nullptr ? g_pGalaxy->Objects().CountShipsOfType(design, YardLocalSlot(), false) : 0);
      }
      row->ShowSuffixedName(true);
    }
  }
  // The tab's filter first, so the row chosen is one the list shows.
  m_pDesignList->SetGroupFilter(static_cast<DWORD>(StoredFilter(m_tab)), true);
  if (!m_pDesignList->SelectFirstEntry()) SelectDesign(nullptr);
}

void CShipYardWnd::SetDesignFilter(WORD buttonId) {
  int index = 0;
  for (int i = 0; i < kFilterCount; ++i) {
    const bool pressed = Field(kYardFilterButtons[i]) == buttonId;
    if (pressed) index = i;
    YardLatch(*this, kYardFilterButtons[i], pressed);
  }
  if (g_pGalaxy != nullptr) {
    GameStateGuard state;
    if (m_tab == kTabTemplates)
      g_pGalaxy->Settings().SetDesignListFilter(index);
    else
      g_pGalaxy->Settings().SetBuildListFilter(index);
  }
  if (m_pDesignList != nullptr) {
    m_pDesignList->SetGroupFilter(static_cast<DWORD>(index), true);
    if (!m_pDesignList->SelectFirstEntry()) SelectDesign(nullptr);
  }
}

void CShipYardWnd::SetTab(int tab) {
  m_tab = HasTabs() && tab == kTabTemplates ? kTabTemplates : kTabShips;
  YardLatch(*this, "ShipYard_Tab_Ships", m_tab == kTabShips);
  YardLatch(*this, "ShipYard_Tab_Templates", m_tab == kTabTemplates);
  SetDesignFilter(Field(kYardFilterButtons[StoredFilter(m_tab)]));
  SetFieldText(Field(ids::ShipYardWnd::ShipYard_Upgrade_Button),
               YardText(m_tab == kTabTemplates ? "UseBtn" : "UpgradeBtn").c_str());
}

// ---- The chosen design ---------------------------------------------------------------

void CShipYardWnd::SelectDesign(CComponentEntryWnd* row) {
  m_pSelectedRow = row;
  ShowDesign(row);
}

void CShipYardWnd::ShowDesign(CComponentEntryWnd* row) {
  m_pSelectedComponent = row != nullptr ? row->GetComponent() : nullptr;
  m_pSelectedDesign = nullptr;
  if (m_pSelectedComponent != nullptr && m_pSelectedComponent->GetName() != nullptr && g_pGalaxy != nullptr) {
    const char* designName = m_pSelectedComponent->GetName();
    m_pSelectedDesign = m_pSelectedComponent->GetComponentClass() == CShipDesignScreen::kClassDesign
                            ? g_pGalaxy->Ships().FindShipTypeByName(designName, false)
                            : g_pGalaxy->Ships().FindShipTemplateByName(designName, 0, 0);
  }
  ShowModel(row);
  FillStats();
}

void CShipYardWnd::ShowModel(CComponentEntryWnd* row) {
  if (m_pModelView != nullptr) ShowShowcaseModel(*m_pModelView, row, m_pSelectedDesign, YardLocalEmpire());
}

void CShipYardWnd::FillStats() {
  if (m_pStatsList != nullptr)
    FillShowcaseStats(*m_pStatsList, &m_statRowTemplate, m_pSelectedDesign,
                      {YardText("Units", "HPUnit"), YardText("StarportWnd", "ParsecsPerWeek"),
                       YardText("Units", "RangeUnit"), YardText("Units", "SensorUnit")});
  ShowShowcaseFigures(*this, "ShipYard", m_pSelectedDesign);
}

// ---- Obsolete and deleted designs -----------------------------------------------------

void CShipYardWnd::MakeObsolete(classShipTypes* design) {
  if (design == nullptr) return;
  {
    GameStateGuard state;
    design->SetObsolete(1);
  }
  if (g_pShipDesignScreen != nullptr) g_pShipDesignScreen->OnDesignDeleted(design);
  FillDesignList();
  if (g_pGalaxy != nullptr) {
    GameStateGuard state;
    // The local player's colonies stop building it...
    for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
      classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
      if (planet == nullptr || planet->GetOwner() != YardLocalSlot()) continue;
      if (classColony* colony = planet->GetColony()) colony->CancelShipProjectIfType(design);
    }
    // ...and no ship is refitted to it any more.
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      if (!ship->IsRemoved() && ship->m_lRefitTurns > 0 && ship->m_lRefitDesignId == design->GetIdentifier())
        ship->CancelRefit();
  }
  UIRefreshContextPanel(false);
}

void CShipYardWnd::ConfirmDeleteDesign(classShipTypes* design) {
  if (design == nullptr) return;
  if (design->IsUserDefined() != 0 && design->IsMod() == 0)
    UIPromptDeleteShipDesign(design);
  else
    UIShowCannotDeleteShipDesign(design);
}

void CShipYardWnd::DeleteDesign(classShipTypes* design) {
  if (design == nullptr) return;
  // The list's rows may point at the design's definition, which goes with
  // the design: they leave before it does.
  ClearDesignList();
  const bool isTemplate = design->IsTemplate() != 0;
  {
    GameStateGuard state;
    design->SetObsolete(1);
    design->SetDeleted(1);
  }
  if (g_pShipDesignScreen != nullptr) g_pShipDesignScreen->OnDesignDeleted(design);
  // The name comes from a saved game as much as from the designer: only a
  // plain file name may name a file in the player's folder.
  const std::string name = design->GetName();
  if (IsValidFileName(reinterpret_cast<const unsigned char*>(name.c_str())) != 0) {
    const std::string folder = isTemplate ? GetShipTemplatesDirectory() : GetShipsDirectory();
    const std::string path = plat::Format("%s/%s.xml", folder.c_str(), name.c_str());
    if (plat::FileExists(path) && !plat::DeleteFile(path))
      DebugError("Ship design %s: its file %s could not be deleted.", name.c_str(), path.c_str());
  } else {
    DebugError("Ship design \"%s\": the name is not a plain file name; no file deleted.", name.c_str());
  }
  if (g_pGalaxy != nullptr) {
    GameStateGuard state;
    // A design some ship still points at keeps its record: the turn-start
    // purge deletes it after the last of them.
    if (!YardDesignInUse(*g_pGalaxy, design)) {
      NotifyDesignScreenDesignRemoved(design);
      if (isTemplate)
        g_pGalaxy->Ships().DeleteShipTemplate(design);
      else
        g_pGalaxy->Ships().DeleteShipDesign(design);
    }
  }
  FillDesignList();
}

// ---- Messages --------------------------------------------------------------------------

LONG CShipYardWnd::OnButton(WORD control) {
  for (const char* filter : kYardFilterButtons)
    if (control == Field(filter)) {
      SetDesignFilter(control);
      return 1;
    }
  if (control == Field(ids::ShipYardWnd::ShipYard_Button_Close)) {
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
  } else if (control == Field(ids::ShipYardWnd::ShipYard_New_Button) ||
             control == Field(ids::ShipYardWnd::ShipYard_Upgrade_Button)) {
    // Leaving empties the list: the design is taken first.
    classShipTypes* design =
        control == Field(ids::ShipYardWnd::ShipYard_Upgrade_Button) ? m_pSelectedDesign : nullptr;
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
    UIOpenShipDesign(design);
  } else if (control == Field(ids::ShipYardWnd::ShipYard_Obsolete_Button)) {
    classShipTypes* design = m_pSelectedDesign;
    if (design != nullptr && g_pGalaxy != nullptr &&
        g_pGalaxy->Objects().CountShipsOfType(design, YardLocalSlot(), false) > 0)
      UIPromptDecommissionDeletedDesigns(design);
    MakeObsolete(design);
  } else if (control == Field(ids::ShipYardWnd::ShipYard_Delete_Button)) {
    if (m_pDesignList != nullptr && m_pDesignList->GetSelectedEntry() != nullptr)
      ConfirmDeleteDesign(m_pSelectedDesign);
  } else if (HasTabs() && control == Field(ids::ShipYardWnd::ShipYard_Tab_Ships)) {
    SetTab(kTabShips);
    UpdateFields();
  } else if (HasTabs() && control == Field(ids::ShipYardWnd::ShipYard_Tab_Templates)) {
    SetTab(kTabTemplates);
    UpdateFields();
  }
  // Every other control is consumed without effect.
  return 1;
}

LONG CShipYardWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      return OnButton(static_cast<WORD>(message & 0xFFFF));
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_LIST_SELECT:
      if (m_pDesignList != nullptr) {
        // The row by its key; a row of another list (the stats) is not ours.
        CCustomListBoxEntry* row = m_pDesignList->FindEntryByKey(static_cast<DWORD>(wparam));
        if (row != nullptr && (lparam == 0 || reinterpret_cast<CCustomListBoxEntry*>(lparam) == row))
          SelectDesign(dynamic_cast<CComponentEntryWnd*>(row));
      }
      return 0;
    default:
      break;
  }
  // The camera panel's commands go to the view it steers.
  if (kind >= kYardFirstCameraCommand && kind <= kYardLastCameraCommand && m_pModelView != nullptr)
    return m_pModelView->OnMessage(m_pModelView, MWinMessage(kind, m_pModelView->id), wparam, lparam);
  return 0;
}

// ---- Registration ----------------------------------------------------------------------

CShipYardWnd* CreateShipYardWindow(MWin* parent) {
  auto* screen = new CShipYardWnd(parent);
  screen->Hide(0);
  screen->registration.Register(screen, g_pShipYardWnd)
      .GameScreenMode(CShipYardWnd::kGameScreenMode)
      .PopupKind(CShipYardWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   if (g_pShipYardWnd == nullptr) return nullptr;
                   g_pShipYardWnd->SetShipyardPlayer(request.nCivID >= 0 ? request.nCivID : YardLocalSlot());
                   const bool wasShown = !g_pShipYardWnd->IsHidden();
                   g_pShipYardWnd->Show();
                   // A shown window is not filled again by Show.
                   if (wasShown) g_pShipYardWnd->UpdateFields();
                   return g_pShipYardWnd;
                 })
      .CommandSlot(g_ShipYardCommands);
  return screen;
}

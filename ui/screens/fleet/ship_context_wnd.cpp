/*
 * Fills a side panel for one selected ship and carries out the orders given on its buttons. The
 * ship is held by id and looked up in the galaxy again at each use, so every path has to cope with
 * finding none. SetShip stores the id, shows a model or a drawn icon, and calls UpdateFields when
 * the panel is visible. UpdateFields then fills orders, level, combat values and text. Button
 * messages reach RunCommand through OnMessage under the game-state lock. Create comes first on the
 * filling paths, since field ids come from the loaded screen package.
 */
#include "ui/screens/fleet/ship_context_wnd.h"

#include <string>

#include "control_ids/MainWnd.h"
#include "control_ids/ShipContextWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/image_gen.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "render9/d3d9.h"
#include "scene3d/scene_node.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "shell/ship_build_orders.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/ship_windows_common.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CShipContextWnd* g_pShipContextWnd = nullptr;

namespace {

constexpr const char* kPanelTable = "ShipContextWnd";
constexpr const char* kShipStrTable = "ShipStr";

std::string PanelText(const char* entry) { return PlanetTableText(kPanelTable, entry); }

// The attack and defence controls by weapon type, in the order the panel
// fills them, with the breakdown's title.
struct CombatRow {
  // Serves twice: as the argument to GetAttack or GetDefense and as the index into the
  // three-element assist arrays of ShowCombatValues, so it must stay within 0 to 2.
  LONG type;
  const char* value;
  const char* image;
  const char* title;
};
// The position of a row differs from its type. The first row here has type 1, so it reads
// GetAttack(1) and attackAssist[1], not element 0.
const CombatRow kAttackRows[] = {
    {1, "ShipContext_Beam_Value", "ShipContext_Beam_Image", "BeamTitle"},
    {0, "ShipContext_Mass_Value", "ShipContext_Mass_Image", "MassTitle"},
    {2, "ShipContext_Missile_Value", "ShipContext_Missile_Image", "MissileTitle"}};
const CombatRow kDefenseRows[] = {{1, "ShipContext_Shield_Value", "ShipContext_Shield_Image", "ShieldTitle"},
                                  {0, "ShipContext_Armor_Value", "ShipContext_Armor_Image", "ArmorTitle"},
                                  {2, "ShipContext_Point_Value", "ShipContext_Point_Image", "PointTitle"}};

}  // namespace

CShipContextWnd::CShipContextWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Registered in the constructor, ahead of any Create, so the control group knows the model view
  // type by the time LoadScreen loads the package and asks for that field.
  RegisterModelViewType(*controlGroup);
  SetName("ShipContextWnd");
}

CShipContextWnd::~CShipContextWnd() {
  if (m_iconTexture != nullptr) m_iconTexture->Release();
  // The slot is cleared just when it still holds this panel. If another panel has been registered
  // there since, it must stay, and the game screen may already be gone.
  if (g_pGameScreen != nullptr && g_pGameScreen->Panel(CGameScreen::PANEL_SHIP) == this)
    g_pGameScreen->RegisterContextPanel(CGameScreen::PANEL_SHIP, nullptr);
}

void CShipContextWnd::Create() {
  // Refresh, SetShip, UpdateFields and RefreshMovementInfo each call Create on entry. This guard
  // makes the repeated calls cheap and keeps the package from being loaded again over live fields.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CShipContextWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\ShipContextWnd.dxpack")) return;
  FitToBackControl(GetFieldId(ids::ShipContextWnd::ShipContext_Window));
  SetPosition(0, 0);
  const WORD model = GetFieldId(ids::ShipContextWnd::ShipContext_Ship_Model);
  SetFieldHidden(model, false, false);
  // Stays null when the field is not a model view. SetShip tests this pointer to choose between
  // the 3D model and the flat icon drawn into the same field.
  m_modelView = FieldAs<CModelViewWindow>(model);
  if (m_modelView != nullptr) m_modelView->InitCamera();
  // The name takes the pointer: a click on it renames the ship.
  if (MWin* name = GetFieldWindow(GetFieldId(ids::ShipContextWnd::ShipContext_Name_Title))) {
    name->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    UpdateHitTestFlags();
  }
  // Disabled until ShowOrders has a local ship to ask about; GetShipBuildButton then decides
  // whether it can be pressed.
  SetFieldDisabled(GetFieldId(ids::ShipContextWnd::ShipContext_Construct), 1, 1);
  for (const CombatRow& row : kAttackRows)
    ShowCombatIcon(*this, row.image, false, static_cast<int>(row.type));
  for (const CombatRow& row : kDefenseRows)
    ShowCombatIcon(*this, row.image, true, static_cast<int>(row.type));
  static constexpr ShipWindowCaption kCaptions[] = {{"Ship_Details_Button", "Details"},
                                                    {"ShipContext_Destroy", "Destroy"},
                                                    {"ShipContext_Upgrade", "Upgrade"},
                                                    {"ShipContext_HP_Title", "HP"},
                                                    {"ShipContext_Construct", "Construct"}};
  SetShipWindowCaptions(*this, kPanelTable, kCaptions);
  SetFieldToolTip(GetFieldId(ids::ShipContextWnd::Ship_Details_Button), PanelText("InfoTooltip").c_str());
}

void CShipContextWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Returns null when no ship is selected (id -1), when there is no galaxy, or when the id finds
// nothing. Do not keep the pointer between messages; keep the id and ask again.
classStarShip* CShipContextWnd::GetShip() const {
  return m_shipId >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(m_shipId) : nullptr;
}

// A matching index is not enough: the lookup must also give this same object, so a different
// object carrying the same index does not count as shown.
bool CShipContextWnd::IsShowing(const classStarShip* ship) const {
  return ship != nullptr && m_shipId >= 0 && ship->GetIndex() == m_shipId && GetShip() == ship;
}

// Stricter than GetShip, which can still return a ship that is marked removed or is inactive.
bool CShipContextWnd::HasLiveShip() const {
  const classStarShip* ship = GetShip();
  return ship != nullptr && !ship->IsRemoved() && ship->IsActive();
}

// With null, the selection is cleared and the fields keep their last contents. The force flag
// matters in icon mode, where it redraws the icon even if the same ship was drawn last; the model
// is rebuilt on each call regardless.
void CShipContextWnd::SetShip(classStarShip* ship, bool force) {
  m_shipId = ship != nullptr ? ship->GetIndex() : -1;
  if (ship == nullptr) return;
  Create();
  {
    // The inner scope covers reading the ship and building its picture. The lock is released
    // before UpdateFields, which takes its own.
    GameStateGuard lock;
    m_shipName = ship->GetName();
    if (m_modelView != nullptr)
      ShowModel(*ship);
    else
      ShowIcon(*ship, force);
  }
  // A hidden panel skips the work. The id is already stored, so a later UpdateFields shows this
  // ship.
  if (!IsHidden()) UpdateFields();
}

// Needs the galaxy map to build the node. Without a map or a node it returns early, and the view
// keeps the model it had.
void CShipContextWnd::ShowModel(classStarShip& ship) {
  CGalaxyMapWnd* map = GetGalaxyMap();
  if (map == nullptr) return;
  ISceneNode* node = BuildShipWindowModel(*map, ship);
  if (node == nullptr) return;
  m_modelView->SetModel(node);
  // Gives up the reference obtained from BuildShipWindowModel. It has to come after SetModel, and
  // the node must not be used here past this point.
  node->Release();
}

// Draws the ship into one texture that is kept and reused for later ships. The ship's image path
// is settled first, then the texture is made if missing, then the drawing is done if needed.
void CShipContextWnd::ShowIcon(classStarShip& ship, bool force) {
  const classShipTypes* design = ship.GetDesign();
  if (design == nullptr) return;
  // The thumbnail path is stored on the ship, so later calls for the same ship find it filled and
  // skip this lookup.
  if (ship.GetImagePath().empty()) {
    std::string path;
    const char* prefix = ship.GetShipStyleName();
    EnsureShipThumbnail(design, prefix != nullptr ? prefix : "", 0, ship.GetOwner(), &path);
    ship.SetImagePath(path.c_str());
  }
  if (m_iconTexture == nullptr) {
    IDirect3DDevice9* device = GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr;
    // Held for the creation of the texture and released at the end of this block, before the
    // drawing below. It is taken while SetShip holds the game-state lock, so the order is game
    // state first, render second.
    RenderLockGuard render;
    if (device == nullptr ||
        FAILED(device->CreateTexture(kIconSize, kIconSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &m_iconTexture, nullptr))) {
      // Reset so that the test below ends the call, and so that the next ShowIcon tries to create
      // the texture again.
      m_iconTexture = nullptr;
      DebugMessage("Failed to create high-res icon texture");
    }
  }
  // Skips a redraw of the ship already in the texture. If ship 7 was drawn last, SetShip on ship 7
  // with force false stops here, while force true, or ship 8, goes on to draw.
  if (m_iconTexture == nullptr || (!force && ship.GetIndex() == m_iconShipId)) return;
  QV2ImageGen::CreateShipDesignImage(&ship, static_cast<ULONG>(ship.GetOwner()), m_iconTexture);
  m_iconShipId = ship.GetIndex();
  SetPictureFrameTexture(GetFieldId(ids::ShipContextWnd::ShipContext_Ship_Model), kIconName, m_iconTexture,
                         true, false);
}

// The icon is a render target in D3DPOOL_DEFAULT, and Direct3D 9 cannot reset a device while such
// a resource is still held. It is released here and made again by the next ShowIcon.
HRESULT CShipContextWnd::OnLostDevice() {
  if (m_iconTexture != nullptr) {
    m_iconTexture->Release();
    m_iconTexture = nullptr;
  }
  // Without this, ShowIcon would take the new, empty texture for one that already holds the ship
  // and skip the drawing.
  m_iconShipId = -1;
  // The field ids exist once the screen is loaded, hence the test. The field is given no texture
  // so it does not go on using the released one.
  if (m_created)
    SetPictureFrameTexture(GetFieldId(ids::ShipContextWnd::ShipContext_Ship_Model), nullptr, nullptr, true,
                           false);
  return classEditFieldWin::OnLostDevice();
}

// The base class handles the reset first, because SetShip may create a texture on the device. Its
// result is what the caller gets, whatever happens to the icon.
HRESULT CShipContextWnd::OnResetDevice(IDirect3DDevice9* device) {
  const HRESULT result = classEditFieldWin::OnResetDevice(device);
  // The icon ship was forgotten at the loss, so the icon is drawn again.
  if (m_created) SetShip(GetShip(), false);
  return result;
}

// Refills everything except the picture, which SetShip handles. With no ship found it leaves the
// fields as they were.
void CShipContextWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  classStarShip* ship = GetShip();
  const WORD assign = GetFieldId(ids::ShipContextWnd::ShipContext_Assign_Button);
  if (ship == nullptr) return;
  classCivilization* owner = ship->GetOwnerCiv();
  SetFieldText(GetFieldId(ids::ShipContextWnd::ShipContext_Name_Title), ship->GetName().c_str());
  // An owner without a logo, or no owner, passes null, so the logo of the ship shown before does
  // not remain.
  SetPictureFrame(
      GetFieldId(ids::ShipContextWnd::ShipContext_Logo_Image),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  ShowOrders(*ship);
  ShowLevel(*ship);
  SetFieldText(GetFieldId(ids::ShipContextWnd::ShipContext_HP_Value),
               PlanetFormat("%ld/%ld", static_cast<long>(ship->UpdateHitPoints()),
                            static_cast<long>(ship->CalcMaxHitPoints()))
                   .c_str());
  ShowCombatValues(*ship);
  ShowInformation(*ship);
  SetFieldDisabled(assign, IsLocalShip(*ship) ? 0 : 1, 1);
}

// Sets text, enabled state and visibility together. The panel is reused from ship to ship, so
// whatever one branch changes, the other has to set back.
void CShipContextWnd::ShowOrders(classStarShip& ship) {
  const WORD construct = GetFieldId(ids::ShipContextWnd::ShipContext_Construct);
  const WORD sentry = GetFieldId(ids::ShipContextWnd::ShipContext_Sentry);
  const WORD guard = GetFieldId(ids::ShipContextWnd::ShipContext_Guard);
  const WORD destroy = GetFieldId(ids::ShipContextWnd::ShipContext_Destroy);
  const WORD upgrade = GetFieldId(ids::ShipContextWnd::ShipContext_Upgrade);
  const WORD assign = GetFieldId(ids::ShipContextWnd::ShipContext_Assign_Button);
  const bool starbase = ship.IsStarbase();
  if (!IsLocalShip(ship)) {
    // Another player's ship takes no orders. Upgrade is disabled but is not in the list of buttons
    // hidden below.
    for (WORD field : {upgrade, construct, sentry, guard, destroy, assign}) SetFieldDisabled(field, 1, 1);
    for (WORD field : {construct, sentry, guard, destroy}) SetFieldHidden(field, true, false);
    SetFieldText(GetFieldId(ids::ShipContextWnd::ShipContext_Dest_Value),
                 PanelText("DestinationUnknown").c_str());
    if (starbase) SetFieldHidden(assign, true, false);
    return;
  }
  SetFieldDisabled(destroy, 0, 1);
  // A refit under way, a trade route or being a starbase each rule out an upgrade on their own.
  SetFieldDisabled(upgrade, ship.m_lRefitTurns > 0 || ship.IsOnTradeRoute() || starbase ? 1 : 0, 1);
  const ShipBuildButton button = GetShipBuildButton(ship);
  const ShipBuildCaption caption = GetShipBuildCaption(button.action, ShipBuildCaptionSite::ContextPanel);
  SetFieldText(construct, PlanetTableText(caption.table, caption.entry).c_str());
  SetFieldDisabled(construct, button.enabled ? 0 : 1, 1);
  if (starbase) {
    SetFieldDisabled(sentry, 1, 1);
    SetFieldDisabled(guard, 1, 1);
    SetFieldText(sentry, PanelText("Sentry").c_str());
    SetFieldText(guard, PanelText("Guard").c_str());
  } else {
    SetFieldDisabled(sentry, 0, 1);
    SetFieldDisabled(guard, 0, 1);
    // With "CancelDestinationOnClick" the buttons only ever switch the mode on.
    const bool plain = GetPreferenceInt("GameOptions", "CancelDestinationOnClick", 0) != 0;
    SetFieldText(sentry, PanelText(!plain && ship.m_lSentry != 0 ? "UnSentry" : "Sentry").c_str());
    SetFieldText(guard, PanelText(!plain && ship.m_lGuard != 0 ? "UnGuard" : "Guard").c_str());
  }
  ShowDestination(ship);
  // Undoes the hiding done for another player's ship, which may have been the last one shown.
  for (WORD field : {construct, sentry, guard, destroy}) SetFieldHidden(field, false, false);
  SetFieldDisabled(assign, 0, 1);
  SetFieldHidden(assign, starbase, false);
}

// RefreshMovementInfo calls this directly, without ShowOrders, so the ownership test is made here
// as well. A local starbase gets an empty text.
void CShipContextWnd::ShowDestination(classStarShip& ship) {
  std::string text;
  if (!IsLocalShip(ship))
    text = PanelText("DestinationUnknown");
  else if (ship.IsStarbase())
    text.clear();
  else if (ship.HasOrders())
    text = ship.GetDestinationText(false);
  else
    text = PanelText("NoDestination");
  SetFieldText(GetFieldId(ids::ShipContextWnd::ShipContext_Dest_Value), text.c_str());
}

void CShipContextWnd::ShowLevel(classStarShip& ship) {
  const WORD title = GetFieldId(ids::ShipContextWnd::ShipContext_Level_Title);
  const WORD bar = GetFieldId(ids::ShipContextWnd::ShipContext_Level_Status);
  // Invading is tested first, so a ship that can do both is shown with troops. Any other ship gets
  // null and falls through to the level display.
  const char* cargo = ship.CanInvade() ? "Troops" : ship.CanColonizeShip() ? "Colonists" : nullptr;
  if (cargo != nullptr) {
    SetFieldText(
        title,
        PlanetFormat("%ld %s", static_cast<long>(ship.m_lCargoCount), PanelText(cargo).c_str()).c_str());
    // The experience bar has no meaning beside a cargo count, so it is emptied and disabled. The
    // level branch enables it again for the next ship.
    SetFieldValue(bar, 0, 100);
    SetFieldDisabled(bar, 1, 1);
    return;
  }
  SetFieldDisabled(bar, 0, 1);
  SetFieldText(title,
               PlanetFormat("%s %ld", PanelText("Level").c_str(), static_cast<long>(ship.m_lLevel)).c_str());
  SetFieldValue(bar, ExperienceBarPosition(ship), 100);
}

// Each value is the ship's own figure plus what starbases add, and the tooltip gives the sum and
// both parts.
void CShipContextWnd::ShowCombatValues(classStarShip& ship) {
  float attackAssist[3] = {};
  float defenseAssist[3] = {};
  ship.GetStarbaseAttackAssist(attackAssist);
  ship.GetStarbaseDefenseAssist(defenseAssist);
  auto show = [this](const CombatRow& row, LONG base, float assist) {
    // The fraction is dropped before adding, so the three numbers in the tooltip agree. A base of
    // 10 with an assist of 2.7 gives 2 added and 12 shown.
    const LONG added = static_cast<LONG>(assist);
    const LONG value = base + added;
    std::string tip;
    FormatTableText(tip, PlanetTableText("FleetCombatWnd", "StatBreakdown").c_str(), "%s %ld %ld %ld",
                    PlanetTableText("FleetCombatWnd", row.title).c_str(), static_cast<long>(value),
                    static_cast<long>(base), static_cast<long>(added));
    SetFieldText(GetFieldId(row.value), PlanetFormat("%ld", static_cast<long>(value)).c_str());
    SetFieldToolTip(GetFieldId(row.value), tip.c_str());
    SetFieldToolTip(GetFieldId(row.image), tip.c_str());
  };
  for (const CombatRow& row : kAttackRows) show(row, ship.GetAttack(row.type), attackAssist[row.type]);
  for (const CombatRow& row : kDefenseRows) show(row, ship.GetDefense(row.type), defenseAssist[row.type]);
}

// Three outcomes: a refit to a known design gives the owner's name and an upgrade line; a refit
// whose design is not found gives the owner's name alone; with no refit, the general ship text
// replaces the name.
void CShipContextWnd::ShowInformation(classStarShip& ship) {
  classCivilization* owner = ship.GetOwnerCiv();
  std::string text = owner != nullptr ? owner->Banner().m_DisplayName : std::string();
  const classShipTypes* next = ship.m_lRefitTurns > 0 && g_pGalaxy != nullptr
                                   ? g_pGalaxy->Ships().FindShipTypeById(ship.m_lRefitDesignId, true)
                                   : nullptr;
  if (next != nullptr) {
    std::string upgrade;
    const std::string current = ship.GetDesignDisplayName();
    // The text for one remaining turn takes the two design names and no count. With 3 turns left,
    // the other text is used and 3 is its third argument.
    if (ship.m_lRefitTurns == 1)
      FormatTableText(upgrade, PlanetTableText(kShipStrTable, "UpgradeParaNextWeekRaw").c_str(), "%s %s",
                      current.c_str(), next->GetDisplayName());
    else
      FormatTableText(upgrade, PlanetTableText(kShipStrTable, "UpgradeParaRaw").c_str(), "%s %s %ld",
                      current.c_str(), next->GetDisplayName(), static_cast<long>(ship.m_lRefitTurns));
    text += "\n" + upgrade;
  } else if (ship.m_lRefitTurns <= 0) {
    text = ShipInformationText(ship);
  }
  SetFieldFormattedText(GetFieldId(ids::ShipContextWnd::ShipContext_FText), text.c_str());
}

// A lighter update than UpdateFields, for what changes as a ship moves: hit points, information
// text and destination. Buttons, level, combat values and picture are left alone.
void CShipContextWnd::RefreshMovementInfo() {
  Create();
  GameStateGuard lock;
  classStarShip* ship = GetShip();
  if (ship == nullptr) return;
  SetFieldText(GetFieldId(ids::ShipContextWnd::ShipContext_HP_Value),
               PlanetFormat("%ld/%ld", static_cast<long>(ship->UpdateHitPoints()),
                            static_cast<long>(ship->CalcMaxHitPoints()))
                   .c_str());
  // During a refit the field holds the upgrade text from ShowInformation, and writing the general
  // text here would wipe it out.
  if (ship->m_lRefitTurns <= 0)
    SetFieldFormattedText(GetFieldId(ids::ShipContextWnd::ShipContext_FText),
                          ShipInformationText(*ship).c_str());
  ShowDestination(*ship);
}

LONG CShipContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The message packs two values: the kind in the high 16 bits and the field id in the low 16. For
  // example, 0x00050012 is kind 5 from field 18.
  const DWORD kind = message >> 16;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // Plain pointer messages end here and do not reach the base class. Clicks on the name arrive as
  // a separate kind, handled next.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  if (kind == MWIN_MSG_STATIC_CLICK && field == GetFieldId(ids::ShipContextWnd::ShipContext_Name_Title)) {
    GameStateGuard lock;
    if (classStarShip* ship = GetShip()) UIPromptNameShip(ship);
    return 0;
  }
  if (kind != MWIN_MSG_ACTIVATE) return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  // Held through the whole command, so the ship found here stays valid while RunCommand uses it.
  // RunCommand may call UpdateFields, which takes the lock again on the same thread, so the lock
  // must allow nesting.
  GameStateGuard lock;
  if (classStarShip* ship = GetShip()) RunCommand(*ship, field);
  return 1;
}

void CShipContextWnd::RunCommand(classStarShip& ship, WORD field) {
  if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Rename_Button)) {
    UIPromptNameShip(&ship);
    return;
  }
  if (field == GetFieldId(ids::ShipContextWnd::Ship_Details_Button)) {
    // Own ships and any starbase open the details window; another player's ordinary ship opens the
    // report instead.
    if (IsLocalShip(ship) || ship.IsStarbase())
      UIShowShipDetails(&ship);
    else
      UIShowShipReport(&ship, 0);
    return;
  }
  // The commands from here on change the ship or give it orders, so they stop for ships of other
  // players even if a message arrives from a disabled button.
  if (!IsLocalShip(ship)) return;
  if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Construct)) {
    // Switching automatic improvement changes just this button's caption, to the opposite action.
    // Stopped work can affect more fields, so the whole panel is refilled. Other results leave the
    // panel untouched.
    const ShipBuildResult result = RunShipBuildCommand(ship);
    if (result == ShipBuildResult::AutoImproveOn || result == ShipBuildResult::AutoImproveOff)
      SetFieldText(
          field,
          PanelText(result == ShipBuildResult::AutoImproveOn ? "StopAutoImprove" : "AutoImprove").c_str());
    else if (result == ShipBuildResult::StoppedWork)
      UpdateFields();
  } else if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Sentry)) {
    ship.SetSentry(ship.m_lSentry == 0);
    UpdateFields();
  } else if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Guard)) {
    ship.SetGuard(ship.m_lGuard == 0);
    UpdateFields();
  } else if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Destroy)) {
    PromptDeleteShip(&ship);
  } else if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Assign_Button)) {
    ShellScreens().UIShowRallyPoints(nullptr, &ship);
  } else if (field == GetFieldId(ids::ShipContextWnd::ShipContext_Upgrade)) {
    UIShowUpgradeShip(&ship);
  }
}

// ---- For tests

WORD CShipContextWnd::Field(const char* objId) const { return ShipWindowField(*this, objId); }
std::string CShipContextWnd::FieldText(const char* objId) const { return ShipWindowText(*this, objId); }
std::string CShipContextWnd::FieldTip(const char* objId) const { return ShipWindowTip(*this, objId); }
bool CShipContextWnd::IsFieldDisabled(const char* objId) const { return ShipWindowDisabled(*this, objId); }
bool CShipContextWnd::IsFieldShown(const char* objId) const { return ShipWindowShown(*this, objId); }

// ---- Registration

void CShipContextWnd::ShowInPanel(QVObject* object) { SetShip(dynamic_cast<classStarShip*>(object)); }

QVObject* CShipContextWnd::ObjectInPanel() { return GetShip(); }

// Builds the panel inside the main display area, hidden until a ship is chosen. Returns null, with
// nothing registered, if the game screen has no such area.
CShipContextWnd* RegisterShipContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  if (area == nullptr) return nullptr;
  auto* panel = new CShipContextWnd(area);
  // Loaded at once, so that the buttons exist when the area's hit-test flags are worked out below.
  panel->Create();
  panel->Hide(1);
  // The area was loaded empty, and so marked as taking no pointer: the
  // panel's buttons take it now.
  area->UpdateHitTestFlags();
  panel->registration.Register(panel, g_pShipContextWnd);
  screen.RegisterContextPanel(CGameScreen::PANEL_SHIP, panel);
  return panel;
}

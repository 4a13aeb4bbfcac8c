/*
 * Runs the ship design screen: it loads the control package, keeps one working design and shows
 * that design's model, figures and size bars. A click in the parts list goes through OnMessage to
 * SelectEntry, which starts a new design from a hull row, copies a stored design or template, or
 * previews a part for placing. The working design belongs to the screen, so edits do not touch the
 * galaxy's records. ResetDesign is the common way back to an empty designer, and m_modified
 * decides whether leaving or restarting first asks the player. The controls must be built before a
 * design is opened, and the player set before the style and colours are used.
 */
#include "ui/screens/research/ship_design_screen.h"

#include <cmath>
#include <new>
#include <string>

#include "control_ids/ShipDesignWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/starbox.h"
#include "ports/interface_color.h"
#include "scene3d/bound_box.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/ship_list_entry.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_window.h"
#include "platform/safeguards.h"

// Handed to the registration in CreateShipDesignScreen. Code that reaches the screen through it
// tests for null first, because the pointer is null until a screen has been made.
CShipDesignScreen* g_pShipDesignScreen = nullptr;

namespace {

constexpr const char* kDesignTable = "SDesignWnd";
constexpr const char* kDesignPackage = "screens\\ShipDesignWnd.dxpack";
constexpr int kCameraControlType = 12349;
constexpr const char* kCameraControlTag = "CameraControl";
// The dials' snap in the package's own set-up: 18 degrees.
constexpr float kCreateSnap = 0.31415927f;
// "RotateParts" indexes these steps (0: no snapping).
constexpr float kRotateSteps[] = {90.0f, 45.0f, 30.0f, 15.0f, 10.0f, 5.0f, 0.0f};
// Index 1 of kRotateSteps, so 45 degrees. It serves both when the preference is missing and when
// its value lies outside the table.
constexpr int kDefaultRotateIndex = 1;
// Opaque red as ARGB. UpdateNeededBar paints both size bars with it when the selected part would
// overfill the hull.
constexpr DWORD kTooLarge = 0xFFFF0000u;
constexpr int kStars = 2000;
constexpr int kNebulae = 50;
constexpr float kStarBoxExtent = 10000.0f;
// A fifteenth: internal range units per parsec shown.
constexpr float kRangeUnit = 0.06666667f;
// Three hundredths of the design's cost, shown as its upkeep per turn.
constexpr float kMaintenanceShare = 0.03f;
// The game's two map-zoom commands, passed to the view.
constexpr DWORD kMapZoomIn = 0x0420;
constexpr DWORD kMapZoomOut = 0x0421;
// Both ends of this range count: OnMessage forwards every kind from the first to the last to the
// design view.
constexpr DWORD kFirstCameraCommand = 0x432;
constexpr DWORD kLastCameraCommand = 0x43E;
constexpr DWORD kListDoubleClick = 0x8401;
constexpr DWORD kSliderMoved = 0x8301;
constexpr DWORD kScreenDragPick = 0x8100;
constexpr DWORD kScreenDragDrop = 0x8102;

// The position in this array is the category number used elsewhere: UpdateFields opens 0, the
// hulls, and ResetDesign rebuilds 4, the modules. Reordering the names would break both.
const char* const kCategoryButtons[6] = {"SDesign_Hull_Button",       "SDesign_Weapons_Button",
                                          "SDesign_Defense_Button",    "SDesign_Propulsion_Button",
                                          "SDesign_Modules_Button",    "SDesign_Bling_Button"};
const char* const kDials[3] = {"SDesign_Dial_Yaw", "SDesign_Dial_Pitch", "SDesign_Dial_Roll"};

// A missing table or entry gives an empty string, not a null pointer, so callers can pass the
// result's c_str() straight on.
std::string DesignText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}
std::string DesignText(const char* entry) { return DesignText(kDesignTable, entry); }

classCivilization* DesignLocalEmpire() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// A stored ARGB colour as the models' RGBA floats.
D3DXCOLOR EmpireColourOf(DWORD argb) {
  // One part in 255, so a byte maps onto 0 to 1. For example 0xFFFF8000 becomes red 1.0, green
  // about 0.502, blue 0 and alpha 1.0.
  constexpr float kByte = 0.003921569f;
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xFF) * kByte, static_cast<float>((argb >> 8) & 0xFF) * kByte,
                   static_cast<float>(argb & 0xFF) * kByte, static_cast<float>((argb >> 24) & 0xFF) * kByte);
}

// "<value> <unit>" through the unit table's text, which mods may change.
std::string DesignWithUnit(LONG value, const char* table, const char* unit) {
  std::string out;
  // When formatting reports failure, the figure is shown empty rather than with whatever was
  // written so far.
  if (!FormatTableText(out, "%d %s", "%d %s", static_cast<int>(value), DesignText(table, unit).c_str())) out.clear();
  return out;
}

MWin* MakeCameraControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* panel = new CCameraControlWnd(parent);
  panel->id = windowId;
  return panel;
}

}  // namespace

// The three results are or-ed together, so a nonzero result from one registration is not hidden by
// a zero from a later one. All three types must be known before LoadScreen reads the package that
// uses them.
int RegisterShipDesignControlTypes(MWinEditFields& group) {
  int result = RegisterShipDesignWindowType(group);
  result |= RegisterModelViewType(group);
  result |= group.RegisterCustomType(kCameraControlType, MakeCameraControl, nullptr, nullptr, kCameraControlTag);
  return result;
}

// ---- Construction -------------------------------------------------------------

CShipDesignScreen::CShipDesignScreen(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("ShipDesignScreen");
  // The designer's own control types, before its package loads.
  RegisterShipDesignControlTypes(*controlGroup);
  // No category yet: -1 equals none of the indices 0 to 5. Other methods set it back to -1 before
  // SelectCategory so that the list is built again even for the category already open.
  m_currentCategory = -1;
}

// Gives back each reference the screen holds on rows. A row that is both shown and cached carries
// one reference for each, so it is released once in either loop.
CShipDesignScreen::~CShipDesignScreen() {
  SetPendingHullEntry(nullptr);
  // The window tree deletes a window's children before the window, so the
  // parts list may be gone (it let go of its rows then); one still standing
  // unlinks them first. The cache's and the shown list's references go back
  // here: a row another window still shows (the ship yard's) lives on by
  // that window's own reference.
  if (m_pPartsList != nullptr && MWin::FindBySerial(m_partsListSerial) == m_pPartsList)
    m_pPartsList->ClearEntries();
  m_pPartsList = nullptr;
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
  m_pSelectedEntry = nullptr;
  for (auto& [component, row] : m_entryCache) row->Release();
  m_entryCache.clear();
  // The design is still the screen's own here. Once SaveDesign has handed one to the galaxy it
  // clears this pointer, so a registered design is not deleted with the screen.
  delete m_pDesign;
  m_pDesign = nullptr;
}

std::string CShipDesignScreen::FieldText(const char* objId) const {
  MWin* control = GetFieldWindow(Field(objId));
  const char* text = control != nullptr ? control->GetText() : nullptr;
  return text != nullptr ? text : std::string();
}

void CShipDesignScreen::ShowControl(const char* objId, bool show) {
  if (MWin* control = GetFieldWindow(Field(objId))) {
    if (show)
      control->Show();
    else
      control->Hide(0);
  }
}

// The field may be the slider itself or a backing window that holds it as a direct child, so both
// are tried and the first match wins. Null means neither was found, and callers must test for it.
Slider* CShipDesignScreen::SizeSlider() const {
  MWin* back = GetFieldWindow(Field(ids::ShipDesignWnd::SDesign_Size_Slider_Back));
  if (auto* slider = dynamic_cast<Slider*>(back)) return slider;
  if (back == nullptr) return nullptr;
  for (int i = 0; i < back->ChildCount(); ++i)
    if (auto* slider = dynamic_cast<Slider*>(back->GetChildAt(i))) return slider;
  return nullptr;
}

// The index goes straight into kDials, so it must be 0, 1 or 2: yaw, pitch, roll.
Dial* CShipDesignScreen::OrientationDial(int index) const { return FieldAs<Dial>(Field(kDials[index])); }

void CShipDesignScreen::SetDialSnap(float radians) {
  for (int i = 0; i < 3; ++i)
    if (Dial* dial = OrientationDial(i)) dial->SetStepRadians(radians);
}

void CShipDesignScreen::Create() {
  classEditFieldWin::Create();
  if (m_screenBuilt) return;
  // Set before the build starts, because Refresh and OpenDesign call Create while this is false; a
  // call arriving during the load would otherwise build the screen twice.
  m_screenBuilt = true;
  LoadScreen();
  // Comes after the load because it writes starting values into the controls, which do not exist
  // earlier.
  ResetDesign();
}

void CShipDesignScreen::LoadScreen() {
  if (!LoadScreenPackage(*this, kDesignPackage)) return;
  FitToField(Field(ids::ShipDesignWnd::SDesign_Screen_Back));
  // Buttons and captions.
  const char* const buttons[][2] = {{"SDesign_Button_Save", "Save"},     {"SDesign_Button_Clear", "Clear"},
                                    {"SDesign_Button_Close", "Done"},    {"SDesign_Button_Place", "Place"},
                                    {"SDesign_Button_Remove", "Remove"}, {"SDesign_Button_Move", "Move"}};
  for (const auto& button : buttons) SetFieldText(Field(button[0]), DesignText(button[1]).c_str());
  const char* const categoryTitles[6][2] = {
      {"SDesign_Hull_Title", "Hull"},          {"SDesign_Weapon_Title", "Weapons"},
      {"SDesign_Defense_Button_Title", "Defenses"}, {"SDesign_Engine_Title", "Propulsion"},
      {"SDesign_Module_Button_Title", "Modules"},   {"SDesign_Extra_Title", "Extras"}};
  for (const auto& title : categoryTitles) SetFieldText(Field(title[0]), DesignText(title[1]).c_str());
  const char* const captions[][2] = {{"Hulls", "AvailableHulls"},     {"Weapons", "AvailableWeapons"},
                                     {"Defenses", "AvailableDefenses"}, {"Engines", "AvailableEngines"},
                                     {"Modules", "AvailableModules"},   {"Extras", "AvailableExtras"}};
  for (const auto& caption : captions) m_categoryCaptions[caption[0]] = DesignText(caption[1]);
  for (int n = 1; n <= 6; ++n) {
    const std::string objId = "SDesign_Button_Filter_" + std::to_string(n);
    if (MWin* filter = GetFieldWindow(Field(objId.c_str()))) {
      filter->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
      filter->SetText(DesignText("Filter").c_str());
      filter->Hide(0);
    }
  }
  for (int i = 0; i < 6; ++i) {
    m_rememberedFilters[i] = -1;
    if (MWin* button = GetFieldWindow(Field(kCategoryButtons[i])))
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
  }

  m_pDesignView = FieldAs<CShipDesignWindow>(Field(ids::ShipDesignWnd::SDesign_Window));
  if (m_pDesignView != nullptr) {
    m_pDesignView->Show();
    MakeStarBackground();
  }
  ShowControl("SDesign_Part_Picture_Static", true);
  const char* const titles[][2] = {
      {"SDesign_Header_Back_Title", "Title"},       {"SDesign_Class_Title", "ClassTitle"},
      {"SDesign_Attack_Title", "AttackTitle"},      {"SDesign_Defense_Title", "DefenseTitle"},
      {"SDesign_Beam_Title", "BeamTitle"},          {"SDesign_Missile_Title", "MissileTitle"},
      {"SDesign_Mass_Title", "ProjectileTitle"},    {"SDesign_Armor_Title", "ArmorTitle"},
      {"SDesign_Shield_Title", "ShieldTitle"},      {"SDesign_Point_Title", "PointDefenseTitle"},
      {"SDesign_Special_Title", "SpecialAbilitiesTitle"}};
  for (const auto& title : titles) SetFieldText(Field(title[0]), DesignText(title[1]).c_str());
  m_pPartsList = FieldAs<CustomListBox>(Field(ids::ShipDesignWnd::SDesign_Parts_ListBox_Field));
  // The serial lets the destructor ask whether this list still exists without touching the
  // pointer, which may already refer to a deleted window.
  if (m_pPartsList != nullptr) m_partsListSerial = m_pPartsList->Serial();
  if (m_pPartsList != nullptr) {
    m_pPartsList->hoverHighlight = 1;
    // The entry cache owns the rows; the list only links them.
    m_pPartsList->ownsRows = 0;
  }

  // The camera panel is the window that holds "Camera_Control_Back".
  MWin* cameraBack = FindWindowByName("Camera_Control_Back");
  if (auto* camera = dynamic_cast<CCameraControlWnd*>(cameraBack != nullptr ? cameraBack->parent : nullptr)) {
    camera->Show();
    camera->ShowPointsToggle();
  }
  if (Slider* slider = SizeSlider()) {
    slider->drawThumb = true;
    slider->fillPlaced = false;
    slider->SetRange(100, 1);
    slider->SetPosition(50);
  }
  for (int i = 0; i < 3; ++i) {
    if (Dial* dial = OrientationDial(i)) {
      // A first value only: UpdateFields replaces it with the step from the player's "RotateParts"
      // preference.
      dial->SetStepRadians(kCreateSnap);
      dial->SetNeedleColour(0xFFFFFFFFu);
      dial->SetColourARGB(0xFFFFFFFFu);
      dial->SetMode(1);  // a right click mirrors the angle
    }
  }
  const char* const tips[][2] = {{"SDesign_Button_Refresh", "ResetComponent"},
                                 {"SDesign_Button_All", "ShowAll"},
                                 {"SDesign_Button_Componets", "ShowComponents"},
                                 {"SDesign_Button_Extras", "ShowExtras"}};
  for (const auto& tip : tips) SetFieldToolTip(Field(tip[0]), DesignText(tip[1]).c_str());
  if (MWin* scroll = GetFieldWindow(Field(ids::ShipDesignWnd::SDesign_ListGrid_Scroll))) {
    scroll->flags |= MWF_MOUSE_TRANSPARENT;
    scroll->UpdateHitTestFlags();
    scroll->Hide(0);
    if (auto* bar = dynamic_cast<Scrollbar*>(scroll); bar != nullptr && bar->slider != nullptr)
      bar->slider->SetDisabled(1, 0);
  }
}

// Needs m_pDesignView to be set; LoadScreen calls it only after checking that. A view without a
// scene, or a failed creation, leaves the view without a new sky.
void CShipDesignScreen::MakeStarBackground() {
  IScene* scene = m_pDesignView->GetScene();
  if (scene == nullptr) return;
  // The view's scene must not be drawn while its sky is put in.
  RenderLockGuard render;
  CStarbox* stars = CreateStarbox(scene, kStars, kNebulae, false);
  if (stars == nullptr) return;
  CBoundBox box;
  // A cube centred on the origin, 20000 units along each side.
  box.Set(D3DXVECTOR3(-kStarBoxExtent, -kStarBoxExtent, -kStarBoxExtent),
          D3DXVECTOR3(kStarBoxExtent, kStarBoxExtent, kStarBoxExtent));
  stars->SetBounds(&box);
  m_pDesignView->SetBackgroundNode(stars);
  // Gives back this function's own reference. ApplyStarPreference reaches the node through the
  // view directly afterwards, so from here on it is the view that must keep the sky alive.
  stars->Release();
  ApplyStarPreference();
}

// Only the value 1 hides the sky. Show calls this each time, so a changed preference takes effect
// at the next opening without rebuilding the scene.
void CShipDesignScreen::ApplyStarPreference() {
  if (m_pDesignView == nullptr || m_pDesignView->GetBackgroundNode() == nullptr) return;
  m_pDesignView->GetBackgroundNode()->SetHidden(GetPreferenceInt("Interface", "HideNebulasAndStars", 0) == 1);
}

// ---- Window slots -----------------------------------------------------------------

HRESULT CShipDesignScreen::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  return classEditFieldWin::Render(device, fontManager);
}

// With unsaved changes on a visible screen this only asks the question and the window stays up. A
// confirmed answer hides it through the base class in OnLoseChangesConfirmed, so the caller's mode
// is not carried over.
void CShipDesignScreen::Hide(int mode) {
  if (!IsHidden() && m_modified) {
    AskToLoseChanges(kIntentLeave, nullptr);
    return;
  }
  classEditFieldWin::Hide(mode);
}

void CShipDesignScreen::Show() {
  // Shown without a player chosen for this opening (the game screen's
  // mode): the local one.
  if (!m_playerSet) SetPlayer(static_cast<LONG>(g_ulLocalPlayerID));
  // A chosen player counts for one opening. SetPlayer raises the flag, and clearing it here makes
  // the next Show fall back to the local player unless somebody chooses again.
  m_playerSet = false;
  ApplyStarPreference();
  classEditFieldWin::Show();
}

void CShipDesignScreen::Refresh() {
  if (!m_screenBuilt) Create();
  SetColourARGB(GetInterfaceColor());
  m_currentCategory = -1;
  classEditFieldWin::Refresh();
}

// Brings the screen in line with the player's colours and preferences and returns it to the hull
// category. Without a local empire nothing is changed.
void CShipDesignScreen::UpdateFields() {
  if (DesignLocalEmpire() == nullptr) return;
  if (m_pDesignView != nullptr) m_pDesignView->SetColours(m_colours[0], m_colours[1], m_colours[2]);
  if (auto* preview = FieldAs<CModelViewWindow>(Field(ids::ShipDesignWnd::SDesign_Part_Picture_Static)))
    for (int i = 0; i < 3; ++i) preview->SetModelColor(i, m_colours[i]);
  int index = GetPreferenceInt("Interface", "RotateParts", kDefaultRotateIndex);
  if (index < 0 || index > 6) index = kDefaultRotateIndex;
  // Degrees to radians: index 1 gives 45 degrees, about 0.785, and index 6 gives 0, which turns
  // snapping off.
  SetDialSnap(kRotateSteps[index] * 3.14159265f / 180.0f);
  m_currentCategory = -1;
  SelectCategory(Field(kCategoryButtons[0]));
  // Moving acts on a part already placed on the hull, so the button stays disabled until one is
  // selected.
  if (MWin* move = GetFieldWindow(Field(ids::ShipDesignWnd::SDesign_Button_Move)))
    move->SetDisabled(m_selectedPlacedPart.empty() ? 1 : 0, 1);
}

// ---- The player ---------------------------------------------------------------------

const char* CShipDesignScreen::StylePrefix() const {
  // Before a player has been set there is no style, and the empty prefix stands in for it.
  return m_pShipStyle != nullptr ? m_pShipStyle->GetPrefix() : "";
}

void CShipDesignScreen::SetPlayer(LONG slot) {
  const classCivilization* empire =
      g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  // A negative slot or one without an empire changes nothing, not even m_playerSet, so Show still
  // falls back to the local player.
  if (empire == nullptr) return;
  m_playerSet = true;
  m_pShipStyle = empire->Ships().GetShipStyle();
  m_styleNumber = empire->Ships().GetShipStyleID();
  m_moduleStyle = empire->Banner().m_ModuleStyle;
  m_colours[0] = EmpireColourOf(empire->Banner().m_BaseColor);
  m_colours[1] = EmpireColourOf(empire->Banner().m_TrimColor);
  m_colours[2] = EmpireColourOf(empire->Banner().m_EngineColor);
  // The view may already be on screen, so it gets the new colours at once instead of waiting for
  // UpdateFields.
  if (m_pDesignView != nullptr) m_pDesignView->SetColours(m_colours[0], m_colours[1], m_colours[2]);
}

// ---- The design ---------------------------------------------------------------------

void CShipDesignScreen::OpenDesign(classShipTypes* design) {
  if (!m_screenBuilt) Create();
  // Must come first: it clears m_editing and m_pSourceDesign, which are set just below.
  ResetDesign();
  if (design != nullptr) {
    m_editing = true;
    // Has to be set before SelectEntry, which reads it to decide whether the copied design is
    // stripped to its hull or only recalculated. The pointer is borrowed, so ResetDesign drops it
    // without deleting.
    m_pSourceDesign = design;
    if (CComponentEntryWnd* entry = EnsurePartEntry(design->GetName(), StylePrefix(), m_moduleStyle))
      SelectEntry(entry);
  }
  RebuildSlotList();
}

// Empties the designer without asking; callers check m_modified first where the player should have
// a say. The working design is deleted, while the source design is only forgotten.
void CShipDesignScreen::ResetDesign() {
  m_pSourceDesign = nullptr;
  delete m_pDesign;
  m_pDesign = nullptr;
  m_designBucket.Clear();
  m_designBucket.CacheFields();
  m_pSelectedEntry = nullptr;
  m_placements.clear();
  RebuildSlotList();
  SetFieldText(Field(ids::ShipDesignWnd::SDesign_Class_Value), DesignText("NewDesign").c_str());
  if (m_pDesignView != nullptr) m_pDesignView->LoadHullModel(nullptr);
  for (const char* objId : {"SDesign_SlotBar_Value", "SDesign_SlotBar_Needed_Value"}) {
    if (auto* bar = FieldAs<Slider>(Field(objId))) {
      bar->SetRange(0, 1);
      bar->SetPosition(0);
    }
  }
  SetBarColours(GetInterfaceColor());
  ShowControl("SDesign_SlotBar_Percent", false);
  if (auto* stats = FieldAs<CustomListBox>(Field(ids::ShipDesignWnd::SDesign_Stats_List_Back)))
    stats->ClearEntries();
  m_modified = false;
  m_editing = false;
  SetFieldFormattedText(Field(ids::ShipDesignWnd::SDesign_Special_Text_Top), "");
  m_selectedPlacedPart.clear();
  ResetSelection();
  UpdateNeededBar(nullptr);
  UpdateEntrySizes();
  // The slider goes back before SelectEntry(nullptr) runs, since that call ends by passing the
  // view a preview scale computed from the slider's position.
  if (Slider* slider = SizeSlider()) slider->SetPosition(50);
  for (int i = 0; i < 3; ++i)
    if (Dial* dial = OrientationDial(i)) dial->SetAngle(0.0f);
  SelectEntry(nullptr);
  // The module list depends on the design: it is made again.
  if (m_currentCategory == 4) {
    // Without this the modules would still count as the open category, and their list would keep
    // showing what suited the previous design.
    m_currentCategory = -1;
    SelectCategory(Field(kCategoryButtons[4]));
  }
}

// Starts a new design holding just this hull. A null row, or a row without a component, leaves the
// designer empty after the reset.
void CShipDesignScreen::StartFromHull(CComponentEntryWnd* hullEntry) {
  ResetDesign();
  if (hullEntry == nullptr || hullEntry->GetComponent() == nullptr) return;
  m_pDesign = new (std::nothrow) classShipTypes;
  if (m_pDesign == nullptr) {
    DebugError("Could not allocate memory for creating new ship type");
    return;
  }
  m_pDesign->AddComponent(hullEntry->GetComponent());
  m_designBucket.Clear();
  m_designBucket.AddInt("ComponentClass", kClassDesign);
  m_designBucket.CacheFields();
  if (m_pDesignView != nullptr) {
    m_pDesignView->LoadHullModel(hullEntry->GetModelFile().c_str());
    RebuildPlacements();
  }
  UpdateEntrySizes();
  // A bare hull does not count as a change worth asking about, so the player can switch from hull
  // to hull without a question until parts are added.
  m_modified = false;
  UpdateCapacityBar(m_pDesign);
  SetBarColours(GetInterfaceColor());
}

// Makes a row the current one and acts on its component's class: a hull starts a design, a design
// or template is copied into the working design, and the rest are previewed. Null clears the
// selection but leaves the design itself alone.
void CShipDesignScreen::SelectEntry(CComponentEntryWnd* entry) {
  m_movePending = false;
  m_pSelectedEntry = entry;
  CComponentDef* component = entry != nullptr ? entry->GetComponent() : nullptr;
  if (entry != nullptr) {
    m_selectedModel = entry->GetModelFile();
    m_hasSelectedModel = true;
    m_selectedThumbnail = entry->GetPicturePath();
    const LONG componentClass = component != nullptr ? component->GetComponentClass() : -1;
    // With unsaved changes the hull is only parked with the question; StartFromHull then runs from
    // OnLoseChangesConfirmed if the player agrees.
    if (componentClass == kClassHull) {
      if (m_modified)
        AskToLoseChanges(kIntentRestart, entry);
      else
        StartFromHull(entry);
    } else if (componentClass == kClassDesign || componentClass == kClassTemplate) {
      if (m_modified) ResetDesign();
      // ResetDesign ends by selecting nothing, so the clicked row has to be put back.
      m_pSelectedEntry = entry;
      classShipTypes* found = nullptr;
      if (g_pGalaxy != nullptr && component->GetName() != nullptr) {
        found = componentClass == kClassDesign
                    ? g_pGalaxy->Ships().FindShipTypeByName(component->GetName(), false)
                    : g_pGalaxy->Ships().FindShipTemplateByName(component->GetName(), 0, 0);
      }
      // The old working copy goes whether or not the lookup succeeded. The deletion is harmless to
      // the galaxy because this object was never in its lists.
      delete m_pDesign;
      m_pDesign = nullptr;
      // A row whose design is gone leaves the screen without a design.
      if (found != nullptr) {
        m_pDesign = new classShipTypes;
        if (const classCivilization* local = DesignLocalEmpire())
          m_pDesign->SetOwner(local->Ships().GetNameHash());
        // The copy belongs to no list: editing it touches no galaxy design.
        m_pDesign->CopyFrom(*found);
        m_designBucket = *component;
        m_designBucket.SetInt("ComponentClass", componentClass);
        m_designBucket.CacheFields();
        UpdateEntrySizes();
        if (m_pDesignView != nullptr) {
          // Asked of the galaxy's own record, found, not of the working copy, since the folder
          // belongs to the stored design.
          const std::string folder = g_pGalaxy->Ships().GetShipConfigDir(found);
          bool stripped = false;
          // Set only when the screen was opened on an existing design. A template source, or the
          // preference at 1, leaves just the hull to build on; otherwise the parts stay and the
          // figures are worked out again. A design picked from the list without a source is taken
          // over as copied.
          if (m_pSourceDesign != nullptr) {
            if (m_pSourceDesign->IsTemplate() != 0 ||
                GetPreferenceInt("Interface", "StripComponentsWhenUpgrading", 0) == 1) {
              // The record and the 3D view must agree, so the same choice is passed on to
              // LoadShipConfig through the stripped flag.
              m_pDesign->StripToHull();
              stripped = true;
            } else {
              m_pDesign->Recalculate();
            }
          }
          const std::string config = m_selectedModel;
          // When the configuration cannot be loaded, the model is put together from the design's
          // component list in the current player's style, so a missing file still gives something
          // to edit.
          if (FAILED(m_pDesignView->LoadShipConfig(config.c_str(), folder.c_str(), stripped)))
            m_pDesignView->LoadFromComponents(*m_pDesign, StylePrefix());
          // Runs once the view holds its model, whichever of the two loads supplied it;
          // StartFromHull keeps the same order.
          RebuildPlacements();
        }
        SetFieldText(Field(ids::ShipDesignWnd::SDesign_Class_Value), m_pDesign->GetDisplayName());
      }
    } else {
      // A part without a model file previews as nothing: the flag makes the call below pass null
      // instead of an empty path.
      if (m_selectedModel.empty()) m_hasSelectedModel = false;
      if (m_pDesignView != nullptr)
        m_pDesignView->SetPreviewComponent(m_hasSelectedModel ? m_selectedModel.c_str() : nullptr,
                                           component != nullptr && component->GetApplyCivLogo() != 0);
      UpdateNeededBar(entry);
    }
    // Hulls and whole designs replace the working design instead of being attached to it, so the
    // Place button is disabled for them, as it is for the extras class.
    const bool placeable = componentClass != kClassHull && componentClass != kClassDesign &&
                           componentClass != kClassTemplate && componentClass != kClassExtra;
    if (MWin* place = GetFieldWindow(Field(ids::ShipDesignWnd::SDesign_Button_Place)))
      place->SetDisabled(placeable ? 0 : 1, 1);
    ShowPartDetails(component, m_selectedModel.c_str());
  }
  UpdateStats(m_pDesign);
  if (m_pDesignView != nullptr) m_pDesignView->SetPreviewScale(GetPreviewScale());
}

// Drops the chosen part, its preview and its share of the needed-size bar. The design and the
// parts already placed stay as they are.
void CShipDesignScreen::ResetSelection() {
  if (m_pDesignView != nullptr) m_pDesignView->SetPreviewComponent(nullptr, false);
  m_pSelectedEntry = nullptr;
  m_selectedThumbnail.clear();
  if (m_pPartsList != nullptr) m_pPartsList->ClearSelection();
  if (m_pDesign != nullptr) UpdateCapacityBar(m_pDesign);
  if (auto* needed = FieldAs<Slider>(Field(ids::ShipDesignWnd::SDesign_SlotBar_Needed_Value))) {
    needed->SetRange(0, 1);
    needed->SetPosition(0);
  }
  m_movePending = false;
}

// A refusal has a side effect: the preview and the selected row are cleared, so the part that did
// not fit is no longer ready to place. A null component or design is refused too, and prompt
// decides whether the player is told.
bool CShipDesignScreen::CanAddPart(CComponentDef* component, classShipTypes* design, bool prompt) {
  if (component != nullptr && design != nullptr && design->CanFitComponent(component, g_ulLocalPlayerID))
    return true;
  if (m_pDesignView != nullptr) m_pDesignView->SetPreviewComponent(nullptr, false);
  m_pSelectedEntry = nullptr;
  m_selectedThumbnail.clear();
  if (prompt) UIShowComponentWontFit();
  return false;
}

float CShipDesignScreen::GetPreviewScale() const {
  const Slider* slider = SizeSlider();
  if (slider == nullptr) return 1.0f;
  // Linear in the slider: the starting position 50 gives 1.35, and 100 gives 2.6. The added 0.1
  // keeps the part from shrinking to nothing at position 0.
  return static_cast<float>(slider->value) * 0.025f + 0.1f;
}

// ---- Figures ----------------------------------------------------------------------------

void CShipDesignScreen::UpdateStats(classShipTypes* design) {
  if (design == nullptr) return;
  // Cuts toward zero, so an attack of 7.9 is shown as 7.
  const auto whole = [](float value) { return std::to_string(static_cast<int>(value)); };
  const struct {
    const char* objId;
    float value;
    int stat;
  } figures[] = {{"SDesign_Mass_Value", design->GetAttack(0), kStatProjectile},
                 {"SDesign_Beam_Value", design->GetAttack(1), kStatBeam},
                 {"SDesign_Missile_Value", design->GetAttack(2), kStatMissile},
                 {"SDesign_Armor_Value", design->GetDefense(0), kStatArmour},
                 {"SDesign_Shield_Value", design->GetDefense(1), kStatShield},
                 {"SDesign_Point_Value", design->GetDefense(2), kStatPointDefence}};
  for (const auto& figure : figures) {
    // The texts are kept by stat number, so that the fields here and the list rows further down
    // draw on one set of strings.
    m_statTexts[figure.stat] = whole(figure.value);
    SetFieldText(Field(figure.objId), m_statTexts[figure.stat].c_str());
  }
  const ShipStats& stats = design->GetStats();
  m_statTexts[kStatSpeed] = DesignWithUnit(stats.lSpeed, "Units", "SpeedUnit");
  std::string range;
  // Internal range divided by fifteen: a range of 30 is shown as 2.0.
  if (!FormatTableText(range, "%2.1f %s", "%f %s", static_cast<double>(design->GetRange() * kRangeUnit),
                       DesignText("Units", "RangeUnit").c_str()))
    range.clear();
  m_statTexts[kStatRange] = range;
  m_statTexts[kStatHitPoints] = DesignWithUnit(stats.lHitPoints, "Units", "HPUnit");
  m_statTexts[kStatCost] = DesignWithUnit(stats.lCost, "Units", "Money");
  // Cut toward zero: 99 costs 2 a turn.
  m_statTexts[kStatMaintenance] =
      DesignWithUnit(static_cast<LONG>(static_cast<float>(stats.lCost) * kMaintenanceShare), "Units", "Money");
  m_statTexts[kStatSensor] = DesignWithUnit(stats.lSensorRange, "Units", "SensorUnit");
  if (auto* list = FieldAs<CustomListBox>(Field(ids::ShipDesignWnd::SDesign_Stats_List_Back))) {
    // The rows are made anew on every update, so the old ones must go first or the list would grow
    // with each change to the design.
    list->ClearEntries();
    const struct {
      const char* label;
      int stat;
    } rows[] = {{"string_Hitpoints", kStatHitPoints}, {"string_cost", kStatCost}, {"Maintenance", kStatMaintenance},
                {"string_Speed", kStatSpeed},         {"Range", kStatRange},      {"Sensor", kStatSensor}};
    for (const auto& row : rows) {
      auto* entry = new CShipInfoEntryWnd(list, &m_statRowTemplate);
      entry->SetInfo(DesignText("GameScrStrings", row.label).c_str(), m_statTexts[row.stat].c_str());
      list->AddEntry(entry, 0, false);
    }
    list->Relayout();
  }
  UpdateCapacityBar(design);
  std::string abilities;
  if (g_pGalaxy != nullptr) g_pGalaxy->Descriptions().GetShipAbilitiesText(abilities, design);
  SetFieldFormattedText(Field(ids::ShipDesignWnd::SDesign_Special_Text_Top), abilities.c_str());
}

// Shows used against available size: 30 used of 50 puts the bar at 30 in a range of 50 with the
// text "30/50". The range set here is also what UpdateNeededBar measures against.
void CShipDesignScreen::UpdateCapacityBar(classShipTypes* design) {
  auto* bar = FieldAs<Slider>(Field(ids::ShipDesignWnd::SDesign_SlotBar_Value));
  if (bar == nullptr || design == nullptr) return;
  const LONG capacity = design->GetCapacityFor(g_ulLocalPlayerID);
  const LONG used = design->GetStats().lUsedSize;
  bar->SetRange(static_cast<int>(capacity), 1);
  bar->SetPosition(static_cast<int>(used));
  if (MWin* percent = GetFieldWindow(Field(ids::ShipDesignWnd::SDesign_SlotBar_Percent))) {
    const std::string text = std::to_string(used) + "/" + std::to_string(capacity);
    percent->SetText(text.c_str());
    percent->Show();
  }
}

void CShipDesignScreen::SetBarColours(DWORD colour) {
  for (const char* objId : {"SDesign_SlotBar_Value", "SDesign_SlotBar_Needed_Value"})
    if (MWin* bar = GetFieldWindow(Field(objId))) bar->SetColourARGB(colour);
}

// Shows how full the hull would be with this part added. A null row only restores the bars' normal
// colour; ResetSelection and ResetDesign are what set the needed bar back to zero.
void CShipDesignScreen::UpdateNeededBar(CComponentEntryWnd* entry) {
  auto* capacity = FieldAs<Slider>(Field(ids::ShipDesignWnd::SDesign_SlotBar_Value));
  auto* needed = FieldAs<Slider>(Field(ids::ShipDesignWnd::SDesign_SlotBar_Needed_Value));
  if ((capacity == nullptr && needed == nullptr) || DesignLocalEmpire() == nullptr) return;
  if (entry == nullptr) {
    SetBarColours(GetInterfaceColor());
    return;
  }
  // Read from the capacity bar rather than from the design, so UpdateCapacityBar must have run for
  // the current design before this.
  const int maximum = capacity != nullptr ? capacity->maximum : 0;
  int need = m_pDesign != nullptr ? static_cast<int>(m_pDesign->GetUsedSizeWith(entry->GetComponent())) : 0;
  // With a maximum of 50, a need of 60 turns both bars red and the position stops at 50; a need of
  // exactly 50 still fits.
  if (need > maximum) {
    SetBarColours(kTooLarge);
    need = maximum;
  } else {
    SetBarColours(GetInterfaceColor());
  }
  if (needed != nullptr) {
    needed->SetRange(maximum, 1);
    needed->SetPosition(need);
  }
}

// ---- Leaving and the lose-changes question ---------------------------------------------

void CShipDesignScreen::SetPendingHullEntry(CComponentEntryWnd* entry) {
  // The new row gains its reference before the old one loses its own. If both are the same row,
  // the opposite order could free it in between.
  if (entry != nullptr) entry->AddRef();
  if (m_pPendingHullEntry != nullptr) m_pPendingHullEntry->Release();
  m_pPendingHullEntry = entry;
}

// The question carries only the intent, 0 for leaving and 1 for restarting. The hull to restart
// from waits in m_pPendingHullEntry with a reference of its own, and passing null drops one left
// from an earlier question.
void CShipDesignScreen::AskToLoseChanges(LoseChangesIntent intent, CComponentEntryWnd* hullEntry) {
  SetPendingHullEntry(hullEntry);
  UIPromptLoseDesignChanges(intent == kIntentLeave ? 0 : 1, nullptr);
}

void CShipDesignScreen::OnLoseChangesConfirmed(bool leave) {
  // The row stays alive until the new design stands on it.
  CComponentEntryWnd* hull = m_pPendingHullEntry;
  // Cleared without a Release: the local pointer takes over the reference, and the Release after
  // StartFromHull gives it back.
  m_pPendingHullEntry = nullptr;
  // Clears m_modified before the window is hidden and the screen switched, so leaving does not
  // raise the same question again.
  ResetDesign();
  if (leave) {
    classEditFieldWin::Hide(0);
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kShipyardMode, false);
  }
  if (hull != nullptr) {
    StartFromHull(hull);
    hull->Release();
  }
}

void CShipDesignScreen::CloseDesigner() {
  if (m_modified) {
    AskToLoseChanges(kIntentLeave, nullptr);
    return;
  }
  ResetDesign();
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kShipyardMode, false);
}

// Goes back to the bare hull of the current design. It asks even for an opened design that has not
// been changed, and does nothing when there is neither an edit nor an opened design.
void CShipDesignScreen::ClearDesign() {
  if (!m_modified && !m_editing) return;
  CComponentEntryWnd* hull = nullptr;
  if (m_pDesign != nullptr) {
    // The first hull component is what the new start stands on. If there is none, the confirmed
    // answer leaves the designer empty.
    for (CComponentDef* part : m_pDesign->GetComponents()) {
      if (part != nullptr && part->GetComponentClass() == kClassHull) {
        hull = EnsurePartEntry(part->GetName(), StylePrefix(), m_moduleStyle);
        break;
      }
    }
  }
  AskToLoseChanges(kIntentRestart, hull);
}

// ---- Messages -----------------------------------------------------------------------------

LONG CShipDesignScreen::OnButton(WORD control) {
  if (control == Field(ids::ShipDesignWnd::SDesign_Button_Close)) {
    CloseDesigner();
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_Clear)) {
    ClearDesign();
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_Save)) {
    BeginSave();
  } else if (IsCategoryButton(control)) {
    SelectCategory(control);
  } else if (IsFilterButton(control)) {
    ApplyFilter(control, false);
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_Place)) {
    if (m_pSelectedEntry != nullptr) PlaceSelectedPart();
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_Remove)) {
    RemovePart();
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_Move)) {
    MovePart();
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_Refresh)) {
    ResetView();
  } else if (control == Field(ids::ShipDesignWnd::SDesign_Button_All) ||
             control == Field(ids::ShipDesignWnd::SDesign_Button_Componets) ||
             control == Field(ids::ShipDesignWnd::SDesign_Button_Extras) ||
             control == Field(ids::ShipDesignWnd::SDesign_Slots_Button_Left) ||
             control == Field(ids::ShipDesignWnd::SDesign_Slots_Button_Right)) {
    // The slot list's filter and pages.
    return 0;
  } else {
    return 0;
  }
  return 1;
}

LONG CShipDesignScreen::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  // Placement sees each message first, and a nonzero answer ends the handling here. Cases added
  // below are reached only for messages it declines.
  if (const LONG placed = OnPlacementMessage(kind, control, wparam, lparam)) return placed;
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (OnButton(control) != 0) return 1;
      break;
    case MWIN_MSG_LIST_SELECT:
      if (m_pPartsList != nullptr && control == m_pPartsList->id) {
        // A selected row of another type, or no selection, becomes null in the cast, and
        // SelectEntry then clears the selection.
        SelectEntry(dynamic_cast<CComponentEntryWnd*>(m_pPartsList->GetSelectedEntry()));
        return 1;
      }
      break;
    case kListDoubleClick:
      if (m_pPartsList != nullptr && control == m_pPartsList->id) {
        m_pSelectedEntry = dynamic_cast<CComponentEntryWnd*>(m_pPartsList->GetSelectedEntry());
        PlaceSelectedPart();
        return 1;
      }
      break;
    case MWIN_MSG_LCLICK:
      if (m_pDesignView != nullptr && control == m_pDesignView->id) {
        PlacePartByClick(POINT{MWinPointX(lparam), MWinPointY(lparam)});
        return 1;
      }
      break;
    // A right click drops the selection whichever control it came from, as the control number is
    // not checked.
    case MWIN_MSG_RCLICK:
      ResetSelection();
      return 1;
    case DESIGNVIEW_MSG_SELECTED:
      // This message carries the placed part's name in wparam as a pointer to a C string.
      SelectPlacedPart(reinterpret_cast<const char*>(wparam));
      return 1;
    case kMapZoomIn:
    case kMapZoomOut:
      // The command is packed again with the view's own id, since the incoming message names the
      // control it came from.
      if (m_pDesignView != nullptr) return m_pDesignView->Notify(MWinMessage(kind, m_pDesignView->id), 0, 0);
      break;
    case MWIN_MSG_MOUSE_MOVE:
      // Mouse moves end here and do not reach the base class handler.
      return 1;
    default:
      break;
  }
  // The camera panel's commands go to the view it steers.
  if (kind >= kFirstCameraCommand && kind <= kLastCameraCommand && m_pDesignView != nullptr)
    return m_pDesignView->OnMessage(m_pDesignView, MWinMessage(kind, m_pDesignView->id), wparam, lparam);
  (void)kScreenDragPick;
  (void)kScreenDragDrop;
  (void)kSliderMoved;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration -------------------------------------------------------------------------

CShipDesignScreen* CreateShipDesignScreen(MWin* parent) {
  auto* screen = new CShipDesignScreen(parent);
  // Hidden from the start: the screen appears only when the game screen's mode or a popup request
  // shows it.
  screen->Hide(0);
  screen->registration.Register(screen, g_pShipDesignScreen)
      .GameScreenMode(CShipDesignScreen::kGameScreenMode)
      .PopupKind(CShipDesignScreen::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   if (g_pShipDesignScreen == nullptr) return nullptr;
                   // The player is set before Show, which would otherwise choose the local one. A
                   // negative civilization number in the request also means the local player.
                   g_pShipDesignScreen->SetPlayer(request.nCivID >= 0 ? request.nCivID
                                                                      : static_cast<LONG>(g_ulLocalPlayerID));
                   g_pShipDesignScreen->Show();
                   // The design by its identifier (nParam4, -1 for a new design) and
                   // whether it is a template (nFlag).
                   PromptDesign design;
                   design.id = request.nParam4;
                   design.isTemplate = request.nFlag != 0;
                   // A negative identifier opens an empty designer. The design goes in after Show,
                   // so style, colours and controls are already in place when its row and model
                   // are loaded.
                   g_pShipDesignScreen->OpenDesign(design.id >= 0 ? design.Find() : nullptr);
                   return g_pShipDesignScreen;
                 })
      .CommandSlot(g_ShipDesignCommands);
  // The cached rows point into the component registry: clearing or replacing
  // it makes the designer forget them first.
  SetShipDesignPartCacheClearer(&NotifyDesignScreenDefsCleared);
  return screen;
}

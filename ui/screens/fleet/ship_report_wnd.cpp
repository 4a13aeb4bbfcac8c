/*
 * Builds a full-screen report on one ship, starbase or fleet: a 3D model in the middle, twelve
 * numbered label and value rows, a logo and a description. CreateShipReportWindow makes the window
 * once, hidden, and a popup request later hands it an object and shows it. UpdateFields finds that
 * object again under the game-state lock, picks the page for its kind and makes the callouts last.
 * The ship and starbase pages share a pattern: release the old model, tint for the owner, show and
 * measure the new model, reset the camera, then write the values. The measured length, width and
 * mass stay in members, which the pages set back to 10 before measuring.
 */
#include "ui/screens/fleet/ship_report_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/ShipReportWnd.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/ship_graphic.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "ports/interface_color.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/ship_data_readout.h"
#include "ui/screens/fleet/ship_report_internal.h"
#include "ui/screens/fleet/ship_windows_common.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// Stays null in the base edition, where CreateShipReportWindow returns before making a window, so
// users have to test it.
CShipReportWnd* g_pShipReportWnd = nullptr;

namespace {

// Names of controls looked up in the loaded screen package; the tag below is the one the camera
// control type is registered under.
constexpr const char* kReportDoneButton = "ShipReport_Done_Button";
constexpr const char* kReportCameraPanel = "ShipReport_Camera_Window";
constexpr const char* kReportCameraTag = "CameraControl";
// Hull size classes beyond the tables count as none.
constexpr LONG kNoHullSize = 7;
// The report's camera distance in extents of the model (see ResetView).
constexpr float kReportViewDistance = 3.2f;

// Every size table is indexed through this, so each needs exactly eight entries. Classes 0 to 7
// pass unchanged; -1 or 9 becomes 7, so no hull class can read outside a table.
LONG HullRow(LONG hullSize) { return hullSize >= 0 && hullSize <= kNoHullSize ? hullSize : kNoHullSize; }

// Factory called for the camera control type registered in the constructor. The panel takes the
// given window id, under which its parent can find it as a field.
MWin* MakeReportCameraControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* panel = new CCameraControlWnd(parent);
  panel->id = windowId;
  return panel;
}

// The type of a starbase by its table entry; null for a type without one
// (the design's name stands for it then).
const char* StarbaseTypeEntry(LONG type) {
  switch (type) {
    case STARBASE_TYPE_MILITARY:
      return "MilitaryStarbase";
    case STARBASE_TYPE_ECONOMIC:
      return "EconomyStarbase";
    case STARBASE_TYPE_CULTURE:
      return "CultureStarbase";
    case STARBASE_TYPE_RESOURCE:
      return "MiningStarbase";
    default:
      return nullptr;
  }
}

// The size of the measured model: x extent x scale x 6.66666 and the like,
// in whole units as the values show them.
long Whole(float value) { return static_cast<long>(value); }

}  // namespace

// ---- Shared with the fleet page and the callouts ----------------------------

std::string ShipReportText(const char* entry) { return PlanetTableText(kShipReportTable, entry); }

// The packed value has alpha in its top byte, while D3DXCOLOR takes it last. 0xFF804000 gives red
// 128/255 = 0.502, green 64/255 = 0.251, blue 0 and alpha 1.
D3DXCOLOR ColourOfArgb(DWORD argb) {
  constexpr float kByte = 1.0f / 255.0f;
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xFF) * kByte, static_cast<float>((argb >> 8) & 0xFF) * kByte,
                   static_cast<float>(argb & 0xFF) * kByte, static_cast<float>((argb >> 24) & 0xFF) * kByte);
}

// The getter comes in as a function pointer so one format serves attack and defence alike. The
// casts to long match %ld whatever the width of LONG.
std::string AttackTriple(LONG (*value)(classStarShip&, LONG), classStarShip& ship) {
  // Beam, missile, mass driver (and shield, point defence, armour): the
  // types 1, 2, 0 in the order the player reads them.
  return PlanetFormat("%ld / %ld / %ld", static_cast<long>(value(ship, 1)), static_cast<long>(value(ship, 2)),
                      static_cast<long>(value(ship, 0)));
}

// Free functions around the two member calls, since AttackTriple takes a plain function pointer
// and cannot take a member function.
LONG ShipAttack(classStarShip& ship, LONG type) { return ship.GetAttack(type); }
LONG ShipDefense(classStarShip& ship, LONG type) { return ship.GetDefense(type); }

// ---- Size tables ---------------------------------------------------------------

LONG CShipReportWnd::GetCrewBase(LONG hullSize) {
  // Rows follow the hull size class. The last row, used for unknown classes, holds the same value
  // as row 0, here and in the two tables below.
  static constexpr LONG kBase[] = {1, 3, 20, 220, 1200, 3000, 1400, 1};
  return kBase[HullRow(hullSize)];
}

LONG CShipReportWnd::GetCrewLimit(LONG hullSize) {
  // Each limit is above the base crew of the same row, so the cap in CrewOf cuts into the
  // additions and never into the base. Keep that relation when changing either table.
  static constexpr LONG kLimit[] = {2, 5, 30, 400, 2000, 5000, 2000, 2};
  return kLimit[HullRow(hullSize)];
}

float CShipReportWnd::GetMassFactor(LONG hullSize) {
  // Weights the volume of the model's bounds in ShowShipPage, so two hulls with equal bounds can
  // differ in mass by up to 2000 times (0.1 against 200).
  static constexpr float kFactor[] = {0.1f, 0.1f, 0.5f, 10.0f, 100.0f, 200.0f, 100.0f, 0.1f};
  return kFactor[HullRow(hullSize)];
}

// Adds to the hull's base and caps the sum. Hull class 2 with attack 2, defence 1 and trade gives
// 20 + 4 + 2 + 3 = 29, under its limit of 30; if it can also build starbases, 33 is cut to 30.
LONG CShipReportWnd::CrewOf(classStarShip& ship) {
  const LONG hull = ship.GetHullSize();
  // In 64 bits: a monster's attack may be large enough to wrap a sum of
  // LONGs before the limit holds it.
  long long crew = GetCrewBase(hull);
  // The LL factors widen each product before it is formed; a plain 2 would multiply in LONG and
  // could overflow before reaching the 64-bit sum.
  crew += 2LL * ship.GetAttack(-1) + 2LL * ship.GetDefense(-1);
  if (ship.IsSpaceTruck()) crew += 3;
  if (ship.CanConstructStarbase()) crew += 4;
  if (ship.CanTrade()) crew += 3;
  // The minimum is taken before the cast, so a huge sum is already down to the table's limit when
  // it is narrowed to LONG.
  return static_cast<LONG>(std::min<long long>(crew, GetCrewLimit(hull)));
}

// Both limits are exclusive: 1000 still prints as 1000.0, and exactly 1000000 takes the middle
// branch as 1.000 with the Million text. 2500000 prints as 2.5 and 850000 as 0.850, since both
// upper branches count in millions.
void FormatMass(std::string& text, float mass) {
  if (mass > 1000000.0f)
    text = PlanetFormat("%.1f %s", static_cast<double>(mass) * 0.000001, ShipReportText("Million").c_str());
  else if (mass > 1000.0f)
    text = PlanetFormat("%.3f %s", static_cast<double>(mass) * 0.000001, ShipReportText("Million").c_str());
  else
    text = PlanetFormat("%.1f", static_cast<double>(mass));
}

// ---- Window ---------------------------------------------------------------------

CShipReportWnd::CShipReportWnd(MWin* parent) : classEditFieldWin(parent) {
  // Both custom control types are registered here, ahead of Create, so that they are known by the
  // time the screen package is loaded.
  id = NextWindowId();
  RegisterModelViewType(*controlGroup);
  controlGroup->RegisterCustomType(kCameraControlType, MakeReportCameraControl, nullptr, nullptr, kReportCameraTag);
  SetName("ShipReportWnd");
}

CShipReportWnd::~CShipReportWnd() {
  // The link lines live in the model view's scene; the window tree may have
  // taken the view already, so only the references go (a released node
  // that is still in a scene stays there until the scene goes).
  for (ISceneNode* node : m_linkNodes) node->Release();
  m_linkNodes.clear();
}

// Runs from CreateShipReportWindow and again at the start of each UpdateFields; the first test
// makes the repeats do nothing. If the package fails to load, m_modelView stays null, which is why
// the pages test it before touching the model.
void CShipReportWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\ShipReportWnd.dxpack")) return;
  FitToBackControl(Field(ids::ShipReportWnd::ShipReport_Screen_Back));
  SetLabels("ShipStat");
  SetFieldText(Field(ids::ShipReportWnd::ShipReport_Title), ShipReportText("ShipReportTitle").c_str());
  SetFieldText(Field(kReportDoneButton), ShipReportText("DoneBtn").c_str());
  const WORD model = Field(ids::ShipReportWnd::ShipReport_Modle_Viewer);
  SetFieldHidden(model, false, false);
  m_modelView = FieldAs<CModelViewWindow>(model);
  if (m_modelView != nullptr) {
    m_modelView->InitCamera();
    // This slow turn lasts until ResetView, which sets the rotation to zero once a ship or
    // starbase page is built.
    m_modelView->SetAutoRotation(0.0002f);
    m_modelView->SetLight(D3DXVECTOR3(-1.0f, -1.0f, -1.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    m_modelView->EnableOrbitDrag(true);
    if (ICamera* camera = m_modelView->GetCamera()) camera->SetSmoothing(true, 0.3f);
  }
  m_cameraPanel = GetFieldWindow(Field(kReportCameraPanel));
  if (m_cameraPanel != nullptr) m_cameraPanel->Show();
  SetFieldHidden(Field(ids::ShipReportWnd::ShipReport_Race_Logo), false, false);
  // Callout boxes are numbered from 1 in the control names, and they start hidden because no
  // object has been set yet.
  for (int box = 1; box <= kCalloutBoxes; ++box)
    SetFieldHidden(Field(PlanetFormat("ShipCallout_Back_%d", box).c_str()), true, false);
}

void CShipReportWnd::Refresh() {
  // Holds until TintForOwner puts the colour of the reported object's owner on the window.
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// The game screen is hidden only if it exists and is showing; the Done branch of OnMessage brings
// it back.
void CShipReportWnd::Show() {
  // Full screen: the game screen would only be drawn over.
  if (g_pGameScreen != nullptr && !g_pGameScreen->IsHidden()) g_pGameScreen->Hide(0);
  classEditFieldWin::Show();
}

// Null is allowed and leads to the empty page. While the window is hidden only the object is
// remembered, so no model is built for a report nobody sees.
void CShipReportWnd::SetObject(classStarShip* ship) {
  m_object = PromptObject::Of(ship);
  if (!IsHidden()) UpdateFields();
}

// Builds both names from the row number: with prefix SBStat, row 5 puts the table entry SBStat5
// into ShipReport_Title_5. Each page calls this with its own prefix, since the rows are shared and
// may still carry the labels of another kind of object.
void CShipReportWnd::SetLabels(const char* prefix) {
  for (int n = 1; n <= kValueCount; ++n)
    SetFieldText(Field(PlanetFormat("ShipReport_Title_%d", n).c_str()),
                 ShipReportText(PlanetFormat("%s%d", prefix, n).c_str()).c_str());
}

// Rows run from 1 to kValueCount. A page has to write every row, even when it has little to say,
// or the figure of the previous object stays there.
void CShipReportWnd::SetValue(int number, const std::string& text) {
  SetFieldText(Field(PlanetFormat("ShipReport_Value_%d", number).c_str()), text.c_str());
}

// The lock is taken before the object is looked up and held until the callouts are done, so the
// pointer found here stays usable for the whole page. The object may have gone since SetObject,
// hence the null test.
void CShipReportWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  classStarShip* object = GetObject();
  if (object == nullptr) {
    ShowNothing();
    return;
  }
  SetFieldText(Field(ids::ShipReportWnd::ShipReport_Name_Title), object->GetName().c_str());
  // The special kinds are tested first because the ship page takes whatever is left. The cast to
  // CFleet rests on IsFleet alone.
  if (object->IsFleet())
    ShowFleetPage(static_cast<CFleet&>(*object));
  else if (object->IsStarbase())
    ShowStarbasePage(*object);
  else
    ShowShipPage(*object);
  // Comes last because the link lines run to parts of the model that the page has just put in the
  // view.
  CreateDataBubbles();
}

// Also the fallback for a ship without a design and a starbase without its record. The callouts
// are remade here because UpdateFields returns early when there is no object, and the old link
// lines would otherwise outlive the model.
void CShipReportWnd::ShowNothing() {
  if (m_modelView != nullptr) m_modelView->ReleaseModel();
  for (int n = 1; n <= kValueCount; ++n) SetValue(n, "");
  SetPictureFrame(Field(ids::ShipReportWnd::ShipReport_Race_Logo), nullptr);
  SetFieldFormattedText(Field(ids::ShipReportWnd::Ship_Details_Description_Text), "");
  SetFieldText(Field(ids::ShipReportWnd::ShipReport_Name_Title), "");
  CreateDataBubbles();
}

// Without an owner both the grid and the window keep the colours they had.
void CShipReportWnd::TintForOwner(const classStarShip& ship) {
  const classCivilization* owner = ship.GetOwnerCiv();
  if (owner == nullptr) return;
  if (m_modelView != nullptr)
    m_modelView->SetBackgroundImage("./gfx/", "Grid_Backgorund.png",
                                    ColourOfArgb(owner->Banner().m_InterfaceColor));
  SetColourARGB(owner->Banner().m_InterfaceColor);
}

// Prepares the node and hands it to the view, but does not release it: the caller still holds its
// own reference and must drop it. False means the node is no ship graphic or there is no view, and
// nothing was changed.
bool CShipReportWnd::ShowShipNode(ISceneNode* node, const classStarShip& ship) {
  ShipGraphicOf graphic(node);
  if (!graphic || m_modelView == nullptr) return false;
  const classCivilization* owner = ship.GetOwnerCiv();
  if (owner != nullptr && !owner->Banner().m_Logo.empty()) {
    // SetCivLogo takes folder, file name and extension apart, so the path is split and drive and
    // folder are joined again. gfx/logos/a.png becomes gfx/logos/, a and .png.
    char drive[plat::MAX_DRIVE] = "", folder[plat::MAX_DIR] = "", file[plat::MAX_FNAME] = "",
                                 extension[plat::MAX_EXT] = "";
    plat::SplitPath(owner->Banner().m_Logo.c_str(), drive, folder, file, extension);
    graphic->SetCivLogo((std::string(drive) + folder).c_str(), file, extension);
  }
  // Centred on its bounds, as the designer shows a design: the camera turns
  // about the middle of the ship, not about its hull's origin.
  graphic->SetCentered(true);
  // Clears any placement the node was built with, so the model stands at the origin of the view.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  node->SetLocalMatrix(&identity);
  m_modelView->SetModel(node);
  return true;
}

// Call it after SetModel, because the distance comes from the bounds of the model in the view. The
// default view goes first; rotation, zoom range and distance are then set over whatever that
// command chose.
void CShipReportWnd::ResetView(float maximumZoom) {
  if (m_modelView == nullptr) return;
  m_modelView->OnMessage(m_modelView, MWinMessage(kShipReportDefaultView, m_modelView->id), 0, 0);
  m_modelView->SetAutoRotation(0.0f);
  m_modelView->SetZoomRange(10.0f, maximumZoom);
  // The view fills the screen, and the default view's distance of one and
  // a half extents would let the model cover the values along the bottom
  // and the callout boxes at the sides: the report stands further back,
  // so the model keeps to the clear middle between the boxes.
  ICamera* camera = m_modelView->GetCamera();
  // Adopt takes over the reference GetModel returns, so it is released on every way out of this
  // method.
  const CCoreRef<ISceneNode> model = CCoreRef<ISceneNode>::Adopt(m_modelView->GetModel());
  CBoundBox box;
  // Without a camera, a model or usable bounds, the default view's own distance stands.
  if (camera == nullptr || model.Get() == nullptr || model->GetBounds(&box) == nullptr || box.IsEmpty()) return;
  const float extent = std::max({box.Range(0), box.Range(1), box.Range(2)});
  // An extent of 40 gives 128. With a maximum of 500, an extent of 200 would give 640 and is held
  // at 500, and an extent of 2 would give 6.4 and is raised to 10. maximumZoom must be at least
  // 10, since std::clamp needs its bounds in order.
  camera->SetDistance(std::clamp(extent * kReportViewDistance, 10.0f, maximumZoom), true);
}

// Shows the design's model, measures it and fills the rows. Speed, range, attack, defence and cost
// are read from the design; crew, cargo and current hit points from the ship itself.
void CShipReportWnd::ShowShipPage(classStarShip& ship) {
  classShipTypes* design = ship.GetDesign();
  if (design == nullptr) {
    ShowNothing();
    return;
  }
  SetLabels("ShipStat");
  classCivilization* owner = ship.GetOwnerCiv();
  const LONG hull = ship.GetHullSize();
  // Stand in when no model can be built or measured; the page then reports a length and width of
  // 10 and a mass of 10.0.
  m_length = m_width = m_mass = 10.0f;
  if (m_modelView != nullptr) {
    m_modelView->ReleaseModel();
    TintForOwner(ship);
    CGalaxyMapWnd* map = GetGalaxyMap();
    // The map's model of the design in the ship's style (a ship without a
    // style of its own is built in its owner's): no ship is made for a look
    // at one.
    const char* style = ship.GetShipStyleName();
    if (style == nullptr && owner != nullptr && owner->Ships().GetShipStyle() != nullptr)
      style = owner->Ships().GetShipStyle()->GetPrefix();
    // The node comes back with a reference this method owns, dropped after ResetView. It is null
    // without a map, and the page then shows its figures without a model.
    ISceneNode* node =
        map != nullptr ? map->BuildShipTypeModel(design, style, ship.m_lStyleSet, owner) : nullptr;
    if (node != nullptr) {
      if (ShowShipNode(node, ship)) {
        ShipGraphicOf graphic(node);
        const float scale = owner != nullptr ? graphic->GetSizeScale() : 1.0f;
        CBoundBox box;
        if (node->GetBounds(&box) != nullptr && !box.IsEmpty()) {
          // Length runs along z and width along x. A z range of 4 at scale 1 gives 26.67, and the
          // value row drops the fraction and shows 26.
          m_length = box.Range(2) * scale * 6.66666f;
          m_width = box.Range(0) * scale * 6.66666f;
          // Volume of the bounds times the hull's factor, with the scale entering once. Bounds of
          // 4 x 2 x 10 on hull class 4 at scale 1 give 80 x 100 x 0.0750001, about 600. The floor
          // of 1 keeps tiny hulls from showing 0.0.
          m_mass = std::max(box.Range(0) * box.Range(1) * box.Range(2) * GetMassFactor(hull) * scale * 0.0750001f,
                            1.0f);
        }
      }
    }
    // Runs even when no model was built, so the rotation and zoom range still get set; only the
    // distance step is skipped then.
    ResetView(500.0f);
    if (node != nullptr) node->Release();
  }

  const ShipStats& stats = design->GetStats();
  SetValue(1, owner != nullptr ? owner->Banner().m_DisplayName : "");
  SetValue(2, design->GetDisplayName());
  const std::string length = ShipReportText("LengthUnit");
  SetValue(3, PlanetFormat("%ld %s", Whole(m_length), length.c_str()));
  SetValue(4, PlanetFormat("%ld %s", Whole(m_width), length.c_str()));
  std::string mass;
  FormatMass(mass, m_mass);
  SetValue(5, PlanetFormat("%s %s", mass.c_str(), ShipReportText("MassUnit").c_str()));
  SetValue(6, PlanetFormat("%ld %s", static_cast<long>(stats.lSpeed),
                           PlanetTableText("StarportWnd", "ParsecsPerWeek").c_str()));
  SetValue(7, PlanetFormat("%ld %s", static_cast<long>(design->GetRange()),
                           PlanetTableText("StarportWnd", "ParsecsAbbreviation").c_str()));
  SetValue(8, PlanetFormat("%ld / %ld / %ld", static_cast<long>(design->GetAttack(1)),
                           static_cast<long>(design->GetAttack(2)), static_cast<long>(design->GetAttack(0))));
  SetValue(9, PlanetFormat("%ld / %ld / %ld", static_cast<long>(design->GetDefense(1)),
                           static_cast<long>(design->GetDefense(2)), static_cast<long>(design->GetDefense(0))));
  const long crew = CrewOf(ship);
  const std::string crewText = ShipReportText("Crew");
  // Invading is tested first, so a ship that can do both shows its cargo as troops. A ship that
  // can do neither gets the crew figure alone.
  const char* carried = ship.CanInvade() ? "Troops" : ship.CanColonizeShip() ? "Colonists" : nullptr;
  if (carried != nullptr) {
    std::string people;
    // A negative count is raised to 0 before the cast; -1 as a DWORD would otherwise read as more
    // than four billion.
    FormatMillionsPrecision(static_cast<DWORD>(std::max<LONG>(ship.m_lCargoCount, 0)), people, 0);
    SetValue(10, PlanetFormat("%ld %s/%s %s", crew, crewText.c_str(), people.c_str(),
                              PlanetTableText("ShipContextWnd", carried).c_str()));
  } else {
    SetValue(10, PlanetFormat("%ld %s", crew, crewText.c_str()));
  }
  // Current hit points belong to this ship, the maximum to its design.
  SetValue(11, PlanetFormat("%ld / %ld", static_cast<long>(ship.m_lHitPoints), static_cast<long>(stats.lHitPoints)));
  SetValue(12, PlanetFormat("%ld %s", static_cast<long>(stats.lCost), PlanetTableText("Units", "Money").c_str()));

  // Written on every page, with null for no owner or no logo, because the frame may still hold the
  // logo of the last object's owner.
  SetPictureFrame(
      Field(ids::ShipReportWnd::ShipReport_Race_Logo),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  std::string readout;
  BuildShipDataReadout(design, readout);
  SetFieldFormattedText(Field(ids::ShipReportWnd::Ship_Details_Description_Text), readout.c_str());
}

// Works from two sources: the record holds the type, modules, resource and assist values, while
// the starbase object gives its own attack, defence, sensor range, hit points and cost.
void CShipReportWnd::ShowStarbasePage(classStarShip& starbase) {
  const classStarbase* record = starbase.GetStarbase();
  if (record == nullptr) {
    ShowNothing();
    return;
  }
  SetLabels("SBStat");
  classCivilization* owner = starbase.GetOwnerCiv();
  const DWORD installed = record->m_dwBuiltCount;
  // The total is what is built plus what can still be added: 3 built and 5 available show as 3 /
  // 8. A negative count is taken as 0, since it would wrap in the unsigned sum.
  const DWORD total = installed + static_cast<DWORD>(std::max<LONG>(record->CountAvailableModules(true), 0));
  // Length and width keep these values on this page, as only the mass is worked out for a
  // starbase.
  m_length = m_width = m_mass = 10.0f;
  if (m_modelView != nullptr) {
    m_modelView->ReleaseModel();
    TintForOwner(starbase);
    CGalaxyMapWnd* map = GetGalaxyMap();
    ISceneNode* node =
        map != nullptr && starbase.GetDesign() != nullptr ? map->CreateStarbaseGraphic(&starbase, true) : nullptr;
    // A node exists only if there was a map, so the map pointer is used below without another
    // test.
    if (node != nullptr && ShowShipNode(node, starbase)) {
      // The harvested resource's map graphic, without its overlay icon,
      // turns with the station.
      if (record->m_pResource != nullptr)
        if (ISceneNode* resource = map->CreateResourceGraphic(record->m_pResource, true)) {
          D3DXMATRIX identity;
          D3DXMatrixIdentity(&identity);
          resource->SetLocalMatrix(&identity);
          // The resource becomes a child of the station, so both move as one model. Our own
          // reference is dropped only after the station has taken it in.
          node->AddChild(resource);
          resource->Release();
        }
      // The bounds only decide whether there is a model to speak of; the mass itself follows the
      // module count. Two modules give 750000 + 200000 = 950000, shown as 0.950 with the Million
      // text.
      CBoundBox box;
      if (node->GetBounds(&box) != nullptr && !box.IsEmpty())
        m_mass = std::max(750000.0f + 100000.0f * static_cast<float>(installed), 1.0f);
    }
    ResetView(500.0f);
    if (node != nullptr) node->Release();
  }

  SetValue(1, owner != nullptr ? owner->Banner().m_DisplayName : "");
  const char* typeEntry = StarbaseTypeEntry(record->m_lType);
  SetValue(2, typeEntry != nullptr
                  ? PlanetTableText("StarbaseWnd", typeEntry)
                  : std::string(starbase.GetDesign() != nullptr ? starbase.GetDesign()->GetDisplayName() : ""));
  std::string mass;
  FormatMass(mass, m_mass);
  SetValue(3, PlanetFormat("%s %s", mass.c_str(), ShipReportText("MassUnit").c_str()));
  SetValue(4, PlanetFormat("%ld %s", static_cast<long>(starbase.GetSensorRange()),
                           PlanetTableText("StarbaseDetailsWnd", "SpeedUnit").c_str()));
  SetValue(5, PlanetFormat("%lu / %lu %s", static_cast<unsigned long>(installed), static_cast<unsigned long>(total),
                           ShipReportText("SBModules").c_str()));
  SetValue(6, AttackTriple(&ShipAttack, starbase));
  SetValue(7, AttackTriple(&ShipDefense, starbase));
  // These two rows come from the record's assist values, not from the station's own attack and
  // defence in the rows above; the types keep the same 1, 2, 0 order.
  SetValue(8, PlanetFormat("%ld / %ld / %ld", static_cast<long>(record->GetAttackAssist(1)),
                           static_cast<long>(record->GetAttackAssist(2)),
                           static_cast<long>(record->GetAttackAssist(0))));
  SetValue(9, PlanetFormat("%ld / %ld / %ld", static_cast<long>(record->GetDefenseAssist(1)),
                           static_cast<long>(record->GetDefenseAssist(2)),
                           static_cast<long>(record->GetDefenseAssist(0))));
  // A formula of its own, without the table and limit of CrewOf. Attack 10 and defence 4 give
  // 12500 + 3400 + 1500 = 17400. The LL factors keep the products in 64 bits, and %lld matches
  // them.
  const long long crew = 1250LL * starbase.GetAttack(-1) + 850LL * starbase.GetDefense(-1) + 1500;
  SetValue(10, PlanetFormat("%lld %s", crew, ShipReportText("Crew").c_str()));
  SetValue(11, PlanetFormat("%ld / %ld", static_cast<long>(starbase.m_lHitPoints),
                            static_cast<long>(starbase.CalcMaxHitPoints())));
  SetValue(12, PlanetFormat("%ld %s", static_cast<long>(starbase.GetCost()),
                            PlanetTableText("Units", "Money").c_str()));

  SetPictureFrame(
      Field(ids::ShipReportWnd::ShipReport_Race_Logo),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  std::string description;
  std::string abilities;
  if (g_pGalaxy != nullptr) g_pGalaxy->Descriptions().GetStarbaseAbilitiesText(abilities, &starbase);
  // The bonus heading is added only together with some text, so it never stands alone.
  if (!abilities.empty()) description += ShipReportText("SBBonuses") + "\n" + abilities + "\n";
  // Reuses the label of row 5, the module count, as the heading of the module list.
  description += ShipReportText("SBStat5") + "\n";
  // Goes through the whole registry and keeps the modules the record has, so the list is in
  // registry order, not in the order they were built.
  if (g_pGalaxy != nullptr)
    for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules())
      if (module != nullptr && record->HasModule(module->m_lModuleNumber)) description += "+ " + module->m_Name + "\n";
  SetFieldFormattedText(Field(ids::ShipReportWnd::Ship_Details_Description_Text), description.c_str());
}

// Tests run in order. Mouse moves and clicks end here with 1 and do not reach the base class.
// Camera commands are readdressed with the model view's own id; their range excludes kFirstCommand
// + kButtonCount, and without a view they fall through to the later tests.
LONG CShipReportWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  // The camera panel's commands go to the view it steers.
  if (kind >= CCameraControlWnd::kFirstCommand &&
      kind < CCameraControlWnd::kFirstCommand + CCameraControlWnd::kButtonCount && m_modelView != nullptr)
    return m_modelView->OnMessage(m_modelView, MWinMessage(kind, m_modelView->id), wparam, lparam);
  if (kind == MWIN_MSG_ACTIVATE && field == Field(kReportDoneButton)) {
    UIPlayClickSound(4);
    // The game screen may be missing or already showing, so it is brought back only when it exists
    // and is hidden.
    if (g_pGameScreen != nullptr && g_pGameScreen->IsHidden()) g_pGameScreen->Show();
    Hide(1);
    return 1;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- For tests

std::string CShipReportWnd::FieldText(const char* objId) const { return ShipWindowText(*this, objId); }
bool CShipReportWnd::IsFieldShown(const char* objId) const { return ShipWindowShown(*this, objId); }

// ---- Opening

CShipReportWnd* CreateShipReportWindow(MWin* parent) {
  // The base game has no ship report: the window is never made there.
  if (IsBaseEdition()) return nullptr;
  auto* window = new CShipReportWnd(parent);
  window->registration.Register(window, g_pShipReportWnd)
      .PopupKind(CShipReportWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   // The opener captures nothing and reads the global at the time of the request,
                   // not when it was registered.
                   CShipReportWnd* report = g_pShipReportWnd;
                   // A request may carry no object or one of another kind; the cast then gives
                   // null and the popup is not opened.
                   auto* ship = dynamic_cast<classStarShip*>(request.pObject);
                   if (report == nullptr || ship == nullptr) return nullptr;
                   // The object is set before Show, so the window comes up with the requested ship
                   // already in place.
                   report->SetObject(ship);
                   report->SetPopup(1);
                   report->Show();
                   return report;
                 })
      .CommandSlot(g_ShipReportCommands);
  // Loads the screen now rather than at the first report, then hides the window until a command or
  // popup asks for it.
  window->Create();
  window->Hide(0);
  return window;
}

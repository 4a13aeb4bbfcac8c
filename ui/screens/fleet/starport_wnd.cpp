/*
 * Runs the screen on which a colony's next ship is chosen: a list of designs, the turning model
 * and figures of the picked one, the planet's numbers and the ships in its orbit. A popup request
 * sets owner, planet and wished design, then shows the window, and UpdateFields fills the list and
 * selects that design. Picking a row passes through ShowRowDesign to UpdateShipDetails and
 * ShowBuildTime, which change the display alone; the colony gets its order from CommitBuild when
 * the player leaves by Done or Return. Planet and designs are kept as handles and looked up at
 * use, and galaxy data is read under GameStateGuard. Hiding the window drops the selection, so an
 * order has to be committed first.
 */
#include "ui/screens/fleet/starport_wnd.h"

#include <string>

#include "control_ids/StarportWnd.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/image_gen.h"
#include "graphics/ship_graphic.h"
#include "graphics/starbox.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_context_wnd.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "ui/screens/planet/ship_list_entry.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/design_showcase.h"
#include "ui/screens/research/ship_design_keys.h"
#include "ui/screens/research/ship_design_screen.h"
#include "platform/safeguards.h"

CStarportWnd* g_pStarportWnd = nullptr;

namespace {

constexpr const char* kPortTable = "StarportWnd";
// The "Nothing" row's key: no design identifier reaches it.
constexpr DWORD kNothingKey = 0xFFFFFFFFu;
constexpr const char* kPortPackage = "screens\\StarportWnd.dxpack";
constexpr const char* kPortPictureName = "Starpot_HighResPlanetIcon";
// Radians of yaw per millisecond: a slow turn.
constexpr float kPortTurnRate = 0.0002f;
constexpr float kPortCameraSmoothing = 0.3f;
// The longest build still counted short, and the longest still middling.
constexpr LONG kPortShortBuild = 10;
constexpr LONG kPortMiddleBuild = 25;
constexpr DWORD kPortFirstCameraCommand = CCameraControlWnd::kFirstCommand;
constexpr DWORD kPortLastCameraCommand =
    CCameraControlWnd::kFirstCommand + CCameraControlWnd::kButtonCount - 1;
// The position in this array is the filter number: SetFilter stores it in the galaxy settings and
// hands it to the list as the group to show. Reordering the names would change what a stored
// filter means.
constexpr const char* const kPortFilterButtons[CStarportWnd::kFilterCount] = {
    "SDesign_Button_Filter_1", "SDesign_Button_Filter_2", "SDesign_Button_Filter_3"};

std::string PortText(const char* entry) { return PlanetTableText(kPortTable, entry); }

// Slots are signed here and a negative one means no civilization. Without the test, -1 would be
// cast to a huge unsigned index. Callers have to expect null.
classCivilization* PortCiv(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// A stored ARGB colour as the models' RGBA floats, each byte over 255.
D3DXCOLOR PortColourOf(DWORD argb) {
  // For example 0xFF336699 gives red 0x33 = 51, or 0.2, green 0x66 = 102, or 0.4, blue 0x99 = 153,
  // or 0.6, and alpha 1.0. D3DXCOLOR takes alpha last, so the top byte is read last.
  const auto byte = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
  return D3DXCOLOR(byte(16), byte(8), byte(0), byte(24));
}

unsigned long PortUnsigned(LONG value) { return static_cast<unsigned long>(static_cast<ULONG>(value)); }

// A field that is absent from the package or is not a push button is passed over.
void PortLatch(const classEditFieldWin& screen, const char* objId, bool latched) {
  if (auto* button = screen.FieldAs<PushButton>(screen.GetFieldId(objId)))
    button->SetLatched(latched ? 1 : 0);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------

CStarportWnd::CStarportWnd(MWin* parent) : classEditFieldWin(parent) {
  // The package is not loaded here but by the first Create, which is why the entry points that
  // work on the fields call Create first. The control factories must be registered before that
  // load, since the package's custom controls are made through them.
  id = NextWindowId();
  SetName("StarportWnd");
  // The model view (12348) and the camera panel (12349) of the package; the
  // designer's factories serve its screens and this one.
  RegisterShipDesignControlTypes(*controlGroup);
}

CStarportWnd::~CStarportWnd() {
  ReleasePicture();
  // The window tree deletes a window's children before the window, so the
  // list may be gone (it let go of its rows then); one still standing
  // unlinks them before the references go back.
  if (m_pDesignList != nullptr && MWin::FindBySerial(m_designListSerial) == m_pDesignList)
    m_pDesignList->ClearEntries();
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
  if (m_pNothingRow != nullptr) m_pNothingRow->Release();
  m_pNothingRow = nullptr;
  // LoadScreen made this view the target of the camera keys; clearing the entry keeps a later key
  // press from reaching a deleted window.
  if (m_pModelView != nullptr) SetShipDesignKeyView(1, nullptr);
}

std::string CStarportWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : std::string();
}

bool CStarportWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control != nullptr && control->disabled != 0;
}

std::vector<std::string> CStarportWnd::StatRows() const { return ShowcaseStatRows(m_pStatsList); }

// The handle is resolved on each call instead of keeping a raw pointer across turns. The result
// can be null, when no planet is set or the object is not a planet, so callers test it.
classPlanet* CStarportWnd::Planet() const { return dynamic_cast<classPlanet*>(m_planet.Find()); }
classShipTypes* CStarportWnd::SelectedDesign() const { return m_shownDesign.Find(); }
classCivilization* CStarportWnd::Owner() const { return PortCiv(m_owner); }

// ---- Creation -------------------------------------------------------------------------

void CStarportWnd::Create() {
  classEditFieldWin::Create();
  if (m_screenBuilt) return;
  // Set before the load, so that a Create reached from within LoadScreen returns at once. It also
  // means a failed load is not tried again: the window then counts as built while its lists and
  // views may be missing, hence the null tests on them throughout.
  m_screenBuilt = true;
  LoadScreen();
}

void CStarportWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, kPortPackage)) return;
  FitToField(Field(ids::StarportWnd::StarPort_Screen_Back));
  struct Text {
    const char* objId;
    const char* table;
    const char* entry;
  };
  // Captions written once per window. "StarPort_Orbit_Title" gets the bare word here and is
  // overwritten with the word and the planet's name by FillPlanetTexts.
  static constexpr Text kTexts[] = {{"StarPort_Screen_Discription_Title", kPortTable, "Prompt"},
                                    {"StarPort_Header_Back_Title", kPortTable, "Title"},
                                    {"StarPort_Ships_Title", kPortTable, "AvailableTypes"},
                                    {"StarPort_Selected_Title", kPortTable, "ShipDetails"},
                                    {"StarPort_Orbit_Title", kPortTable, "Location"},
                                    {"StarPort_Planet_Orbit_Title", kPortTable, "ShipsInOrbit"},
                                    {"StarPort_Attack_Title", "SDesignWnd", "AttackTitle"},
                                    {"StarPort_Defense_Title", "SDesignWnd", "DefenseTitle"},
                                    {"StarPort_Beam_Title", "SDesignWnd", "BeamTitle"},
                                    {"StarPort_Missile_Title", "SDesignWnd", "MissileTitle"},
                                    {"StarPort_Mass_Title", "SDesignWnd", "ProjectileTitle"},
                                    {"StarPort_Armor_Title", "SDesignWnd", "ArmorTitle"},
                                    {"StarPort_Shield_Title", "SDesignWnd", "ShieldTitle"},
                                    {"StarPort_Point_Title", "SDesignWnd", "PointDefenseTitle"},
                                    {"StarPort_Special_Title", "SDesignWnd", "SpecialAbilitiesTitle"},
                                    {"StarPort_Planet_Pop_Title", kPortTable, "Population"},
                                    {"StarPort_App_Title", kPortTable, "Approval"},
                                    {"StarPort_Planet_Influ_Title", kPortTable, "Influence"},
                                    {"StarPort_Planet_Rev_Title", kPortTable, "Revenue"},
                                    {"StarPort_Planet_Spend_Title", kPortTable, "Spending"},
                                    {"StarPort_Button_Close", kPortTable, "Done"},
                                    {"StarPort_Button_Close2", kPortTable, "Purchase"},
                                    {"StarPort_Button_Close3", kPortTable, "Cancel"},
                                    {"StarPort_Launch_Button", kPortTable, "LaunchShip"},
                                    {"StarPort_Build_Back", kPortTable, "Shipyard"},
                                    {"StarPort_Button_Back", kPortTable, "ReturnBtn"},
                                    {"StarPort_Button_Rally", kPortTable, "RallyPointBtn"}};
  for (const Text& text : kTexts)
    SetFieldText(Field(text.objId), PlanetTableText(text.table, text.entry).c_str());
  // The stepping buttons carry arrows, not words.
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Prev), "<");
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Next), ">");
  // The text entries count from 0 and the button names from 1: "SDesign_Button_Filter_1" is
  // captioned by "Filter0", the third button by "Filter2".
  for (int i = 0; i < kFilterCount; ++i) {
    if (MWin* button = GetFieldWindow(Field(kPortFilterButtons[i])))
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
    SetFieldText(Field(kPortFilterButtons[i]), PortText(PlanetFormat("Filter%d", i).c_str()).c_str());
  }

  m_pStatsList = FieldAs<CustomListBox>(Field(ids::StarportWnd::StarPort_Stats_List_Back));
  m_pModelView = FieldAs<CModelViewWindow>(Field(ids::StarportWnd::StarPort_Window));
  if (m_pModelView != nullptr) {
    m_pModelView->Show();
    m_pModelView->InitCamera();
    // At 0.0002 radians per millisecond the model turns 0.2 radians a second, so a full turn of
    // about 6.28 takes some 31 seconds.
    m_pModelView->SetAutoRotation(kPortTurnRate);
    m_pModelView->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    if (ICamera* camera = m_pModelView->GetCamera()) camera->SetSmoothing(true, kPortCameraSmoothing);
    MakeShowcaseStars(*m_pModelView);
    // The designer's camera keys turn this view while it shows.
    SetShipDesignKeyView(1, m_pModelView);
  }
  // The camera panel is the control of "Camera_Control_Back" (or, in a
  // package that nests the panel's own back, that back's parent).
  MWin* cameraBack = GetFieldWindow(Field(ids::StarportWnd::Camera_Control_Back));
  auto* camera = dynamic_cast<CCameraControlWnd*>(cameraBack);
  if (camera == nullptr && (cameraBack = FindWindowByName("Camera_Control_Back")) != nullptr)
    camera = dynamic_cast<CCameraControlWnd*>(cameraBack->parent);
  if (camera != nullptr) camera->Show();

  m_pDesignList = FieldAs<CustomListBox>(Field(ids::StarportWnd::StarPort_Parts_ListBox_Field));
  if (m_pDesignList != nullptr) {
    // Kept beside the pointer because the window tree may delete the list before this object's
    // destructor runs. The pointer alone could not show that; a lookup by serial that returns the
    // same address does.
    m_designListSerial = m_pDesignList->Serial();
    // The designer's cache owns the design rows and the screen the
    // "Nothing" row; the list only links them.
    m_pDesignList->ownsRows = 0;
    m_pDesignList->listFlags &= ~1u;  // one row at a time
    m_pDesignList->Show();
    // The designer makes the row records the list filler hands out.
    if (g_pShipDesignScreen == nullptr && parent != nullptr) CreateShipDesignScreen(parent);
    m_pNothingRow = new CComponentEntryWnd(m_pDesignList, &m_nothingRowTemplate);
    // This is the screen's own reference, given back in the destructor. It lets one and the same
    // row be put into the list again after each refill.
    m_pNothingRow->AddRef();
    m_pNothingRow->SetNothing(true);
  }
  MakeOrbitRows();
  SetFieldDisabled(Field(ids::StarportWnd::StarPort_Button_Close2), 0, 1);
}

// The rows are made once at load; RefreshOrbitList later rewrites what they show and adds or
// removes none.
void CStarportWnd::MakeOrbitRows() {
  m_pOrbitList = FieldAs<CustomListBox>(Field(ids::StarportWnd::StarPort_Planet_Listbox_Back));
  if (m_pOrbitList != nullptr) MakeOrbitSlotRows(*m_pOrbitList, &m_orbitRowTemplate, this, kOrbitSlots);
}

// ---- Window slots -----------------------------------------------------------------------

void CStarportWnd::Show() {
  // Create comes first because the star preference is applied to the model view, which exists only
  // after the package is loaded. Applying it on each showing picks up a preference changed while
  // the window was hidden.
  Create();
  ApplyShowcaseStarPreference(m_pModelView);
  classEditFieldWin::Show();
}

// Hiding ends the visit: clearing the list also nulls m_pSelectedComponent, and the return mode
// falls back to 0. Whoever wants either must use it before hiding. A
// CommitBuild(CommittedDesign()) made afterwards would find no selection and order "Nothing" in
// place of the chosen ship.
void CStarportWnd::Hide(int mode) {
  classEditFieldWin::Hide(mode);
  ClearDesignList();
  m_returnMode = 0;
}

void CStarportWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Brings an existing screen up to date without loading the package, unlike UpdateFields, which
// creates the screen if need be. The design list itself is not refilled here.
void CStarportWnd::UpdateIfCreated() {
  if (!m_screenBuilt) return;
  UpdateShipDetails();
  RefreshOrbitList();
}

HRESULT CStarportWnd::OnLostDevice() {
  // The picture lies in D3DPOOL_DEFAULT, and Direct3D 9 refuses to reset a device while such a
  // resource is still held. The frame is then emptied so that it does not go on showing the
  // released texture.
  ReleasePicture();
  if (m_screenBuilt) SetPictureFrame(Field(ids::StarportWnd::StarPort_Planet_Model), nullptr);
  return classEditFieldWin::OnLostDevice();
}

HRESULT CStarportWnd::OnResetDevice(IDirect3DDevice9* device) {
  const HRESULT hr = classEditFieldWin::OnResetDevice(device);
  // The base class restores its own resources first. ReleasePicture forgot which planet was drawn,
  // so this call makes a new texture and draws the planet again instead of stopping at the
  // same-planet test.
  if (m_screenBuilt) UpdatePicture(Planet());
  return hr;
}

// ---- The planet ---------------------------------------------------------------------------

void CStarportWnd::SetOwner(LONG slot) {
  const classCivilization* owner = PortCiv(slot);
  // An unknown slot changes nothing: owner, ship style and colours of the earlier owner stay as a
  // set.
  if (owner == nullptr) return;
  m_owner = slot;
  m_pShipStyle = owner->Ships().GetShipStyle();
  m_moduleStyle = owner->Banner().m_ModuleStyle;
  // The indices are the model's colour numbers: UpdateFields passes entry 0, 1 and 2 to
  // SetModelColor under the same number. SetOwner therefore has to run before UpdateFields for the
  // model and the style-dependent rows to match the owner.
  m_colours[0] = PortColourOf(owner->Banner().m_BaseColor);
  m_colours[1] = PortColourOf(owner->Banner().m_TrimColor);
  m_colours[2] = PortColourOf(owner->Banner().m_EngineColor);
}

// Changes the planet's part of the screen: texts, picture and orbit. Owner, design list and
// selection are left alone, so callers go on with SelectShipType and a refill of the list. A null
// planet empties the orbit, but the texts and the picture keep their last content.
void CStarportWnd::SetPlanet(classPlanet* planet) {
  Create();
  m_planet = PromptObject::Of(planet);
  if (planet != nullptr) {
    GameStateGuard state;
    FillPlanetTexts(*planet);
  }
  UpdatePicture(planet);
  RefreshOrbitList();
}

// Called with the state lock already held by SetPlanet, so the figures belong to one state of the
// galaxy. A stored population of 7250 is shown as 7.25 with the unit after it.
void CStarportWnd::FillPlanetTexts(classPlanet& planet) {
  const std::string money = PlanetTableText("GalaxySetup", "bc");
  // Millions of people shown in thousands of millions.
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Pop_Value),
               PlanetFormat("%.2f %s", static_cast<double>(planet.GetPopulation()) / 1000.0,
                            PlanetTableText("Common", "BillionAbbreviation").c_str())
                   .c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_App_Value),
               PlanetFormat("%lu%%", PortUnsigned(planet.GetMorale())).c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Influ_Value),
               PlanetFormat("%lu %s", static_cast<unsigned long>(planet.CalcInfluence()),
                            PlanetTableText("PlanetWnd", "InfluencePointsUnit").c_str())
                   .c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Rev_Value),
               PlanetFormat("%lu %s", PortUnsigned(planet.GetIncome()), money.c_str()).c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Spend_Value),
               PlanetFormat("%lu %s", PortUnsigned(planet.GetExpenses()), money.c_str()).c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Planet_Calss_Title),
               PlanetFormat("%lu", PortUnsigned(planet.GetEffectivePlanetClass())).c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Orbit_Title),
               PlanetFormat("%s %s", PortText("Location").c_str(), planet.GetName()).c_str());
  const classCivilization* owner = PortCiv(planet.GetOwner());
  // A planet without an owner, or an owner without a logo, clears the frame, so the previous
  // planet's logo does not stay.
  SetPictureFrame(
      Field(ids::StarportWnd::StarPort_Planet_Logo_Image),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
}

// One render target serves for whichever planet is shown. It is made on the first call and again
// after a lost device; if there is no device yet, the next call tries anew.
void CStarportWnd::UpdatePicture(classPlanet* planet) {
  if (m_pPicture == nullptr) {
    IDirect3DDevice9* device = GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr;
    if (device == nullptr ||
        FAILED(device->CreateTexture(kPictureSize, kPictureSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &m_pPicture, nullptr)) ||
        m_pPicture == nullptr) {
      // The orbit and the figures stay usable without the picture.
      m_pPicture = nullptr;
      DebugError("Failed to create high-res icon texture");
      return;
    }
  }
  // The planet already in the texture is not drawn again. Drawing happens when another planet
  // comes or after ReleasePicture has cleared the mark.
  if (planet == nullptr || planet == m_pPicturePlanet) return;
  {
    GameStateGuard state;
    QV2ImageGen::CreatePlanetImageTexture(planet, m_pPicture);
  }
  m_pPicturePlanet = planet;
  SetPictureFrameTexture(Field(ids::StarportWnd::StarPort_Planet_Model), kPortPictureName, m_pPicture, true,
                         false);
}

void CStarportWnd::ReleasePicture() {
  if (m_pPicture != nullptr) m_pPicture->Release();
  m_pPicture = nullptr;
  // Cleared together with the texture, or a newly made, still undrawn one would pass for the
  // finished picture of this planet.
  m_pPicturePlanet = nullptr;
}

// ---- The design list ----------------------------------------------------------------------

void CStarportWnd::UpdateFields() {
  Create();
  classPlanet* planet = Planet();
  {
    GameStateGuard state;
    // The search may come back to the planet it started from, so a result equal to it counts as no
    // other planet, just like null. The forward search decides for both buttons.
    const classPlanet* next = planet != nullptr && g_pGalaxy != nullptr
                                  ? g_pGalaxy->Objects().FindNextPlanetOfCiv(
                                        planet->GetIndex(), static_cast<ULONG>(planet->GetOwner()), false)
                                  : nullptr;
    const bool others = next != nullptr && next != planet;
    SetFieldDisabled(Field(ids::StarportWnd::StarPort_Planet_Next), others ? 0 : 1, 1);
    SetFieldDisabled(Field(ids::StarportWnd::StarPort_Planet_Prev), others ? 0 : 1, 1);
    const classCivilization* owner = Owner();
    SetFieldDisabled(Field(ids::StarportWnd::StarPort_Button_Rally),
                     owner != nullptr && owner->Orders().CountRallyPoints() > 0 ? 0 : 1, 1);
  }
  // A refill puts the orbit choice back to the first slot, so a launch does not act on a slot
  // chosen for an earlier planet.
  m_selectedSlot = 0;
  if (m_pModelView != nullptr)
    for (int i = 0; i < 3; ++i) m_pModelView->SetModelColor(i, m_colours[i]);
  // The order matters: rows must be in the list before the filter is applied, and the filter must
  // be set before SelectShipType, which accepts a row only if the list shows it. m_design holds
  // the design last asked for, even if the list was empty at the time, so it can be selected now.
  // A row clicked by the player sets m_shownDesign instead and leaves m_design as it was.
  FillDesignList();
  // With three filters, 0 to 2 are taken as they are, while -1 or 3 becomes 0. SetFilter then
  // writes the corrected number back to the settings.
  const LONG stored = g_pGalaxy != nullptr ? g_pGalaxy->Settings().GetBuildListFilter() : 0;
  // A saved game may carry any number here.
  SetFilter(Field(kPortFilterButtons[stored >= 0 && stored < kFilterCount ? stored : 0]));
  SelectShipType(m_design.Find());
  classEditFieldWin::UpdateFields();
}

// The list is emptied before the references are released, since it merely links the rows and must
// not be left pointing at one that is gone. The selection goes too, because it came from one of
// those rows.
void CStarportWnd::ClearDesignList() {
  if (m_pDesignList != nullptr) m_pDesignList->ClearEntries();
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
  m_pSelectedComponent = nullptr;
}

void CStarportWnd::FillDesignList() {
  CShipDesignScreen* designer = g_pShipDesignScreen;
  if (m_pDesignList == nullptr) return;
  m_pSelectedComponent = nullptr;
  // While the window is hidden no design rows are fetched and the list holds just the "Nothing"
  // row. The real fill comes with the UpdateFields of a shown window.
  if (designer != nullptr && !IsHidden()) {
    // The AI worker adds its designs to the galaxy's lists in its phases.
    GameStateGuard state;
    designer->FillPartsList(m_pDesignList, CShipDesignScreen::kClassDesign, &m_shownRows,
                            m_pShipStyle != nullptr ? m_pShipStyle->GetPrefix() : "", m_moduleStyle, false,
                            m_owner);
    classPlanet* planet = Planet();
    const classColony* colony = planet != nullptr ? planet->GetColony() : nullptr;
    for (CComponentEntryWnd* row : m_shownRows) {
      const classShipTypes* design = row->GetRecord();
      // The stored production answers: a look at the starport computes
      // nothing the turn would not.
      const LONG weeks =
          colony != nullptr && design != nullptr ? colony->PeekTurnsToBuildShip(design, 0) : -1;
      // Here -1 means that there is no colony or no design record to ask about; it is the same
      // negative answer that ShowBuildTime words as an endless build. The rows are timed with 0
      // already spent, as if each design were started from scratch.
      row->SetNameWithTime(weeks);
      row->ShowSuffixedName(true);
    }
  } else {
    m_pDesignList->ClearEntries();
  }
  // Added after the designs, so it leads the list whether or not any were filled in. OnMessage
  // finds a clicked row by its key; two rows sharing one would be confused.
  if (m_pNothingRow != nullptr) {
    m_pDesignList->AddEntryAtFront(m_pNothingRow, 0, false);
    // Design rows are keyed by their design's identifier, and 0 is one.
    m_pNothingRow->key = kNothingKey;
  }
  m_pDesignList->Relayout();
}

// Latches the button whose field matches and unlatches the others. An id that matches none leaves
// them all unlatched and selects filter 0. The number is stored in the galaxy's settings, from
// which UpdateFields reads it at the next visit.
void CStarportWnd::SetFilter(WORD buttonId) {
  int index = 0;
  for (int i = 0; i < kFilterCount; ++i) {
    const bool pressed = Field(kPortFilterButtons[i]) == buttonId;
    if (pressed) index = i;
    PortLatch(*this, kPortFilterButtons[i], pressed);
  }
  if (g_pGalaxy != nullptr) {
    GameStateGuard state;
    g_pGalaxy->Settings().SetBuildListFilter(index);
  }
  if (m_pDesignList != nullptr) m_pDesignList->SetGroupFilter(static_cast<DWORD>(index), true);
}

// Goes from the design's name to its component definition, from there to the cached row for the
// owner's style, and checks that the list shows that row. If any step fails, or design is null,
// the first row is taken instead; an empty list clears the display. The wish is noted in m_design
// before anything else, so it survives a call made before the list exists.
void CStarportWnd::SelectShipType(classShipTypes* design) {
  m_design = PromptDesign::Of(design);
  if (m_pDesignList == nullptr) return;
  CComponentEntryWnd* row = nullptr;
  if (design != nullptr && g_pShipDesignScreen != nullptr) {
    ComponentDefMap* defs = GetComponentDefs();
    // Without definitions this is a default-made iterator, which may not be compared with the
    // map's end; the condition below therefore tests defs first.
    const auto found = defs != nullptr ? defs->find(design->GetName()) : ComponentDefMap::iterator();
    if (defs != nullptr && found != defs->end())
      row = g_pShipDesignScreen->FindPartEntry(
          &found->second, m_pShipStyle != nullptr ? m_pShipStyle->GetPrefix() : "", m_moduleStyle);
    // A row of the cache the list does not show (another style, or one
    // the filter hides) is not selected.
    if (row != nullptr && m_pDesignList->IndexOfEntry(row) < 0) row = nullptr;
  }
  if (row != nullptr) {
    m_pDesignList->SelectEntry(row, false);
    ShowRowDesign(row);
  } else if (m_pDesignList->SelectFirstEntry()) {
    ShowRowDesign(dynamic_cast<CComponentEntryWnd*>(m_pDesignList->GetSelectedEntry()));
  } else {
    ShowRowDesign(nullptr);
  }
}

// Makes a row the current choice, whether clicked or selected by code. A null row, one without a
// component, or a name the galaxy does not know gives a null design. m_pSelectedComponent has to
// be set before UpdateShipDetails, which finds the design through its name.
void CStarportWnd::ShowRowDesign(CComponentEntryWnd* row) {
  CComponentDef* component = row != nullptr ? row->GetComponent() : nullptr;
  classShipTypes* design = nullptr;
  if (component != nullptr && component->GetName() != nullptr && g_pGalaxy != nullptr) {
    GameStateGuard state;
    design = g_pGalaxy->Ships().FindShipTypeByName(component->GetName(), false);
  }
  m_pSelectedComponent = component;
  m_shownDesign = PromptDesign::Of(design);
  // The planet owner's logo on the hull.
  if (m_pModelView != nullptr) ShowShowcaseModel(*m_pModelView, row, design, Owner());
  UpdateShipDetails();
}

// ---- The chosen design ------------------------------------------------------------------

D3DCOLOR CStarportWnd::BuildTimeColour(LONG weeks) {
  // Negative means never, and is white. The limits belong to the lower step: 10 weeks is still
  // green and 11 amber, 25 is still amber and 26 orange.
  if (weeks < 0) return D3DCOLOR_XRGB(255, 255, 255);
  if (weeks <= kPortShortBuild) return D3DCOLOR_XRGB(51, 204, 51);
  if (weeks <= kPortMiddleBuild) return D3DCOLOR_XRGB(255, 204, 0);
  return D3DCOLOR_XRGB(255, 102, 0);
}

void CStarportWnd::UpdateShipDetails() {
  if (!m_screenBuilt) return;
  GameStateGuard state;
  // The design is looked up again by name rather than taken from ShowRowDesign, because
  // UpdateIfCreated also comes here long after the row was picked. The lock taken above covers
  // ShowBuildTime as well, which takes none itself.
  classShipTypes* design = m_pSelectedComponent != nullptr && g_pGalaxy != nullptr
                               ? g_pGalaxy->Ships().FindShipTypeByName(m_pSelectedComponent->GetName(), false)
                               : nullptr;
  if (m_pStatsList != nullptr)
    FillShowcaseStats(
        *m_pStatsList, &m_statRowTemplate, design,
        {PortText("HPUnits"), PortText("ParsecsPerWeek"), PortText("RangeUnit"), PortText("SensorUnit")});
  ShowShowcaseFigures(*this, "StarPort", design);
  classPlanet* planet = Planet();
  ShowBuildTime(design, planet != nullptr ? planet->GetColony() : nullptr);
}

void CStarportWnd::ShowBuildTime(classShipTypes* design, classColony* colony) {
  const WORD purchase = Field(ids::StarportWnd::StarPort_Button_Close2);
  if (design == nullptr || colony == nullptr) {
    // With no design or no colony the build time is blanked, while the purchase button stays
    // enabled; OnButton checks for both before it opens the purchase window.
    SetFieldText(Field(ids::StarportWnd::StarPort_Orbit_Title2), "");
    SetFieldDisabled(purchase, 0, 1);
    return;
  }
  // What the colony put in so far counts only toward the design it builds.
  const LONG spent = colony->IsBuildingShipType(design) ? colony->m_lMilitaryProgress : 0;
  // Progress is counted here, so for the design under construction this time can differ from the
  // one in its list row, which assumes 0 spent. If 40 is in the project for one design, that
  // design is asked about with 40 and another with 0.
  const LONG weeks = colony->PeekTurnsToBuildShip(design, spent);
  const std::string title = PortText("BuildTime");
  std::string text;
  // One week takes the singular; 0 takes the plural, as 2 does.
  if (weeks < 0)
    text = PlanetFormat("%s %s", title.c_str(), PlanetTableText("PlanetWnd", "InfiniteBuildTime").c_str());
  else
    text = PlanetFormat("%s %ld %s", title.c_str(), static_cast<long>(weeks),
                        PlanetTableText("PlanetWnd", weeks == 1 ? "WeekSingular" : "WeekPlural").c_str());
  SetFieldText(Field(ids::StarportWnd::StarPort_Orbit_Title2), text.c_str());
  // Kept as one packed value and split below for the window: 255, 204, 0 is held as 0xFFFFCC00,
  // with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
  m_buildColour = BuildTimeColour(weeks);
  if (MWin* back = GetFieldWindow(Field(ids::StarportWnd::StarPort_Build_Title_Back)))
    back->SetColour(static_cast<BYTE>((m_buildColour >> 16) & 0xFF),
                    static_cast<BYTE>((m_buildColour >> 8) & 0xFF), static_cast<BYTE>(m_buildColour & 0xFF));
  const classCivilization* owner = PortCiv(colony->GetOwner());
  // Zero weeks leaves nothing to pay for, and a nonzero m_lPurchased means the colony's project is
  // already bought. A negative time does not block: a ship the colony could not finish by itself
  // can still be purchased.
  const bool blocked =
      weeks == 0 || owner == nullptr || owner->Treasury().GetTreasury() <= 0 || colony->m_lPurchased != 0;
  SetFieldDisabled(purchase, blocked ? 1 : 0, 1);
}

// ---- The orbit -----------------------------------------------------------------------------

CPlanetContextEntryWnd* CStarportWnd::RowOfSlot(int slot, int* index) const {
  return FindOrbitSlotRow(m_pOrbitList, slot, index);
}

void CStarportWnd::RefreshOrbitList() {
  if (m_pOrbitList == nullptr) return;
  GameStateGuard state;
  classPlanet* planet = Planet();
  // The starport opens on colonised planets only; a planet lost meanwhile
  // shows an empty orbit.
  const bool colonised = planet != nullptr && planet->GetColony() != nullptr;
  // Every slot that has a row is written, either with its ship or as cleared, so a ship that has
  // left since the last refresh does not linger.
  for (int slot = 0; slot < kOrbitSlots; ++slot) {
    CPlanetContextEntryWnd* row = RowOfSlot(slot, nullptr);
    if (row == nullptr) continue;
    classStarShip* ship = colonised ? planet->GetOrbitingShip(slot) : nullptr;
    if (ship == nullptr) {
      row->ClearSlot(slot);
      continue;
    }
    ShowOrbitSlotShip(*row, slot, *ship);
  }
}

void CStarportWnd::OrbitSlotAction() {
  classPlanet* planet = Planet();
  // m_selectedSlot is taken unchecked from a message parameter, so its range is tested here before
  // it is used as an orbit slot.
  if (planet == nullptr || m_selectedSlot < 0 || m_selectedSlot >= kOrbitSlots) return;
  classStarShip* ship = nullptr;
  bool carries = false;
  {
    GameStateGuard state;
    ship = planet->GetOrbitingShip(m_selectedSlot);
    if (ship == nullptr) return;
    // A ship that can colonize or invade stays in orbit for now and goes to the loading window;
    // any other leaves orbit at once. Both calls to other windows or methods come after the lock
    // is released, and RefreshOrbitList takes its own.
    carries = ship->CanColonizeShip() || ship->CanInvade();
    if (!carries) planet->RemoveOrbitingShip(ship);
  }
  if (carries) {
    // The loading window takes the ship out of orbit when it is done.
    UIShowTroopLoading(planet, ship);
    return;
  }
  RefreshOrbitList();
}

// ---- Orders ------------------------------------------------------------------------------------

void CStarportWnd::CommitBuild(classShipTypes* design) {
  classPlanet* planet = Planet();
  classColony* colony = planet != nullptr ? planet->GetColony() : nullptr;
  // Without a colony there is nobody to give the order to. A null design, however, is a real
  // order: it goes out under the name "Nothing" and replaces whatever the colony was building.
  if (colony == nullptr) return;
  {
    GameStateGuard state;
    colony->BuildShipByName(design != nullptr ? design->GetName() : "Nothing", 0);
  }
  UIUpdateObjectOnMap(1031, planet);
}

classShipTypes* CStarportWnd::CommittedDesign() const {
  // m_shownDesign is not reset when the list is cleared, so m_pSelectedComponent decides whether a
  // choice still stands.
  return m_pSelectedComponent != nullptr ? SelectedDesign() : nullptr;
}

void CStarportWnd::LeaveToMap() {
  classPlanet* planet = Planet();
  // Committed before any screen switch, because hiding this window drops the selection. The return
  // mode is likewise read below before the switch, since Hide sets it to 0.
  CommitBuild(CommittedDesign());
  CGameScreen* screen = g_pGameScreen;
  if (m_returnMode == kReturnToCivManager && planet != nullptr) {
    // The keep-page flag has to stay set through the switch and the refresh, and is taken back at
    // the end so that later openings of the manager are not affected.
    UISetCivManagerKeepPage(1);
    if (screen != nullptr) screen->SwitchScreen(static_cast<int>(kReturnToCivManager), false);
    UIRefreshPlanetWindowsExceptManager(true);
    UIUpdateColonyListEntry(planet->GetIndex());
    UISetCivManagerKeepPage(0);
    return;
  }
  if (screen != nullptr) screen->SwitchScreen(eScreenMap, false);
  // Hiding above may already have ended the visit; a planet still held has
  // its windows brought up to date.
  if (planet != nullptr) UIRefreshPlanetWindowsFor(planet, true);
}

void CStarportWnd::StepPlanet(bool next) {
  classPlanet* planet = Planet();
  if (planet == nullptr || g_pGalaxy == nullptr) return;
  classPlanet* other = nullptr;
  classShipTypes* building = nullptr;
  {
    GameStateGuard state;
    const ULONG owner = static_cast<ULONG>(planet->GetOwner());
    other = next ? g_pGalaxy->Objects().FindNextPlanetOfCiv(planet->GetIndex(), owner, false)
                 : g_pGalaxy->Objects().FindPrevPlanetOfCiv(planet->GetIndex(), owner, false);
    // Null or the same planet means the owner has no other one to step to, and the screen stays as
    // it is.
    if (other == nullptr || other == planet) return;
    building = other->GetColony() != nullptr ? other->GetColony()->GetProjectDesign() : nullptr;
  }
  // The planet changes first, because the details shown by SelectShipType are worked out for the
  // colony of the current planet. UpdateFields comes last: it refills the rows with the new
  // colony's build times and selects its current project again through m_design. Stepping commits
  // nothing for the planet left behind.
  SetPlanet(other);
  SelectShipType(building);
  UpdateIfCreated();
  UpdateFields();
}

LONG CStarportWnd::OnButton(WORD control) {
  for (const char* filter : kPortFilterButtons)
    if (control == Field(filter)) {
      SetFilter(control);
      // The new filter may have hidden the selected row. Then the first row left in the list
      // becomes the selection, so the details do not describe a design that is no longer visible.
      if (m_pDesignList != nullptr && m_pDesignList->IndexOfEntry(m_pDesignList->GetSelectedEntry()) < 0)
        SelectShipType(nullptr);
      return 1;
    }
  classPlanet* planet = Planet();
  if (control == Field(ids::StarportWnd::StarPort_Button_Close)) {
    UIPlayClickSound(2);
    LeaveToMap();
  } else if (control == Field(ids::StarportWnd::StarPort_Button_Close3)) {
    // Cancel stays on the screen and sets the selection back to what the colony is building now;
    // nothing was ordered, so there is nothing to undo.
    classShipTypes* building = nullptr;
    if (planet != nullptr && planet->GetColony() != nullptr) {
      GameStateGuard state;
      building = planet->GetColony()->GetProjectDesign();
    }
    SelectShipType(building);
    UpdateFields();
  } else if (control == Field(ids::StarportWnd::StarPort_Launch_Button)) {
    OrbitSlotAction();
  } else if (control == Field(ids::StarportWnd::StarPort_Button_Close2)) {
    classShipTypes* design = CommittedDesign();
    classColony* colony = planet != nullptr ? planet->GetColony() : nullptr;
    if (design != nullptr && colony != nullptr && g_pPurchaseWnd != nullptr)
      g_pPurchaseWnd->OpenForShip(design, colony);
  } else if (control == Field(ids::StarportWnd::StarPort_Build_Back)) {
    // Goes to the shipyard without CommitBuild, so the colony keeps its present project.
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
    UIOpenShipYard();
  } else if (control == Field(ids::StarportWnd::StarPort_Button_Back)) {
    // The order and the return mode must both be taken before Hide, which clears the selection and
    // resets the mode. The planet window gets the mode so that it can lead back to where the visit
    // began.
    CommitBuild(CommittedDesign());
    const LONG mode = m_returnMode;
    if (planet != nullptr) UIOpenPlanetFront(planet, mode);
    Hide(1);
  } else if (control == Field(ids::StarportWnd::StarPort_Button_Rally)) {
    if (planet != nullptr) UIShowRallyPoints(nullptr, planet, nullptr, 0);
  } else if (control == Field(ids::StarportWnd::StarPort_Planet_Next) ||
             control == Field(ids::StarportWnd::StarPort_Planet_Prev)) {
    StepPlanet(control == Field(ids::StarportWnd::StarPort_Planet_Next));
  }
  return 1;
}

LONG CStarportWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // A message carries its kind together with the sending control's id in the low 16 bits. The kind
  // picks the case; the id matters for button presses.
  const DWORD kind = MWinKind(message);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      return OnButton(static_cast<WORD>(message & 0xFFFF));
    case MWIN_MSG_LIST_SELECT:
      if (m_pDesignList != nullptr) {
        // The row by its key; a row of another list (the stats) is not ours.
        CCustomListBoxEntry* row = m_pDesignList->FindEntryByKey(static_cast<DWORD>(wparam));
        if (row != nullptr && (lparam == 0 || reinterpret_cast<CCustomListBoxEntry*>(lparam) == row))
          ShowRowDesign(dynamic_cast<CComponentEntryWnd*>(row));
      }
      return 1;
    case CPlanetContextEntryWnd::kSlotChosen:
      m_selectedSlot = static_cast<int>(wparam);
      // The choice is exclusive across the whole orbit, so each row is told which slot may stay
      // latched, not just the row that was clicked.
      if (m_pOrbitList != nullptr)
        for (CCustomListBoxEntry* entry : m_pOrbitList->rows)
          if (auto* row = dynamic_cast<CPlanetContextEntryWnd*>(entry)) row->UnlatchAllBut(m_selectedSlot);
      return 1;
    case CPlanetContextEntryWnd::kSlotLaunch:
      OrbitSlotAction();
      return 1;
    case kOrbitChanged:
      RefreshOrbitList();
      return 1;
    // Mouse events over the screen end here and do not reach the base class handler.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      break;
  }
  // The camera panel's commands go to the view it steers.
  if (kind >= kPortFirstCameraCommand && kind <= kPortLastCameraCommand && m_pModelView != nullptr)
    return m_pModelView->OnMessage(m_pModelView, MWinMessage(kind, m_pModelView->id), wparam, lparam);
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration ---------------------------------------------------------------------------

CStarportWnd* CreateStarportWindow(MWin* parent) {
  auto* screen = new CStarportWnd(parent);
  // The window starts hidden and without its package; the first popup request or showing builds
  // it.
  screen->Hide(0);
  screen->registration.Register(screen, g_pStarportWnd)
      .GameScreenMode(CStarportWnd::kGameScreenMode)
      .PopupKind(CStarportWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        // The global is read when a request arrives rather than captured at registration, and a
        // request without a window or with a target other than a planet is turned down with null.
        CStarportWnd* port = g_pStarportWnd;
        auto* planet = dynamic_cast<classPlanet*>(request.pTarget);
        if (port == nullptr || planet == nullptr) return nullptr;
        port->Create();
        port->SetOwner(request.nCivID >= 0 ? request.nCivID : planet->GetOwner());
        port->SetPlanet(planet);
        classShipTypes* design = nullptr;
        // Any negative number means no particular design. Zero is a valid identifier, so the test
        // must not be narrowed to positive numbers.
        if (request.nDesignID >= 0 && g_pGalaxy != nullptr) {
          GameStateGuard state;
          design = g_pGalaxy->Ships().FindShipTypeById(request.nDesignID, false);
        }
        // If the window is still hidden, its list has no design rows yet and the row cannot be
        // found. The wish stays in m_design, and UpdateFields selects it once the list is filled.
        port->SelectShipType(design);
        port->SetReturnMode(request.nParam4);
        if (g_pGameScreen != nullptr && g_pGameScreen->SubScreen(CStarportWnd::kGameScreenMode) == port) {
          g_pGameScreen->SwitchScreen(CStarportWnd::kGameScreenMode, false);
        } else {
          // Has to be read before Show, after which the window would count as shown in either
          // case.
          const bool wasShown = !port->IsHidden();
          port->Show();
          // A shown window is not filled again by Show.
          if (wasShown) port->UpdateFields();
        }
        return port;
      });
  return screen;
}

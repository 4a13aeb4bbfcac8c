/*
 * Runs the page on which a custom race gets its five colours and its ship style. UpdateFields
 * copies the colours from g_pCustomRaceCiv into m_colours and fills the style list. A colour comes
 * back from the picker as a message and a style as a list choice, and both set m_modified and end
 * in CommitToRace, which writes the page to the race. The preview ship is rebuilt by PreviewStyle
 * when a style is chosen, while a colour change only recolours the model already there. Init has
 * to load the screen package first, because the field ids and child window pointers come from it.
 */
#include "ui/screens/shell/appearance_wnd.h"

#include <string>

#include "control_ids/CustomApperanceWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "graphics/starbox.h"
#include "shell/shell_folders.h"
#include "ui/framework/list_box.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/shell/color_picker_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/custom_ship_style_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

CSetupAppearanceWnd* g_pSetupAppearanceWnd = nullptr;

namespace {

constexpr const char* kAppearancePackage = "screens\\CustomApperanceWnd.dxpack";
constexpr const char* kAppearanceTable = "SetupAppearanceWnd";
// In radians per millisecond, so 0.0002 is 0.2 radians a second and a full turn takes about 31
// seconds.
constexpr float kAppearancePreviewTurnSpeed = 0.0002f;  // radians per millisecond
constexpr int kStarboxStars = 2000;
constexpr int kStarboxNebulae = 50;

// Indexed by the Colour enum, as are kColourTexts, m_colours, m_buttons and m_swatches; a change
// of order in one must be made in all of them. The swatch beside a button has the button's name
// with "_Swatch" added.
const char* const kColourButtons[CSetupAppearanceWnd::COLOUR_COUNT] = {
    "CustomApperance_Hull_Button", "CustomApperance_Trim_Button", "CustomApperance_Engine_Button",
    "CustomApperance_Race_Button", "CustomApperance_Interface_Button"};
const char* const kColourTexts[CSetupAppearanceWnd::COLOUR_COUNT] = {"Hull", "Trim", "Engine", "Race",
                                                                     "Interface"};

// The notice that no design of the player's own can go into a style is
// shown once a run.
bool g_noUserTemplatesShown = false;

const char* AppearanceText(const char* entry) { return ShellScreenText(kAppearanceTable, entry); }

// Walks the galaxy's ship templates and stops at the first one the player made. Without a galaxy
// the answer is false.
bool HasUserTemplate() {
  if (g_pGalaxy == nullptr) return false;
  for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipTemplate(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext()))
    if (design->IsUserDefined() != 0) return true;
  return false;
}

}  // namespace

// The folder keeps its closing separator and the extension its dot, so the three parts joined give
// the path again: "gfx\logos\a.b.png" becomes "gfx\logos\", "a.b" and ".png". The dot is looked
// for after the last separator only, so a dot in a folder name is not taken for an extension. A
// missing part comes back empty.
void SplitPicturePath(const std::string& path, std::string& folder, std::string& name, std::string& extension) {
  const size_t slash = path.find_last_of("\\/:");
  folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  name = dot == std::string::npos ? file : file.substr(0, dot);
  extension = dot == std::string::npos ? "" : file.substr(dot);
}

bool ShowShipConfigInPreview(CModelViewWindow* preview, const char* model, const char* prefix,
                             const std::vector<std::string>& folders, const classCivilization* race) {
  if (preview == nullptr) return false;
  CShipGraphic* graphic = nullptr;
  // The order of the folders is their priority: the first one that yields a graphic ends the
  // search.
  for (const std::string& folder : folders) {
    graphic = CreateShipGraphicFromConfig(preview->GetScene(), 0, 0, 0, 0, model, prefix, folder.c_str(), false, true);
    if (graphic != nullptr) break;
  }
  if (graphic == nullptr) {
    preview->SetModel(nullptr);
    return false;
  }
  // The emblem is optional; with a null race the ship is shown without one being set.
  if (race != nullptr) {
    std::string folder, name, extension;
    SplitPicturePath(race->Banner().m_Logo, folder, name, extension);
    graphic->SetCivLogo(folder.c_str(), name.c_str(), extension.c_str());
  }
  graphic->SetCentered(true);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  graphic->SetLocalMatrix(&identity);
  preview->SetModel(graphic);
  // The reference held since creation is given up once the preview has the model, so graphic must
  // not be used after this line.
  graphic->Release();
  return true;
}

// The bytes lie as alpha, red, green, blue from the top, while D3DXCOLOR takes red first and alpha
// last. 0xFF804020 gives red 128/255, green 64/255, blue 32/255 and alpha 1.
D3DXCOLOR AppearanceColourFromARGB(D3DCOLOR argb) {
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

// Adding 0.5 before the cut rounds to the nearest byte, so a colour read with
// AppearanceColourFromARGB and written back unchanged keeps its bytes: 0.5 gives 127.5 + 0.5 =
// 128. The two limits keep a component outside 0 to 1 from spilling into its neighbour's bits.
D3DCOLOR AppearanceColourToARGB(const D3DXCOLOR& colour) {
  const auto byte = [](float component) -> DWORD {
    if (component >= 1.0f) return 255;
    if (component <= 0.0f) return 0;
    return static_cast<DWORD>(component * 255.0f + 0.5f);
  };
  return byte(colour.a) << 24 | byte(colour.r) << 16 | byte(colour.g) << 8 | byte(colour.b);
}

// Sets the style pointer and the stored style name together so that they agree. A null style
// clears both; a null race is ignored.
void SetRaceShipStyle(classCivilization* race, CShipStyle* style) {
  if (race == nullptr) return;
  race->Ships().SetShipStyle(style);
  // The race file keeps the style by name.
  race->Banner().m_ShipStyleName = style != nullptr ? style->GetName() : "";
}

CSetupAppearanceWnd::CSetupAppearanceWnd(MWin* parent) : classEditFieldWin(parent) {
  // The model view type is registered here, before Init loads the package whose model control is
  // then taken as a CModelViewWindow.
  RegisterModelViewType(*controlGroup);
  SetName("SetupAppearanceWnd");
  for (D3DXCOLOR& colour : m_colours) colour = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
  registration.Register(this, g_pSetupAppearanceWnd);
}

CSetupAppearanceWnd::~CSetupAppearanceWnd() {
  // The picker must not hand a colour to a page that is gone.
  if (g_pColorPickerWnd != nullptr && g_pColorPickerWnd->Target() == this) g_pColorPickerWnd->SetTarget(nullptr, 0);
}

void CSetupAppearanceWnd::Create() {
  if (!CreateOnce(m_created)) return;
  Init();
}

// The local array must list the banner's colours in the order of the Colour enum. With no working
// race the old values stay, which are white until a race has been read.
void CSetupAppearanceWnd::ReadRaceColours() {
  const classCivilization* race = g_pCustomRaceCiv;
  if (race == nullptr) return;
  const D3DCOLOR colours[COLOUR_COUNT] = {race->Banner().m_BaseColor, race->Banner().m_TrimColor,
                                          race->Banner().m_EngineColor, race->Banner().m_RaceColor,
                                          race->Banner().m_InterfaceColor};
  for (int i = 0; i < COLOUR_COUNT; ++i) m_colours[i] = AppearanceColourFromARGB(colours[i]);
}

void CSetupAppearanceWnd::Init() {
  // When the package does not load, the ids stay 0xFFFF and the list and preview pointers null;
  // the methods that use those pointers test them.
  if (!LoadScreenPackage(*this, kAppearancePackage)) return;
  ReadRaceColours();
  for (int i = 0; i < COLOUR_COUNT; ++i) {
    m_buttons[i] = Field(kColourButtons[i]);
    m_swatches[i] = Field((std::string(kColourButtons[i]) + "_Swatch").c_str());
    SetFieldText(m_buttons[i], AppearanceText(kColourTexts[i]));
  }
  m_styleButton = Field(ids::CustomApperanceWnd::CustomApperance_Style_New_Button);
  SetFieldText(m_styleButton, AppearanceText("CustomStyle"));
  // The base edition has no custom ship styles.
  if (IsBaseEdition()) SetFieldHidden(m_styleButton, true, false);
  SetFieldText(Field(ids::CustomApperanceWnd::CustomApperance_Tab_Title), AppearanceText("Title"));
  SetFieldText(Field(ids::CustomApperanceWnd::CustomApperance_Style_Title), AppearanceText("ShipStyleTitle"));
  SetFieldText(Field(ids::CustomApperanceWnd::CustomApperance_ShipColor_Title), AppearanceText("ShipColors"));
  SetFieldText(Field(ids::CustomApperanceWnd::CustomApperance_GameColor_Title), AppearanceText("RaceColors"));
  m_modelBack = Field(ids::CustomApperanceWnd::CustomApperance_Model_Back);
  m_preview = FieldAs<CModelViewWindow>(Field(ids::CustomApperanceWnd::CustomApperance_Model_Window));
  if (m_preview != nullptr) {
    m_preview->Show();
    m_preview->InitCamera();
    m_preview->SetAutoRotation(kAppearancePreviewTurnSpeed);
    m_preview->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    if (IScene* scene = m_preview->GetScene())
      if (CStarbox* starbox = CreateStarbox(scene, kStarboxStars, kStarboxNebulae, false)) {
        // The starbox is handed to the preview first and the local reference dropped afterwards,
        // the same order as for the ship model.
        m_preview->SetBackground(starbox);
        starbox->Release();
      }
  }
  m_styleList = FieldAs<ListBox>(Field(ids::CustomApperanceWnd::CustomApperance_Style_Listbox));
  SetColourARGB(ShellScreenColour());
}

void CSetupAppearanceWnd::PaintSwatch(int colour) {
  PaintColourSwatch(GetFieldWindow(m_swatches[colour]), AppearanceColourToARGB(m_colours[colour]));
}

// The Colour values 0 to 2 (hull, trim, engine) serve as the model's colour slots too. The race
// and interface colours are not sent to the ship.
void CSetupAppearanceWnd::SetPreviewColours() {
  if (m_preview == nullptr) return;
  for (int i = BASE; i <= ENGINE; ++i) m_preview->SetModelColor(i, m_colours[i]);
}

// Reads the race afresh, so colours held only in m_colours are replaced. Without a working race
// only the base class's update runs.
void CSetupAppearanceWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  classCivilization* race = g_pCustomRaceCiv;
  if (race == nullptr) return;
  ReadRaceColours();
  for (int i = 0; i < COLOUR_COUNT; ++i) PaintSwatch(i);
  PaintColourSwatch(GetFieldWindow(m_modelBack), AppearanceColourToARGB(m_colours[INTERFACE]));
  if (m_styleList != nullptr) {
    m_styleList->RemoveAllItems();
    const DWORD count = g_pGalaxy != nullptr ? g_pGalaxy->Ships().GetShipStyleCount() : 0;
    for (DWORD i = 0; i < count; ++i) {
      const CShipStyle* style = g_pGalaxy->Ships().GetShipStyle(i);
      if (style == nullptr || style->IsHidden() != 0) continue;
      // The item's identifier is the style's position in the galaxy, not its row, because hidden
      // styles are skipped and the list is sorted. With style 1 hidden, the items carry 0 and 2.
      // CommitToRace and OnCustomStyle pass the identifier straight back to GetShipStyle.
      m_styleList->AddItem(style->GetDisplayName(), i, LBI_SORTED, 0, 0);
    }
    if (const CShipStyle* style = race->Ships().GetShipStyle())
      m_styleList->SelectById(static_cast<DWORD>(style->GetStyleNumber()), false);
  }
  // The way into the custom style screen is closed while the player's own race is being edited.
  SetFieldDisabled(m_styleButton, IsEditingPlayerRace() != 0 ? 1 : 0, 1);
  SetPreviewColours();
}

// Does nothing unless m_modified is set, so a handler must set the flag before calling. The flag
// is cleared at the end, and a second call without a new change writes nothing.
void CSetupAppearanceWnd::CommitToRace() {
  classCivilization* race = g_pCustomRaceCiv;
  if (!m_modified || race == nullptr) return;
  race->Banner().m_BaseColor = AppearanceColourToARGB(m_colours[BASE]);
  race->Banner().m_TrimColor = AppearanceColourToARGB(m_colours[TRIM]);
  race->Banner().m_EngineColor = AppearanceColourToARGB(m_colours[ENGINE]);
  race->Banner().m_RaceColor = AppearanceColourToARGB(m_colours[RACE]);
  race->Banner().m_InterfaceColor = AppearanceColourToARGB(m_colours[INTERFACE]);
  const long selected = m_styleList != nullptr ? m_styleList->GetSelectedItemId() : -1;
  SetRaceShipStyle(race, selected >= 0 && g_pGalaxy != nullptr
                             ? g_pGalaxy->Ships().GetShipStyle(static_cast<DWORD>(selected))
                             : nullptr);
  race->Banner().m_ModuleStyle = m_moduleStyle;
  // These three colours have no button on the page: the sector colour follows the race colour, and
  // both star colours follow the interface colour.
  race->Banner().m_SectorColor = race->Banner().m_RaceColor;
  race->Banner().m_UndefendedStarColor = race->Banner().m_InterfaceColor;
  race->Banner().m_DefendedStarColor = race->Banner().m_InterfaceColor;
  m_modified = false;
}

// Gives the race the style first and then looks for a ship to show, so a style without a ship
// model can still be chosen. The argument is a position in the galaxy's style list, as the list
// items carry it.
void CSetupAppearanceWnd::PreviewStyle(DWORD position) {
  classCivilization* race = g_pCustomRaceCiv;
  if (m_preview == nullptr || race == nullptr || g_pGalaxy == nullptr) return;
  CShipStyle* style = g_pGalaxy->Ships().GetShipStyle(position);
  if (style == nullptr) return;
  const LONG moduleStyle = style->GetModuleStyle();
  SetRaceShipStyle(race, style);
  std::string model;
  std::string prefix;
  // The player's race combines the style's own prefix with the model of the ship type
  // "ColonyShip", or with that name itself when the type is not found. Other races use the style's
  // AI colony template, and their prefix is read through the race, which works because
  // SetRaceShipStyle has already run.
  if (IsEditingPlayerRace() != 0) {
    prefix = style->GetPrefix();
    const classShipTypes* colonyShip = g_pGalaxy->Ships().FindShipTypeByName("ColonyShip", true);
    model = colonyShip != nullptr ? colonyShip->GetModel() : "ColonyShip";
  } else {
    prefix = race->Ships().GetShipStylePrefix() != nullptr ? race->Ships().GetShipStylePrefix() : "";
    model = style->GetAITemplateName(AISHIP_COLONY, 0);
  }
  const std::vector<std::string> folders = {InstallShipConfigFolder(), GetShipsDirectory(),
                                            InstallShipTemplateFolder(), GetShipTemplatesDirectory()};
  // No configuration anywhere: the preview is empty, the style chosen all
  // the same.
  if (!ShowShipConfigInPreview(m_preview, model.c_str(), prefix.c_str(), folders, race)) return;
  m_moduleStyle = moduleStyle;
  SetPreviewColours();
}

// The swatch's id travels with the target as the mark of which colour is being picked. It returns
// as the lparam of kColourPickedMessage, where OnColourPicked turns it back into an index.
void CSetupAppearanceWnd::OpenPicker(int colour) {
  CColorPickerWnd* picker = g_pColorPickerWnd;
  if (picker == nullptr) return;
  picker->Create();
  picker->BringToFront(0);
  picker->SetPopup(1);
  picker->Show();
  picker->SetCurrentColour(AppearanceColourToARGB(m_colours[colour]));
  picker->SetTarget(this, static_cast<LPARAM>(m_swatches[colour]));
}

void CSetupAppearanceWnd::OnColourPicked(D3DCOLOR argb, LPARAM swatch) {
  int colour = -1;
  for (int i = 0; i < COLOUR_COUNT; ++i)
    if (static_cast<LPARAM>(m_swatches[i]) == swatch) colour = i;
  // An id that belongs to none of the five swatches leaves the page and the race unchanged.
  if (colour < 0) return;
  m_modified = true;
  m_colours[colour] = AppearanceColourFromARGB(argb);
  PaintSwatch(colour);
  // Hull, trim and engine show on the ship, and the interface colour shows behind it as well as in
  // its swatch. The race colour has its swatch alone.
  if (colour <= ENGINE) {
    SetPreviewColours();
  } else if (colour == INTERFACE) {
    PaintColourSwatch(GetFieldWindow(m_modelBack), argb);
  }
  CommitToRace();
}

// Replaces the race editor with the ship style screen, loaded with the selected style when there
// is one. The notice appears only if the player has no design of their own, and the flag is set
// only then, so finding a design does not use it up.
void CSetupAppearanceWnd::OnCustomStyle() {
  if (g_pCustomRaceWnd != nullptr) g_pCustomRaceWnd->Hide(0);
  if (!g_noUserTemplatesShown && !HasUserTemplate()) {
    g_noUserTemplatesShown = true;
    UIShowNoUserDefinedTemplates();
  }
  if (g_pCustomShipStyleWnd == nullptr) return;
  g_pCustomShipStyleWnd->Create();
  const long selected = m_styleList != nullptr ? m_styleList->GetSelectedItemId() : -1;
  if (selected >= 0 && g_pGalaxy != nullptr)
    g_pCustomShipStyleWnd->LoadStyle(g_pGalaxy->Ships().GetShipStyle(static_cast<DWORD>(selected)));
  g_pCustomShipStyleWnd->Show();
}

LONG CSetupAppearanceWnd::OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  // Only kinds from mouse move to the picker's message go further. The low word of a message is
  // the control's id.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > kColourPickedMessage) return 0;
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      // 0xFFFF marks a control that was not found, so it must never match a button.
      for (int i = 0; i < COLOUR_COUNT; ++i)
        if (control == m_buttons[i] && control != 0xFFFF) OpenPicker(i);
      if (control == m_styleButton && control != 0xFFFF) OnCustomStyle();
      return 1;
    case MWIN_MSG_LIST_CHOOSE: {
      const auto* item = reinterpret_cast<const ListBoxItem*>(lparam);
      if (item == nullptr) return 1;
      m_modified = true;
      // The identifier is the galaxy position given in UpdateFields. m_modified is already set
      // here because CommitToRace, which takes the style from the list's selection, would
      // otherwise return at once.
      PreviewStyle(item->identifier);
      CommitToRace();
      return 1;
    }
    case kColourPickedMessage:
      OnColourPicked(static_cast<D3DCOLOR>(wparam), lparam);
      return 1;
    default:
      return 0;
  }
}


// Does nothing while no page exists, so callers need not test for one.
void RefreshAppearancePage() {
  if (g_pSetupAppearanceWnd != nullptr) g_pSetupAppearanceWnd->UpdateFields();
}

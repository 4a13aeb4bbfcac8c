/*
 * Shows a planet's summary in the game screen's context panel, with a second view for one ship in
 * its orbit. SetPlanet stores the planet, and UpdateFields then reads the game state under a lock
 * and refills the texts, picture, buttons and orbit slots. The orbit list is made of rows that
 * each cover a run of consecutive slots. A press on a slot goes from the row to the panel as a
 * message, and the panel remembers the slot and swaps the planet frame for the ship frame. Panel
 * and rows share the slot numbering, and the selected slot also decides where a launch begins.
 */
#include "ui/screens/planet/planet_context_wnd.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "control_ids/MainWnd.h"
#include "control_ids/PlanetContextEntryWnd.h"
#include "control_ids/PlanetContextWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/image_gen.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "platform/safeguards.h"

// Stays null until RegisterPlanetContextPanel hands it to the panel's registration.
CPlanetContextWnd* g_pPlanetContextWnd = nullptr;

namespace {

constexpr const char* kPanelTable = "PlanetContextWnd";
// The name under which the rendered planet picture goes to its frame. It is the same for each
// planet, because UpdatePicture draws them one after another into a single texture.
constexpr const char* kPanelPictureName = "PlanetContext_HighResIcon";
constexpr DWORD kPanelClickSound = 2;
// The rally button's colours: with a rally point, and without.
constexpr BYTE kPanelRallySet[3] = {115, 227, 255};
// Both colours are in the red, green, blue order in which UpdateButtons passes them to SetColour.
constexpr BYTE kPanelRallyNone[3] = {255, 209, 28};

// Looks in the panel's own table unless the caller names another, as the texts borrowed from the
// planet, espionage and combat windows do.
std::string PanelText(const char* entry, const char* table = kPanelTable) {
  return PlanetTableText(table, entry);
}

// The wording comes from the string table, while format spells out the conversions that go with
// args. Its conversions must match args in type and order, so change both together.
template <typename... Args>
std::string PanelTableFormat(const char* table, const char* entry, const char* format, Args... args) {
  std::string out;
  FormatTableText(out, PanelText(entry, table).c_str(), format, args...);
  return out;
}

// Gives the %lu conversions the exact argument type they need. Passing a LONG straight into the
// variable arguments would not match the format.
unsigned long PanelUnsigned(LONG value) { return static_cast<unsigned long>(static_cast<ULONG>(value)); }

// Gives null for a negative slot, so the owner of an unowned planet can be passed in unchecked.
// Callers have to test the result before using it.
classCivilization* PanelCiv(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

void PanelClick() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kPanelClickSound);
}

// Goes by the improvement's internal name, which must match exactly. A null improvement, or one
// that yields no name, counts as no starport.
bool IsPanelStarport(IPlanetImprovement* improvement) {
  std::string name;
  if (improvement == nullptr || !improvement->GetInternalName(name)) return false;
  return name == "BasicStarport" || name == "UpgradedStarport";
}

// The design's picture key for its owner's style, drawn when missing.
std::string PanelShipThumbnail(classStarShip& ship) {
  std::string key;
  const classShipTypes* design = ship.GetDesign();
  if (design == nullptr) return key;
  const classCivilization* owner = ship.GetOwnerCiv();
  const LONG slot = ship.GetOwner();
  // A ship without an owner empire is looked up with an empty style prefix. The key comes back
  // through the last argument; a ship without a design has already left with an empty key.
  EnsureShipThumbnail(design, owner != nullptr ? owner->Ships().GetShipStylePrefix() : "", slot, slot, &key);
  return key;
}

// Shows a picture of the named-texture cache on a PictureFrame (cleared
// when the cache has none under the key).
void ShowPanelPicture(classEditFieldWin& window, WORD field, const std::string& key) {
  IDirect3DTexture9* texture = key.empty() ? nullptr : FindNamedTexture(key.c_str());
  if (texture == nullptr) {
    window.SetPictureFrame(field, nullptr);
    return;
  }
  window.SetPictureFrameTexture(field, key.c_str(), texture, true, false);
  // Gives back the reference obtained from FindNamedTexture once the frame has been handed the
  // texture. Without this the texture's count would grow with each picture shown.
  texture->Release();
}

// The ship's hit points as stored: the current value and the maximum the
// last update worked out (current plus damage), so showing them computes
// nothing.
LONG PanelMaxHitPoints(const classStarShip& ship) { return ship.m_lHitPoints + ship.m_lDamage; }

}  // namespace

// ---- Orbit rows -----------------------------------------------------------------

void MakeOrbitSlotRows(CustomListBox& list, PlanetRowTemplate* rowTemplate, classEditFieldWin* panel,
                       int slots) {
  // A row is added only when the previous one has run out of pictures. With 10 slots and rows of 4
  // pictures, left falls from 4 to 0 over slots 0 to 3, so new rows start at slots 4 and 8. The
  // row count thus follows from the package and is not fixed here.
  list.horizontal = true;
  int left = 0;
  for (int slot = 0; slot < slots; ++slot) {
    if (left == 0) {
      auto* row = new CPlanetContextEntryWnd(&list, rowTemplate, slot, panel);
      list.AddEntry(row, 0, false);
      // A row package without pictures still takes the slot; the slot then
      // shows nowhere.
      left = row->PictureCount() > 0 ? row->PictureCount() : 1;
    }
    --left;
  }
  // Laid out once, after the last row is in, since the rows were added without it.
  list.Relayout();
}

// Finds the row by its range of slots. With rows of 4 pictures, slot 5 gives 5 in the first row,
// which is out of range, and 5 - 4 = 1 in the second, so index becomes 1. The index may be null
// when the caller needs only the row; it is left untouched when no row covers the slot.
CPlanetContextEntryWnd* FindOrbitSlotRow(const CustomListBox* list, int slot, int* index) {
  if (list == nullptr) return nullptr;
  for (CCustomListBoxEntry* entry : list->rows) {
    auto* row = dynamic_cast<CPlanetContextEntryWnd*>(entry);
    if (row == nullptr) continue;
    const int at = slot - row->FirstSlot();
    if (at >= 0 && at < row->PictureCount()) {
      if (index != nullptr) *index = at;
      return row;
    }
  }
  return nullptr;
}

// Fills the picture and the tip of one slot. The tip's maximum is hit points plus damage: a ship
// with 40 points left and 15 damage reads 40/55. A slot outside the row's range changes nothing,
// as both setters check it.
void ShowOrbitSlotShip(CPlanetContextEntryWnd& row, int slot, classStarShip& ship) {
  row.SetSlotShip(slot, PanelShipThumbnail(ship).c_str());
  row.SetSlotToolTip(
      slot, PlanetFormat("%s\n%s: %ld/%ld", ship.GetName().c_str(), PanelText("HPUnit", "Units").c_str(),
                         static_cast<long>(ship.m_lHitPoints), static_cast<long>(PanelMaxHitPoints(ship)))
                .c_str());
}

// Loads the row's controls and pairs each picture with its button. If the package fails to load,
// both lists stay empty and PictureCount is 0, a case MakeOrbitSlotRows allows for.
CPlanetContextEntryWnd::CPlanetContextEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, int firstSlot,
                                               classEditFieldWin* panel)
    : CCustomListBoxEntry(list), m_firstSlot(firstSlot), m_panel(panel) {
  SetName("PlanetContextEntryWnd");
  if (!LoadRowPackage(*this, "screens\\PlanetContextEntryWnd.dxpack", rowTemplate,
                      ids::PlanetContextEntryWnd::PlanetContext_Entry_Back))
    return;
  // Every picture is a slot, in the package's order; the first button on
  // it marks the chosen slot. Buttons start hidden and never glow.
  for (const EFDefinition& definition : efGroup.definitions) {
    // The two lists grow together, so one index serves both; 0xFFFF marks a picture that has no
    // button yet. Buttons are matched only against pictures met so far, so in the package a
    // picture has to come before the button lying on it.
    if (definition.type == EF_TYPE_PICTURE_FRAME) {
      m_pictures.push_back(definition.fieldId);
      m_overlays.push_back(0xFFFF);
    } else if (definition.type == EF_TYPE_BUTTON) {
      MWin* button = GetFieldWindow(definition.fieldId);
      if (button == nullptr) continue;
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
      button->Hide(1);
      for (size_t i = 0; i < m_pictures.size(); ++i)
        if (m_overlays[i] == 0xFFFF && button->parent == GetFieldWindow(m_pictures[i]))
          m_overlays[i] = definition.fieldId;
    }
  }
}

// Turns a planet-wide slot into an index within this row, or -1. In a row of 4 pictures that
// starts at slot 4, slot 6 gives 2 and slot 8 gives -1. The slot setters and queries rely on this
// check before they index the lists.
int CPlanetContextEntryWnd::IndexOfSlot(int slot) const {
  const int index = slot - m_firstSlot;
  return index >= 0 && index < PictureCount() ? index : -1;
}

// Accepts the picture or the button on it, since a press can arrive from either and both mean the
// same slot.
int CPlanetContextEntryWnd::IndexOfField(WORD field) const {
  for (size_t i = 0; i < m_pictures.size(); ++i)
    if (m_pictures[i] == field || m_overlays[i] == field) return static_cast<int>(i);
  return -1;
}

WORD CPlanetContextEntryWnd::PictureField(int index) const {
  return index >= 0 && index < PictureCount() ? m_pictures[static_cast<size_t>(index)] : 0xFFFF;
}

// Enabling the picture is what makes the slot choosable: IsSlotEnabled and OnMessage both read
// that state. The mark is unlatched before it is shown, so a newly filled slot does not look
// chosen. Returns 0 when the slot is not in this row; a null key clears the picture.
int CPlanetContextEntryWnd::SetSlotShip(int slot, const char* thumbnailKey) {
  const int index = IndexOfSlot(slot);
  if (index < 0) return 0;
  const WORD picture = m_pictures[static_cast<size_t>(index)];
  ShowPanelPicture(*this, picture, thumbnailKey != nullptr ? thumbnailKey : "");
  SetFieldDisabled(picture, 0, 1);
  const WORD overlay = m_overlays[static_cast<size_t>(index)];
  SetFieldChecked(overlay, false);
  SetFieldHidden(overlay, false, false);
  return 1;
}

// The counterpart of SetSlotShip: takes the picture away, disables the slot so that OnMessage
// ignores presses on it, and hides the mark.
int CPlanetContextEntryWnd::ClearSlot(int slot) {
  const int index = IndexOfSlot(slot);
  if (index < 0) return 0;
  const WORD picture = m_pictures[static_cast<size_t>(index)];
  SetPictureFrame(picture, nullptr);
  SetFieldDisabled(picture, 1, 1);
  SetFieldHidden(m_overlays[static_cast<size_t>(index)], true, false);
  return 1;
}

void CPlanetContextEntryWnd::ClearAllSlots() {
  for (int i = 0; i < PictureCount(); ++i) ClearSlot(m_firstSlot + i);
}

// Set on both controls, because the mark lies over the picture and the pointer may rest on either.
int CPlanetContextEntryWnd::SetSlotToolTip(int slot, const char* text) {
  const int index = IndexOfSlot(slot);
  if (index < 0) return 0;
  SetFieldToolTip(m_pictures[static_cast<size_t>(index)], text);
  SetFieldToolTip(m_overlays[static_cast<size_t>(index)], text);
  return 1;
}

// Tests the pictures only; the id of a mark gives false here, although SlotOfField accepts it.
bool CPlanetContextEntryWnd::OwnsField(WORD field) const {
  for (WORD picture : m_pictures)
    if (picture == field) return true;
  return false;
}

// Returns a planet-wide slot number. A field that belongs to no slot also gives 0, so a caller
// that cannot be sure of the field must check it first.
int CPlanetContextEntryWnd::SlotOfField(WORD field) const {
  const int index = IndexOfField(field);
  return index >= 0 ? m_firstSlot + index : 0;
}

// Latches the chosen mark, unlatches the others in this row, then tells the panel the planet-wide
// slot. The panel handles the message before this returns, and its ShowShipView clears the marks
// in the other rows, which this row cannot reach.
void CPlanetContextEntryWnd::SelectSlot(WORD field) {
  const int index = IndexOfField(field);
  if (index < 0) return;
  for (size_t i = 0; i < m_overlays.size(); ++i) SetFieldChecked(m_overlays[i], static_cast<int>(i) == index);
  if (m_panel != nullptr)
    m_panel->OnMessage(m_panel, MWinMessage(kSlotChosen, 0), static_cast<WPARAM>(m_firstSlot + index), 0);
}

// A slot outside this row gives keep = -1, which matches no index, so the row loses its marks
// altogether. This lets the panel call it on each row with the same slot and end up with one mark
// at most.
void CPlanetContextEntryWnd::UnlatchAllBut(int slot) {
  const int keep = IndexOfSlot(slot);
  for (size_t i = 0; i < m_overlays.size(); ++i)
    if (static_cast<int>(i) != keep) SetFieldChecked(m_overlays[i], false);
}

// A slot outside the row, or one whose picture control is missing, counts as not enabled.
bool CPlanetContextEntryWnd::IsSlotEnabled(int slot) const {
  const int index = IndexOfSlot(slot);
  const MWin* picture = index >= 0 ? GetFieldWindow(m_pictures[static_cast<size_t>(index)]) : nullptr;
  return picture != nullptr && picture->disabled == 0;
}

bool CPlanetContextEntryWnd::IsSlotLatched(int slot) const {
  const int index = IndexOfSlot(slot);
  return index >= 0 && IsFieldChecked(m_overlays[static_cast<size_t>(index)]);
}

std::string CPlanetContextEntryWnd::SlotToolTip(int slot) const {
  const int index = IndexOfSlot(slot);
  const MWin* picture = index >= 0 ? GetFieldWindow(m_pictures[static_cast<size_t>(index)]) : nullptr;
  const char* tip = picture != nullptr ? picture->GetToolTipText() : nullptr;
  return tip != nullptr ? tip : "";
}

// The point is relative to the row, while the pictures report screen rectangles, so the row's
// corner is added first. With the row at x = 200, a press at 30 becomes 230 and hits a picture
// spanning 220 to 260. The right and bottom edges are outside, so pictures that touch do not both
// claim a point.
int CPlanetContextEntryWnd::IndexAtPoint(LPARAM point) {
  const RECT row = GetScreenRect();
  const LONG px = row.left + MWinPointX(point);
  const LONG py = row.top + MWinPointY(point);
  for (size_t i = 0; i < m_pictures.size(); ++i) {
    MWin* picture = GetFieldWindow(m_pictures[i]);
    // A hidden picture must not catch a press meant for what is visible at that place.
    if (picture == nullptr || picture->IsHidden()) continue;
    const RECT r = picture->GetScreenRect();
    if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Turns presses on a picture, on its mark or on the row itself into one slot index, then into
// messages for the panel. Messages that concern no slot go to the base entry. Returning 1 marks a
// message as handled.
LONG CPlanetContextEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // A press reaches the row as a notice of the picture or of the mark over
  // it, or as the row's own button message at the point of a picture.
  int index = IndexOfField(field);
  const bool pointer = kind == MWIN_MSG_LBUTTON_UP || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_LDOUBLECLICK;
  if (index < 0 && pointer) index = IndexAtPoint(lparam);
  if (index < 0) return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  const WORD picture = m_pictures[static_cast<size_t>(index)];
  const MWin* control = GetFieldWindow(picture);
  // An empty slot has nothing to choose.
  if (control != nullptr && control->disabled != 0) return 1;
  if (kind == MWIN_MSG_LBUTTON_UP || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_ACTIVATE) {
    SelectSlot(picture);
    return 1;
  }
  if (kind == MWIN_MSG_LDOUBLECLICK) {
    // Chooses the slot first, because the panel launches from its own selected slot and does not
    // read the number sent with kSlotLaunch. Without this step the launch could begin from a slot
    // chosen earlier.
    SelectSlot(picture);
    if (m_panel != nullptr)
      m_panel->OnMessage(m_panel, MWinMessage(kSlotLaunch, 0), static_cast<WPARAM>(m_firstSlot + index), 0);
    return 1;
  }
  return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
}

// ---- The panel -----------------------------------------------------------------------

CPlanetContextWnd::CPlanetContextWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  RegisterModelViewType(*controlGroup);
  SetName("PlanetContextWnd");
}

// Frees the picture, and clears the game screen's entry only if it still points to this panel, so
// that a panel registered later is not removed by the old one's end.
CPlanetContextWnd::~CPlanetContextWnd() {
  ReleasePicture();
  if (g_pGameScreen != nullptr && g_pGameScreen->Panel(CGameScreen::PANEL_PLANET) == this)
    g_pGameScreen->RegisterContextPanel(CGameScreen::PANEL_PLANET, nullptr);
}

// Looks up a control's id by its name in the loaded package. An unknown name, or a package not yet
// loaded, gives 0xFFFF, and the queries below then treat the control as missing.
WORD CPlanetContextWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CPlanetContextWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

std::string CPlanetContextWnd::FieldTip(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  const char* tip = control != nullptr ? control->GetToolTipText() : nullptr;
  return tip != nullptr ? tip : "";
}

// A missing control counts as disabled, so a true result does not prove that the control exists.
bool CPlanetContextWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control == nullptr || control->disabled != 0;
}

// Looks at the control's own hidden flag only; a control inside a hidden frame can still count as
// shown.
bool CPlanetContextWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

bool CPlanetContextWnd::IsShipViewShown() const {
  return m_shipFrame != nullptr && (m_shipFrame->flags & MWF_HIDDEN) == 0;
}

// Guarded by m_created, so Refresh, UpdateFields and the registration can each call it without
// knowing which of them comes first.
void CPlanetContextWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

// Loads the package, then keeps the two frames and the orbit list that later methods use. When the
// package cannot be loaded it stops before setting them, which is why those methods test the
// pointers for null.
void CPlanetContextWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\PlanetContextWnd.dxpack")) return;
  FitToBackControl(Field(ids::PlanetContextWnd::PlanetContext_Window));
  SetPosition(0, 0);
  // The title must take the pointer, or the click that opens the rename prompt in OnMessage would
  // pass through it.
  if (MWin* title = GetFieldWindow(Field(ids::PlanetContextWnd::PlanetContext_Name_Title)))
    title->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
  m_shipFrame = GetFieldWindow(Field(ids::PlanetContextWnd::ShipContext_Frame));
  m_planetFrame = GetFieldWindow(Field(ids::PlanetContextWnd::PlanetContext_PlanetFrame));
  struct Caption {
    const char* objId;
    const char* entry;
  };
  static constexpr Caption kCaptions[] = {
      {"PlanetContext_Pop_Title", "Population"},     {"PlanetContext_App_Title", "Approval"},
      {"PlanetContext_Influ_Title", "Influence"},    {"PlanetContext_Rev_Title", "Revenue"},
      {"PlanetContext_Spend_Title", "Spending"},     {"PlanetContext_Planet_Button", "View"},
      {"PlanetContext_Build_Button", "BuildButton"}, {"Planet_Launch_Button", "LaunchBtn"},
      {"PlanetContext_Orbit_Title", "ShipsInOrbit"},
  };
  // These captions are set once. Those of the build and launch buttons are only a start:
  // UpdateButtons rewrites them for each planet shown.
  for (const Caption& caption : kCaptions) SetFieldText(Field(caption.objId), PanelText(caption.entry).c_str());
  SetFieldText(Field(ids::PlanetContextWnd::ShipContext_HP_Title), PanelText("HP", "ShipContextWnd").c_str());

  // Rows side by side, each showing as many consecutive slots as its
  // package has pictures.
  m_orbitList = FieldAs<CustomListBox>(Field(ids::PlanetContextWnd::PlanetContext_Listbox_Back));
  if (m_orbitList != nullptr) MakeOrbitSlotRows(*m_orbitList, &m_rowTemplate, this, kSlots);
}

// Creates the controls first, so that the interface colour has something to apply to.
void CPlanetContextWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Null is ignored and the previous planet stays. A hidden panel only remembers the planet and
// skips the work of filling its fields.
void CPlanetContextWnd::SetPlanet(classPlanet* planet) {
  if (planet == nullptr) return;
  m_planet = planet;
  if (!IsHidden()) UpdateFields();
}

CPlanetContextEntryWnd* CPlanetContextWnd::RowOfSlot(int slot, int* index) const {
  return FindOrbitSlotRow(m_orbitList, slot, index);
}

// The one place where a slot number is checked against the planet. It gives null without a planet,
// outside 0 to kSlots - 1, and for an empty slot, so callers need only test the result.
classStarShip* CPlanetContextWnd::ShipInSlot(int slot) const {
  if (m_planet == nullptr || slot < 0 || slot >= kSlots) return nullptr;
  return m_planet->GetOrbitingShip(slot);
}

void CPlanetContextWnd::ShowPlanetView() {
  if (m_shipFrame != nullptr) m_shipFrame->Hide(1);
  if (m_planetFrame != nullptr) m_planetFrame->Show();
}

// Refills the whole panel and returns it to the planet view. The order of the helpers at the end
// matters: UpdateShipyard overrides the build button and the progress texts set earlier, and
// UpdateOrbitSlots has the last word on whether the rally button is enabled.
void CPlanetContextWnd::UpdateFields() {
  if (m_planet == nullptr) return;
  Create();
  // Held to the end of the method, so that the values shown belong to one state of the game and
  // the planet does not change between two reads.
  GameStateGuard state;
  classPlanet& planet = *m_planet;
  if (m_shipFrame != nullptr) m_shipFrame->Hide(1);
  const LONG owner = planet.GetOwner();
  // The test for owner >= 0 keeps an unowned planet from counting as the player's when the local
  // player id, cast to LONG, is negative too.
  m_isOwn = owner >= 0 && owner == static_cast<LONG>(g_ulLocalPlayerID);
  // Drops the choice made on the previous planet. A launch without a new choice therefore looks at
  // slot 0 first.
  m_selectedSlot = 0;
  m_nameText = planet.GetName();

  classCivilization* ownerCiv = PanelCiv(owner);
  SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_Owner_Value),
               ownerCiv != nullptr ? ownerCiv->Banner().m_DisplayName.c_str() : "");
  SetFieldDisabled(Field(ids::PlanetContextWnd::PlanetContext_Planet_Button), owner < 0 ? 1 : 0, 1);

  FormatMillions(static_cast<DWORD>(planet.GetPopulation()), m_populationText);
  m_influenceText = PlanetFormat("%lu %s (%0.2f)", static_cast<unsigned long>(planet.CalcInfluence()),
                           PanelText("InfluencePointsUnit", "PlanetWnd").c_str(),
                           static_cast<double>(planet.GetInfluenceRatio()));
  SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_Name_Title), m_nameText.c_str());

  classCivilization* local = PanelCiv(static_cast<LONG>(g_ulLocalPlayerID));
  const WORD typeIcon = Field(ids::PlanetContextWnd::PlanetContext_Type_Icon);
  std::string iconPath;
  std::string iconTip;
  if (local != nullptr)
    local->Planets().GetHabitabilityOverlay(planet.GetHabitabilityType(), iconPath, iconTip);
  // Without a local empire no path is filled in, and the icon is hidden so that the one of the
  // previous planet does not remain.
  if (!iconPath.empty()) {
    SetPictureFrame(typeIcon, iconPath.c_str());
    if (!iconTip.empty()) SetFieldToolTip(typeIcon, iconTip.c_str());
    SetFieldHidden(typeIcon, false, false);
  } else {
    SetFieldHidden(typeIcon, true, false);
  }

  classColony* colony = planet.GetColony();
  const std::string currency = PanelText("bc", "GalaxySetup");
  m_approvalText = PlanetFormat("%lu%%", PanelUnsigned(planet.GetMorale()));
  m_revenueText = PlanetFormat("%lu %s", PanelUnsigned(planet.GetIncome()), currency.c_str());
  m_spendingText = PlanetFormat("%lu %s", PanelUnsigned(planet.GetExpenses()), currency.c_str());
  m_classText = PlanetFormat("%lu", PanelUnsigned(planet.GetPlanetClass()));
  SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_Pop_Value), m_populationText.c_str());
  SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_App_Value), m_approvalText.c_str());
  SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_Spend_Value), m_spendingText.c_str());
  SetFieldText(Field(ids::PlanetContextWnd::Planet_Calss_Title), m_classText.c_str());
  SetFieldToolTip(
      Field(ids::PlanetContextWnd::Planet_Calss_Title),
      PanelTableFormat("PlanetWnd", "Tip_Planet_Quality", "%lu", PanelUnsigned(planet.GetPlanetClass()))
          .c_str());

  if (colony != nullptr) {
    const classShipTypes* design = colony->GetProjectDesign();
    const LONG cost = design != nullptr ? design->GetStats().lCost : 0;
    // The bar shows stored progress against the design's cost. With no design the cost is 0, but
    // UpdateShipyard then replaces the bar's values with 0 of 100.
    SetFieldValue(Field(ids::PlanetContextWnd::PlanetContext_Weeks_Status), colony->m_lMilitaryProgress,
                  cost);
    // The colony's own count, as the planet screen shows it: the stored
    // production with the banked part and the bonus (the first turn has
    // stored none yet, and still builds), read without changing the colony.
    const LONG turns = colony->PeekTurnsToBuildShip(design, colony->m_lMilitaryProgress);
    // A negative count means that no finite time can be given, so it is shown as a text. It must
    // be caught before the cast to unsigned below, which would turn it into a huge number.
    if (turns < 0) {
      SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_Weeks_Title),
                   PanelText("InfiniteBuildTime", "PlanetWnd").c_str());
    } else {
      SetFieldText(
          Field(ids::PlanetContextWnd::PlanetContext_Weeks_Title),
          PlanetFormat("%lu %s", static_cast<unsigned long>(turns), PanelText("Remaining").c_str()).c_str());
    }
  }

  // Influence and revenue are the owner's secrets unless the local empire's
  // spies reach it.
  const bool known = m_isOwn || (owner >= 0 && g_pGalaxy != nullptr &&
                                 g_pGalaxy->Ratings().GetLocalIntelLevel(static_cast<ULONG>(owner)) != 0);
  const WORD influence = Field(ids::PlanetContextWnd::PlanetContext_Influ_Value);
  const WORD revenue = Field(ids::PlanetContextWnd::PlanetContext_Rev_Value);
  // Both branches set the texts and the tips, because the controls are reused: an unknown empire's
  // tip would otherwise stay on when the next planet is a known one.
  if (known) {
    SetFieldText(influence, m_influenceText.c_str());
    SetFieldText(revenue, m_revenueText.c_str());
    SetFieldToolTip(influence, "");
    SetFieldToolTip(revenue, "");
  } else {
    const std::string tip = PanelText("Level1", "EspionageTips");
    SetFieldText(influence, "??");
    SetFieldText(revenue, "??");
    SetFieldToolTip(influence, tip.c_str());
    SetFieldToolTip(revenue, tip.c_str());
  }

  UpdatePicture();
  const WORD logo = Field(ids::PlanetContextWnd::PlanetContext_Logo_Image);
  SetPictureFrame(logo, ownerCiv != nullptr && !ownerCiv->Banner().m_Logo.empty()
                            ? ownerCiv->Banner().m_Logo.c_str()
                            : nullptr);
  ShowPlanetView();
  UpdateButtons(colony, m_isOwn);
  SetFieldHidden(Field(ids::PlanetContextWnd::PlanetContext_Shield_Icon), !planet.IsDefended(), false);
  UpdateShipyard(colony, m_isOwn);
  UpdateOrbitSlots(colony);
  classEditFieldWin::UpdateFields();
}

// Draws the planet into one render-target texture that is made on first use and reused for later
// planets. Failing to make it only logs a message, and the next update tries again.
void CPlanetContextWnd::UpdatePicture() {
  if (m_iconTexture == nullptr) {
    IDirect3DDevice9* device = GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr;
    if (device == nullptr ||
        FAILED(device->CreateTexture(kPictureSize, kPictureSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &m_iconTexture, nullptr)) ||
        m_iconTexture == nullptr) {
      m_iconTexture = nullptr;
      DebugError("Failed to create high-res icon texture");
      return;
    }
  }
  // The picture is redrawn only when another planet is shown, so the frequent updates of the same
  // planet cost no rendering. The comparison is by pointer; clearing m_iconPlanet is the way to
  // force a new drawing.
  if (m_planet == m_iconPlanet) return;
  ++m_pictureRenders;
  // The map makes the planet's graphic only once it holds the galaxy: the
  // panel may show the home planet before that at a game's start. A picture
  // that could not be drawn is drawn again at the next update.
  if (FAILED(QV2ImageGen::CreatePlanetImageTexture(m_planet, m_iconTexture))) {
    m_iconPlanet = nullptr;
    SetPictureFrame(Field(ids::PlanetContextWnd::PlanetContext_Model), nullptr);
    return;
  }
  // Recorded only after a successful drawing. Setting it earlier would make the check above skip
  // the retry after a failure.
  m_iconPlanet = m_planet;
  SetPictureFrameTexture(Field(ids::PlanetContextWnd::PlanetContext_Model), kPanelPictureName, m_iconTexture,
                         true, false);
}

// Also forgets which planet was drawn, because a new texture starts without that picture and has
// to be drawn again even for the same planet.
void CPlanetContextWnd::ReleasePicture() {
  if (m_iconTexture != nullptr) {
    m_iconTexture->Release();
    m_iconTexture = nullptr;
  }
  m_iconPlanet = nullptr;
}

// A texture in D3DPOOL_DEFAULT has to be released before Direct3D can reset the device. The frame
// is emptied as well, so that it does not go on showing the released texture.
HRESULT CPlanetContextWnd::OnLostDevice() {
  ReleasePicture();
  if (m_created) SetPictureFrame(Field(ids::PlanetContextWnd::PlanetContext_Model), nullptr);
  return classEditFieldWin::OnLostDevice();
}

// The base class restores its own resources first. UpdateFields then makes the texture anew and
// redraws the planet, which OnLostDevice had marked as not drawn. A hidden panel skips this.
HRESULT CPlanetContextWnd::OnResetDevice(IDirect3DDevice9* device) {
  const HRESULT hr = classEditFieldWin::OnResetDevice(device);
  if (m_created && m_planet != nullptr && !IsHidden()) UpdateFields();
  return hr;
}

// Sets up the two main buttons by ownership: on the player's planet they build and launch,
// elsewhere they spy and open talks. OnButton branches on the same m_isOwn, so captions and
// actions must be changed together. Relies on UpdateFields having checked m_planet.
void CPlanetContextWnd::UpdateButtons(classColony* colony, bool ownPlanet) {
  const LONG owner = m_planet->GetOwner();
  const WORD build = Field(ids::PlanetContextWnd::PlanetContext_Build_Button);
  const WORD launch = Field(ids::PlanetContextWnd::Planet_Launch_Button);
  SetFieldText(build, PanelText(ownPlanet ? "BuildButton" : "SpyButton").c_str());
  SetFieldText(launch, PanelText(ownPlanet ? "LaunchBtn" : "SpeakToButton").c_str());
  if (ownPlanet) {
    SetFieldDisabled(launch, 0, 1);
  } else {
    // An unowned planet and one held by the kMenaceSlot empire offer nobody to talk to, so both
    // buttons are disabled. Spying also needs an available agent and a planet that does not refuse
    // agents.
    const bool reachable = owner >= 0 && owner != kMenaceSlot;
    SetFieldDisabled(launch, reachable ? 0 : 1, 1);
    const classCivilization* local = PanelCiv(static_cast<LONG>(g_ulLocalPlayerID));
    const bool agents = local != nullptr && local->Espionage().m_AgentsAvailable > 0;
    SetFieldDisabled(build, reachable && agents && !m_planet->RefusesAgents() ? 0 : 1, 1);
  }
  SetFieldDisabled(Field(ids::PlanetContextWnd::Planet_Launch_Area_Button), ownPlanet ? 0 : 1, 1);

  const WORD rally = Field(ids::PlanetContextWnd::Planet_Planet_Rally_Button);
  // Rally points belong to a colony, so the button disappears on a planet without one. Its colour
  // and tip show the present destination; an empty tip replaces that of the previous planet.
  SetFieldHidden(rally, colony == nullptr, false);
  if (colony != nullptr) {
    MWin* button = GetFieldWindow(rally);
    const QVObject* point = colony->GetRallyDestination();
    const BYTE* rgb = point != nullptr ? kPanelRallySet : kPanelRallyNone;
    if (button != nullptr) button->SetColour(rgb[0], rgb[1], rgb[2]);
    SetFieldToolTip(rally, point != nullptr ? point->GetName().c_str() : "");
  }
}

// Chooses the title, progress and buy button for three cases: a ship under construction on the
// player's planet, nothing to show, and no starport yet. The last case is handled at the end, so
// its title wins over the other two.
void CPlanetContextWnd::UpdateShipyard(classColony* colony, bool ownPlanet) {
  const WORD title = Field(ids::PlanetContextWnd::PlanetContext_Build_Title);
  const WORD buy = Field(ids::PlanetContextWnd::PlanetContext_Buy_Button);
  bool starportComing = false;
  // The surface is searched only when the colony has no starport in use. The result merely picks
  // the wording between a shipyard on its way and none at all.
  if (colony != nullptr && colony->m_lStarport == 0)
    if (IPlanetSurface* surface = m_planet->GetSurfaceObject()) {
      // A starport on its tile, built or still under construction.
      std::vector<IPlanetImprovement*> improvements;
      surface->CollectCompletedImprovements(improvements, true);
      surface->CopyQueue(improvements);
      for (IPlanetImprovement* improvement : improvements) starportComing = starportComing || IsPanelStarport(improvement);
    }
  const classShipTypes* design = colony != nullptr ? colony->GetProjectDesign() : nullptr;
  if (design != nullptr && ownPlanet) {
    SetFieldText(title, design->GetDisplayName());
    std::string key;
    const classCivilization* owner = PanelCiv(colony->GetOwner());
    EnsureShipThumbnail(design, owner != nullptr ? owner->Ships().GetShipStylePrefix() : "",
                        colony->GetOwner(), colony->GetOwner(), &key);
    const classCivilization* local = PanelCiv(static_cast<LONG>(g_ulLocalPlayerID));
    // Buying needs at least 1 in the treasury, not the full price, and a project whose
    // m_lPurchased is still 0. The price itself is left to the purchase window that OnButton
    // opens.
    const bool affordable = local != nullptr && local->Treasury().GetTreasury() >= 1;
    SetFieldDisabled(buy, affordable && colony->m_lPurchased == 0 ? 0 : 1, 1);
  } else {
    SetFieldText(title, "");
    // Replaces the progress and the turn count that UpdateFields has just written. This is why a
    // foreign colony's project does not appear here even though its values were read.
    SetFieldValue(Field(ids::PlanetContextWnd::PlanetContext_Weeks_Status), 0, 100);
    SetFieldText(Field(ids::PlanetContextWnd::PlanetContext_Weeks_Title),
                 PanelText(m_planet->AreOrbitSlotsFull() ? "NoRoom" : "Idle").c_str());
    SetFieldDisabled(buy, 1, 1);
  }
  if (ownPlanet && colony != nullptr) {
    // Overrides the caption and button state from before: without a starport the player cannot
    // build ships, whatever project the colony holds.
    const bool shipyard = colony->m_lStarport != 0;
    SetFieldDisabled(Field(ids::PlanetContextWnd::PlanetContext_Build_Button), shipyard ? 0 : 1, 1);
    if (!shipyard) SetFieldText(title, PanelText(starportComing ? "BuildingShipYard" : "NoShipYard").c_str());
  }
}

void CPlanetContextWnd::UpdateOrbitSlots(classColony* colony) {
  if (m_orbitList == nullptr) return;
  // On a planet without a colony the slots are emptied row by row. The rally button needs no
  // update then, as UpdateButtons has already hidden it.
  if (colony == nullptr) {
    for (CCustomListBoxEntry* entry : m_orbitList->rows)
      if (auto* row = dynamic_cast<CPlanetContextEntryWnd*>(entry)) row->ClearAllSlots();
    return;
  }
  // Each slot is either filled or cleared, so no ship of the previous planet stays behind. Slots
  // that no row covers are skipped.
  for (int slot = 0; slot < kSlots; ++slot) {
    int index = 0;
    CPlanetContextEntryWnd* row = RowOfSlot(slot, &index);
    if (row == nullptr) continue;
    if (classStarShip* ship = ShipInSlot(slot))
      ShowOrbitSlotShip(*row, slot, *ship);
    else
      row->ClearSlot(slot);
  }
  const classCivilization* local = PanelCiv(static_cast<LONG>(g_ulLocalPlayerID));
  // The two rally buttons are of use only on the player's own planet and when at least one rally
  // point exists to choose from.
  const bool rallies = m_isOwn && local != nullptr && local->Orders().CountRallyPoints() > 0;
  SetFieldDisabled(Field(ids::PlanetContextWnd::Planet_Planet_Rally_Button), rallies ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::PlanetContextWnd::ShipContext_Assign_Button), rallies ? 0 : 1, 1);
}

// Shows the ship in m_selectedSlot, which must be set beforehand. The checks come before the
// frames are swapped, so an empty or invalid slot leaves the present view as it is.
void CPlanetContextWnd::ShowShipView() {
  if (m_shipFrame == nullptr || m_planetFrame == nullptr) return;
  if (m_selectedSlot < 0 || m_selectedSlot >= kSlots) return;
  GameStateGuard state;
  classStarShip* ship = ShipInSlot(m_selectedSlot);
  if (ship == nullptr) return;
  m_planetFrame->Hide(1);
  m_shipFrame->Show();
  const classCivilization* owner = ship->GetOwnerCiv();
  SetPictureFrame(
      Field(ids::PlanetContextWnd::ShipContext_Logo_Image),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  ShowPanelPicture(*this, Field(ids::PlanetContextWnd::ShipContext_Ship_Model), PanelShipThumbnail(*ship));
  SetFieldText(Field(ids::PlanetContextWnd::ShipContext_HP_Value),
               PlanetFormat("%ld/%ld", static_cast<long>(ship->m_lHitPoints),
                            static_cast<long>(PanelMaxHitPoints(*ship)))
                   .c_str());

  struct Stat {
    const char* value;
    const char* image;
    const char* title;
  };
  // Weapon classes 0 mass driver, 1 beam, 2 missile; defence classes 0
  // armour, 1 shield, 2 point defence.
  static constexpr Stat kAttack[3] = {{"ShipContext_Mass_Value", "ShipContext_Mass_Image", "MassTitle"},
                                      {"ShipContext_Beam_Value", "ShipContext_Beam_Image", "BeamTitle"},
                                      {"ShipContext_Missile_Value", "ShipContext_Missile_Image", "MissileTitle"}};
  static constexpr Stat kDefence[3] = {{"ShipContext_Armor_Value", "ShipContext_Armor_Image", "ArmorTitle"},
                                       {"ShipContext_Shield_Value", "ShipContext_Shield_Image", "ShieldTitle"},
                                       {"ShipContext_Point_Value", "ShipContext_Point_Image", "PointTitle"}};
  // Zeroed so that the sums below are defined for a ship that gets no help from a starbase.
  float attackAssist[3] = {};
  float defenceAssist[3] = {};
  ship->GetStarbaseAttackAssist(attackAssist);
  ship->GetStarbaseDefenseAssist(defenceAssist);
  // The starbase's help is cut to a whole number before it is added, so that the tip's figures add
  // up. With 12 of the ship's own and a help of 3.9, help becomes 3 and the total 15; the tip
  // receives 15, 12 and 3 in that order.
  const auto show = [&](const Stat& stat, LONG own, float assist) {
    const long help = static_cast<long>(assist);
    const long total = static_cast<long>(own) + help;
    SetFieldText(Field(stat.value), PlanetFormat("%ld", total).c_str());
    const std::string tip = PanelTableFormat("FleetCombatWnd", "StatBreakdown", "%s %ld %ld %ld",
                                        PanelText(stat.title, "FleetCombatWnd").c_str(), total, static_cast<long>(own), help);
    SetFieldToolTip(Field(stat.value), tip.c_str());
    SetFieldToolTip(Field(stat.image), tip.c_str());
  };
  // One index serves the attack and the defence tables, so the order of the entries above must
  // follow the class numbers used by GetAttack and GetDefense.
  for (LONG type = 0; type < 3; ++type) {
    show(kAttack[type], ship->GetAttack(type), attackAssist[type]);
    show(kDefence[type], ship->GetDefense(type), defenceAssist[type]);
  }
  const classShipTypes* design = ship->GetDesign();
  SetFieldText(Field(ids::PlanetContextWnd::ShipContext_Dest_Value),
               design != nullptr ? design->GetDisplayName() : "");
  // A row clears only its own marks when a slot is chosen. The panel removes those in the other
  // rows, so that a single ship stays marked.
  if (m_orbitList != nullptr)
    for (CCustomListBoxEntry* entry : m_orbitList->rows)
      if (auto* row = dynamic_cast<CPlanetContextEntryWnd*>(entry)) row->UnlatchAllBut(m_selectedSlot);
}

// Launches the chosen ship, or the next one in orbit when that slot is empty. Returns false for a
// foreign planet and for an empty orbit. It does not change m_selectedSlot, so the next launch
// starts its search from the same place.
bool CPlanetContextWnd::Launch() {
  if (m_planet == nullptr || !m_isOwn) return false;
  GameStateGuard state;
  int slot = m_selectedSlot;
  if (slot < 0 || slot >= kSlots || ShipInSlot(slot) == nullptr) {
    // The next occupied slot after the chosen one, round to the chosen one
    // again; none found falls back to slot 0.
    const int from = slot >= 0 && slot < kSlots ? slot : 0;
    int found = 0;
    // Starts at 1 because the chosen slot is already known to be empty or invalid. The remainder
    // wraps the search: with 10 slots and from = 7 it tries 8, 9, 0 and so on up to 6.
    for (int step = 1; step < kSlots; ++step) {
      const int at = (from + step) % kSlots;
      if (ShipInSlot(at) != nullptr) {
        found = at;
        break;
      }
    }
    slot = found;
  }
  classStarShip* ship = ShipInSlot(slot);
  if (ship == nullptr) return false;
  // Colony and troop ships go through the loading window first, so they are not taken out of orbit
  // here; other ships leave at once. Both cases count as a launch for the return value.
  if ((ship->m_dwAbilities & (SHIP_ABILITY_COLONIZE | SHIP_ABILITY_TROOPS)) != 0) {
    UIShowTroopLoading(m_planet, ship);
  } else {
    m_planet->RemoveOrbitingShip(ship);
  }
  return true;
}

// Carries out a button's action by its field id. The planet may still be unset, so each branch
// either tests it, tests m_isOwn, which is set only by filling in a planet, or goes through
// ShipInSlot.
void CPlanetContextWnd::OnButton(WORD field) {
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (field == Field(ids::PlanetContextWnd::PlanetContext_Build_Button)) {
    PanelClick();
    if (m_isOwn)
      UIShowQuickProject(m_planet, 1, 1);
    else if (g_PlaceAgentCommands.Get() != nullptr)
      UIOpenAgentPlacement(m_planet);
  } else if (field == Field(ids::PlanetContextWnd::Planet_Launch_Button)) {
    PanelClick();
    if (m_isOwn) {
      Launch();
    } else if (m_planet != nullptr) {
      // The lock covers the request for talks, which reaches into the local empire's state. Launch
      // takes its own lock in the branch above.
      GameStateGuard state;
      if (classCivilization* local = PanelCiv(static_cast<LONG>(g_ulLocalPlayerID)))
        local->Contact().RequestDiplomacy(m_planet->GetOwner());
    }
  } else if (field == Field(ids::PlanetContextWnd::PlanetContext_Planet_Button)) {
    PanelClick();
    // Does nothing while the planet window is already open, so a second press does not open it
    // again on top of itself.
    if (m_planet == nullptr || (g_pPlanetWnd != nullptr && !g_pPlanetWnd->IsHidden())) return;
    // The panel also opens a planet without owner.
    if (!m_isOwn && g_pGalaxy != nullptr) {
      // The player's own planets skip this check. For others, Closed ends the action silently,
      // NeedsIntelligence explains with a tip which level is required, and any other answer goes
      // on to open the screen.
      const PlanetScreenAccess access = g_pGalaxy->Ratings().GetLocalPlanetScreenAccess(m_planet->GetOwner());
      if (access == PlanetScreenAccess::Closed) return;
      if (access == PlanetScreenAccess::NeedsIntelligence) {
        UIShowEspionageTip(kPlanetScreenIntelLevel);
        return;
      }
    }
    if (g_pPlanetWnd != nullptr) g_pPlanetWnd->SetReturnScreen(0);
    if (g_pGameScreen != nullptr) g_pGameScreen->OpenPlanetScreen(m_planet);
  } else if (field == Field(ids::PlanetContextWnd::PlanetContext_Buy_Button)) {
    PanelClick();
    classShipTypes* design = colony != nullptr ? colony->GetProjectDesign() : nullptr;
    // Without a ship project there is nothing to buy, and the lines below use the design
    // unchecked.
    if (design == nullptr) return;
    if (g_pPurchaseWnd != nullptr)
      g_pPurchaseWnd->OpenForShip(design, colony);
    else
      DebugMessage("%s: no purchase window for %s", name, design->GetDisplayName());
  } else if (field == Field(ids::PlanetContextWnd::ShipContext_Assign_Button)) {
    // Assigns the ship shown in the ship view. If its slot has become empty in the meantime, the
    // press has no effect beyond that.
    if (classStarShip* ship = ShipInSlot(m_selectedSlot)) UIShowRallyPoints(nullptr, nullptr, ship, 0);
  } else if (field == Field(ids::PlanetContextWnd::PlanetContext_Rename_Button)) {
    if (m_planet != nullptr) UIPromptNamePlanet(m_planet, 0, 0);
  } else if (field == Field(ids::PlanetContextWnd::Planet_Planet_Rally_Button)) {
    if (m_planet != nullptr) UIShowRallyPoints(nullptr, m_planet, nullptr, 0);
  } else if (field == Field(ids::PlanetContextWnd::Planet_Launch_Area_Button)) {
    if (m_isOwn) UISetLaunchPointMode(true, m_planet);
  }
}

// Receives the rows' slot messages as well as the messages of the panel's own controls. A result
// of 1 means handled; what is not handled here goes on to the base window.
LONG CPlanetContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case CPlanetContextEntryWnd::kSlotChosen:
      // Stored first, because ShowShipView takes the slot from the member and not as an argument.
      m_selectedSlot = static_cast<int>(wparam);
      ShowShipView();
      PanelClick();
      return 1;
    case CPlanetContextEntryWnd::kSlotLaunch:
      Launch();
      return 1;
    case MWIN_MSG_LCLICK:
      // The logo in the ship view leads back to the planet view. Left clicks elsewhere on the
      // panel are still reported as handled and go no further.
      if (field == Field(ids::PlanetContextWnd::ShipContext_Logo_Image) && m_shipFrame != nullptr &&
          m_planetFrame != nullptr) {
        PanelClick();
        ShowPlanetView();
      }
      return 1;
    // Moves and right clicks stop at the panel and are not passed on to the base window.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_STATIC_CLICK:
      // Only the name title opens the rename prompt. Clicks on other static texts break out of the
      // switch and reach the base window.
      if (field == Field(ids::PlanetContextWnd::PlanetContext_Name_Title) && m_planet != nullptr) {
        UIPromptNamePlanet(m_planet, 0, 0);
        return 1;
      }
      break;
    case MWIN_MSG_ACTIVATE:
      OnButton(field);
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration --------------------------------------------------------------------

void CPlanetContextWnd::ShowInPanel(QVObject* object) { SetPlanet(dynamic_cast<classPlanet*>(object)); }

// Pairs with ShowInPanel, where an object that is not a planet turns into null in the cast;
// SetPlanet ignores that, so this goes on returning the previous planet.
QVObject* CPlanetContextWnd::ObjectInPanel() { return GetPlanet(); }

// Builds the panel inside the game screen's main display and leaves it hidden until it is needed.
// Returns null, with nothing registered, when the screen has no such area. The controls are
// created before the area's flags are updated, since the flags depend on what the area then
// contains.
CPlanetContextWnd* RegisterPlanetContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  if (area == nullptr) return nullptr;
  auto* panel = new CPlanetContextWnd(area);
  panel->Create();
  panel->Hide(1);
  // The area was loaded empty, and so marked as taking no pointer: the
  // panel's rows and buttons take it now.
  area->UpdateHitTestFlags();
  panel->registration.Register(panel, g_pPlanetContextWnd);
  screen.RegisterContextPanel(CGameScreen::PANEL_PLANET, panel);
  return panel;
}

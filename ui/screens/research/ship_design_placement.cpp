/*
 * Lets the player put parts on a ship's hull, move them and take them off, keeping the 3D view,
 * the design and the slot list in step. OnPlacementMessage receives the controls' messages and
 * calls the actions. Placing mounts the model, adds the component to the design and appends to
 * m_placements; removing and lifting undo this. Slot rows carry their index as key, placed parts
 * first, so a change to m_placements must be followed by RebuildSlotList. RebuildPlacements makes
 * the records anew from what the view has mounted.
 */
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "control_ids/ShipDesignWnd.h"
#include "core/debug_log.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"
#include "platform/safeguards.h"

// Part placement: the records that tie the design's components to the parts
// on the hull, the slot list under the view, and every action on placed
// parts. The 3D view holds each placed part's model, size and orientation;
// the design only holds its component list; a placement joins the two.

namespace {

constexpr const char* kPlacementSlotList = "SDesign_Slots_ListGrid";
constexpr const char* kPlacementSlotScroll = "SDesign_ListGrid_Scroll";
// The order matters: a button's index is the filter mode passed to SetGroupFilter, so 1 and 2 must
// match the group numbers below.
constexpr const char* kPlacementSlotFilterButtons[3] = {"SDesign_Button_All", "SDesign_Button_Componets",
                                                        "SDesign_Button_Extras"};
constexpr float kPlacementDegreesToRadians = 3.14159265f / 180.0f;
// Slot rows of extras form group 2, every other part group 1.
constexpr DWORD kPlacementSlotGroupParts = 1;
constexpr DWORD kPlacementSlotGroupExtras = 2;

// A null component falls into the parts group, so a record without an entry still gets a row
// there.
DWORD PlacementSlotGroup(const CComponentDef* component) {
  return component != nullptr && component->GetComponentClass() == COMPONENT_STRUCTURE
             ? kPlacementSlotGroupExtras
             : kPlacementSlotGroupParts;
}

// A control's notification names it by its field identifier once the
// screen's fields have seen it, else by its window identifier; a list's may
// also name the row it came from (a row that was chosen or double-clicked
// tells its list's parent with its own identifier).
bool PlacementFromControl(const MWin* window, WORD field, WORD control) {
  return window != nullptr && (control == window->id || control == field);
}
// True also when the identifier belongs to a row of the list. A null list gives false, so callers
// may use the list after a match.
bool PlacementFromList(CustomListBox* list, WORD field, WORD control) {
  return PlacementFromControl(list, field, control) ||
         (list != nullptr && list->FindRowById(control) != nullptr);
}

// The figures go on a second line, which is left out when there are none.
std::string PlacementSlotTooltip(const CComponentDef* component, const std::string& figures) {
  std::string text = component->GetString("DisplayName", "");
  if (!figures.empty()) text += "\n" + figures;
  return text;
}

}  // namespace

// ---- Helpers of the placement ------------------------------------------------------

CustomListBox* CShipDesignScreen::SlotList() const {
  // Looked up by name at each call, and the callers test the result for null.
  return FieldAs<CustomListBox>(GetFieldId(kPlacementSlotList));
}

// Gives radians: a dial at 90 yields about 1.571. A missing dial counts as 0, so the caller's
// variables are set in either case.
void CShipDesignScreen::DialAngles(float& yaw, float& pitch, float& roll) const {
  float* angles[3] = {&yaw, &pitch, &roll};
  for (int i = 0; i < 3; ++i) {
    const Dial* dial = OrientationDial(i);
    *angles[i] = dial != nullptr ? dial->GetAngle() * kPlacementDegreesToRadians : 0.0f;
  }
}

void CShipDesignScreen::SetDialAngles(float yaw, float pitch, float roll) {
  const float angles[3] = {yaw, pitch, roll};
  for (int i = 0; i < 3; ++i)
    if (Dial* dial = OrientationDial(i)) dial->SetAngle(angles[i]);
}

// Returns the first record with exactly this path, or -1. The hull's record has an empty path, so
// an empty mountPath can find the hull; RemovePart and MovePart turn an empty path away before
// they ask.
int CShipDesignScreen::FindPlacement(const std::string& mountPath) const {
  for (size_t i = 0; i < m_placements.size(); ++i)
    if (m_placements[i].mountPath == mountPath) return static_cast<int>(i);
  return -1;
}

// Adds to both the component list and the definition's "Component" values, which
// RemovePartFromDesign takes back together. Neither pointer is tested here: callers must have
// checked m_pDesign and the component.
void CShipDesignScreen::AddPartToDesign(CComponentDef* component) {
  m_pDesign->AddComponent(component);
  m_designBucket.AddValue("Component", component->GetName());
}

void CShipDesignScreen::RemovePartFromDesign(CComponentDef* component) {
  if (m_pDesign == nullptr || component == nullptr) return;
  m_pDesign->RemoveComponent(component);
  // The design's own definition lists one "Component" per part: one goes
  // with the part, so a saved design never names a part it lacks.
  std::vector<std::string> names;
  m_designBucket.GetValues("Component", names);
  // Searching from the end drops the last matching name and keeps the order of the others: taking
  // A from A, B, A leaves A, B. The test before the decrement keeps the unsigned index from
  // wrapping when the list is empty.
  for (size_t i = names.size(); i-- > 0;) {
    if (names[i] != component->GetName()) continue;
    names.erase(names.begin() + static_cast<long>(i));
    // The bucket is refilled without its "Component" values, and the names that remain are then
    // added back in order. Other values keep their relative order and come first.
    CPropertyBucket kept;
    for (const auto& [name, value] : m_designBucket.Values())
      if (name != "Component") kept.AddValue(name.c_str(), value.c_str());
    for (const std::string& part : names) kept.AddValue("Component", part.c_str());
    // Only the base-class part is assigned, so CacheFields must run afterwards for the fields to
    // follow the new values.
    static_cast<CPropertyBucket&>(m_designBucket) = kept;
    m_designBucket.CacheFields();
    break;
  }
}

void CShipDesignScreen::ReListModules() {
  // Cleared first, so that SelectCategory does not find the modules category already current.
  m_currentCategory = -1;
  SelectCategory(GetFieldId(ids::ShipDesignWnd::SDesign_Modules_Button));
  ResetSelection();
}

// ---- Placing ------------------------------------------------------------------------

bool CShipDesignScreen::PlacePartAt(POINT point) {
  // Returns true only when the part has been added to the design. A refusal leaves the design and
  // m_placements as they were.
  CComponentEntryWnd* entry = m_pSelectedEntry;
  CComponentDef* component = entry != nullptr ? entry->GetComponent() : nullptr;
  if (m_pDesignView == nullptr || component == nullptr || m_pDesign == nullptr ||
      component->GetComponentClass() == COMPONENT_HULL)
    return false;
  const RECT view = m_pDesignView->GetScreenRect();
  // The right and bottom edges lie outside: with left 100 and right 500, x = 499 hits the view and
  // x = 500 misses. A miss also cancels the choice by clearing the preview, the entry and the
  // thumbnail.
  if (point.x < view.left || point.x >= view.right || point.y < view.top || point.y >= view.bottom) {
    m_pDesignView->SetPreviewComponent(nullptr, false);
    m_pSelectedEntry = nullptr;
    m_selectedThumbnail.clear();
    return false;
  }
  float yaw = 0, pitch = 0, roll = 0;
  DialAngles(yaw, pitch, roll);
  std::string path;
  // A part without a model skips the view and joins the design with an empty path.
  if (m_hasSelectedModel) {
    // The view measures the point from its own viewport.
    path = m_pDesignView->AddComponentAtCursor(point.x, point.y, m_selectedModel.c_str(), GetPreviewScale(),
                                               yaw, pitch, roll, component->GetName());
    // An empty path means that the view mounted nothing, so there is nothing to undo.
    if (path.empty()) return false;
    // The part is already mounted when this test runs, so a refusal must take the model off again,
    // or the hull would show a part the design lacks.
    if (!CanAddPart(component, m_pDesign, true)) {
      m_pDesignView->RemoveComponent(path.c_str());
      return false;
    }
  }
  AddPartToDesign(component);
  // Without a thumbnail no record is kept; RebuildSlotList then counts the part as one with no
  // place on the hull.
  if (!m_selectedThumbnail.empty()) m_placements.push_back(PartPlacement{m_selectedThumbnail, path, entry});
  RebuildSlotList();
  UpdateStats(m_pDesign);
  UpdateNeededBar(m_pSelectedEntry);
  // This ends a move begun by MovePart. The old selection is reset before the new mount is
  // selected, so the part stays selected at its new place.
  if (!path.empty() && m_movePending) {
    ResetSelection();
    m_pDesignView->SelectComponentAtPath(path.c_str());
    m_movePending = false;
  }
  m_modified = true;
  return true;
}

void CShipDesignScreen::PlacePartByClick(POINT point) {
  // Read before the placement, because PlacePartAt can clear m_pSelectedEntry.
  const CComponentDef* component = m_pSelectedEntry != nullptr ? m_pSelectedEntry->GetComponent() : nullptr;
  // A colony, trade, troop, starbase or transport module changes which
  // modules the design may take: the list is made again. A drop does not.
  if (PlacePartAt(point) && IsSpecialModule(component)) ReListModules();
}

void CShipDesignScreen::PlaceSelectedPart() {
  CComponentEntryWnd* entry = m_pSelectedEntry;
  CComponentDef* component = entry != nullptr ? entry->GetComponent() : nullptr;
  if (component == nullptr || m_pDesign == nullptr) return;
  // Hulls, ships and structures are not placed automatically. Structures can still be placed by
  // pointer, since PlacePartAt turns away hulls alone.
  const LONG componentClass = component->GetComponentClass();
  if (componentClass == COMPONENT_HULL || componentClass == COMPONENT_SHIP ||
      componentClass == COMPONENT_STRUCTURE)
    return;
  // Tested before mounting, unlike in PlacePartAt, so a refusal has no model to take off.
  if (!CanAddPart(component, m_pDesign, true)) return;
  float yaw = 0, pitch = 0, roll = 0;
  DialAngles(yaw, pitch, roll);
  const float scale = GetPreviewScale();
  std::string path;
  if (m_pDesignView != nullptr) {
    m_pDesignView->SetPreviewComponent(nullptr, false);
    if (m_hasSelectedModel) {
      // Weapons go to the weapon points, everything else to the others; the
      // view takes any free point when none is named so.
      path = componentClass == COMPONENT_WEAPON
                 ? m_pDesignView->AttachAtWPoint(m_selectedModel.c_str(), component->GetName(), scale, yaw,
                                                 pitch, roll)
                 : m_pDesignView->AttachAtPPoint(m_selectedModel.c_str(), component->GetName(), scale, yaw,
                                                 pitch, roll);
      // Nothing was mounted, so the design must not gain the component either.
      if (path.empty()) return;
      m_pDesignView->PlayAddSound();
    }
  }
  AddPartToDesign(component);
  if (!m_selectedThumbnail.empty()) m_placements.push_back(PartPlacement{m_selectedThumbnail, path, entry});
  if (IsSpecialModule(component)) ReListModules();
  RebuildSlotList();
  UpdateStats(m_pDesign);
  UpdateNeededBar(m_pSelectedEntry);
  m_modified = true;
}

// ---- Removing and moving ------------------------------------------------------------------

void CShipDesignScreen::RemovePart() {
  // A selected slot row that holds a component takes precedence over the part selected in the
  // view. RebuildSlotList sets a slot component on rows of unplaced parts alone, so rows of
  // mounted parts fall through to the second half.
  CustomListBox* slots = SlotList();
  auto* current = slots != nullptr ? dynamic_cast<CShipDesignSlotWnd*>(slots->GetSelectedEntry()) : nullptr;
  if (current != nullptr && current->GetSlotComponent() != nullptr && m_pDesign != nullptr) {
    // A part that is in the design but not on the hull.
    RemovePartFromDesign(current->GetSlotComponent());
    UpdateStats(m_pDesign);
    RebuildSlotList();
    m_modified = true;
    return;
  }
  if (m_pDesignView == nullptr || m_selectedPlacedPart.empty()) return;
  // Copied because SelectPlacedPart may change the member, while the path is still needed for the
  // calls below.
  const std::string path = m_selectedPlacedPart;
  // A part that carries others must stay, since its children are mounted on it; the player gets a
  // message instead.
  if (m_pDesignView->HasChildComponents(path.c_str())) {
    UIShowCannotDeleteComponent();
  } else {
    const int index = FindPlacement(path);
    if (index >= 0) {
      // Fetched before the record is erased, as the module test further down still needs it.
      const CComponentDef* component =
          m_placements[index].entry != nullptr ? m_placements[index].entry->GetComponent() : nullptr;
      RemovePartFromDesign(const_cast<CComponentDef*>(component));
      UpdateStats(m_pDesign);
      m_pDesignView->RemoveComponent(path.c_str());
      // Later records move down by one: after erasing index 1, the former 2 and 3 become 1 and 2.
      // The rebuild that follows gives the rows their new keys.
      m_placements.erase(m_placements.begin() + index);
      RebuildSlotList();
      m_modified = true;
      if (IsSpecialModule(component) && m_currentCategory == 4) ReListModules();
    }
  }
  // Reached after a refusal as well, so the selection in the view is dropped either way.
  m_pDesignView->SelectComponent(nullptr);
  UpdateNeededBar(m_pSelectedEntry);
}

void CShipDesignScreen::MovePart() {
  // A move is a removal followed by a new placement: the part leaves the hull and the design, and
  // its entry becomes the chosen one again with the same look.
  if (m_pDesignView == nullptr || m_selectedPlacedPart.empty()) return;
  const std::string path = m_selectedPlacedPart;
  if (m_pDesignView->HasChildComponents(path.c_str())) {
    UIShowCannotMoveComponent();
  } else if (const int index = FindPlacement(path); index >= 0) {
    // Scale, rotation, entry and model must all be read before RemovePart, which takes away both
    // the mount and the record they come from.
    const float scale = m_pDesignView->GetComponentScale(path.c_str());
    float yaw = 0, pitch = 0, roll = 0;
    m_pDesignView->GetComponentRotation(path.c_str(), yaw, pitch, roll);
    CComponentEntryWnd* entry = m_placements[index].entry;
    if (entry != nullptr && entry->GetComponent() != nullptr) {
      std::string model;
      m_pDesignView->GetMountedModel(path.c_str(), model);
      RemovePart();
      SelectEntry(entry);
      m_pDesignView->SetPreviewComponent(model.c_str(), entry->GetComponent()->GetApplyCivLogo() != 0);
      // Applied to the preview so that the part keeps the size and orientation it had on the hull.
      m_pDesignView->SetPreviewScale(scale);
      m_pDesignView->SetPreviewRotation(yaw, pitch, roll);
    }
  }
  UpdateNeededBar(m_pSelectedEntry);
  // The next placement selects the part put down and ends the move.
  m_movePending = true;
}

void CShipDesignScreen::LiftPart(const char* mountPath) {
  // Serves the view's picked-up message. Unlike RemovePart it does not ask the view to remove the
  // model; it brings the design, the records and the slot list into line. An unknown or null path
  // does nothing.
  const int index = mountPath != nullptr ? FindPlacement(mountPath) : -1;
  if (index < 0) return;
  // Taken out before the erase below destroys the record. A null entry is tolerated, because
  // RemovePartFromDesign ignores a null component.
  CComponentEntryWnd* entry = m_placements[index].entry;
  SelectEntry(entry);
  RemovePartFromDesign(entry != nullptr ? entry->GetComponent() : nullptr);
  UpdateStats(m_pDesign);
  m_placements.erase(m_placements.begin() + index);
  RebuildSlotList();
  m_modified = true;
}

// ---- Selecting -------------------------------------------------------------------------

void CShipDesignScreen::SelectPlacedPart(const char* mountPath) {
  // A null or empty path means that nothing is selected: the row selection is cleared and both the
  // Move and Remove buttons are disabled.
  const bool selected = mountPath != nullptr && mountPath[0] != '\0';
  // The text is copied before ResetSelection runs, so a pointer into state changed by the reset
  // does no harm.
  const std::string path = selected ? mountPath : "";
  CustomListBox* slots = SlotList();
  SetFieldDisabled(GetFieldId(ids::ShipDesignWnd::SDesign_Button_Move), selected ? 0 : 1, 1);
  if (selected) {
    ResetSelection();
    // Stored after ResetSelection, so that the reset cannot wipe the new path.
    m_selectedPlacedPart = path;
    const int index = FindPlacement(path);
    if (slots != nullptr && index >= 0)
      if (CCustomListBoxEntry* row = slots->FindEntryByKey(static_cast<DWORD>(index)))
        slots->SelectEntry(row, false);
  } else {
    m_selectedPlacedPart.clear();
    if (slots != nullptr) slots->ClearCurrentSelection();
  }
  SetFieldDisabled(GetFieldId(ids::ShipDesignWnd::SDesign_Button_Remove), selected ? 0 : 1, 1);
  if (selected && m_pDesignView != nullptr) {
    const float scale = m_pDesignView->GetComponentScale(path.c_str());
    // Turns the scale into a slider position: 0.1 gives 0 and 1.0 gives 36. The cast drops the
    // fraction, so 0.12 yields 0.8 and ends at 0.
    if (Slider* slider = SizeSlider()) slider->SetPosition(static_cast<int>((scale - 0.1f) * 40.0f));
    float yaw = 0, pitch = 0, roll = 0;
    m_pDesignView->GetComponentRotation(path.c_str(), yaw, pitch, roll);
    SetDialAngles(yaw, pitch, roll);
  }
}

void CShipDesignScreen::SelectSlotRow(int index) {
  // Keys below the number of records are placed parts, and higher ones are parts without a place.
  // With three records, 0 to 2 belong here and 3 onwards go to the second half.
  if (index >= 0 && index < static_cast<int>(m_placements.size())) {
    if (m_pDesignView != nullptr) {
      // RebuildPlacements puts the hull first when it has an entry for it. The hull has no mount
      // path to select, so row 0 clears the view's selection.
      if (index == 0)
        m_pDesignView->SelectComponent(nullptr);
      else
        m_pDesignView->SelectComponentAtPath(m_placements[index].mountPath.c_str());
    }
    // The row current in the parts list is chosen again, so the part to place next stays in step
    // with that list.
    if (m_pPartsList != nullptr)
      if (auto* entry = dynamic_cast<CComponentEntryWnd*>(m_pPartsList->GetSelectedEntry()))
        SelectEntry(entry);
    return;
  }
  if (m_pDesignView != nullptr) m_pDesignView->SelectComponent(nullptr);
  CustomListBox* slots = SlotList();
  auto* row = slots != nullptr
                  ? dynamic_cast<CShipDesignSlotWnd*>(slots->FindEntryByKey(static_cast<DWORD>(index)))
                  : nullptr;
  if (row != nullptr && row->GetSlotComponent() != nullptr) {
    // The part can be removed from the design, but it has no mount to move from.
    SetFieldDisabled(GetFieldId(ids::ShipDesignWnd::SDesign_Button_Remove), 0, 1);
    SetFieldDisabled(GetFieldId(ids::ShipDesignWnd::SDesign_Button_Move), 1, 1);
    slots->SelectEntry(row, false);
  }
}

// ---- Size and orientation ------------------------------------------------------------

void CShipDesignScreen::ResetView() {
  if (Slider* slider = SizeSlider()) slider->SetPosition(50);
  SetDialAngles(0, 0, 0);
  if (m_pDesignView == nullptr) return;
  // A selected mounted part is reset on the hull itself; otherwise the reset goes to the preview
  // of the part about to be placed.
  if (!m_selectedPlacedPart.empty()) {
    m_pDesignView->SetComponentScale(m_selectedPlacedPart.c_str(), GetPreviewScale());
    m_pDesignView->SetComponentRotation(m_selectedPlacedPart.c_str(), 0, 0, 0);
  } else {
    m_pDesignView->SetPreviewScale(GetPreviewScale());
    m_pDesignView->SetPreviewRotation(0, 0, 0);
  }
}

void CShipDesignScreen::ToggleHardPoints() {
  if (m_pDesignView != nullptr) m_pDesignView->ToggleHardPointIndicators();
}

void CShipDesignScreen::SetButtonLatched(WORD id, bool latched) {
  if (auto* button = FieldAs<PushButton>(id)) button->SetLatched(latched ? 1 : 0);
}

// ---- The slot list ----------------------------------------------------------------------

void CShipDesignScreen::RebuildSlotList() {
  // Makes all rows anew: first one per record, then one per component that the design holds beyond
  // those records. The index runs on across both runs, which lets SelectSlotRow tell them apart by
  // number.
  CustomListBox* slots = SlotList();
  if (slots == nullptr) return;
  m_slotRowTemplate.clear();
  slots->ClearEntries();
  std::map<const CComponentDef*, int> placed;
  int index = 0;
  for (const PartPlacement& placement : m_placements) {
    auto* row = new CShipDesignSlotWnd(slots, &m_slotRowTemplate);
    row->SetSlotPicture(placement.thumbnail);
    const CComponentDef* component = placement.entry != nullptr ? placement.entry->GetComponent() : nullptr;
    if (component != nullptr) {
      // Counts the records of each component, the hull's included, so that these are not listed
      // again below as unplaced.
      ++placed[component];
      row->SetSlotTooltip(PlacementSlotTooltip(component, GetPartDescription(placement.entry)));
    }
    row->SetSlotIndex(index);
    row->key = static_cast<DWORD>(index);
    slots->AddEntry(row, PlacementSlotGroup(component), true);
    // Set again after AddEntry so that the index is the key's final value; SelectPlacedPart and
    // SelectSlotRow find rows by it.
    row->key = static_cast<DWORD>(index++);
  }
  if (m_pDesign != nullptr) {
    // Parts of the design with no place on the hull, one row each, in the
    // order the design first names them.
    std::vector<CComponentDef*> order;
    std::map<const CComponentDef*, int> count;
    for (CComponentDef* component : m_pDesign->GetComponents()) {
      if (component == nullptr) continue;
      // The count is still 0 at the first sight of a component, so each enters the order once,
      // however often the design holds it.
      if (count[component]++ == 0) order.push_back(component);
    }
    for (CComponentDef* component : order) {
      // A design with three of a component and one record gets two rows. An unrecorded component
      // reads as 0 placed, and a difference of zero or less adds no row.
      for (int missing = count[component] - placed[component]; missing > 0; --missing) {
        auto* row = new CShipDesignSlotWnd(slots, &m_slotRowTemplate);
        char picture[MAX_PATH];
        std::snprintf(picture, sizeof picture, "./Gfx/Thumbnails/S0_%s.png", component->GetThumbnailName());
        row->SetSlotPicture(picture);
        CComponentEntryWnd* entry = EnsurePartEntry(component->GetName(), "S0", 0);
        row->SetSlotTooltip(
            PlacementSlotTooltip(component, entry != nullptr ? GetPartDescription(entry) : std::string()));
        // Marks the row as an unplaced part; RemovePart and SelectSlotRow rely on this.
        row->SetSlotComponent(component);
        row->SetSlotIndex(index);
        slots->AddEntry(row, PlacementSlotGroup(component), true);
        row->key = static_cast<DWORD>(index++);
      }
    }
  }
  // The filter is applied again because the rows it worked on have been replaced.
  slots->SetGroupFilter(static_cast<DWORD>(m_slotFilterMode), true);
}

void CShipDesignScreen::SetSlotFilter(int mode) {
  m_slotFilterMode = mode;
  if (CustomListBox* slots = SlotList()) slots->SetGroupFilter(static_cast<DWORD>(mode), true);
  // Exactly one button stays latched for modes 0 to 2; any other mode would release all three.
  for (int i = 0; i < 3; ++i) SetButtonLatched(GetFieldId(kPlacementSlotFilterButtons[i]), i == mode);
}

void CShipDesignScreen::PageSlotList(bool forward) {
  auto* bar = FieldAs<Scrollbar>(GetFieldId(kPlacementSlotScroll));
  if (bar == nullptr) return;
  if (forward) {
    // Forward paging stops at the slider's maximum. Paging works by pressing the scrollbar's own
    // buttons, so the bar does the scrolling itself.
    if (bar->forwardButton != nullptr && bar->slider != nullptr && bar->value < bar->slider->maximum)
      bar->forwardButton->NotifyActivate();
  } else if (bar->backButton != nullptr) {
    bar->backButton->NotifyActivate();
  }
}

// ---- Placements from the view ------------------------------------------------------------

bool ParseMountedModelName(const std::string& modelFile, std::string& stylePrefix, std::string& model) {
  // "<style prefix>_<model>.<extension>": the model lies between the first
  // "_" and the first "."; a "." before the "_" leaves no model.
  const size_t underscore = modelFile.find('_');
  // For "S1_Gun.x" the underscore is at 2 and the dot at 6, which gives "S1" and "Gun". "_Gun.x"
  // lacks a prefix and "S1_.x" lacks a model, so both are refused, and the outputs are left
  // untouched.
  if (underscore == std::string::npos || underscore == 0) return false;
  const size_t dot = modelFile.find('.');
  if (dot == std::string::npos || dot <= underscore + 1) return false;
  stylePrefix = modelFile.substr(0, underscore);
  model = modelFile.substr(underscore + 1, dot - underscore - 1);
  return true;
}

void CShipDesignScreen::RebuildPlacements() {
  if (m_pDesignView == nullptr || m_pDesign == nullptr) return;
  const CShipDesignWindow::PlacementCopy mounted = m_pDesignView->CopyPlacements();
  m_placements.clear();
  if (!m_pDesign->GetComponents().empty()) {
    // The hull is taken to be the design's first component. Its record goes in before the mounted
    // parts and has an empty path, because it is what they are mounted on.
    const auto hull = m_entryCache.find(m_pDesign->GetComponents().front());
    if (hull != m_entryCache.end() && !hull->second->GetModelFile().empty()) {
      // Its picture is made here when its row has none yet, as a mounted
      // part's is.
      hull->second->LoadThumbnail();
      m_placements.push_back(PartPlacement{hull->second->GetPicturePath(), std::string(), hull->second});
    }
  }
  for (const auto& [path, part] : mounted) {
    std::string stylePrefix, model;
    if (!ParseMountedModelName(part.modelFile, stylePrefix, model)) {
      DebugMessage("Ship Design Screen: the mounted model \"%s\" names no part; it has no place in the list",
                   part.modelFile.c_str());
      continue;
    }
    // The name stored with the mount wins; the model name is used to find the component only when
    // that is empty. A part that neither identifies gets no record.
    std::string name = part.componentName;
    if (name.empty())
      if (const CComponentDef* byModel = FindComponentDefByModel(model.c_str())) name = byModel->GetName();
    if (name.empty()) continue;
    CComponentEntryWnd* row = EnsurePartEntry(name.c_str(), stylePrefix.c_str(), -1);
    if (row == nullptr) continue;
    row->LoadThumbnail();
    m_placements.push_back(PartPlacement{row->GetPicturePath(), path, row});
  }
  RebuildSlotList();
}

// ---- Messages of the placement -------------------------------------------------------------

LONG CShipDesignScreen::OnPlacementMessage(DWORD kind, WORD control, WPARAM wparam, LPARAM lparam) {
  // Returns 1 when the message was dealt with here and 0 when it was not.
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      for (int mode = 0; mode < 3; ++mode)
        if (control == GetFieldId(kPlacementSlotFilterButtons[mode])) {
          SetSlotFilter(mode);
          return 1;
        }
      if (control == GetFieldId(ids::ShipDesignWnd::SDesign_Slots_Button_Right) ||
          control == GetFieldId(ids::ShipDesignWnd::SDesign_Slots_Button_Left)) {
        PageSlotList(control == GetFieldId(ids::ShipDesignWnd::SDesign_Slots_Button_Right));
        return 1;
      }
      return 0;
    case MWIN_MSG_LIST_SELECT:
      if (PlacementFromList(m_pPartsList, GetFieldId(ids::ShipDesignWnd::SDesign_Parts_ListBox_Field),
                            control)) {
        // The list cannot be null here, since a null list never matches in PlacementFromList.
        SelectEntry(dynamic_cast<CComponentEntryWnd*>(m_pPartsList->GetSelectedEntry()));
        if (m_pDesignView != nullptr) {
          m_pDesignView->SetPreviewScale(GetPreviewScale());
          float yaw = 0, pitch = 0, roll = 0;
          // With a mounted part selected, the preview takes over the dials' angles; otherwise
          // dials and preview both start at zero. The view's selection is dropped last, after this
          // test has read m_selectedPlacedPart.
          if (!m_selectedPlacedPart.empty()) {
            DialAngles(yaw, pitch, roll);
          } else {
            SetDialAngles(0, 0, 0);
          }
          m_pDesignView->SetPreviewRotation(yaw, pitch, roll);
          m_pDesignView->SelectComponent(nullptr);
        }
        return 1;
      }
      if (CustomListBox* slots = SlotList();
          PlacementFromList(slots, GetFieldId(kPlacementSlotList), control)) {
        if (CCustomListBoxEntry* row = slots->GetSelectedEntry()) SelectSlotRow(static_cast<int>(row->key));
        return 1;
      }
      return 0;
    case MWIN_MSG_LCLICK:
      // A click in the view that selected no mounted part: the chosen part
      // goes on the hard point under the pointer.
      if (!PlacementFromControl(m_pDesignView, GetFieldId(ids::ShipDesignWnd::SDesign_Window), control))
        return 0;
      PlacePartByClick(POINT{MWinPointX(lparam), MWinPointY(lparam)});
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK: {
      // A double click on a row of the parts list chooses that row and puts
      // its part on the next free hard point.
      auto* row = m_pPartsList != nullptr && control != m_pPartsList->id
                      ? dynamic_cast<CComponentEntryWnd*>(m_pPartsList->FindRowById(control))
                      : nullptr;
      if (row == nullptr) return 0;
      // A row that is already chosen is not chosen again; the double click then goes straight to
      // placing.
      if (row != m_pSelectedEntry) {
        m_pPartsList->SelectEntry(row, false);
        SelectEntry(row);
      }
      PlaceSelectedPart();
      return 1;
    }
    // The dials turn the preview and, when one is selected, the mounted part too, so both keep the
    // same orientation.
    case kDialChangedKind: {
      float yaw = 0, pitch = 0, roll = 0;
      DialAngles(yaw, pitch, roll);
      if (m_pDesignView != nullptr) {
        m_pDesignView->SetPreviewRotation(yaw, pitch, roll);
        if (!m_selectedPlacedPart.empty())
          m_pDesignView->SetComponentRotation(m_selectedPlacedPart.c_str(), yaw, pitch, roll);
      }
      return 1;
    }
    case MWIN_MSG_SLIDER:
    case kSizeSliderMovedKind: {
      const Slider* slider = SizeSlider();
      // Other sliders send the same kinds of message, so the control must be this slider or its
      // field.
      if (slider == nullptr ||
          (control != slider->id && control != GetFieldId(ids::ShipDesignWnd::SDesign_Size_Slider_Back)))
        return 0;
      const float scale = GetPreviewScale();
      if (m_pDesignView != nullptr) {
        m_pDesignView->SetPreviewScale(scale);
        if (!m_selectedPlacedPart.empty())
          m_pDesignView->SetComponentScale(m_selectedPlacedPart.c_str(), scale);
      }
      return 1;
    }
    case CShipDesignSlotWnd::kSlotRightClick:
      // The row index travels in wparam. Index 0, the hull's when it is recorded, is ignored, so a
      // right click cannot remove it.
      if (wparam != 0) {
        // Selection comes first because RemovePart takes no argument and acts on what is selected.
        SelectSlotRow(static_cast<int>(wparam));
        RemovePart();
      }
      return 1;
    case DESIGNVIEW_MSG_PICKED_UP:
      // wparam carries the mount path as a C string; LiftPart accepts null.
      LiftPart(reinterpret_cast<const char*>(wparam));
      return 1;
    case kDragPickKind: {
      const POINT point{MWinPointX(lparam), MWinPointY(lparam)};
      MWin* under = FindWindowAt(point);
      if (m_pPartsList != nullptr && under != nullptr && m_pPartsList->ContainsWindow(under)) {
        // The search for the window under the point stops at the list: its
        // rows are found by their place on the screen.
        CComponentEntryWnd* picked = nullptr;
        m_pPartsList->ForEachDisplayed([&](CCustomListBoxEntry* row) {
          const RECT& area = row->GetScreenRect();
          if (!MWin::IsHidden(row) && point.x >= area.left && point.x < area.right && point.y >= area.top &&
              point.y < area.bottom)
            picked = dynamic_cast<CComponentEntryWnd*>(row);
          // Returning false ends the walk at the first row that contains the point.
          return picked == nullptr;
        });
        if (picked == nullptr) return 0;
        SelectEntry(picked);
        return 1;
      }
      // Outside the parts list, a drag is accepted only when it starts within the design view.
      return m_pDesignView != nullptr && under != nullptr && m_pDesignView->ContainsWindow(under) ? 1 : 0;
    }
    case kDragDropKind:
      // The result is not needed: the drop counts as dealt with even when no part was placed.
      PlacePartAt(POINT{MWinPointX(lparam), MWinPointY(lparam)});
      return 1;
    default:
      return 0;
  }
}

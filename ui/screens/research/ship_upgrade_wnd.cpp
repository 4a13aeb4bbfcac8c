/*
 * Lets the local player refit one ship, or all ships of a design, to another design and pay for it
 * under one of four plans. SetUpgradeShip or SetUpgradeClass first fixes what is refitted, then
 * Show builds the list of possible targets. Selecting a row sends its design's id to the window,
 * which stores the target and recomputes figures, refit time and plan prices. AcceptUpgrade starts
 * the refits and hands the chosen plan to the empire; CloseUpgrade forgets the designs and hides
 * the window. The ship and design pointers are borrowed from the galaxy, so code that walks its
 * lists or changes ships holds a GameStateGuard.
 */
#include "ui/screens/research/ship_upgrade_wnd.h"

#include <algorithm>

#include "control_ids/UpgradeEntryWnd.h"
#include "control_ids/UpgradeWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/galaxy_view.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "scene3d/scene_node.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

// Starts null; CreateUpgradeShipWindow passes it to the window's registration.
CUpgradeShipWnd* g_pUpgradeShipWnd = nullptr;

namespace {

constexpr const char* kUpgradeTable = "UpgradeShipWnd";
constexpr const char* kUpgradePurchaseTable = "PurchaseWnd";
constexpr const char* kUpgradeStatsTable = "GameScrStrings";
constexpr const char* kUpgradeRowPackage = "screens\\UpgradeEntryWnd.dxpack";
constexpr DWORD kUpgradeRowClickSound = 3;
// A ship's map icon ends in its size and ".png" ("Truck32.png"); the type
// picture is the 48-pixel one of the same name.
constexpr std::size_t kUpgradeIconSuffix = 6;

constexpr const char* kTargetList = "Upgrade_To_Ships_Listbox";
constexpr const char* kCurrentDetails = "Upgrade_Details_Listbox";
constexpr const char* kTargetDetails = "Upgrade_To_Details_Listbox";
constexpr const char* kAllCheckbox = "Upgrade_All_Checkbox";
constexpr const char* kAcceptButton = "Upgrade_Accept_Button";
constexpr const char* kCancelButton = "Upgrade_Cancel_Button";
constexpr const char* kLastShipButton = "Upgrade_Last_Ship_Button";
constexpr const char* kNextShipButton = "Upgrade_Next_Ship_Button";

// Beam, missile, mass driver, then shield, point defence, armour: the
// weapon and defence classes 1, 2, 0 in the order the window shows them.
const char* const kCurrentFigures[6] = {"Upgrade_Beam_Value",   "Upgrade_Missile_Value", "Upgrade_Mass_Value",
                                        "Upgrade_Shield_Value", "Upgrade_Point_Value",   "Upgrade_Armor_Value"};
// Same order as kCurrentFigures, because FillFigures serves both arrays by index: attack in 0 to
// 2, defence in 3 to 5.
const char* const kTargetFigures[6] = {"Upgrade_To_Beam_Value",   "Upgrade_To_Missile_Value",
                                       "Upgrade_To_Mass_Value",   "Upgrade_To_Shield_Value",
                                       "Upgrade_To_Point_Value",  "Upgrade_To_Armor_Value"};
constexpr LONG kUpgradeShownClasses[3] = {1, 2, 0};
// Each word serves twice in Create: as the middle of a label's control name and as the key of its
// text in the string table.
const char* const kUpgradeFigureKinds[6] = {"Beam", "Missile", "Mass", "Shield", "Point", "Armor"};

// The index in this and the next two arrays is the plan number given to CalcLeasePlan, so plan 0
// stands in slot 1 and the three arrays must keep the same order.
const char* const kUpgradePlanBoxes[CUpgradeShipWnd::kPlanCount] = {
    "Upgrade_Purchase_Buisiness_CheckBox_Slot_1", "Upgrade_Purchase_Buisiness_CheckBox_Slot_2",
    "Upgrade_Purchase_Buisiness_CheckBox_Slot_3", "Upgrade_Purchase_Buisiness_CheckBox_Slot_4"};
const char* const kUpgradePlanTitles[CUpgradeShipWnd::kPlanCount] = {
    "Upgrade_Purchase_Title_Buisiness_Slot_1", "Upgrade_Purchase_Title_Buisiness_Slot_2",
    "Upgrade_Purchase_Title_Buisiness_Slot_3", "Upgrade_Purchase_Title_Buisiness_Slot_4"};
const char* const kUpgradePlanCosts[CUpgradeShipWnd::kPlanCount] = {
    "Upgrade_Purchase_Title_Cost_Slot_1", "Upgrade_Purchase_Title_Cost_Slot_2", "Upgrade_Purchase_Title_Cost_Slot_3",
    "Upgrade_Purchase_Title_Cost_Slot_4"};

// Falls back to the entry's own key when the table or the text is missing, so callers get a usable
// string and a missing text shows up on screen as its key.
std::string UpgradeText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// A change of a figure: "+5", "+0", "-2".
std::string SignedFigureChange(long long change) {
  std::string text;
  FormatString(text, change < 0 ? "%lld" : "+%lld", change);
  return text;
}

// The cast drops the fraction towards zero, 7.9 becoming 7. Attack and defence pass through here
// both where they are shown and where they are compared, so a change always equals the difference
// of the shown numbers.
LONG TruncatedFigure(float value) { return static_cast<LONG>(value); }

// The ships the window may refit: the local player's, live, neither
// refitting nor on a trade route nor a starbase.
bool MayBeRefitted(const classStarShip& ship, LONG owner) {
  // A refit turn count above 0 means a refit is already under way. AcceptUpgrade uses this test
  // for class-wide refits and WalkToUpgradeShip uses it to skip ships.
  return ship.GetOwner() == owner && !ship.IsRemoved() && ship.m_lRefitTurns <= 0 && !ship.IsStarbase() &&
         !ship.IsOnTradeRoute();
}

LONG UpgradeSlot() { return static_cast<LONG>(g_ulLocalPlayerID); }

}  // namespace

// ---- The row ----------------------------------------------------------------

CUpgradeShipEntryWnd::CUpgradeShipEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate) : CCustomListBoxEntry(list) {
  // The window passes the same m_rowTemplate for each row it creates in Show.
  LoadPlanetRow(*this, "UpgradeEntryWnd", kUpgradeRowPackage, "Upgrade_Entry_Back", rowTemplate);
  // The picture and the texts only show: clicks go to the row.
  for (const char* objId : {"Upgrade_Entry_Ship_Picture", "Upgrade_Entry_Ship_Name_Title", "Upgrade_Entry_Ship_Value"})
    if (MWin* control = GetFieldWindow(GetFieldId(objId))) control->flags |= MWF_MOUSE_TRANSPARENT;
}

CUpgradeShipEntryWnd::~CUpgradeShipEntryWnd() = default;

// Must run before UpdateFields, which does nothing without a target. The key is the target's id:
// NotifySelected sends it to the window and Show finds the row again by it. The row keeps the two
// pointers and owns neither design.
void CUpgradeShipEntryWnd::SetDesigns(classShipTypes* target, classShipTypes* current) {
  m_target = target;
  m_current = current;
  key = target != nullptr ? static_cast<DWORD>(target->GetIdentifier()) : 0xFFFFFFFFu;
}

void CUpgradeShipEntryWnd::UpdateFields() {
  if (m_target == nullptr) return;
  SetFieldText(GetFieldId(ids::UpgradeEntryWnd::Upgrade_Entry_Ship_Name_Title), m_target->GetDisplayName());
  if (classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr) {
    SetColourARGB(local->Banner().m_InterfaceColor);
    std::string thumbnail;
    // A null prefix becomes an empty string. EnsureShipThumbnail reports the picture through its
    // last argument, which then feeds the row's picture field.
    const char* prefix = local->Ships().GetShipStylePrefix();
    EnsureShipThumbnail(m_target, prefix != nullptr ? prefix : "", local->Banner().m_ModuleStyle,
                        UpgradeSlot(), &thumbnail);
    SetPictureFrameTexture(GetFieldId(ids::UpgradeEntryWnd::Upgrade_Entry_Ship_Picture), thumbnail.c_str(),
                           nullptr, true, false);
  }
  // Stays empty when there is no current design to compare with, so the field below is cleared
  // instead of keeping an old text.
  std::string value;
  if (m_current != nullptr) {
    const ShipStats& to = m_target->GetStats();
    const ShipStats& from = m_current->GetStats();
    // The four values are attack, defence, hit points and speed, each as target minus current.
    // Attack 7.9 against 5.2 is truncated first and gives 7 - 5, shown as "+2". The left side is
    // widened to 64 bits before the subtraction so that it can't overflow a LONG.
    FormatTableText(
        value, UpgradeText(kUpgradeTable, "Entry_ChangeOfStats").c_str(), "%s %s %s %s",
        SignedFigureChange(static_cast<long long>(TruncatedFigure(m_target->GetAttack(-1))) - TruncatedFigure(m_current->GetAttack(-1)))
            .c_str(),
        SignedFigureChange(static_cast<long long>(TruncatedFigure(m_target->GetDefense(-1))) - TruncatedFigure(m_current->GetDefense(-1)))
            .c_str(),
        SignedFigureChange(static_cast<long long>(to.lHitPoints) - from.lHitPoints).c_str(),
        SignedFigureChange(static_cast<long long>(to.lSpeed) - from.lSpeed).c_str());
  }
  SetFieldText(GetFieldId(ids::UpgradeEntryWnd::Upgrade_Entry_Ship_Value), value.c_str());
  CCustomListBoxEntry::UpdateFields();
}

// Three message kinds count as a click on the row and are used up here; the rest goes to the base.
// A row that is already selected still plays the sound but isn't selected again.
LONG CUpgradeShipEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_ACTIVATE || kind == 0x8036) {
    if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kUpgradeRowClickSound);
    // Selecting tells the window (NotifySelected).
    if (selected == 0 && ownerList != nullptr) ownerList->SelectEntry(this, true);
    return 1;
  }
  return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
}

// Runs the base first, then tells the list's parent which design was chosen. The window reads the
// key from wparam and looks the design up by it, so it doesn't depend on the row pointer in
// lparam.
void CUpgradeShipEntryWnd::NotifySelected() {
  CCustomListBoxEntry::NotifySelected();
  if (ownerList != nullptr)
    ownerList->SendToParent(MWinMessage(UPGRADE_MSG_TARGET_CHOSEN, id), key, reinterpret_cast<LPARAM>(this));
}

std::string CUpgradeShipEntryWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(GetFieldId(objId));
  return text != nullptr ? text : "";
}

// ---- The window ---------------------------------------------------------------

CUpgradeShipWnd::CUpgradeShipWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Has to come before Create loads the screen package, because ShowShipModel expects the control
  // Upgrade_3D_Window to be a CModelViewWindow.
  RegisterModelViewType(*controlGroup);
  SetName("UpgradeShipWnd");
}

CUpgradeShipWnd::~CUpgradeShipWnd() = default;

// Null before a galaxy exists, and possibly for an unknown player, so each caller tests the
// result.
classCivilization* CUpgradeShipWnd::LocalEmpire() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// Both Show and Refresh call this, and the flag makes the second call a no-op. It is set before
// the load, so a package that fails to load isn't tried again and the window stays without its
// controls.
void CUpgradeShipWnd::Create() {
  if (m_created) return;
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\UpgradeWnd.dxpack")) {
    MWin::Create();
    return;
  }
  // The back control gives the window its place and size; inside it the
  // back sits at the corner.
  if (MWin* back = GetFieldWindow(Field(ids::UpgradeWnd::Upgrade_Diologue_Back))) {
    // A back at (100, 50) to (740, 530) puts the window at (100, 50) with size 640 by 480, and the
    // back itself moves to (0, 0). The rectangle is copied first because the back's own position
    // changes last.
    const RECT r = back->GetRect();
    SetPosition(r.left, r.top);
    SetSize(r.right - r.left, r.bottom - r.top);
    back->SetPosition(0, 0);
  }
  // Show and RefreshTargetEntries test this pointer, so the window also works without the list.
  m_targetList = FieldAs<CustomListBox>(Field(kTargetList));
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Upgrade_Title),
               UpgradeText(kUpgradeTable, "UpgradeTo").c_str());
  SetFieldText(Field(kCancelButton), UpgradeText(kUpgradeTable, "Cancel").c_str());
  SetFieldText(Field(kAcceptButton), UpgradeText(kUpgradeTable, "Upgrade").c_str());
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Treasury_Title),
               UpgradeText(kUpgradePurchaseTable, "TreasuryAfter").c_str());
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Expenses_Title),
               UpgradeText(kUpgradePurchaseTable, "WeeklyAfter").c_str());
  // The ids are looked up once here; PlanOfBox later compares them with the field id of an
  // incoming message.
  for (int plan = 0; plan < kPlanCount; ++plan) m_planBoxes[plan] = Field(kUpgradePlanBoxes[plan]);
  // The figures' labels, "Upgrade_Beam_Label" beside "Upgrade_Beam_Value".
  for (const char* kind : kUpgradeFigureKinds)
    for (const char* side : {"Upgrade_", "Upgrade_To_"}) {
      const std::string label = std::string(side) + kind + "_Label";
      SetFieldText(Field(label.c_str()), UpgradeText(kUpgradeTable, kind).c_str());
    }
  // Nothing in this window walks to another ship: the two buttons stay
  // hidden.
  SetFieldHidden(Field(kLastShipButton), true, false);
  SetFieldHidden(Field(kNextShipButton), true, false);
  MWin::Create();
}

// Creates the controls on demand, so a refresh before the first Show also finds them in place.
void CUpgradeShipWnd::Refresh() {
  if (classCivilization* local = LocalEmpire()) SetColourARGB(local->Banner().m_InterfaceColor);
  Create();
  classEditFieldWin::Refresh();
}

// Takes a snapshot of how many ships the empire has of the current design. It feeds the texts and
// the class-wide price, and it changes only when a new ship or class is set.
void CUpgradeShipWnd::RecountShips() {
  classCivilization* local = LocalEmpire();
  m_shipCount = local != nullptr && m_current != nullptr
                    ? local->Orders().CountShipsOfType(m_current->GetIdentifier(), false)
                    : 0;
}

// A null ship leaves the earlier choice in place. The ships of the design are counted even for a
// single ship, because the upgrade-all title shows the number and ticking the box switches to the
// class price. The fields aren't refreshed here: Show or UpdateFields must follow.
void CUpgradeShipWnd::SetUpgradeShip(classStarShip* ship) {
  if (ship == nullptr) return;
  GameStateGuard state;
  m_ship = ship;
  m_current = ship->GetDesign();
  m_classMode = false;
  RecountShips();
}

// Clearing m_ship is what tells this mode from a ticked upgrade-all box, where m_classMode is true
// too but the ship stays set. Title, detail texts and the box itself depend on that difference.
void CUpgradeShipWnd::SetUpgradeClass(classShipTypes* design) {
  if (design == nullptr) return;
  GameStateGuard state;
  m_classMode = true;
  m_ship = nullptr;
  m_current = design;
  RecountShips();
}

// Looks the id up afresh in the galaxy; an unknown id keeps the old target. The target section and
// the time are filled here because UpdateFields doesn't cover them, while UpdateFields reprices
// the plans.
void CUpgradeShipWnd::ChooseUpgradeTarget(LONG typeId) {
  classShipTypes* design =
      g_pGalaxy != nullptr ? g_pGalaxy->Ships().FindShipTypeById(typeId, false) : nullptr;
  if (design == nullptr) return;
  m_target = design;
  FillTargetSection();
  UpdateTimeToComplete();
  UpdateFields();
}

// Rebuilds the target list on each call, since the designs, their state and the empire's research
// may have changed since the last one.
void CUpgradeShipWnd::Show() {
  Create();
  if (m_targetList != nullptr) {
    m_targetList->ClearEntries();
    classCivilization* local = LocalEmpire();
    if (local != nullptr && g_pGalaxy != nullptr) {
      // The AI worker adds its designs to this list during its phases.
      GameStateGuard state;
      const ULONG slot = g_ulLocalPlayerID;
      // A refit must keep the capacity: with a current design of capacity 40, a design of 60 is
      // left out below. Without a current design, capacity isn't compared.
      const LONG room = m_current != nullptr ? m_current->GetCapacityFor(slot) : 0;
      for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipType(); design != nullptr;
           design = static_cast<classShipTypes*>(design->GetNext())) {
        if (m_current != nullptr && design->GetCapacityFor(slot) != room) continue;
        // Drops designs that are obsolete, deleted or made by the AI; the next test drops those
        // the empire can't build or may not use.
        if (design->IsObsolete() != 0 || design->IsDeleted() != 0 || design->IsAIDesigned() != 0) continue;
        if (!local->Research().KnowsBuildableShipDesign(design) || !local->Ships().CanUseShipDesign(design))
          continue;
        auto* row = new CUpgradeShipEntryWnd(m_targetList, &m_rowTemplate);
        // Sets the designs before the fields are filled, as UpdateFields returns at once while the
        // row has no target.
        row->SetDesigns(design, m_current);
        row->UpdateFields();
        m_targetList->AddEntry(row, 0, false);
      }
    }
    m_targetList->Relayout();
    m_targetList->Show();
    // Keeps the earlier target if its row is still in the list. Otherwise the first row is
    // selected and its design chosen directly, so the target is set before the rows and fields are
    // refreshed below. An empty list leaves the target as it was.
    if (m_target == nullptr || m_targetList->SelectEntryByKey(static_cast<DWORD>(m_target->GetIdentifier()), false) == 0) {
      if (m_targetList->SelectFirstEntry())
        if (CCustomListBoxEntry* first = m_targetList->GetSelectedEntry())
          ChooseUpgradeTarget(static_cast<LONG>(first->key));
    }
  }
  if (classCivilization* local = LocalEmpire()) SetColourARGB(local->Banner().m_InterfaceColor);
  RefreshTargetEntries();
  // Read before the base shows the window, because afterwards the old state is gone.
  const bool wasHidden = IsHidden();
  classEditFieldWin::Show();
  // The base fills the fields only when it shows a hidden window.
  if (!wasHidden || efGroup.definitions.empty()) UpdateFields();
}

// Refreshes the displayed rows, for example after the list's selection changed. It needs both
// designs, as the rows show the change from one to the other.
void CUpgradeShipWnd::RefreshTargetEntries() {
  if (m_current == nullptr || m_target == nullptr || m_targetList == nullptr) return;
  m_targetList->ForEachDisplayed([](CCustomListBoxEntry* row) {
    row->UpdateFields();
    return true;
  });
}

// The order matters: FillPurchaseOptions creates and prices the plans, and SelectPurchaseOption
// then reads the chosen one for the treasury and expenses texts. The title goes by m_ship, so
// ticking the upgrade-all box doesn't change it.
void CUpgradeShipWnd::UpdateFields() {
  FillCurrentSection();
  SetFieldText(
      Field(ids::UpgradeWnd::Upgrade_Diologue_Title),
      UpgradeText(kUpgradeTable, m_ship != nullptr ? "ScreenTitle_Ship" : "ScreenTitle_Class").c_str());
  for (int plan = 0; plan < kPlanCount; ++plan) {
    // The key's spelling is the one used in the string table lookup; plan 0 reads "Buisiness0" and
    // fills the title of slot 1.
    const std::string title = "Buisiness" + std::to_string(plan);
    SetFieldText(Field(kUpgradePlanTitles[plan]), UpgradeText(kUpgradePurchaseTable, title.c_str()).c_str());
  }
  FillPurchaseOptions();
  SelectPurchaseOption(m_selectedPlan);
  UpdateUpgradeAllControls();
  classEditFieldWin::UpdateFields();
}

// One pass fills an attack and a defence field of the same class. With i = 0, class 1 goes to
// objIds[0] (beam) and objIds[3] (shield); with i = 2, class 0 goes to objIds[2] (mass driver) and
// objIds[5] (armour).
void CUpgradeShipWnd::FillFigures(const char* const objIds[6], const classShipTypes& design) {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    FormatString(text, "%d", static_cast<int>(TruncatedFigure(design.GetAttack(kUpgradeShownClasses[i]))));
    SetFieldText(Field(objIds[i]), text.c_str());
    FormatString(text, "%d", static_cast<int>(TruncatedFigure(design.GetDefense(kUpgradeShownClasses[i]))));
    SetFieldText(Field(objIds[3 + i]), text.c_str());
  }
}

// With a ship, the name field holds the ship's name and the type field its design. Without one, in
// class mode, the name field holds the design and the type field the number of ships. The ship is
// tested first, so a ticked upgrade-all box keeps the ship's layout.
void CUpgradeShipWnd::FillCurrentSection() {
  std::string text;
  if (m_ship != nullptr) {
    SetFieldText(Field(ids::UpgradeWnd::Upgrade_Details_Name_Title), m_ship->GetName().c_str());
    SetFieldText(Field(ids::UpgradeWnd::Upgrade_Details_Type_Title),
                 m_current != nullptr ? m_current->GetDisplayName() : "");
    FormatTableText(text, UpgradeText(kUpgradeTable, "UpgradeAllRaw").c_str(), "%ld", static_cast<long>(m_shipCount));
    SetFieldText(Field(ids::UpgradeWnd::Upgrade_All_Title), text.c_str());
  } else if (m_classMode) {
    SetFieldText(Field(ids::UpgradeWnd::Upgrade_Details_Name_Title),
                 m_current != nullptr ? m_current->GetDisplayName() : "");
    FormatTableText(text, UpgradeText(kUpgradeTable, "ShipsOfClass").c_str(), "%ld", static_cast<long>(m_shipCount));
    SetFieldText(Field(ids::UpgradeWnd::Upgrade_Details_Type_Title), text.c_str());
    SetFieldText(Field(ids::UpgradeWnd::Upgrade_All_Title), "");
  }
  if (m_current != nullptr) FillFigures(kCurrentFigures, *m_current);
  FillDesignDetails(Field(kCurrentDetails), m_current, false);
  // The model and the type picture belong to a single ship, so class mode ends here and leaves
  // them untouched.
  if (m_ship == nullptr) return;
  ShowShipModel();
  // The map icon's size and extension give way to the 48-pixel picture's;
  // a name too short to hold them gives no picture.
  const std::string& icon = m_ship->GetImagePath();
  // The length is tested before the subtraction because sizes are unsigned: 3 - 6 would wrap to a
  // huge number and take in the whole name.
  if (icon.size() >= kUpgradeIconSuffix) {
    // "Truck32.png" has 11 characters; the first 5 remain and give "Gfx\Truck48.png".
    const std::string picture = "Gfx\\" + icon.substr(0, icon.size() - kUpgradeIconSuffix) + "48.png";
    SetPictureFrame(Field(ids::UpgradeWnd::Upgrade_Details_Type_Picture), picture.c_str());
  } else {
    SetPictureFrame(Field(ids::UpgradeWnd::Upgrade_Details_Type_Picture), "");
  }
}

void CUpgradeShipWnd::ShowShipModel() {
  auto* view = FieldAs<CModelViewWindow>(Field(ids::UpgradeWnd::Upgrade_3D_Window));
  if (view == nullptr) return;
  view->Show();
  view->InitCamera();
  view->SetAutoRotation(0.0f);
  ISceneNode* node = g_pMainMap != nullptr ? g_pMainMap->CreateShipGraphic(m_ship, true) : nullptr;
  if (node == nullptr) return;
  // The identity matrix puts the graphic at the view's origin, unturned and unscaled, whatever its
  // place on the map.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  node->SetLocalMatrix(&identity);
  view->SetModel(node);
  // Gives back the reference that came with the new graphic once the view has been handed it. The
  // early return above has no node and so nothing to release.
  node->Release();
}

// Empties the list before it looks at the design, so a null design leaves an empty list and not
// the lines of the previous one.
void CUpgradeShipWnd::FillDesignDetails(WORD listId, classShipTypes* design, bool isTarget) {
  auto* list = FieldAs<ListBox>(listId);
  if (list == nullptr) return;
  list->RemoveAllItems();
  if (design == nullptr) return;
  std::vector<std::string> lines;
  // The target's list opens with its name and a blank line. The current design's name stands in a
  // separate field, so its list starts with the cost.
  if (isTarget) {
    lines.emplace_back(design->GetDisplayName());
    lines.emplace_back("");
  }
  const ShipStats& stats = design->GetStats();
  std::string line;
  auto add = [&](const char* label, long value) {
    FormatString(line, "%s %ld", UpgradeText(kUpgradeStatsTable, label).c_str(), value);
    lines.push_back(line);
  };
  add("string_cost", static_cast<long>(stats.lCost));
  add("Maintenance", static_cast<long>(design->GetMaintenance()));
  add("string_Attack", static_cast<long>(TruncatedFigure(design->GetAttack(-1))));
  add("string_Defense", static_cast<long>(TruncatedFigure(design->GetDefense(-1))));
  add("string_Hitpoints", static_cast<long>(stats.lHitPoints));
  // Speed and range carry a unit after the number, so they are formatted apart from the add
  // helper.
  FormatString(line, "%s %ld %s", UpgradeText(kUpgradeStatsTable, "string_Speed").c_str(), static_cast<long>(stats.lSpeed),
               UpgradeText("ShipDetailsWnd", "SpeedUnit").c_str());
  lines.push_back(line);
  // A range value is fifteen tiles to the parsec.
  FormatString(line, "%s %2.1f %s", UpgradeText(kUpgradeStatsTable, "Range").c_str(),
               static_cast<double>(design->GetRange()) * 0.0666667, UpgradeText("ShipStr", "ParsecAbbreviation").c_str());
  // A range of 40 tiles times 0.0666667 is about 2.67 and reads "2.7".
  lines.push_back(line);
  add("Sensor", static_cast<long>(stats.lSensorRange));
  // Item identifiers count from 0 in line order; they can restart on each fill because the list
  // was emptied first.
  DWORD identifier = 0;
  for (const std::string& text : lines) list->AddItem(text.c_str(), identifier++, LBI_END, 0, 0);
  list->Show();
}

void CUpgradeShipWnd::FillTargetSection() {
  if (m_target == nullptr) return;
  FillDesignDetails(Field(kTargetDetails), m_target, true);
  FillFigures(kTargetFigures, *m_target);
}

// Shows "---" until both designs are known. It depends on target, mode and ship count, so
// ChooseUpgradeTarget and the upgrade-all box both call it.
void CUpgradeShipWnd::UpdateTimeToComplete() {
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Time_Title),
               UpgradeText(kUpgradeTable, "TimeToComplete").c_str());
  std::string text = "---";
  if (m_current != nullptr && m_target != nullptr && g_pGalaxy != nullptr) {
    GameStateGuard state;
    // Several ships may need different times, so a class shows a range: 2 and 5 turns give "2",
    // the word for "to", "5" and the plural. When both ends agree, one number is shown, with the
    // singular for 1.
    if (m_classMode && m_shipCount > 1) {
      LONG longest = -1;
      LONG shortest = -1;
      g_pGalaxy->Ratings().GetRefitTimeRange(g_ulLocalPlayerID, m_current, m_target, &longest, &shortest);
      if (longest == shortest)
        FormatString(text, "%lu %s", static_cast<unsigned long>(shortest),
                     UpgradeText(kUpgradeTable, shortest == 1 ? "WeekSingular" : "WeekPlural").c_str());
      else
        FormatString(text, "%lu %s %lu %s", static_cast<unsigned long>(shortest), UpgradeText(kUpgradeTable, "To").c_str(),
                     static_cast<unsigned long>(longest), UpgradeText(kUpgradeTable, "WeekPlural").c_str());
    } else {
      // A class with at most one ship has no ship object to ask when it was opened through
      // SetUpgradeClass, so it shows one week.
      const LONG turns = m_ship != nullptr ? m_ship->CalcRefitTurns(m_target) : 1;
      if (m_ship == nullptr || turns == 1)
        FormatString(text, "%lu %s", 1UL, UpgradeText("ResearchWnd", "WeekSingular").c_str());
      else
        FormatString(text, "%lu %s", static_cast<unsigned long>(turns), UpgradeText("ResearchWnd", "WeekPlural").c_str());
    }
  }
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Time_Value), text.c_str());
}

void CUpgradeShipWnd::FillPurchaseOptions() {
  // The plans of the last fill go, unless the empire took one over.
  for (auto& plan : m_plans) plan = std::make_unique<classLease>();
  classCivilization* local = LocalEmpire();
  const bool priced = m_current != nullptr && m_target != nullptr && local != nullptr;
  // A negative upgrade cost counts as 0. Cast directly to DWORD, -50 would become 4294967246.
  const DWORD baseCost = priced ? static_cast<DWORD>(std::max<LONG>(m_current->GetUpgradeCost(*m_target), 0)) : 0;
  const LONGLONG ships = m_classMode ? m_shipCount : 1;
  for (int i = 0; i < kPlanCount; ++i) {
    classLease& plan = *m_plans[i];
    if (local != nullptr) local->Leases().CalcLeasePlan(baseCost, i, plan);
    std::string cost = "---";
    if (priced) {
      // Class mode pays for every ship the empire has of the design.
      plan.m_Price = ClampToLong(static_cast<LONGLONG>(plan.m_Price) * ships);
      plan.m_PerTurnPayment = ClampToLong(static_cast<LONGLONG>(plan.m_PerTurnPayment) * ships);
      FormatTableText(cost, UpgradeText(kUpgradePurchaseTable, "CostInital").c_str(), "%ld", static_cast<long>(plan.m_Price));
      // A plan without weekly payments shows its initial cost alone; the others add the payment
      // and its number of turns after a plus sign.
      if (plan.m_PerTurnPayment != 0) {
        std::string weekly;
        FormatTableText(weekly, UpgradeText(kUpgradePurchaseTable, "CostWeekly").c_str(), "%ld %ld",
                        static_cast<long>(plan.m_PerTurnPayment), static_cast<long>(plan.m_Turns));
        cost += " + " + weekly;
      }
    }
    SetFieldText(Field(kUpgradePlanCosts[i]), cost.c_str());
  }
}

// Accept is disabled first and enabled again once the plan number proves valid, so an invalid
// number leaves it disabled and the earlier choice unchanged. It must run after each
// FillPurchaseOptions, as the texts are computed from the new plans.
void CUpgradeShipWnd::SelectPurchaseOption(int plan) {
  const WORD accept = Field(kAcceptButton);
  SetFieldDisabled(accept, 1, 1);
  if (plan < 0 || plan >= kPlanCount) return;
  m_selectedPlan = plan;
  // The boxes act as radio buttons: clicking the checked one leaves it checked.
  for (int i = 0; i < kPlanCount; ++i) SetFieldChecked(m_planBoxes[i], i == plan);
  SetFieldDisabled(accept, 0, 1);
  const classCivilization* local = LocalEmpire();
  const classLease* chosen = m_plans[plan].get();
  if (local == nullptr || chosen == nullptr) return;
  // In 64 bits: a dear plan may take the treasury far below 0.
  std::string text;
  // A treasury of 1000 and a price of 6000 read -5000. This is a preview only; nothing is paid
  // here.
  FormatString(text, "%lld %s", static_cast<long long>(local->Treasury().GetTreasury()) - chosen->m_Price,
               UpgradeText("Common", "bc").c_str());
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Treasury_Value), text.c_str());
  FormatString(text, "%lld %s",
               static_cast<long long>(local->Treasury().m_Expenses) + chosen->m_PerTurnPayment,
               UpgradeText("Common", "BCPerTurn").c_str());
  SetFieldText(Field(ids::UpgradeWnd::Upgrade_Expenses_Value), text.c_str());
}

// The choice between one ship and its whole class exists only when the window was opened for a
// ship; otherwise the box and its title are hidden.
void CUpgradeShipWnd::UpdateUpgradeAllControls() {
  const bool withShip = m_ship != nullptr;
  SetFieldHidden(Field(kAllCheckbox), !withShip, false);
  SetFieldHidden(Field(ids::UpgradeWnd::Upgrade_Upgrade_Title), !withShip, false);
  if (withShip) SetFieldChecked(Field(kAllCheckbox), m_classMode);
}

void CUpgradeShipWnd::AcceptUpgrade() {
  classCivilization* local = LocalEmpire();
  // A target equal to the current design starts no refit and registers no plan; the window just
  // closes, as it does when a design is missing.
  if (m_current != nullptr && m_target != nullptr && m_target != m_current && local != nullptr &&
      g_pGalaxy != nullptr) {
    GameStateGuard state;
    const LONG owner = UpgradeSlot();
    const LONG targetId = m_target->GetIdentifier();
    if (m_classMode) {
      // Ships are matched by design pointer, and each gets its own refit time. Starbases, traders
      // and ships already refitting are passed over.
      for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
           ship = static_cast<classStarShip*>(ship->GetNext()))
        if (ship->GetDesign() == m_current && MayBeRefitted(*ship, owner))
          ship->BeginRefit(targetId, ship->CalcRefitTurns(m_target));
      // Starport orders for the old design are switched as well, matched by design name and not by
      // id.
      local->Orders().ReplaceDesignAtStarportsByName(m_current->GetName(), m_target->GetName(), 0);
    } else if (m_ship != nullptr) {
      m_ship->BeginRefit(targetId, m_ship->CalcRefitTurns(m_target));
    }
    // The empire takes the chosen plan over; the window keeps the rest.
    local->Leases().RegisterLease(m_plans[m_selectedPlan].release());
    if (g_pGameScreen != nullptr) g_pGameScreen->UpdateFields();
    UIRefreshContextPanel(false);
    m_ship = nullptr;
    m_current = nullptr;
    m_target = nullptr;
  }
  CloseUpgrade();
}

// Drops the borrowed pointers so that a hidden window keeps none to objects that may go away
// meanwhile. The chosen plan number stays and is preselected next time; the target doesn't, so
// Show starts at the first row.
void CUpgradeShipWnd::CloseUpgrade() {
  m_ship = nullptr;
  m_current = nullptr;
  m_target = nullptr;
  Hide(0);
}

// Moves to the next or previous ship that may be refitted and refills the fields; without one,
// nothing changes. It applies to a single ship only, not to class mode.
void CUpgradeShipWnd::WalkToUpgradeShip(int step) {
  if (m_ship == nullptr || m_classMode || g_pGalaxy == nullptr) return;
  const LONG owner = UpgradeSlot();
  classStarShip* found = nullptr;
  {
    // The inner block ends this guard before SetUpgradeShip takes its own.
    GameStateGuard state;
    classStarShip* first = g_pGalaxy->Objects().GetFirstShip();
    LONG length = 0;
    for (classStarShip* ship = first; ship != nullptr; ship = static_cast<classStarShip*>(ship->GetNext())) ++length;
    // The ship may have left the list: the walk stops after one round of it.
    classStarShip* ship = m_ship;
    for (LONG walked = 0; walked < length; ++walked) {
      // Forwards the walk wraps: from C in the list A, B, C it visits A, then B, and stops on
      // reaching C again. Backwards it ends when GetPreviousShip returns null.
      if (step > 0) {
        ship = static_cast<classStarShip*>(ship->GetNext());
        if (ship == nullptr) ship = first;
      } else {
        ship = g_pGalaxy->Objects().GetPreviousShip(ship, -1);
        if (ship == nullptr) break;
      }
      if (ship == m_ship) break;
      if (MayBeRefitted(*ship, owner)) {
        found = ship;
        break;
      }
    }
  }
  if (found == nullptr) return;
  SetUpgradeShip(found);
  UpdateFields();
}

void CUpgradeShipWnd::NextUpgradeShip() { WalkToUpgradeShip(1); }
void CUpgradeShipWnd::PreviousUpgradeShip() { WalkToUpgradeShip(-1); }

// Returns -1 for a field that is no plan box, which lets OnMessage go on to the remaining buttons.
int CUpgradeShipWnd::PlanOfBox(WORD field) const {
  for (int plan = 0; plan < kPlanCount; ++plan)
    if (field == m_planBoxes[plan]) return plan;
  return -1;
}

LONG CUpgradeShipWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case UPGRADE_MSG_TARGET_CHOSEN:
      ChooseUpgradeTarget(static_cast<LONG>(wparam));
      return 0;
    // Used up here, so mouse moves and clicks on the window don't reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_LIST_SELECT:
      RefreshTargetEntries();
      return 0;
    case MWIN_MSG_ROW_CLICK:
      // A click selects its row before the row hears of it; the sound is
      // the row's.
      if (field == Field(kTargetList) && g_pGalaxy != nullptr)
        g_pGalaxy->Messages().PlayClickSound(kUpgradeRowClickSound);
      return 0;
    case MWIN_MSG_ACTIVATE:
      if (field == Field(kCancelButton)) {
        CloseUpgrade();
      } else if (field == Field(kAcceptButton)) {
        AcceptUpgrade();
      } else if (field == Field(kAllCheckbox)) {
        // The mode flips first because the calls below read it. The ship factor changes between 1
        // and m_shipCount, so time and plans are computed anew, and the chosen plan is selected
        // again to update the treasury and expenses texts.
        m_classMode = !m_classMode;
        UpdateUpgradeAllControls();
        UpdateTimeToComplete();
        FillPurchaseOptions();
        SelectPurchaseOption(m_selectedPlan);
      } else if (const int plan = PlanOfBox(field); plan >= 0) {
        SelectPurchaseOption(plan);
      } else if (field == Field(kLastShipButton)) {
        PreviousUpgradeShip();
      } else if (field == Field(kNextShipButton)) {
        NextUpgradeShip();
      }
      return 0;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// The window keeps ownership, and the pointer ends with the next FillPurchaseOptions. It is null
// for a number out of range and for a plan the empire has taken over.
const classLease* CUpgradeShipWnd::Plan(int plan) const {
  return plan >= 0 && plan < kPlanCount ? m_plans[plan].get() : nullptr;
}

// An unknown name gives 0xFFFF, which the callers pass on as a field id without a test of their
// own.
WORD CUpgradeShipWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CUpgradeShipWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// Joins the items with line breaks. The blank second line of the target's details survives as two
// breaks in a row, because the name before it has already made the text non-empty.
std::string CUpgradeShipWnd::ListText(const char* objId) const {
  std::string text;
  if (auto* list = FieldAs<ListBox>(Field(objId)))
    for (ListBoxItem* item = list->FirstItem(); item != nullptr; item = item->next) {
      if (!text.empty()) text += '\n';
      text += ListBox::ItemText(item);
    }
  return text;
}

// The window starts hidden and without controls; the first Show or Refresh loads the screen
// package. Call SetUpgradeShip or SetUpgradeClass before showing it.
CUpgradeShipWnd* CreateUpgradeShipWindow(MWin* parent) {
  auto* window = new CUpgradeShipWnd(parent);
  window->registration.Register(window, g_pUpgradeShipWnd).CommandSlot(g_UpgradeShipCommands);
  window->Hide(0);
  return window;
}

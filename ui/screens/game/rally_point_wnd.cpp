/*
 * Runs one dialog in two modes: editing a rally point, or choosing where a colony or ship should
 * go. The popup opener calls Create, Open, SetMode and Show in that order; Open stores the
 * borrowed objects, SetMode fills the list from them, and Show selects the matching line. List
 * choices arrive through OnMessage in OnListSelect, which keeps the choice in members, and
 * OnButton passes a click to the handler of the current mode. The list keys tie the steps
 * together: a type number in set-up mode, a rally point's index or one of two negative keys in
 * assign mode. Writes to game objects are made under the game-state guard.
 */
#include "ui/screens/game/rally_point_wnd.h"

#include <string>

#include "control_ids/RallyPointWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_orders.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "objects/colony.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CRallyPointWnd* g_pRallyPointWnd = nullptr;

namespace {

constexpr const char* kRallyWndTable = "RallyPointWnd";

// Falls back to the entry name when the string table or the text is missing, so a label is never
// built from a null pointer.
std::string RallyWndText(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(kRallyWndTable, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// Joins name and number into one entry: "RallyPointType" with 2 looks up "RallyPointType2".
std::string RallyWndNumbered(const char* entry, LONG n) {
  return RallyWndText((std::string(entry) + std::to_string(static_cast<long>(n))).c_str());
}

bool IsLocalRallyPoint(const QVObject* object) {
  // The sign is tested first because an owner of -1 cast to ULONG would be 4294967295, a number
  // that could be compared as if it were a player.
  return object->GetOwner() >= 0 && static_cast<ULONG>(object->GetOwner()) == g_ulLocalPlayerID;
}

}  // namespace

CRallyPointWnd::CRallyPointWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Registered in the constructor so that the mini-map's control type is known before Create loads
  // the package that contains it.
  RegisterMiniMapType(*controlGroup);
  SetName("RallyPointWnd");
}

CRallyPointWnd::~CRallyPointWnd() = default;

void CRallyPointWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\RallyPointWnd.dxpack")) return;
  FitToBackControl(Field(ids::RallyPointWnd::Rally_Window_Back));
  SetFieldText(Field(ids::RallyPointWnd::Rally_Button_1), RallyWndText("CancelBtn").c_str());
  SetFieldText(Field(ids::RallyPointWnd::Rally_Button_2), RallyWndText("DisbandBtn").c_str());
  SetFieldText(Field(ids::RallyPointWnd::Rally_Button_3), RallyWndText("SetBtn").c_str());
  ShowDescription("");
  m_list = FieldAs<ListBox>(Field(ids::RallyPointWnd::Rally_Details_List_Back));
  if (m_list != nullptr) m_list->flags &= ~static_cast<DWORD>(MWF_FOCUSED);
  const WORD miniMapId = Field(ids::RallyPointWnd::Rally_MiniMap_Window);
  m_pMiniMap = FieldAs<CMiniMap>(miniMapId);
  if (m_pMiniMap != nullptr) {
    m_pMiniMap->SetDiamondLayout(false);
    SetFieldHidden(miniMapId, false, false);
    // The rally points and which one is chosen, over a plain map: never the
    // player's choices for the game screen's mini-map.
    if (m_pMiniMap->m_paintOwnership != 0) m_pMiniMap->ToggleOwnership();
    // These calls are toggles, so the current state is tested first; an unconditional call would
    // flip a layer that is already as wanted.
    if (m_pMiniMap->m_paintShips != 0) m_pMiniMap->ToggleShips();
    if (m_pMiniMap->m_paintResources != 0) m_pMiniMap->ToggleResources();
    if (m_pMiniMap->m_paintRallyPoints != 1) m_pMiniMap->ToggleRallyPoints();
    if (m_pMiniMap->m_paintMarkedObject != 1) m_pMiniMap->ToggleMarkedObject();
  }
  // Gives the list and labels a valid state before the first popup; the opener sets the requested
  // mode afterwards.
  SetMode(kSetUpMode);
}

// Must run before SetMode, since the assign list offers "Home" depending on the stored ship. An
// object that is not a classStarShip is stored as null. The home choice is reset so that it does
// not carry over from the previous use.
void CRallyPointWnd::Open(classRallyPoint* point, classPlanet* planet, QVObject* ship, bool isNew) {
  m_pRallyPoint = point;
  m_pPlanet = planet;
  m_pShip = dynamic_cast<classStarShip*>(ship);
  m_isNew = isNew;
  m_homeChosen = false;
}

void CRallyPointWnd::SetMode(LONG mode) {
  // An unknown mode returns before anything is touched, so the list, labels and m_mode keep
  // matching one another.
  if (mode != kSetUpMode && mode != kAssignMode) return;
  m_mode = mode;
  if (m_list != nullptr) m_list->RemoveAllItems();
  const bool setUp = mode == kSetUpMode;
  if (setUp)
    FillTypeList();
  else
    FillRallyPointList();
  SetFieldText(Field(ids::RallyPointWnd::Rally_Details_List_Title),
               RallyWndText(setUp ? "ChoosePromptSet" : "ChoosePromptAssign").c_str());
  SetFieldText(Field(ids::RallyPointWnd::Rally_Diologue_Title),
               RallyWndText(setUp ? "RallyPointWndSet" : "RallyPointWndAssign").c_str());
  // The name can be edited in set-up mode alone, where OnMessage writes it to the point. The
  // second button is likewise hidden in assign mode.
  SetReadOnlyField(Field(ids::RallyPointWnd::Rally_Details_Title), !setUp);
  SetFieldHidden(Field(ids::RallyPointWnd::Rally_Button_2), !setUp, false);
}

// The type number is the item's identifier, so it comes back as the key in OnListSelect and can be
// stored as the point's mode.
void CRallyPointWnd::FillTypeList() {
  if (m_list == nullptr) return;
  for (LONG type = 0; type < kTypeCount; ++type)
    m_list->AddItem(RallyWndNumbered("RallyPointType", type).c_str(), static_cast<DWORD>(type), LBI_END, 0, 0);
}

void CRallyPointWnd::FillRallyPointList() {
  if (m_list == nullptr) return;
  if (g_pGalaxy != nullptr) {
    GameStateGuard state;
    for (classRallyPoint* point = g_pGalaxy->Objects().GetFirstRallyPoint(); point != nullptr;
         point = static_cast<classRallyPoint*>(point->GetNext())) {
      // Points already marked as removed can still be met on this walk and must not be offered.
      if (point->IsRemoved() || !IsLocalRallyPoint(point)) continue;
      std::string line;
      FormatString(line, "%s (%ld,%ld)", point->GetName().c_str(), static_cast<long>(point->GetTileX()),
                   static_cast<long>(point->GetTileY()));
      // The index is the key by which OnListSelect finds the point again, so two points with the
      // same name stay distinct.
      m_list->AddItem(line.c_str(), static_cast<DWORD>(point->GetIndex()), LBI_SORTED, 0, 0);
    }
  }
  // A ship in orbit is at a planet already: no way home to offer.
  if (m_pShip != nullptr && m_pShip->m_pOrbitedPlanet == nullptr)
    m_list->AddItem(RallyWndText("Home").c_str(), static_cast<DWORD>(kHomeKey), LBI_FRONT, 0, 0);
  // Added last and at the front, so "None" stands above "Home", which stands above the sorted
  // points.
  m_list->AddItem(RallyWndText("None").c_str(), static_cast<DWORD>(kNoneKey), LBI_FRONT, 0, 0);
}

void CRallyPointWnd::Show() {
  // Safe to repeat on each showing, because CreateOnce lets the package load a single time.
  Create();
  SetColourARGB(GetInterfaceColor());
  if (m_pMiniMap != nullptr) {
    m_pMiniMap->InvalidateCanvas();
    m_pMiniMap->SetName("RallyPointMiniMap");
  }
  // Read before the base class shows the window, which would make the answer the same in both
  // cases.
  const bool wasHidden = IsHidden();
  // A hidden window's showing updates its fields; a shown one is updated
  // here, for the new rally point.
  classEditFieldWin::Show();
  if (!wasHidden) UpdateFields();
}

void CRallyPointWnd::Hide(int mode) {
  classEditFieldWin::Hide(mode);
  // Every button path and the popup's closing through Hide drop the mark here, so the mini-map
  // does not hold on to a point that may be deleted later.
  if (m_pMiniMap != nullptr) m_pMiniMap->ClearMarkedObject();
}

void CRallyPointWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (!m_created) return;
  if (m_mode == kAssignMode) {
    // Without a rally point the selection goes to "None", also when the dialog was opened for a
    // ship that could go home.
    SelectKey(m_pRallyPoint != nullptr ? m_pRallyPoint->GetIndex() : kNoneKey);
  } else if (m_mode == kSetUpMode) {
    // Starts from the point's present mode, so confirming without choosing another line leaves the
    // behaviour unchanged.
    SelectKey(m_pRallyPoint != nullptr ? m_pRallyPoint->m_lMode : 0);
  }
  MarkChosen();
}

void CRallyPointWnd::MarkChosen() {
  if (m_pMiniMap == nullptr) return;
  m_pMiniMap->ClearMarkedObject();
  // The old mark is cleared first; a null point then leaves the map unmarked. The canvas is marked
  // dirty before the update so that the change is painted.
  m_pMiniMap->SetMarkedObject(m_pRallyPoint);
  m_pMiniMap->SetDirty(true);
  m_pMiniMap->UpdateCanvas();
}

// Selects the key's line, or the first enabled line when the list has no
// such key, and shows what the selection means.
void CRallyPointWnd::SelectKey(LONG key) {
  if (m_list == nullptr) return;
  // SelectById returns 0 on success, whereas SelectFirstEnabledItem returns 0 on failure, so the
  // two tests read in opposite directions.
  if (m_list->SelectById(static_cast<DWORD>(key), false) != 0) {
    if (m_list->SelectFirstEnabledItem() == 0) return;
    const ListBoxItem* first = m_list->GetSelectedItem();
    if (first == nullptr) return;
    // The key must follow the line actually selected, otherwise the description and the stored
    // choice would belong to the missing key.
    key = static_cast<LONG>(first->identifier);
  }
  OnListSelect(key);
}

void CRallyPointWnd::ShowDescription(const char* text) {
  SetFieldFormattedText(Field(ids::RallyPointWnd::Rally_Details_Text_Back), text);
}

// In set-up mode the choice waits in m_chosenType until the third button stores it. In assign mode
// m_pRallyPoint itself changes, but the colony or ship is not touched until that button is
// pressed. Choosing a point leaves m_homeChosen as it was, which has no effect because AssignShip
// tests the point first.
void CRallyPointWnd::OnListSelect(LONG key) {
  if (m_mode == kSetUpMode) {
    ShowDescription(RallyWndNumbered("RallyPointTypeDescription", key).c_str());
    m_chosenType = key;
  } else if (m_mode == kAssignMode) {
    // The keys -1 and -2 are looked up like an index; when no point is found, the branches below
    // tell "Home" from "None".
    m_pRallyPoint = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindRallyPointById(key) : nullptr;
    if (m_pRallyPoint != nullptr) {
      ShowDescription(RallyWndNumbered("RallyPointTypeDescription", m_pRallyPoint->m_lMode).c_str());
      m_chosenType = m_pRallyPoint->m_lMode;
    } else if (key == kHomeKey && m_pShip != nullptr) {
      classPlanet* home = m_pShip->GetHomePlanet();
      // A ship without a home planet is treated as "None", so confirming gives it no destination.
      m_homeChosen = home != nullptr;
      ShowDescription(home != nullptr ? home->GetName() : RallyWndText("NoRallyPoint").c_str());
    } else {
      m_homeChosen = false;
      ShowDescription(RallyWndText("NoRallyPoint").c_str());
    }
  }
  const std::string name = m_pRallyPoint != nullptr ? m_pRallyPoint->GetName() : RallyWndText("None");
  SetFieldEntryText(Field(ids::RallyPointWnd::Rally_Details_Title), name.c_str(), 0);
}

LONG CRallyPointWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_ACTIVATE) {
    OnButton(field);
    return 1;
  }
  if ((kind == kEntryEnterKind || kind == kEntryEditedKind) &&
      field == Field(ids::RallyPointWnd::Rally_Details_Title)) {
    // Every keystroke names the point: the map and the lists follow as
    // the player types, and no button has to confirm it.
    if (m_mode == kSetUpMode && m_pRallyPoint != nullptr) {
      const char* text = GetFieldEntryText(field);
      {
        // The guard's scope ends before the map is told, so the lock covers the change of name and
        // nothing more.
        GameStateGuard state;
        m_pRallyPoint->SetName(text != nullptr ? text : "");
      }
      UIUpdateObjectOnMap(MAP_MSG_CHANGED, m_pRallyPoint);
    }
    return 1;
  }
  if (kind == MWIN_MSG_LIST_CHOOSE && field == Field(ids::RallyPointWnd::Rally_Details_List_Back)) {
    // Undoes the cast made when the item was added: -2 was stored as 4294967294, and going through
    // DWORD to LONG gives -2 again whatever the width of WPARAM.
    OnListSelect(static_cast<LONG>(static_cast<DWORD>(wparam)));
    // Choosing another point marks it on the map.
    if (m_mode == kAssignMode) MarkChosen();
    return 1;
  }
  // The dialog's own pointer input, the mini-map's included, changes
  // nothing behind it.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CRallyPointWnd::OnButton(WORD field) {
  // Field returns 0xFFFF for a control the package lacks, so without this test a message with that
  // number would match a missing button.
  if (field == 0xFFFF) return;
  if (field != Field(ids::RallyPointWnd::Rally_Button_1) &&
      field != Field(ids::RallyPointWnd::Rally_Button_2) &&
      field != Field(ids::RallyPointWnd::Rally_Button_3))
    return;
  UIPlayClickSound(2);
  if (m_mode == kSetUpMode)
    SetUpButton(field);
  else if (m_mode == kAssignMode)
    AssignButton(field);
  // Runs after the mode's handler, so the panel reflects what the click changed.
  UIRefreshContextPanel(false);
}

void CRallyPointWnd::RemovePoint(bool stopShips) {
  if (m_pRallyPoint == nullptr || g_pGalaxy == nullptr) return;
  if (m_pMiniMap != nullptr) m_pMiniMap->ClearMarkedObject();
  // The mark and the member are dropped before the point is removed, leaving the dialog with no
  // reference to it. The local copy serves the two calls below.
  classRallyPoint* point = m_pRallyPoint;
  m_pRallyPoint = nullptr;
  GameStateGuard state;
  // Orders are cleared while the point is still among the galaxy's objects, so ships do not keep a
  // target that is gone.
  if (stopShips) g_pGalaxy->Orders().ClearOrdersToRallyPoint(point);
  g_pGalaxy->Objects().RemoveRallyPoint(point);
}

void CRallyPointWnd::SetUpButton(WORD field) {
  if (field == Field(ids::RallyPointWnd::Rally_Button_3)) {
    if (m_pRallyPoint != nullptr) {
      GameStateGuard state;
      // The chosen behaviour is written here, unlike the name, which was stored as the player
      // typed.
      m_pRallyPoint->m_lMode = m_chosenType;
    }
    Hide(0);
    UIRefreshCivManagerColonies();
  } else if (field == Field(ids::RallyPointWnd::Rally_Button_2)) {
    RemovePoint(true);
    Hide(0);
    UIRefreshCivManagerColonies();
    // The disbanded point may be what the game screen's context shows, so that is reset to
    // nothing.
    if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(nullptr);
  } else if (field == Field(ids::RallyPointWnd::Rally_Button_1)) {
    // A point placed for this dialog goes again; ships cannot be bound for
    // it yet, and an old point stays as it was.
    if (m_isNew) RemovePoint(false);
    Hide(0);
    UIRefreshCivManagerColonies();
  }
}

void CRallyPointWnd::AssignButton(WORD field) {
  if (field == Field(ids::RallyPointWnd::Rally_Button_3)) {
    // The planet takes precedence: when both a planet and a ship were given, the ship gets no
    // order.
    if (m_pPlanet != nullptr) {
      if (classColony* colony = m_pPlanet->GetColony()) {
        {
          GameStateGuard state;
          // With "None" chosen m_pRallyPoint is null, which takes the colony's destination away.
          colony->SetRallyDestination(m_pRallyPoint);
        }
        UIRefreshPlanetWindows();
      }
    } else if (m_pShip != nullptr) {
      AssignShip(m_pShip);
    }
  } else if (field == Field(ids::RallyPointWnd::Rally_Button_2)) {
    GameStateGuard state;
    if (m_pPlanet != nullptr) {
      if (classColony* colony = m_pPlanet->GetColony()) colony->SetRallyDestination(nullptr);
    } else if (m_pShip != nullptr) {
      if (m_pShip->m_pTargetRallyPoint != nullptr) m_pShip->ClearOrders(false);
      m_pShip->m_pTargetRallyPoint = nullptr;
    }
  }
  // All three buttons close the dialog; the first one does nothing else, so cancelling leaves the
  // colony or ship as it was.
  Hide(0);
}

// The ship travels to the chosen rally point, or home. Whether it is under
// way shows by its destination cursor on the map, which SetDestination puts
// there and ClearOrders takes away.
void CRallyPointWnd::AssignShip(classStarShip* ship) {
  if (g_pGalaxy == nullptr) return;
  GameStateGuard state;
  // Old orders go first in every case, so choosing "None" simply stops the ship, and a destination
  // that SetDestination refuses also leaves it without its former orders.
  ship->ClearOrders(false);
  if (m_pRallyPoint != nullptr) {
    if (!ship->SetDestination(m_pRallyPoint->GetPosition(), true)) return;
    // A ship that has accepted a destination must leave the planet's orbit list before it moves.
    if (classPlanet* orbited = ship->m_pOrbitedPlanet) {
      orbited->RemoveOrbitingShip(ship);
      UIRefreshPlanetContext();
    }
    // The ship is queued for movement when it is its owner's turn; in other cases it just keeps
    // its destination.
    if (g_pGalaxy->Turn().IsCivsTurn(ship->GetOwner())) g_pGalaxy->Units().QueueShipToMove(ship);
    // Set after SetDestination has succeeded, so a refused trip does not leave the ship bound for
    // the point.
    ship->m_pTargetRallyPoint = m_pRallyPoint;
    ship->MoveToDestination(false);
  } else if (m_homeChosen) {
    // There is no orbit to leave on this path, since "Home" is listed only for a ship that orbits
    // no planet.
    classPlanet* home = ship->GetHomePlanet();
    if (home == nullptr || !ship->SetDestination(home->GetPosition(), true)) return;
    ship->m_pTargetPlanet = home;
    ship->MoveToDestination(false);
  }
}

// Has to be called while the object still exists. Each member is converted to QVObject before
// comparing, so both sides are pointers to the same base class. The mark on the mini-map goes with
// the rally point.
void CRallyPointWnd::ForgetObject(const QVObject* object) {
  if (object == nullptr) return;
  if (static_cast<const QVObject*>(m_pRallyPoint) == object) {
    m_pRallyPoint = nullptr;
    if (m_pMiniMap != nullptr) m_pMiniMap->ClearMarkedObject();
  }
  if (static_cast<const QVObject*>(m_pPlanet) == object) m_pPlanet = nullptr;
  if (static_cast<const QVObject*>(m_pShip) == object) m_pShip = nullptr;
}

WORD CRallyPointWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  // 0xFFFF stands for "no such control"; OnButton relies on it.
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CRallyPointWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

bool CRallyPointWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  // A control that does not exist counts as not shown.
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

CRallyPointWnd* CreateRallyPointWindow(MWin* parent) {
  auto* window = new CRallyPointWnd(parent);
  window->registration.Register(window, g_pRallyPointWnd)
      .PopupKind(CRallyPointWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CRallyPointWnd* dialog = g_pRallyPointWnd;
        if (dialog == nullptr) return nullptr;
        // Create has to come first, since it binds the list and ends by choosing set-up mode;
        // SetMode below then replaces that with the requested mode. The casts turn an object of
        // the wrong type into null, which the dialog treats as not given.
        dialog->Create();
        dialog->Open(dynamic_cast<classRallyPoint*>(request.pObject3),
                     dynamic_cast<classPlanet*>(request.pTarget), request.pObject, request.nFlag != 0);
        dialog->SetMode(request.nParam);
        dialog->Show();
        dialog->SetPopup(1);
        return dialog;
      });
  // Built at once and then hidden, so the list and mini-map are bound before the first request
  // arrives.
  window->Create();
  window->Hide(0);
  return window;
}

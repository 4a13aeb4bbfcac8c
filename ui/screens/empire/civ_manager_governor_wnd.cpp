/*
 * Lets the player give one order to many colonies or ships: a row picked in the first list says
 * what to change, a row in the second says what to change it to, and the update button sends the
 * order. The mode decides what both lists hold, which map layers show and which order Apply sends.
 * SetMode switches the mode and UpdateFields must follow it to refill the lists. Rows come from a
 * pool that the page owns and reuses from the start at each fill. They remember a design's name or
 * a rally point's id and look the object up when asked, so an object that is gone gives null.
 */
#include "ui/screens/empire/civ_manager_governor_wnd.h"

#include <cstdint>
#include <set>
#include <string>

#include "control_ids/CivManagerGovernorEntryWnd.h"
#include "control_ids/CivManagerGovernorWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/ascii_name_compare.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/empire/governor_mini_map.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kGovernorPackage = "screens\\CivManagerGovernorWnd.dxpack";
constexpr const char* kGovernorRowPackage = "screens\\CivManagerGovernorEntryWnd.dxpack";
constexpr const char* kGovernorTable = "CivManagerGovernorWnd";
constexpr const char* kColonyRallyPicture = "Gfx/InfoIcons/ColonyRally.png";
constexpr const char* kShipRallyPicture = "Gfx/InfoIcons/ShipRally.png";

// Indexed by mode, like the button texts, the mode texts and the map layers below. The tables must
// keep the same order, and a new mode needs an entry at the same position in all four.
const char* const kModeButtons[CCivManagerGovernorWnd::kModeCount] = {
    "CivManager_Govenor_Starport_Button", "CivManager_Govenor_Ship_Button", "CivManager_Govenor_Planet_Button",
    "CivManager_Govenor_Shiptype_Button", "CivManager_Govenor_PlanetRally_Button"};
const char* const kModeButtonTexts[CCivManagerGovernorWnd::kModeCount] = {
    "StarportConstructionBtn", "StarshipRallypointsBtn", "ColonyRallypointsBtn", "RerouteShipsBtn",
    "ReassignColonyBtn"};

// Update's text and the two list titles of each mode.
struct ModeTexts {
  const char* update;
  const char* first;
  const char* second;
};
constexpr ModeTexts kModeTexts[CCivManagerGovernorWnd::kModeCount] = {
    {"UpdateStarportBtn", "BeforeSwapTitleStarports", "AfterSwapTitleStarports"},
    {"UpdateShipDestinationBtn", "BeforeSwapTitleRallyPoints", "AfterSwapTitleRallyPoints"},
    {"UpdateColonyDestinationBtn", "BeforeSwapTitleRallyPoints", "AfterSwapTitleRallyPoints"},
    {"UpdateShipDestinationBtn", "ShipOfType", "ShouldAlwaysGo"},
    {"UpdateStarportBtn", "StarportsWithDestination", "AfterSwapTitleStarports"}};

// The mini-map's layers by mode: ships, auto-pilot, rally points, highlight.
constexpr LONG kModeLayers[CCivManagerGovernorWnd::kModeCount][4] = {
    {0, 0, 1, 0}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}};

const char* GovernorText(const char* entry) { return ReportText(kGovernorTable, entry); }

// Gives null without a galaxy, and passes on whatever the lookup answers, so callers test the
// result.
classCivilization* GovernorLocalCiv() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// The sign is tested before the cast: an owner of -1 would become 4294967295 and could match a
// local id of that value.
bool OwnedByLocal(LONG owner) { return owner >= 0 && static_cast<ULONG>(owner) == g_ulLocalPlayerID; }

// The local player's colonies in planet-table order.
template <typename Fn>
void ForEachLocalColony(Fn fn) {
  // Uses g_pGalaxy untested, so it may run only after a check such as the one in UpdateFields, and
  // inside that method's lock.
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    const classColony* colony = planet != nullptr && OwnedByLocal(planet->GetOwner()) ? planet->GetColony() : nullptr;
    if (colony != nullptr) fn(*colony);
  }
}

// A row without an object first; two without are equal.
template <typename Name>
int CompareGovernorRows(const CCivManagerGovernorEntryWnd& a, const CCivManagerGovernorEntryWnd& b, Name name) {
  const bool ha = a.HasObject(), hb = b.HasObject();
  // Names are asked for only when both rows have an object. A placeholder against a real row gives
  // -1, which the sorter in UpdateFields reads as "comes before", so the placeholder is still at
  // the top after sorting.
  if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
  return CompareNamesNoCase(name(a).c_str(), name(b).c_str());
}

}  // namespace

// ---- Row ----------------------------------------------------------------------------------

CCivManagerGovernorEntryWnd::CCivManagerGovernorEntryWnd(MWin* owner, GovernorRowCache* cache)
    : CCustomListBoxEntry(owner) {
  SetName("CivManagerGovernorEntryWnd");
  LoadRowPackage(*this, kGovernorRowPackage, cache, "CivManager_Govenor_Entry_Back");
}

CCivManagerGovernorEntryWnd::~CCivManagerGovernorEntryWnd() = default;

// Keeps the design's internal name, while the title shows the display name. Clearing the rally id
// matters because pool rows are reused: a row that last held a rally point would otherwise stand
// for two objects.
void CCivManagerGovernorEntryWnd::SetShipType(const classShipTypes* design) {
  m_rallyId = -1;
  m_typeName = design != nullptr ? design->GetName() : "";
  SetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Title),
               design != nullptr ? design->GetDisplayName() : "");
  SetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Value),
               design != nullptr ? design->GetDescription() : "");
  const WORD picture = GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Picture);
  const classCivilization* local = GovernorLocalCiv();
  // The thumbnail needs the empire's style as well as the design. Without either the picture is
  // cleared, or a reused row would go on showing its previous one.
  if (local == nullptr || design == nullptr) {
    SetPictureFrame(picture, nullptr);
    return;
  }
  std::string key;
  // The picture depends on the ship style, the module style and the player as well as the design.
  // The call hands back a key, and the next line puts the picture for that key into the row.
  EnsureShipThumbnail(design, local->Ships().GetShipStylePrefix(), local->Banner().m_ModuleStyle,
                      static_cast<LONG>(g_ulLocalPlayerID), &key);
  ShowPlanetThumbnail(*this, picture, key);
}

// The counterpart of SetShipType: it drops the design name and keeps the point's index. A null
// point empties the title and the location and leaves the row without an object, but one of the
// two flag pictures is still shown.
void CCivManagerGovernorEntryWnd::SetRallyPoint(classRallyPoint* point, bool colonyFlag) {
  m_typeName.clear();
  m_rallyId = point != nullptr ? point->GetIndex() : -1;
  SetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Title),
               point != nullptr ? point->GetName().c_str() : "");
  std::string value;
  if (point != nullptr)
    FormatString(value, "%s %ld, %ld", GovernorText("Location"), static_cast<long>(point->GetTileX()),
                 static_cast<long>(point->GetTileY()));
  SetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Value), value.c_str());
  SetPictureFrame(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Picture),
                  colonyFlag ? kColonyRallyPicture : kShipRallyPicture);
}

// Makes the row a placeholder. With the id and the name both cleared, RallyPoint and ShipType
// answer null, which Apply passes on as "none" in the modes that accept it.
void CCivManagerGovernorEntryWnd::SetText(const char* title, const char* value, const char* picture) {
  m_rallyId = -1;
  m_typeName.clear();
  SetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Title),
               title != nullptr ? title : "");
  SetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Value),
               value != nullptr ? value : "");
  // An empty string is turned into nullptr, the value SetShipType also uses to clear the picture.
  SetPictureFrame(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Picture),
                  picture != nullptr && *picture != '\0' ? picture : nullptr);
}

const char* CCivManagerGovernorEntryWnd::Title() const {
  const char* text =
      GetFieldText(GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Title));
  // SelectRowTitled builds a std::string from this result, which must not be done from a null
  // pointer.
  return text != nullptr ? text : "";
}

// Searches by id on every call instead of holding a pointer, so a point that no longer exists
// gives null. The result is good only while the caller holds the game-state lock.
classRallyPoint* CCivManagerGovernorEntryWnd::RallyPoint() const {
  return m_rallyId >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindRallyPointById(m_rallyId)
                                                : nullptr;
}

// Searches by the name that GetName gave, not by the title on screen. An empty name, as in a
// placeholder or a rally point row, skips the search.
const classShipTypes* CCivManagerGovernorEntryWnd::ShipType() const {
  return !m_typeName.empty() && g_pGalaxy != nullptr
             ? g_pGalaxy->Ships().FindShipTypeByName(m_typeName.c_str(), true)
             : nullptr;
}

// The lock covers the two lookups and is released before a window opens. A placeholder finds
// neither object, so nothing opens.
void CCivManagerGovernorEntryWnd::ShowDetails() {
  const classShipTypes* design = nullptr;
  classRallyPoint* point = nullptr;
  {
    GameStateGuard state;
    design = ShipType();
    point = RallyPoint();
  }
  if (design != nullptr)
    UIShowShipTypeDetails(design);
  else if (point != nullptr)
    UIShowRallyPoints(point, nullptr, nullptr, 0);
}

LONG CCivManagerGovernorEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind == MWIN_MSG_LDOUBLECLICK) {
    ShowDetails();
    return 1;
  }
  if (kind == MWIN_MSG_ACTIVATE) {
    // The low word tells which field was activated. Fields other than the details button do
    // nothing, yet the message still returns 1.
    if ((message & 0xFFFF) ==
        GetFieldId(ids::CivManagerGovernorEntryWnd::CivManager_Govenor_Entry_Details_Button))
      ShowDetails();
    return 1;
  }
  (void)window, (void)wparam, (void)lparam;
  return 0;
}

// ---- Page ---------------------------------------------------------------------------------

int CCivManagerGovernorWnd::CompareRowsByShipTypeName(const CCivManagerGovernorEntryWnd& a,
                                                      const CCivManagerGovernorEntryWnd& b) {
  // Sorts by the displayed name, not the internal one that the row stores. A design that can no
  // longer be found counts as an empty name and so sorts ahead of the named ones.
  return CompareGovernorRows(a, b, [](const CCivManagerGovernorEntryWnd& row) {
    const classShipTypes* design = row.ShipType();
    return std::string(design != nullptr ? design->GetDisplayName() : "");
  });
}

int CCivManagerGovernorWnd::CompareRowsByRallyPointName(const CCivManagerGovernorEntryWnd& a,
                                                        const CCivManagerGovernorEntryWnd& b) {
  return CompareGovernorRows(a, b, [](const CCivManagerGovernorEntryWnd& row) {
    const classRallyPoint* point = row.RallyPoint();
    return point != nullptr ? point->GetName() : std::string();
  });
}

CCivManagerGovernorWnd::CCivManagerGovernorWnd(MWin* parent) : classEditFieldWin(parent) {
  // Has to come before CreateControls loads the package: the control group must know the map's
  // type by then for the field to be made as a CGovernorMiniMap.
  RegisterGovernorMiniMapType(*controlGroup);
  SetName("CivManagerGovernorWnd");
}

CCivManagerGovernorWnd::~CCivManagerGovernorWnd() {
  // The global is cleared only while it still points here, so destroying this page cannot drop
  // another one that has taken its place.
  if (g_pCivManagerGovernorWnd == this) g_pCivManagerGovernorWnd = nullptr;
  // The window tree may have deleted the lists already (they let go of
  // their rows then); a list still standing unlinks the rows first.
  for (int i = 0; i < 2; ++i)
    if (m_lists[i] != nullptr && MWin::FindBySerial(m_listSerials[i]) == m_lists[i]) m_lists[i]->ClearEntries();
  // The rows go in the destructor's body, while m_rowCache still exists; they were given its
  // address when they were made.
  for (CCivManagerGovernorEntryWnd* row : m_pool) delete row;
  for (CCivManagerGovernorEntryWnd* row : m_placeholders) delete row;
}

void CCivManagerGovernorWnd::Create() {
  if (!CreateOnce(m_created)) return;
  CreateControls();
}

void CCivManagerGovernorWnd::CreateControls() {
  if (!LoadScreenPackage(*this, kGovernorPackage)) return;
  FitReportToBack(*this, ReportField(*this, ids::CivManagerGovernorWnd::CivManager_Govenor_Back));
  m_updateButton = GetFieldId(ids::CivManagerGovernorWnd::CivManager_Govenor_Update_Button);
  for (int mode = 0; mode < kModeCount; ++mode) {
    m_modeButtons[mode] = GetFieldId(kModeButtons[mode]);
    SetFieldText(m_modeButtons[mode], GovernorText(kModeButtonTexts[mode]));
  }
  m_listTitles[0] = GetFieldId(ids::CivManagerGovernorWnd::CivManager_Govenor_List_Title_1);
  m_listTitles[1] = GetFieldId(ids::CivManagerGovernorWnd::CivManager_Govenor_List_Title_2);
  SetFieldText(m_listTitles[0], GovernorText("BeforeSwapTitleStarports"));
  SetFieldText(m_listTitles[1], GovernorText("AfterSwapTitleStarports"));
  SetFieldText(GetFieldId(ids::CivManagerGovernorWnd::CivManager_Govenors_Title),
               GovernorText("AvailableGovernors"));
  SetFieldText(GetFieldId(ids::CivManagerGovernorWnd::CivManager_Govenors_Map_Title),
               GovernorText("Locations"));

  m_miniMap =
      FieldAs<CGovernorMiniMap>(GetFieldId(ids::CivManagerGovernorWnd::CivManager_Govenor_MiniMap_Window));
  if (m_miniMap != nullptr) {
    m_miniMap->Show();
    m_miniMap->SetDirty(true);
    // The map is switched by toggles, so a flag is tested before it is flipped. Whatever it
    // started with, ownership, ships and resources end up off and rally points on.
    if (m_miniMap->m_paintOwnership != 0) m_miniMap->ToggleOwnership();
    if (m_miniMap->m_paintShips != 0) m_miniMap->ToggleShips();
    if (m_miniMap->m_paintResources != 0) m_miniMap->ToggleResources();
    if (m_miniMap->m_paintRallyPoints == 0) m_miniMap->ToggleRallyPoints();
  }
  static const char* const kLists[2] = {"CivManager_Govenor_List_1", "CivManager_Govenor_List_2"};
  for (int i = 0; i < 2; ++i) {
    auto* list = FieldAs<CustomListBox>(GetFieldId(kLists[i]));
    m_lists[i] = list;
    if (list == nullptr) continue;
    // The pointer alone cannot show whether the window tree has already deleted the list; the
    // destructor looks this serial up to find out.
    m_listSerials[i] = list->Serial();
    list->hoverHighlight = 1;
    // Apply reads a single selected entry from a list, so selecting several rows is switched off.
    list->listFlags &= ~static_cast<DWORD>(CLF_MULTIPLE);
    // The page's pool owns the rows; clearing a list only unlinks them.
    list->ownsRows = 0;
    // The placeholders stay outside the pool, so GetRow cannot hand one out and overwrite it with
    // a real object.
    m_placeholders[i] = new CCivManagerGovernorEntryWnd(list, &m_rowCache);
  }
  // Sets the texts, the buttons and the map layers, but the lists stay empty until UpdateFields
  // runs.
  SetMode(MODE_STARPORT);
}

// A mode out of range is ignored and the current one stays. The lists are not refilled here: Apply
// acts by m_mode, so the caller must run UpdateFields next to bring the rows in line with it.
void CCivManagerGovernorWnd::SetMode(int mode) {
  if (mode < 0 || mode >= kModeCount) return;
  m_mode = mode;
  // Unchecking all the buttons first makes them act as one group in which a single button is lit.
  for (WORD button : m_modeButtons) SetFieldChecked(button, false);
  SetFieldText(m_updateButton, GovernorText(kModeTexts[mode].update));
  SetFieldText(m_listTitles[0], GovernorText(kModeTexts[mode].first));
  SetFieldText(m_listTitles[1], GovernorText(kModeTexts[mode].second));
  SetFieldChecked(m_modeButtons[mode], true);
  if (m_miniMap == nullptr) return;
  const LONG* layers = kModeLayers[mode];
  // Ships first: switching ships off also takes the auto-pilot off, and
  // switching the auto-pilot on brings ships back.
  if (m_miniMap->m_paintShips != layers[0]) m_miniMap->ToggleShips();
  // Going from the layers {1, 1, 0, 1} to {0, 0, 1, 1}, the ships toggle above has already taken
  // the auto-pilot off, so this test finds nothing left to do. Flipping it without the test would
  // switch it back on.
  if (m_miniMap->m_paintAutoPilot != layers[1]) m_miniMap->ToggleAutoPilot();
  // Tested a second time because the auto-pilot toggle may have changed the ships layer after the
  // first test.
  if (m_miniMap->m_paintShips != layers[0]) m_miniMap->ToggleShips();
  if (m_miniMap->m_paintRallyPoints != layers[2]) m_miniMap->ToggleRallyPoints();
  if (m_miniMap->m_paintMarkedObject != layers[3]) m_miniMap->ToggleMarkedObject();
  m_miniMap->SetDirty(true);
}

void CCivManagerGovernorWnd::Refresh() {
  {
    // The lock is held for reading the colour alone and is released before the base class
    // refreshes the window.
    GameStateGuard state;
    if (const classCivilization* local = GovernorLocalCiv())
      SetColourARGB(local->Banner().m_InterfaceColor);
  }
  classEditFieldWin::Refresh();
  if (m_miniMap != nullptr) {
    m_miniMap->ClearSelection();
    m_miniMap->InvalidateCanvas();
    m_miniMap->SetDirty(true);
  }
}

// Draws the canvas at once instead of waiting for the next paint. It takes the lock itself;
// UpdateFields and OnRowSelected leave their own locked blocks before they call it.
void CCivManagerGovernorWnd::RedrawMiniMap() {
  if (m_miniMap == nullptr) return;
  m_miniMap->SetDirty(true);
  GameStateGuard state;
  m_miniMap->UpdateCanvas();
}

// Hands out pool rows in order and makes a new one only when they run out. If one fill used 12
// rows and the next needs 5, the first 5 are reused and the other 7 wait unlinked. A reused row
// still has its old content, so the caller must set it. The colour is renewed each time because
// the local empire may have changed since the row was made.
CCivManagerGovernorEntryWnd* CCivManagerGovernorWnd::GetRow() {
  CCivManagerGovernorEntryWnd* row = nullptr;
  if (m_nextRow < m_pool.size()) {
    row = m_pool[m_nextRow];
  } else {
    row = new CCivManagerGovernorEntryWnd(nullptr, &m_rowCache);
    m_pool.push_back(row);
  }
  ++m_nextRow;
  if (const classCivilization* local = GovernorLocalCiv())
    row->SetColourARGB(local->Banner().m_InterfaceColor);
  return row;
}

// Without the list the row simply stays in the pool, which still owns it.
void CCivManagerGovernorWnd::AddRow(int list, CCivManagerGovernorEntryWnd* row) {
  if (m_lists[list] == nullptr) return;
  row->key = 0;
  m_lists[list]->AddEntry(row, 0, false);
}

// The first list's placeholder, once per fill, at the top and selected.
void CCivManagerGovernorWnd::PutPlaceholderFirst(bool& placed, const char* text) {
  if (placed || m_lists[0] == nullptr || m_placeholders[0] == nullptr) return;
  placed = true;
  m_placeholders[0]->SetText(GovernorText(text), "", "");
  m_lists[0]->AddEntryAtFront(m_placeholders[0], 0, false);
  m_lists[0]->SelectFirstEntry();
}

// Lists the distinct designs the local colonies are building. Colonies building A, B, A and
// nothing give the rows A and B plus one placeholder. A project name that matches no design counts
// as nothing.
void CCivManagerGovernorWnd::AddStarportShipTypes() {
  std::set<std::string> listed;
  bool placed = false;
  ForEachLocalColony([&](const classColony& colony) {
    const classShipTypes* design = g_pGalaxy->Ships().FindShipTypeByName(colony.GetMilitaryProject(), true);
    if (design == nullptr) {
      PutPlaceholderFirst(placed, "Nothing");
      return;
    }
    // insert reports false for a name it already holds. The return leaves the lambda, not the
    // loop, so the walk goes on with the next colony.
    if (!listed.insert(design->GetName()).second) return;
    CCivManagerGovernorEntryWnd* row = GetRow();
    row->SetShipType(design);
    AddRow(0, row);
  });
}

// The placeholder goes in before the empire is tested, so the list has a selected row even when no
// design can be built.
void CCivManagerGovernorWnd::AddBuildableShipTypes() {
  if (m_lists[1] != nullptr && m_placeholders[1] != nullptr) {
    m_placeholders[1]->SetText(GovernorText("Nothing"), "", "");
    m_lists[1]->AddEntry(m_placeholders[1], 0, false);
    m_lists[1]->SelectFirstEntry();
  }
  const classCivilization* local = GovernorLocalCiv();
  if (local == nullptr) return;
  for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext())) {
    if (design->IsObsolete() != 0 || design->IsDeleted() != 0) continue;
    // The answers without promoting a technology: a fill changes nothing.
    if (!local->Research().KnowsBuildableShipDesign(design) || !local->Ships().CanUseShipDesign(design))
      continue;
    CCivManagerGovernorEntryWnd* row = GetRow();
    row->SetShipType(design);
    AddRow(1, row);
  }
}

void CCivManagerGovernorWnd::AddShipRallyPoints() {
  std::set<LONG> listed;
  bool placed = false;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (!OwnedByLocal(ship->GetOwner())) continue;
    classRallyPoint* point = ship->m_pTargetRallyPoint;
    if (point == nullptr) {
      PutPlaceholderFirst(placed, "None");
      continue;
    }
    // The set holds rally point indexes, so fifty ships bound for the same point make one row.
    if (!listed.insert(point->GetIndex()).second) continue;
    CCivManagerGovernorEntryWnd* row = GetRow();
    row->SetRallyPoint(point, false);
    AddRow(0, row);
  }
}

void CCivManagerGovernorWnd::AddColonyRallyPoints() {
  std::set<LONG> listed;
  bool placed = false;
  ForEachLocalColony([&](const classColony& colony) {
    // A colony stores the point's id where a ship stores a pointer. A negative id and an id that
    // finds nothing both count as having no rally point.
    classRallyPoint* point = colony.m_lRallyPointId >= 0
                                 ? g_pGalaxy->Objects().FindRallyPointById(colony.m_lRallyPointId)
                                 : nullptr;
    if (point == nullptr) {
      PutPlaceholderFirst(placed, "None");
      return;
    }
    if (!listed.insert(point->GetIndex()).second) return;
    CCivManagerGovernorEntryWnd* row = GetRow();
    row->SetRallyPoint(point, false);
    AddRow(0, row);
  });
}

// Offers every rally point the local player owns as a destination, whether or not anything is
// heading there yet.
void CCivManagerGovernorWnd::AddRallyPoints() {
  if (m_lists[1] != nullptr && m_placeholders[1] != nullptr) {
    m_placeholders[1]->SetText(GovernorText("None"), "", "");
    m_lists[1]->AddEntry(m_placeholders[1], 0, false);
    m_lists[1]->SelectFirstEntry();
  }
  for (classRallyPoint* point = g_pGalaxy->Objects().GetFirstRallyPoint(); point != nullptr;
       point = static_cast<classRallyPoint*>(point->GetNext())) {
    // Points marked as removed can still be in the linked list, so they have to be filtered out
    // here.
    if (!OwnedByLocal(point->GetOwner()) || point->IsRemoved()) continue;
    CCivManagerGovernorEntryWnd* row = GetRow();
    row->SetRallyPoint(point, false);
    AddRow(1, row);
  }
}

void CCivManagerGovernorWnd::UpdateFields() {
  if (!m_created) Create();
  // Makes the whole pool available again. The lists must be cleared before the first GetRow, or a
  // row still linked from the last fill would be added a second time.
  m_nextRow = 0;
  for (CustomListBox* list : m_lists)
    if (list != nullptr) list->ClearEntries();
  // The fill methods use g_pGalaxy untested. Without a galaxy the page stops here with empty
  // lists.
  if (g_pGalaxy == nullptr) return;
  {
    GameStateGuard state;
    // The two flags choose both the content and the sort order of the lists. Starport mode has
    // designs in both, ship and planet mode have rally points in both, ship type mode has designs
    // then rally points, and planet rally mode the reverse.
    const bool typesFirst = m_mode == MODE_STARPORT || m_mode == MODE_SHIPTYPE;
    const bool typesSecond = m_mode == MODE_STARPORT || m_mode == MODE_PLANET_RALLY;
    if (typesFirst)
      AddStarportShipTypes();
    else if (m_mode == MODE_SHIP)
      AddShipRallyPoints();
    else
      AddColonyRallyPoints();
    if (typesSecond)
      AddBuildableShipTypes();
    else
      AddRallyPoints();
    // Turns the three-way comparison into the "less than" a sort needs. The list deals in
    // base-class entries; one that is not a governor row compares as equal to the others.
    auto sorter = [](bool byType) {
      return [byType](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
        const auto* ra = dynamic_cast<const CCivManagerGovernorEntryWnd*>(a);
        const auto* rb = dynamic_cast<const CCivManagerGovernorEntryWnd*>(b);
        if (ra == nullptr || rb == nullptr) return false;
        return (byType ? CompareRowsByShipTypeName(*ra, *rb) : CompareRowsByRallyPointName(*ra, *rb)) < 0;
      };
    };
    if (m_lists[0] != nullptr) m_lists[0]->SortEntries(sorter(typesFirst), true);
    if (m_lists[1] != nullptr) m_lists[1]->SortEntries(sorter(typesSecond), true);
    const classCivilization* local = GovernorLocalCiv();
    for (CustomListBox* list : m_lists) {
      if (list == nullptr) continue;
      list->Relayout();
      if (local != nullptr) list->SetColourARGB(local->Banner().m_InterfaceColor);
    }
  }
  RedrawMiniMap();
}

// Sends the order for the current mode, built from the selected row of each list; without a
// selection in both nothing happens. A placeholder is a valid choice in most positions and reaches
// the order as a null design or rally point.
void CCivManagerGovernorWnd::Apply() {
  const auto* a = m_lists[0] != nullptr ? dynamic_cast<CCivManagerGovernorEntryWnd*>(m_lists[0]->GetSelectedEntry()) : nullptr;
  const auto* b = m_lists[1] != nullptr ? dynamic_cast<CCivManagerGovernorEntryWnd*>(m_lists[1]->GetSelectedEntry()) : nullptr;
  if (a == nullptr || b == nullptr || g_pGalaxy == nullptr) return;
  // A player command: the AI worker may be planning.
  GameStateGuard state;
  classCivilization* local = GovernorLocalCiv();
  if (local == nullptr) return;
  // A row whose object is gone since the fill stands for nothing; taking it
  // for the placeholder would act on every colony or ship without one.
  auto gone = [](const CCivManagerGovernorEntryWnd& row) {
    // A row for rally point 7 whose point has been removed still reports an object, but both
    // lookups give null, so it counts as gone. A placeholder reports no object and passes.
    return row.HasObject() && row.RallyPoint() == nullptr && row.ShipType() == nullptr;
  };
  if (gone(*a) || gone(*b)) return;
  switch (m_mode) {
    case MODE_STARPORT:
      // Replacing a design with itself would be pointless. Two placeholders end here as well,
      // since both names are empty.
      if (a->ShipTypeName() == b->ShipTypeName()) return;
      local->Orders().ReplaceDesignAtStarports(const_cast<classShipTypes*>(a->ShipType()),
                                               const_cast<classShipTypes*>(b->ShipType()), 0);
      return;
    case MODE_SHIP:
      local->Orders().MoveRallyPointShips(a->RallyPoint(), b->RallyPoint());
      return;
    case MODE_PLANET:
      local->Orders().RedirectRallyDestinations(a->RallyPoint(), b->RallyPoint());
      return;
    case MODE_SHIPTYPE:
      // The order needs a design name, which the first list's placeholder lacks. The second list's
      // placeholder may pass and arrives as a null rally point.
      if (!a->HasObject()) return;
      local->Orders().SendShipsOfTypeTo(a->ShipTypeName().c_str(), b->RallyPoint());
      return;
    case MODE_PLANET_RALLY:
      // The reverse of the case above: the design from the second list is required, while the
      // first list's placeholder passes as a null rally point.
      if (!b->HasObject()) return;
      local->Orders().BuildAtRallyColonies(a->RallyPoint(), b->ShipTypeName().c_str());
      return;
    default:
      return;
  }
}

// Shows the picked row on the map. A row of the first list selects a design or a rally point
// there, one of the second list marks the destination. In the two mixed modes the first list has
// nothing to show, so the method returns before the redraw.
void CCivManagerGovernorWnd::OnRowSelected(const CCustomListBoxEntry* entry) {
  const auto* row = dynamic_cast<const CCivManagerGovernorEntryWnd*>(entry);
  if (row == nullptr || m_miniMap == nullptr) return;
  {
    GameStateGuard state;
    if (row->ownerList == m_lists[0]) {
      if (m_mode == MODE_STARPORT)
        m_miniMap->SetSelectedShipType(row->ShipType());
      else if (m_mode == MODE_SHIP || m_mode == MODE_PLANET)
        m_miniMap->SetSelectedRallyPoint(row->RallyPoint(), m_mode == MODE_PLANET);
      else
        return;
    } else if (row->ownerList == m_lists[1]) {
      // The placeholder has no point, so choosing it leaves the marked object as it was.
      if (m_mode == MODE_SHIP || m_mode == MODE_PLANET)
        if (classRallyPoint* point = row->RallyPoint()) m_miniMap->SetMarkedObject(point);
    } else {
      return;
    }
  }
  RedrawMiniMap();
}

// Compares the shown title exactly, case included, and takes the topmost match, so of two rows
// with the same title the lower one cannot be reached this way. A list number other than 0 or 1, a
// null title or no match gives false.
bool CCivManagerGovernorWnd::SelectRowTitled(int list, const char* title) {
  CustomListBox* box = list == 0 || list == 1 ? m_lists[list] : nullptr;
  if (box == nullptr || title == nullptr) return false;
  for (CCustomListBoxEntry* entry : box->rows) {
    auto* row = dynamic_cast<CCivManagerGovernorEntryWnd*>(entry);
    if (row != nullptr && std::string(row->Title()) == title) {
      box->SelectEntry(row, true);
      return true;
    }
  }
  return false;
}

LONG CCivManagerGovernorWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const auto field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      // Ruling out 0xFFFF keeps that id from matching even if it is what m_updateButton holds.
      if (field == m_updateButton && field != 0xFFFF) {
        // Apply has to come first, because it reads the selection that UpdateFields clears. The
        // refill is needed since the order may have changed what the colonies build or where ships
        // go.
        Apply();
        RedrawMiniMap();
        UpdateFields();
        return 1;
      }
      for (int mode = 0; mode < kModeCount; ++mode)
        if (field == m_modeButtons[mode] && field != 0xFFFF) {
          // The mode must be set before the refill, which reads m_mode to decide what the lists
          // hold.
          SetMode(mode);
          UpdateFields();
          break;
        }
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK:
      // For this message the low word is a row's id, not a field's, so both lists are searched
      // until one of them knows it.
      for (CustomListBox* list : m_lists)
        if (list != nullptr)
          if (auto* row = dynamic_cast<CCivManagerGovernorEntryWnd*>(list->FindRowById(field))) {
            row->ShowDetails();
            break;
          }
      return 1;
    case MWIN_MSG_LIST_SELECT:
      // The selected row itself travels in lparam. OnRowSelected checks its type before using it,
      // and a null pointer ends there too.
      OnRowSelected(reinterpret_cast<const CCustomListBoxEntry*>(lparam));
      return 1;
    default:
      break;
  }
  (void)window, (void)wparam;
  return 0;
}

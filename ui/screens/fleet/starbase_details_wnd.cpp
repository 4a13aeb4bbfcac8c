/*
 * Fills and runs the window that shows one starbase, together with the two kinds of rows in its
 * module and priority lists. SetStarbase keeps only the ship's index, and later steps look the
 * object up again under the game-state lock. UpdateFields then writes the controls from the ship
 * and its starbase record and ends with FillPriorityList. Player input arrives in OnMessage, which
 * steps to another starbase, reorders priorities, flips the automatic-build flag or leaves the
 * screen. The controls must be loaded before they are filled, so UpdateFields and Refresh both
 * call Create first.
 */
#include "ui/screens/fleet/starbase_details_wnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control_ids/StarbaseAutoEntryWnd.h"
#include "control_ids/StarbaseDetailsEntryWnd.h"
#include "control_ids/StarbaseDetailsWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/sector_mapper.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "scene3d/scene_node.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/ship_details_wnd.h"
#include "ui/screens/fleet/ship_windows_common.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// Handed to the registration in CreateStarbaseDetailsWindow; while it is null,
// OpenStarbaseDetailsPopup opens nothing and returns null.
CStarbaseDetailsWnd* g_pStarbaseDetailsWnd = nullptr;

namespace {

constexpr const char* kScreenTable = "StarbaseDetailsWnd";

std::string ScreenText(const char* entry) { return PlanetTableText(kScreenTable, entry); }

// The build priorities: four every type has, then the type's own.
std::vector<const char*> PriorityKeys(LONG type) {
  // A key's position in this vector is what a starbase record stores as its build order, so
  // inserting or moving a key changes the meaning of orders already saved. For an economic
  // starbase position 4 is ProductionAssist and 5 is Trade; for a military one position 4 is
  // AttackAssist.
  std::vector<const char*> keys = {"FirstAvailable", "RepairSB", "StarbaseDefense", "StarbaseAttack"};
  switch (type) {
    case STARBASE_TYPE_MILITARY:
      keys.insert(keys.end(), {"AttackAssist", "DefenseAssist", "SlowEnemies", "SpeedAssist"});
      break;
    case STARBASE_TYPE_ECONOMIC:
      keys.insert(keys.end(), {"ProductionAssist", "Trade"});
      break;
    case STARBASE_TYPE_CULTURE:
      keys.push_back("Culture");
      break;
    case STARBASE_TYPE_RESOURCE:
      keys.push_back("Mining");
      break;
    // An unknown type still gets the four common keys, so the result is never empty.
    default:
      break;
  }
  return keys;
}

// The automatic-build controls, which the base edition's screen lacks.
const char* const kAutoControls[] = {
    "Starbase_Details_Auto_Checkbox", "Starbase_Auto_List_Back",
    "Starbase_Auto_List_Up_Button",   "Starbase_Auto_List_Down_Button",
    "Starbase_Auto_List_Title",       "Starbase_Details_Auto_Title",
    "Starbase_Details_Manager_Title", "Starbase_Details_Type_Discription_Title"};

}  // namespace

// ---- Rows -----------------------------------------------------------------------

CStarbaseDetailsEntryWnd::CStarbaseDetailsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions)
    : CCustomListBoxEntry(list) {
  SetName("StarbaseDetailsEntryWnd");
  if (!LoadRowPackage(*this, "screens\\StarbaseDetailsEntryWnd.dxpack", rowDefinitions,
                      ids::StarbaseDetailsEntryWnd::Starbase_Modules_Entry_Back))
    return;
}

// Fills the row from a module definition; a null module leaves the row's texts and picture as they
// were.
void CStarbaseDetailsEntryWnd::SetModule(const classStarbaseModule* module) {
  if (module == nullptr) return;
  SetFieldText(GetFieldId(ids::StarbaseDetailsEntryWnd::Starbase_Modules_Entry_Name_Title),
               module->m_Name.c_str());
  // The plus flag prints the sign of gains too: a value of 5 reads "+5" after the ability's name,
  // and -2 reads "-2".
  SetFieldText(
      GetFieldId(ids::StarbaseDetailsEntryWnd::Starbase_Modules_Entry_Details_Title),
      PlanetFormat("%s: %+ld", PlanetTableText(kStarbaseAbilityTable, module->m_AbilityText.c_str()).c_str(),
                   static_cast<long>(module->m_lAbilityValue))
          .c_str());
  // The picture follows the starbase type the module belongs to, so modules of one type share it.
  SetPictureFrame(GetFieldId(ids::StarbaseDetailsEntryWnd::Starbase_Modules_Entry_Picture),
                  StarbaseTypePicture(module->m_lStarbaseType));
}

std::string CStarbaseDetailsEntryWnd::FieldText(const char* objId) const {
  return ShipWindowText(*this, objId);
}

CStarbaseAutoEntry::CStarbaseAutoEntry(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions)
    : CCustomListBoxEntry(list) {
  SetName("StarbaseAutoEntryWnd");
  // The definitions vector belongs to the screen and is passed to each row of this kind. If the
  // package does not load, the row still exists but skips the colouring below.
  if (!LoadRowPackage(*this, "screens\\StarbaseAutoEntryWnd.dxpack", rowDefinitions,
                      ids::StarbaseAutoEntryWnd::Starbase_Que_Entry))
    return;
  SetColourARGB(GetInterfaceColor());
}

void CStarbaseAutoEntry::SetPriority(const char* key) {
  // The raw key is kept beside the translated title because MoveSelectedPriority swaps keys
  // between rows and matches them against PriorityKeys; the displayed text could not serve for
  // that. A null key becomes an empty one.
  m_key = key != nullptr ? key : "";
  SetFieldText(GetFieldId(ids::StarbaseAutoEntryWnd::Starbase_Que_Entry_Title),
               PlanetTableText(kStarbaseAbilityTable, m_key.c_str()).c_str());
}

std::string CStarbaseAutoEntry::GetDescription() const {
  return PlanetTableText(kStarbaseAbilityTable, ("Desc_" + m_key).c_str());
}

// ---- Screen ---------------------------------------------------------------------

CStarbaseDetailsWnd::CStarbaseDetailsWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // LoadScreen later fetches the 3D control as a CModelViewWindow, so the type is registered on
  // this window's control group before the package is loaded.
  RegisterModelViewType(*controlGroup);
  SetName("StarbaseDetailsWnd");
}

CStarbaseDetailsWnd::~CStarbaseDetailsWnd() = default;

void CStarbaseDetailsWnd::Create() {
  // Lets other methods call Create freely: the controls and the fixed statistic rows are set up on
  // the first call only.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CStarbaseDetailsWnd::LoadScreen() {
  // After a failed load the list and view pointers stay null and m_rows stays empty; the methods
  // that use them test for that.
  if (!LoadScreenPackage(*this, "screens\\StarbaseDetailsWnd.dxpack")) return;
  FitToBackControl(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Screen_Back));
  static constexpr ShipWindowCaption kCaptions[] = {
      {"Starbase_Details_Disband_Button", "DisbandBtn"},  {"Starbase_Details_Done_Button", "DoneBtn"},
      {"Starbase_Details_Report_Button", "IntelBtn"},     {"Starbase_Auto_List_Title", "ModulesListbox"},
      {"Starbase_Details_Manager_Title", "BuildMgr"},     {"Starbase_Details_Auto_Title", "BuildPriority"},
      {"Starbase_Details_Diologue_Title", "DialogTitle"}, {"Starbase_Details_Attack_Title", "AttackTitle"},
      {"Starbase_Details_Defense_Title", "DefenseTitle"}};
  SetShipWindowCaptions(*this, kScreenTable, kCaptions);
  // Only a starting state: UpdateFields sets the box from the record's flag once there is a
  // starbase.
  SetFieldChecked(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Auto_Checkbox), true);
  SetPictureFrame(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Image), nullptr);
  m_statList = FieldAs<CustomListBox>(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Listbox));
  m_moduleList = FieldAs<CustomListBox>(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Modules_List_Back));
  m_priorityList = FieldAs<CustomListBox>(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Auto_List_Back));
  m_modelView = FieldAs<CModelViewWindow>(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_3D_Window));
  if (m_modelView != nullptr) {
    m_modelView->Show();
    m_modelView->InitCamera();
    m_modelView->SetAutoRotation(0.0f);
  }
  // The controls are only hidden here. UpdateFields has no edition test and goes on writing to
  // them.
  if (IsBaseEdition()) {
    SetFieldHidden(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Report_Button), true, false);
    for (const char* objId : kAutoControls) SetFieldHidden(GetFieldId(objId), true, false);
  }
  if (m_statList == nullptr) return;
  // The statistic rows are made once and rewritten in place, unlike the module and priority rows.
  // UpdateFields addresses them by position, 0 for hit points up to 6 for maintenance, so
  // kRowCount has to grow with any new statistic.
  for (int i = 0; i < kRowCount; ++i) {
    auto* row = new CShipDetailsEntryWnd(m_statList, &m_statDefinitions);
    m_rows.push_back(row);
    m_statList->AddEntry(row, 0, false);
  }
  m_statList->Relayout();
}

void CStarbaseDetailsWnd::Refresh() {
  Create();
  // The interface colour is read again at each refresh, so a changed colour shows without
  // rebuilding the window.
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

classStarShip* CStarbaseDetailsWnd::GetStarbase() const {
  // The lookup gives null when no starbase is set (index -1), when there is no galaxy, or when the
  // ship is no longer found, so a removed starbase leaves no dangling pointer here. Callers in
  // this class hold the game-state lock while they use the result.
  return m_starbaseId >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(m_starbaseId)
                                                   : nullptr;
}

const CShipDetailsEntryWnd* CStarbaseDetailsWnd::Row(int index) const {
  return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(index)] : nullptr;
}

void CStarbaseDetailsWnd::SetStarbase(classStarShip* starbase) {
  m_starbaseId = starbase != nullptr ? starbase->GetIndex() : -1;
  // Set only here; the disband button, the priority moves and the automatic-build switch all rely
  // on it. With no starbase it is false.
  m_foreign = starbase != nullptr && !IsLocalShip(*starbase);
  // A hidden window only remembers the starbase; whoever shows it must call UpdateFields
  // afterwards, as OpenStarbaseDetailsPopup does.
  if (!IsHidden()) UpdateFields();
}

void CStarbaseDetailsWnd::SetRow(int index, const char* titleEntry, const std::string& value) {
  // Also covers a failed load, when there are no rows and each index is out of range.
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  m_rows[static_cast<size_t>(index)]->SetRow(ScreenText(titleEntry).c_str(), value.c_str());
}

void CStarbaseDetailsWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  classStarShip* starbase = GetStarbase();
  const classStarbase* record = starbase != nullptr ? starbase->GetStarbase() : nullptr;
  // Past this block starbase is not null, but record still can be, so the code below tests it
  // separately.
  if (starbase == nullptr) {
    if (m_modelView != nullptr) m_modelView->LoadModel("", false, nullptr);
    SetPictureFrame(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Picture), nullptr);
    SetPictureFrame(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Race_Logo), nullptr);
    SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Name_Title), "");
    SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Title), "");
    return;
  }
  SetFieldChecked(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Auto_Checkbox),
                  record != nullptr && record->m_lStored1 != 0);
  std::string abilities;
  if (g_pGalaxy != nullptr) g_pGalaxy->Descriptions().GetStarbaseAbilitiesText(abilities, starbase);
  SetFieldFormattedText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Bonus_Text_Back), abilities.c_str());

  const std::string speedUnit = ScreenText("SpeedUnit");
  SetRow(0, "HPTitle",
         PlanetFormat("%ld/%ld", static_cast<long>(starbase->UpdateHitPoints()),
                      static_cast<long>(starbase->CalcMaxHitPoints())));
  SetRow(1, "SpeedTitle",
         PlanetFormat("%ld %s", static_cast<long>(starbase->m_lMovesPerTurn), speedUnit.c_str()));
  SetRow(2, "SensorRangeTitle",
         PlanetFormat("%ld %s", static_cast<long>(starbase->GetSensorRange()), speedUnit.c_str()));
  // The factor is about one fifteenth, so 15 range units make one displayed parsec: a range of 100
  // gives 6.66667 and prints as 6.7.
  SetRow(3, "RangeTitle",
         PlanetFormat("%3.1f %s", static_cast<double>(static_cast<ULONG>(starbase->GetRange())) * 0.0666667,
                      PlanetTableText("ShipStr", "ParsecAbbreviation").c_str()));
  SetRow(4, "XPTitle", PlanetFormat("%ld", static_cast<long>(starbase->m_lExperience)));
  SetRow(5, "LevelTitle", PlanetFormat("%ld", static_cast<long>(starbase->m_lLevel)));
  SetRow(6, "MaintenanceTitle",
         PlanetFormat("%ld %s", static_cast<long>(starbase->GetUpkeep()),
                      PlanetTableText("GalaxySetup", "bc").c_str()));

  // The built modules, in definition order. The list owns its rows, and
  // they are made again at each fill: the window tree deletes a window's
  // controls before the window, so rows kept by the screen could not be
  // told apart from rows the list took with it.
  unsigned long installed = 0;
  if (m_moduleList != nullptr && g_pGalaxy != nullptr) {
    // Without clearing first, each update would append the same modules again.
    m_moduleList->ClearEntries();
    for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
      if (record == nullptr || module == nullptr || !record->HasModule(module->m_lModuleNumber)) continue;
      auto* row = new CStarbaseDetailsEntryWnd(m_moduleList, &m_moduleDefinitions);
      row->SetModule(module.get());
      row->SetColourARGB(GetInterfaceColor());
      m_moduleList->AddEntry(row, 0, false);
      ++installed;
    }
    m_moduleList->Relayout();
  }

  const char* const attack[] = {"Starbase_Details_Beam_Value", "Starbase_Details_Missile_Value",
                                "Starbase_Details_Mass_Value"};
  const char* const defense[] = {"Starbase_Details_Shield_Value", "Starbase_Details_Point_Value",
                                 "Starbase_Details_Armor_Value"};
  // The three arrays are read in step, so their order must stay matched. Index 0 puts attack type
  // 1 in the beam field and defence type 1 in the shield field; index 1 uses type 2 for missile
  // and point; index 2 uses type 0 for mass and armour.
  const LONG types[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    SetFieldNumber(GetFieldId(attack[i]), starbase->GetAttack(types[i]), false, nullptr);
    SetFieldNumber(GetFieldId(defense[i]), starbase->GetDefense(types[i]), false, nullptr);
  }

  if (CGalaxyMapWnd* map = GetGalaxyMap(); map != nullptr && m_modelView != nullptr) {
    // The node arrives with a reference held by this method, which is released once the view has
    // been given the model; the view must therefore hold its own.
    if (ISceneNode* node = BuildShipWindowModel(*map, *starbase)) {
      m_modelView->SetModel(node);
      m_modelView->SetAutoRotation(0.0f);
      node->Release();
    }
  }
  const std::string picture = ShipTypePicture(*starbase);
  SetPictureFrame(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Picture),
                  picture.empty() ? nullptr : picture.c_str());
  classCivilization* owner = starbase->GetOwnerCiv();
  SetPictureFrame(
      GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Race_Logo),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Name_Title), starbase->GetName().c_str());
  std::string type;
  // Without a record the kind is -1, which matches no title and falls through to the design's
  // display name. Kinds 0 to 2 index kTypeTitles directly, so that array must follow the type
  // values. A resource starbase has two titles, depending on whether a resource is attached to its
  // record.
  const LONG kind = record != nullptr ? record->m_lType : -1;
  static const char* const kTypeTitles[] = {"MilitaryStarbase", "EconomyStarbase", "CultureStarbase"};
  if (kind >= 0 && kind < 3)
    type = ScreenText(kTypeTitles[kind]);
  else if (kind == STARBASE_TYPE_RESOURCE)
    type = ScreenText(record->m_pResource != nullptr ? "ResourceStarbase" : "MiningStarbase");
  else
    type = starbase->GetDesignDisplayName();
  SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Title), type.c_str());
  // Greys the button out for another empire's starbase; OnMessage checks m_foreign again before it
  // prompts.
  SetFieldDisabled(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Disband_Button), m_foreign ? 1 : 0,
                   1);
  const unsigned long available =
      record != nullptr ? static_cast<unsigned long>(record->CountAvailableModules(false)) : 0;
  // The second number is the total, not the remainder: 3 modules listed and 5 still available show
  // as (3 / 8). The first counts the rows added above.
  SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Description_Title),
               PlanetFormat("%s (%lu / %lu)", ScreenText("InstalledModulesTitle").c_str(), installed,
                            installed + available)
                   .c_str());
  FillPriorityList();
}

void CStarbaseDetailsWnd::FillPriorityList() {
  // UpdateFields calls this with the lock already held, so the guard must allow the same thread to
  // take it twice. The method locks for itself because it is public and can also be called alone.
  GameStateGuard lock;
  classStarShip* starbase = GetStarbase();
  const classStarbase* record = starbase != nullptr ? starbase->GetStarbase() : nullptr;
  if (m_priorityList == nullptr || record == nullptr) return;
  m_priorityList->ClearEntries();
  // In the order the player left them on this starbase, else the type's.
  const std::vector<const char*> keys = PriorityKeys(record->m_lType);
  // The order holds positions in keys, and an empty one means the player has not changed it, so
  // the default 0, 1, 2 and so on is built. For an economic starbase 5, 0, 1, 2, 3, 4 lists Trade
  // first. The positions index keys directly below and must therefore be less than the count
  // passed here.
  std::vector<LONG> order = record->GetBuildPriorityOrder(keys.size());
  if (order.empty())
    for (size_t i = 0; i < keys.size(); ++i) order.push_back(static_cast<LONG>(i));
  for (LONG position : order) {
    auto* row = new CStarbaseAutoEntry(m_priorityList, &m_priorityDefinitions);
    row->SetPriority(keys[static_cast<size_t>(position)]);
    m_priorityList->AddEntry(row, 0, false);
  }
  m_priorityList->Relayout();
  // The up and down buttons act on the selected row and do nothing without one.
  m_priorityList->SelectFirstEntry();
}

void CStarbaseDetailsWnd::StepStarbase(int direction) {
  classStarShip* found = nullptr;
  {
    GameStateGuard lock;
    if (g_pSectorMapper == nullptr) return;
    classStarShip* shown = GetStarbase();
    // The walk stays with the owner of the starbase on screen, even a foreign one; the local
    // player's starbases are used only when none is shown.
    const LONG owner = shown != nullptr ? shown->GetOwner() : static_cast<LONG>(g_ulLocalPlayerID);
    std::vector<classStarShip*> own;
    size_t at = 0;
    // Tells a shown starbase at position 0 from one that is not in the list, since at is 0 in both
    // cases.
    bool seen = false;
    for (classStarShip* starbase : g_pSectorMapper->GetStarbaseList()) {
      if (starbase == nullptr || starbase->GetOwner() != owner) continue;
      if (starbase == shown) {
        at = own.size();
        seen = true;
      }
      own.push_back(starbase);
    }
    if (own.empty()) return;
    // With no current position, stepping back enters at the last starbase and stepping forward at
    // the first. Otherwise the ends wrap: with three starbases and the third shown, at is 2, at +
    // 1 is not below 3, and the first is chosen.
    if (!seen)
      found = direction < 0 ? own.back() : own.front();
    else if (direction < 0)
      found = at == 0 ? own.back() : own[at - 1];
    else
      found = at + 1 < own.size() ? own[at + 1] : own.front();
    // An owner with a single starbase wraps round to the same one, and the screen is not filled
    // again.
    if (found == shown || !found->IsStarbase()) return;
  }
  SetStarbase(found);
}

// Moves the selected priority one row, up for -1 and down for +1, then saves the whole order. With
// an economic starbase in default order, moving Trade up swaps rows 5 and 4 and stores 0, 1, 2, 3,
// 5, 4.
void CStarbaseDetailsWnd::MoveSelectedPriority(int step) {
  if (m_priorityList == nullptr || m_foreign) return;
  auto* selected = dynamic_cast<CStarbaseAutoEntry*>(m_priorityList->GetSelectedEntry());
  if (selected == nullptr) return;
  const int count = static_cast<int>(m_priorityList->rows.size());
  const int at = m_priorityList->IndexOfEntry(selected);
  const int other = at + step;
  // Unlike StepStarbase this does not wrap: the first row cannot move up nor the last one down.
  if (at < 0 || other < 0 || other >= count) return;
  // The two rows trade their priorities; the selection follows the moved one.
  auto* neighbour = dynamic_cast<CStarbaseAutoEntry*>(m_priorityList->rows[static_cast<size_t>(other)]);
  if (neighbour == nullptr) return;
  // This has to be a copy: GetPriority returns a reference to the row's own key, which the next
  // line overwrites.
  const std::string moved = selected->GetPriority();
  selected->SetPriority(neighbour->GetPriority().c_str());
  neighbour->SetPriority(moved.c_str());
  m_priorityList->SelectEntry(neighbour, false);
  // Written directly, so the text is right whether or not SelectEntry sends a list-select message.
  SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Discription_Title),
               neighbour->GetDescription().c_str());
  // The starbase keeps the new order (and its saved games with it).
  GameStateGuard lock;
  classStarShip* starbase = GetStarbase();
  classStarbase* record = starbase != nullptr ? starbase->GetStarbase() : nullptr;
  if (record == nullptr) return;
  // The keys must come from the same function FillPriorityList uses, or the saved positions would
  // point at other priorities when read back.
  const std::vector<const char*> keys = PriorityKeys(record->m_lType);
  std::vector<LONG> order;
  for (const CCustomListBoxEntry* row : m_priorityList->rows) {
    const auto* entry = dynamic_cast<const CStarbaseAutoEntry*>(row);
    const auto found = entry != nullptr
                           ? std::find_if(keys.begin(), keys.end(),
                                          [entry](const char* key) { return entry->GetPriority() == key; })
                           : keys.end();
    // One row whose key does not belong to this type cancels the save, so the record keeps its
    // previous order rather than a partial one.
    if (found == keys.end()) return;
    order.push_back(static_cast<LONG>(found - keys.begin()));
  }
  record->SetBuildPriorityOrder(order);
}

LONG CStarbaseDetailsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The high 16 bits of a message give its kind and the low 16 the control it came from:
  // 0x00050012 would be kind 5 from control 0x12.
  const DWORD kind = message >> 16;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  // Shows the description of the newly selected priority, or clears it when no priority row is
  // selected.
  if (kind == MWIN_MSG_LIST_SELECT && m_priorityList != nullptr && field == m_priorityList->id) {
    const auto* row = dynamic_cast<const CStarbaseAutoEntry*>(m_priorityList->GetSelectedEntry());
    SetFieldText(GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Type_Discription_Title),
                 row != nullptr ? row->GetDescription().c_str() : "");
    return 0;
  }
  if (kind != MWIN_MSG_ACTIVATE) return 0;
  if (field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Last_Ship) ||
      field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Next_Ship)) {
    StepStarbase(field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Last_Ship) ? -1 : 1);
  } else if (field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Done_Button)) {
    Hide(0);
  } else if (field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Auto_List_Up_Button) ||
             field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Auto_List_Down_Button)) {
    MoveSelectedPriority(field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Auto_List_Up_Button) ? -1 : 1);
  } else {
    // The remaining buttons act on the starbase itself, so the lock and lookup are shared here.
    // The branches above either take the lock in the method they call or, like Done, need no
    // starbase.
    GameStateGuard lock;
    classStarShip* starbase = GetStarbase();
    if (starbase == nullptr) return 0;
    if (field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Disband_Button)) {
      if (m_foreign) return 0;
      PromptDeleteShip(starbase);
      // The screen closes after the prompt call whatever the player decides.
      Hide(0);
    } else if (field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Report_Button)) {
      // There is no ownership test on this branch: a report can be asked for on a foreign starbase
      // as well.
      Hide(0);
      UIShowShipReport(starbase, 0);
    } else if (field == GetFieldId(ids::StarbaseDetailsWnd::Starbase_Details_Auto_Checkbox)) {
      if (classStarbase* record = starbase->GetStarbase()) {
        if (m_foreign) return 0;
        // Any non-zero flag counts as on and is switched to 0; 0 becomes 1. The box is then set
        // from the stored value, so the two agree after a click.
        record->m_lStored1 = record->m_lStored1 != 0 ? 0 : 1;
        SetFieldChecked(field, record->m_lStored1 != 0);
      }
    }
  }
  return 0;
}

WORD CStarbaseDetailsWnd::Field(const char* objId) const { return ShipWindowField(*this, objId); }
std::string CStarbaseDetailsWnd::FieldText(const char* objId) const { return ShipWindowText(*this, objId); }
bool CStarbaseDetailsWnd::IsFieldDisabled(const char* objId) const {
  return ShipWindowDisabled(*this, objId);
}
bool CStarbaseDetailsWnd::IsFieldChecked(const char* objId) const {
  // The base class name is needed because this overload, which takes a text name, hides the base
  // one that takes a control number.
  return classEditFieldWin::IsFieldChecked(ShipWindowField(*this, objId));
}

// ---- Opening

CStarbaseDetailsWnd* CreateStarbaseDetailsWindow(MWin* parent) {
  auto* window = new CStarbaseDetailsWnd(parent);
  window->registration.Register(window, g_pStarbaseDetailsWnd);
  // The package is loaded at once and the window hidden, so opening it later only has to fill in a
  // starbase.
  window->Create();
  window->Hide(0);
  return window;
}

MWin* OpenStarbaseDetailsPopup(classStarShip* starbase) {
  CStarbaseDetailsWnd* screen = g_pStarbaseDetailsWnd;
  if (screen == nullptr || starbase == nullptr) return nullptr;
  // Comes before Show so that the window has its starbase when it appears. While hidden,
  // SetStarbase only stores it, which is why UpdateFields is called explicitly at the end.
  screen->SetStarbase(starbase);
  screen->SetPopup(1);
  screen->Show();
  screen->Refresh();
  screen->UpdateFields();
  return screen;
}

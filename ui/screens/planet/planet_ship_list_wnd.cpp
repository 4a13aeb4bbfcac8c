/*
 * Shows planets or ships in one shared list, with four totals, four filter buttons and a sort
 * spinner above it. UpdateFields rebuilds the current page: it empties the list, creates or
 * refreshes a row per listed object, applies the filter, restores the selection and sorts. Rows
 * are kept in the screen's own tables between rebuilds and the list only displays them, so a row
 * has to leave the list before it is deleted. Both pages sort by values the rows copied at their
 * last refresh, and a click on a row comes back to the screen as a message that records the
 * selection.
 */
#include "ui/screens/planet/planet_ship_list_wnd.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "control_ids/PlanetListEntryWnd.h"
#include "control_ids/PlanetShipListWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/planet/ship_list_entry.h"
#include "platform/safeguards.h"

// Null until CreatePlanetShipListScreen hands it to the window registration.
CPlanetShipListWnd* g_pPlanetShipListWnd = nullptr;

namespace {

constexpr const char* kListTable = "PlanetShipListWnd";
constexpr const char* kRowTable = "PlanetListEntry";
constexpr DWORD kListClickSound = 2;

std::string ListText(const char* entry, const char* table = kListTable) {
  return PlanetTableText(table, entry);
}

// Turns a player slot into its civilization. A negative slot, or no galaxy, gives null, and the
// callers then leave the totals and the logo empty.
classCivilization* ListCiv(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// A negative slot means no owner and is ruled out first, so an unowned object can not match the
// local player even if the global's value turns negative in the cast.
bool IsLocalSlot(LONG slot) { return slot >= 0 && slot == static_cast<LONG>(g_ulLocalPlayerID); }

// The position in this table is the sort key, and it has to agree with the cases of
// ComparePlanetValues: entry 3, "SortByIncome", goes with case 3, which compares income. The
// spinner is filled in the same order, so its item number is the key as well.
constexpr const char* kPlanetSortLabels[CPlanetShipListWnd::kPlanetSortKeys] = {
    "SortByClass",          "SortByHabitability",       "SortByName",
    "SortByIncome",         "SortByExpenses",           "SortByMorale",
    "SortByPopulation",     "SortByMilitaryTurnsLeft",  "SortBySocialTurnsLeft",
    "SortByStarSystem",     "SortByMililtaryProduction", "SortBySocialProduction",
    "SortByOverallProduction", "SortByResearchProduction", "SortByMilitaryProject",
    "SortBySocialProject",  "SortByRallyPoint",         "SortBySector",
    "SortByDefended"};

// Ordered like the cases of CompareShipValues, so entry 16, "SortByCost", belongs to case 16. A
// new key needs its label and its case at the same position.
constexpr const char* kShipSortLabels[CPlanetShipListWnd::kShipSortKeys] = {
    "SortByName",          "SortByClass",       "SortByOverallAttack", "SortByOverallDefense", "SortByMassDriver",
    "SortByBeam",          "SortByMissile",     "SortByArmor",         "SortByShields",        "SortByPointDefense",
    "SortByMaxHitPoints",  "SortByHitPoints",   "SortByLevel",         "SortByCrew",           "SortByTotalMoves",
    "SortByMovesLeft",     "SortByCost",        "SortByMaintenance",   "SortByStatus",         "SortByPlanetOrbiting",
    "SortBySensorRange",   "SortByDistanceRange", "SortBySector",      "SortByDestinationSector", "SortByFleetID",
    "SortByStarbase",      "SortByRallyPoint"};

// The index here is the filter value, not the number in the control's name: button 4 comes first
// and stands for filter 0, which carries the label "ShowAll" on both pages. ApplyFilter and the
// button handling in OnMessage both rely on this order.
constexpr const char* kFilterButtons[4] = {"PlanetShip_List_Filter_Button_4", "PlanetShip_List_Filter_Button_1",
                                          "PlanetShip_List_Filter_Button_2", "PlanetShip_List_Filter_Button_3"};

// Gives -1, 0 or 1 by comparison instead of subtraction, so values far apart can not overflow.
template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Byte by byte with the reverse of the usual sign: 1 when a's first
// differing byte is the smaller.
int ReverseTextSign(const std::string& a, const std::string& b) {
  // With "Alpha" as a and "Beta" as b strcmp is negative and the result is 1, so the sort's less
  // test puts Beta ahead of Alpha. Numbers go the other way, the smaller one first. The direction
  // flag given to SortEntries then applies to both.
  const int c = std::strcmp(a.c_str(), b.c_str());
  return c < 0 ? 1 : (c > 0 ? -1 : 0);
}

// A picture of the named-texture cache on a PictureFrame (cleared when the
// cache has none).
void ShowCachedPicture(classEditFieldWin& window, WORD field, const std::string& key) {
  IDirect3DTexture9* texture = key.empty() ? nullptr : FindNamedTexture(key.c_str());
  if (texture == nullptr) {
    window.SetPictureFrame(field, nullptr);
    return;
  }
  window.SetPictureFrameTexture(field, key.c_str(), texture, true, false);
  // Gives back the reference the cache lookup returned, once the picture frame has been given the
  // texture.
  texture->Release();
}

}  // namespace

// ---- Planet rows ----------------------------------------------------------------------

CPlanetListEntry::CPlanetListEntry(MWin* list, PlanetRowTemplate* rowTemplate, MWin* screen)
    : CCustomListBoxEntry(list), m_screen(screen) {
  // The model view type has to be known to the control group before the package is read, because
  // the controls are created from their types during the load.
  RegisterModelViewType(*controlGroup);
  SetName("PlanetListEntry");
  if (!LoadRowPackage(*this, "screens\\PlanetListEntryWnd.dxpack", rowTemplate,
                      ids::PlanetListEntryWnd::Planet_Entry_Wnd_Back))
    return;
  // The two project titles answer a click themselves.
  for (const char* title : {"Plenet_Entry_Project_Title", "Plenet_Entry_Shipyard_Title"})
    if (MWin* control = GetFieldWindow(GetFieldId(title))) {
      // With the row as owner and the transparent flag cleared, a click on one of these titles
      // reaches OnMessage as a static click with the title's field id, instead of counting as a
      // click on the row.
      control->SetOwner(this);
      control->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    }
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Pop_Title),
               ListText("Population", kRowTable).c_str());
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Morale_Title),
               ListText("Morale", kRowTable).c_str());
}

std::string CPlanetListEntry::FieldText(const char* objId) const {
  const char* text = GetFieldText(GetFieldId(objId));
  return text != nullptr ? text : "";
}

// Accepts null, which gives index -1, no colony and empty values. The planet is borrowed and its
// pointer is kept for later refreshes and clicks.
void CPlanetListEntry::SetPlanet(classPlanet* planet) {
  m_planet = planet;
  m_planetIndex = planet != nullptr ? planet->GetIndex() : -1;
  m_colony = planet != nullptr ? planet->GetColony() : nullptr;
  UpdateFields();
}

// Copies what the row shows into a fresh value set and then paints the controls from it. Values
// start from their defaults on each call, so nothing is left over from an earlier planet or a lost
// colony. The same set is what SortPlanets compares and what OnMessage consults.
void CPlanetListEntry::UpdateFields() {
  PlanetListValues v;
  classPlanet* planet = m_planet;
  // Looked up again on each refresh, since the planet may have gained or lost its colony since
  // SetPlanet.
  m_colony = planet != nullptr ? planet->GetColony() : nullptr;
  if (planet != nullptr && planet->IsActive()) {
    v.name = planet->GetName();
    if (const classStar* star = planet->GetStar()) v.starName = star->GetName();
    v.planetClass = planet->GetEffectivePlanetClass();
    v.habitability = planet->GetHabitabilityType();
    const LONG across = g_pGalaxy != nullptr ? g_pGalaxy->Settings().GetSectorsAcross() : 0;
    // Numbers the sectors row by row so that one value can be sorted: with 10 sectors across, x 3
    // and y 2 give 10 * 2 + 3 = 23. Without a galaxy the width is 0 and only x remains.
    v.sector = across * planet->GetSectorY() + planet->GetSectorX();
    v.hasStarport = planet->HasStarport();
    if (classColony* colony = m_colony) {
      v.hasColony = true;
      v.income = planet->GetIncome();
      v.expenses = planet->GetExpenses();
      v.morale = planet->GetMorale();
      v.population = planet->GetPopulation();
      v.military = colony->m_lMilitaryProduction;
      v.social = colony->m_lSocialProduction;
      v.research = colony->m_lResearchPoints;
      v.rallyPoint = colony->m_lRallyPointId;
      v.defended = planet->IsDefended();
      const classShipTypes* design = colony->GetProjectDesign();
      // The project text is chosen in three ways: the design's name while one is set, "NoRoom"
      // when none is set and the orbit is full, and "Nothing" otherwise.
      if (design != nullptr) {
        v.shipProject = design->GetDisplayName();
        v.shipSpent = colony->m_lMilitaryProgress;
        v.shipCost = design->GetStats().lCost;
        v.shipTurns = colony->PeekTurnsToBuildShip(design, colony->m_lMilitaryProgress);
      } else {
        v.shipProject = ListText(planet->AreOrbitSlotsFull() ? "NoRoom" : "Nothing", kRowTable);
      }
      if (IPlanetSurface* surface = planet->GetSurfaceObject()) {
        // The queue's head is the improvement being built.
        std::vector<IPlanetImprovement*> queue;
        surface->CopyQueue(queue);
        IPlanetImprovement* current = queue.empty() ? nullptr : queue.front();
        if (current != nullptr) {
          v.improvementProject = colony->GetSocialProjectName();
          v.improvementProgress = current->GetProgress();
          v.improvementCost = current->GetInt("Cost");
          v.improvementTurns = colony->PeekTurnsToBuildImprovement(current, current->GetProgress());
        } else {
          // OnMessage compares the stored project with this same table text to tell an idle colony
          // from a building one, so both places have to use the same entry.
          v.improvementProject = ListText("Nothing", kRowTable);
        }
      }
    }
  }
  // Stored before any control is painted, and also for an inactive planet, whose row then holds
  // only default values.
  m_values = v;
  ShowCachedPicture(*this, GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Planet_Image),
                    planet != nullptr ? planet->m_ThumbnailName : "");
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Name_Title), v.name.c_str());
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Leval_Title),
               PlanetFormat("%lu", static_cast<unsigned long>(static_cast<ULONG>(v.planetClass))).c_str());
  std::string population;
  FormatMillions(static_cast<DWORD>(v.population), population);
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Pop_Value), population.c_str());
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Morale_Value),
               PlanetFormat("%lu%%", static_cast<unsigned long>(static_cast<ULONG>(v.morale))).c_str());
  // Whether a starport exists decides the text, so a project name is shown only together with a
  // starport. The temporary string from ListText lives until the call ends, which is long enough
  // for its c_str.
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Shipyard_Title),
               v.hasStarport ? v.shipProject.c_str() : ListText("NoShipyard", kRowTable).c_str());
  // A negative number of turns is shown as an empty text, while 0 is printed as "0".
  const auto turns = [](LONG value) {
    return value < 0 ? std::string() : PlanetFormat("%lu", static_cast<unsigned long>(value));
  };
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Shipyard_Value), turns(v.shipTurns).c_str());
  SetFieldValue(GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Shipyard_Status), v.shipSpent, v.shipCost);
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Project_Title), v.improvementProject.c_str());
  SetFieldText(GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Project_Value),
               turns(v.improvementTurns).c_str());
  SetFieldValue(GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Project_Status), v.improvementProgress,
                v.improvementCost);
  SetFieldHidden(GetFieldId(ids::PlanetListEntryWnd::Planet_Entry_Shield_Icon), !v.defended, false);
}

// Tells the screen which planet was selected, by index in wparam, before the base class does its
// own work. The screen remembers that index so that it can find the row again after a rebuild or a
// sort.
void CPlanetListEntry::NotifySelected() {
  if (m_screen != nullptr)
    if (auto* screen = dynamic_cast<classEditFieldWin*>(m_screen))
      screen->OnMessage(screen, MWinMessage(kRowNotice, 0), static_cast<WPARAM>(m_planetIndex), 0);
  CCustomListBoxEntry::NotifySelected();
}

// Handles the row's mouse messages. A click shows the planet on the map, a double click opens the
// planet screen for an own colony, and the two project titles open their own dialogs.
LONG CPlanetListEntry::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // A range test on the message kinds, so it depends on the numeric order of the constants. Kinds
  // outside the mouse range go to the base class unchanged.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_STATIC_CLICK)
    return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // The planet screen is opened only when this holds: there is a planet, it has a colony, and the
  // local player owns it.
  const bool ownColony = m_planet != nullptr && m_colony != nullptr && IsLocalSlot(m_planet->GetOwner());
  switch (kind) {
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LBUTTON_UP:
      if (m_planet != nullptr) {
        UISelectPlanet(m_planet);
        const WorldPoint& at = m_planet->GetPosition();
        UICenterMapOn(D3DXVECTOR3(at.x, at.y, at.z), true);
      }
      // The list is asked to select only when another row is current, so a click on the selected
      // row does not run the selection a second time.
      if (ownerList != nullptr && ownerList->GetSelectedEntry() != this) ownerList->SelectEntry(this, true);
      return 1;
    case MWIN_MSG_LDOUBLECLICK:
      if (ownColony && g_pGameScreen != nullptr) {
        Hide(1);
        // Set before the planet screen opens, so the screen already knows where to return to.
        if (g_pPlanetWnd != nullptr) g_pPlanetWnd->SetReturnScreen(0);
        g_pGameScreen->OpenPlanetScreen(m_planet);
      }
      return 1;
    case MWIN_MSG_STATIC_CLICK:
      if (field == GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Project_Title)) {
        // Decided by the text shown at the last refresh, not by asking the colony again. An empty
        // text, as on a planet without a surface, counts as idle just like the "Nothing" text.
        const bool building = m_colony != nullptr && !m_values.improvementProject.empty() &&
                              m_values.improvementProject != ListText("Nothing", kRowTable);
        if (!building) {
          // On an idle colony of the local player the title leads to the planet screen, where a
          // project can be chosen. On other idle planets the click has no effect, yet it still
          // counts as handled.
          if (ownColony && g_pGameScreen != nullptr) {
            g_pGameScreen->SwitchScreen(eScreenMap, false);
            if (g_pPlanetWnd != nullptr) g_pPlanetWnd->SetReturnScreen(0);
            g_pGameScreen->OpenPlanetScreen(m_planet);
          }
        } else {
          // The middle argument tells the two projects apart: 0 for the improvement here, 1 for
          // the shipyard below.
          UIShowQuickProject(m_planet, 0, 1);
        }
        return 1;
      }
      if (field == GetFieldId(ids::PlanetListEntryWnd::Plenet_Entry_Shipyard_Title)) {
        // Without a starport there is no ship project to show, so a message box explains it. Its
        // portrait is the local player's, or none when there is no local player.
        if (!m_values.hasStarport) {
          const classCivilization* local = ListCiv(static_cast<LONG>(g_ulLocalPlayerID));
          UIShowMessageBox(local != nullptr ? local->Banner().m_Portrait.c_str() : nullptr,
                           ListText("NoStarport", kRowTable).c_str(),
                           ListText("NoStarportHeader", kRowTable).c_str(), nullptr);
        } else {
          UIShowQuickProject(m_planet, 1, 1);
        }
        return 1;
      }
      break;
    default:
      break;
  }
  return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
}

// ---- The screen -------------------------------------------------------------------------

CPlanetShipListWnd::CPlanetShipListWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("PlanetShipListWnd");
}

// Deletes the rows here because the list does not own them. The list pointer is only compared with
// the window found under the remembered serial and is followed once they match, so a list that is
// already gone, or another window at the same address, is left alone.
CPlanetShipListWnd::~CPlanetShipListWnd() {
  // The list may have gone first (the window tree deletes the controls on
  // its own); it lets go of the rows before they are deleted.
  if (m_list != nullptr && MWin::FindBySerial(m_listSerial) == m_list) m_list->ClearEntries();
  for (CPlanetListEntry*& row : m_planetRows) {
    delete row;
    row = nullptr;
  }
  for (auto& entry : m_shipRows) delete entry.second;
  m_shipRows.clear();
}

const char* CPlanetShipListWnd::PlanetSortLabel(int key) {
  return key >= 0 && key < kPlanetSortKeys ? kPlanetSortLabels[key] : "";
}

// An unknown object name gives 0xFFFF, the value used here for no field, so callers can pass the
// result on without a test of their own.
WORD CPlanetShipListWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CPlanetShipListWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

CPlanetListEntry* CPlanetShipListWnd::PlanetRow(LONG index) const {
  return index >= 0 && index < kPlanetTableSize ? m_planetRows[static_cast<size_t>(index)] : nullptr;
}

// Uses find and not the index operator, which would add an empty entry to the table for each
// unknown id.
CShipListEntry* CPlanetShipListWnd::ShipRow(LONG id) const {
  const auto found = m_shipRows.find(id);
  return found != m_shipRows.end() ? found->second : nullptr;
}

// Collects the rows in the order the list displays them. The cast drops rows of the other kind, so
// the result is empty while the planet page is showing.
std::vector<CShipListEntry*> CPlanetShipListWnd::ShownShipRows() const {
  std::vector<CShipListEntry*> shown;
  if (m_list == nullptr) return shown;
  m_list->ForEachDisplayed([&](CCustomListBoxEntry* row) {
    if (auto* shipRow = dynamic_cast<CShipListEntry*>(row)) shown.push_back(shipRow);
    return true;
  });
  return shown;
}

std::vector<CPlanetListEntry*> CPlanetShipListWnd::ShownPlanetRows() const {
  std::vector<CPlanetListEntry*> shown;
  if (m_list == nullptr) return shown;
  m_list->ForEachDisplayed([&](CCustomListBoxEntry* row) {
    if (auto* planetRow = dynamic_cast<CPlanetListEntry*>(row)) shown.push_back(planetRow);
    return true;
  });
  return shown;
}

// CreateOnce lets the load run a single time, so Refresh and UpdateFields can both call this first
// without caring which of them comes earlier.
void CPlanetShipListWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
  m_mode = 0;
}

// When the package does not load, the method returns before the list and the spinner are looked
// up. The other methods therefore test both pointers before using them.
void CPlanetShipListWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\PlanetShipListWnd.dxpack")) return;
  FitToBackControl(Field(ids::PlanetShipListWnd::PlanetShip_List_Back));
  m_list = FieldAs<CustomListBox>(Field(ids::PlanetShipListWnd::PlanetShip_Item_List_Back));
  if (m_list != nullptr) {
    // The rows live in the screen's tables for the run; the list only
    // shows them.
    m_list->ownsRows = 0;
    // The destructor uses this number to find out whether the list still exists.
    m_listSerial = m_list->Serial();
    // One selected row at a time, since each page remembers a single planet index or ship id.
    m_list->listFlags &= ~static_cast<DWORD>(CLF_MULTIPLE);
  }
  m_spinner = FieldAs<Spinner>(Field(ids::PlanetShipListWnd::PlanetShip_List_Spinner_Back));
  // The labels are read from the string table once; ShowPageHeader later copies them into the
  // spinner on each rebuild.
  for (int key = 0; key < kPlanetSortKeys; ++key) m_planetLabels[static_cast<size_t>(key)] = ListText(kPlanetSortLabels[key]);
  for (int key = 0; key < kShipSortKeys; ++key) m_shipLabels[static_cast<size_t>(key)] = ListText(kShipSortLabels[key]);
  SetColourARGB(GetInterfaceColor());
}

// Brings the screen back to the planet page. If ships were showing, the list is emptied and the
// filter reset while m_mode is still 1, because ApplyFilter stores its value for the page m_mode
// names.
void CPlanetShipListWnd::Refresh() {
  if (m_created && m_mode == 1 && m_list != nullptr) {
    m_list->ClearEntries();
    ApplyFilter(FILTER_OWN);
  }
  m_mode = 0;
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Gives the group under which a planet's row is filed in the list. With local player 2, owner 2 is
// an own planet, owner 5 belongs to others, and a negative owner makes it unowned.
int CPlanetShipListWnd::CategoryOf(const classPlanet& planet) const {
  const LONG owner = planet.GetOwner();
  if (IsLocalSlot(owner)) return FILTER_OWN;
  return owner >= 0 ? FILTER_OTHERS : FILTER_UNOWNED;
}

bool CPlanetShipListWnd::IsListed(classPlanet& planet) const {
  // Comes before the observer's case, so an inactive planet is left out for everybody.
  if (!planet.IsActive()) return false;
  // Without a local player (an observer's game) every planet on the map.
  if (g_ulLocalPlayerID == CIV_SLOT_NONE) return true;
  // Every planet the map shows the player, owned or not: the hidden test of
  // the map, as it last ran for the local player, as for the ships. (The
  // "seen by" marks are the computer players' own notes: a planet the player
  // reached was never listed unless the player owned it.)
  return IsLocalSlot(planet.GetOwner()) || !planet.IsHidden();
}

// Finds or creates the planet's row and refreshes its values. The planet's index is its place in a
// table of fixed size, so an index outside that range gets null and no row. Rows are reused from
// one rebuild to the next, and the shared template goes to each new one.
CPlanetListEntry* CPlanetShipListWnd::MakePlanetRow(classPlanet* planet) {
  const LONG index = planet->GetIndex();
  if (index < 0 || index >= kPlanetTableSize || m_list == nullptr) return nullptr;
  CPlanetListEntry*& row = m_planetRows[static_cast<size_t>(index)];
  if (row == nullptr) row = new CPlanetListEntry(m_list, &m_planetRowTemplate, this);
  row->SetPlanet(planet);
  return row;
}

void CPlanetShipListWnd::UpdateFields() {
  Create();
  // Held for the whole update, so the totals, the rows and the sort all read one state of the
  // game.
  GameStateGuard state;
  const classCivilization* local = ListCiv(static_cast<LONG>(g_ulLocalPlayerID));
  SetPictureFrame(
      Field(ids::PlanetShipListWnd::PlanetShip_List_Stat_Image),
      local != nullptr && !local->Banner().m_Logo.empty() ? local->Banner().m_Logo.c_str() : nullptr);
  if (m_mode == 0)
    UpdatePlanetMode();
  else
    UpdateShipMode();
  classEditFieldWin::UpdateFields();
}

// Paints what both pages have in common: the four filter labels, the four totals with their
// titles, and the spinner's items. The controls are numbered from 1 in their names, so index 0
// goes to "PlanetShip_List_Stat_Title_1".
void CPlanetShipListWnd::ShowPageHeader(const char* const (&filters)[4], const char* const (&titles)[4],
                                        const std::string (&values)[4], const std::string* labels, int labelCount) {
  for (int i = 0; i < 4; ++i) {
    SetFieldText(Field(kFilterButtons[i]), ListText(filters[i]).c_str());
    SetFieldText(Field(PlanetFormat("PlanetShip_List_Stat_Title_%d", i + 1).c_str()), ListText(titles[i]).c_str());
    SetFieldText(Field(PlanetFormat("PlanetShip_List_Stat_Value_%d", i + 1).c_str()), values[i].c_str());
  }
  if (m_spinner != nullptr) {
    // The items are replaced completely because the two pages have different sort keys. Adding
    // them in key order is what makes an item's number equal to its key.
    m_spinner->ClearItems();
    for (int key = 0; key < labelCount; ++key) m_spinner->AddItem(labels[key].c_str(), false);
  }
}

void CPlanetShipListWnd::UpdatePlanetMode() {
  // The totals the turn stored.
  const classCivilization* local = ListCiv(static_cast<LONG>(g_ulLocalPlayerID));
  std::string values[4];
  if (local != nullptr) {
    // With a stored population of 0 an approval percentage would say nothing, so the text for not
    // applicable takes its place.
    values[0] = local->Statistics().m_Population != 0
                    ? PlanetFormat("%d%%", static_cast<int>(local->Statistics().GetApprovalRating()))
                    : ListText("NotApplicable", "Common");
    FormatMillions(static_cast<DWORD>(local->Statistics().m_Population), values[1]);
    const std::string perTurn = ListText("BCPerTurn", "Common");
    values[2] = PlanetFormat("%d %s", static_cast<int>(local->Treasury().m_GrossIncome), perTurn.c_str());
    values[3] = PlanetFormat("%d %s", static_cast<int>(local->Treasury().m_Expenses), perTurn.c_str());
  }
  ShowPageHeader({"ShowAll", "ShowMine", "ShowAliens", "ShowUnowned"}, {"Morale", "Population", "Income", "Expenses"},
                 values, m_planetLabels.data(), kPlanetSortKeys);
  // The header is already painted at this point; without a list or a galaxy there are no rows to
  // add.
  if (m_list == nullptr || g_pGalaxy == nullptr) return;
  m_list->ClearEntries();
  const LONG count = g_pGalaxy->Objects().GetPlanetCount();
  for (LONG index = 0; index < count && index < kPlanetTableSize; ++index) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(index);
    if (planet == nullptr || !IsListed(*planet)) continue;
    // Rows are added without laying out the list each time, and the single Relayout after the loop
    // places them all.
    if (CPlanetListEntry* row = MakePlanetRow(planet))
      m_list->AddEntry(row, static_cast<DWORD>(CategoryOf(*planet)), false);
  }
  m_list->Relayout();
  m_list->SetColourARGB(GetInterfaceColor());
  // Each rebuild goes back to the player's own planets, whatever filter was chosen before.
  ApplyFilter(FILTER_OWN);
  RestorePlanetSelection();
  if (m_spinner != nullptr) m_spinner->SelectItem(m_planetSortKey);
  // Comes last because it needs the finished list, and it restores the selection again since
  // sorting moves the rows.
  SortPlanets();
}

// Refreshes one planet's row without rebuilding the page. A full update, or a null planet, goes
// through UpdateFields instead, which takes the state guard itself; that is why the guard below
// comes after this branch.
void CPlanetShipListWnd::UpdatePlanetRow(classPlanet* planet, bool full) {
  if (full || planet == nullptr) {
    UpdateFields();
    return;
  }
  GameStateGuard state;
  const LONG index = planet->GetIndex();
  // Has to be asked before MakePlanetRow, which creates a missing row and would make each planet
  // look known.
  const bool known = PlanetRow(index) != nullptr;
  CPlanetListEntry* row = MakePlanetRow(planet);
  if (row == nullptr) return;
  if (!known && m_mode == 0 && m_list != nullptr && IsListed(*planet)) {
    m_list->AddEntry(row, static_cast<DWORD>(CategoryOf(*planet)), true);
  } else if (known && m_list != nullptr && m_list->IndexOfEntry(row) >= 0) {
    // An owner change moves the row to its new category.
    m_list->SetEntryGroup(static_cast<DWORD>(CategoryOf(*planet)), row);
  }
  RestorePlanetSelection();
}

// ---- Ship rows ---------------------------------------------------------------------------

int CPlanetShipListWnd::ShipCategoryOf(const classStarShip& ship) {
  if (ship.IsStarbase()) return FILTER_UNOWNED;
  return IsLocalSlot(ship.GetOwner()) ? FILTER_OWN : FILTER_OTHERS;
}

// A removed ship is refused before anything else, even if the local player owns it.
bool CPlanetShipListWnd::IsShipListed(const classStarShip& ship) const {
  if (ship.IsRemoved()) return false;
  // Without a local player (an observer's game) every ship.
  if (g_ulLocalPlayerID == CIV_SLOT_NONE || IsLocalSlot(ship.GetOwner())) return true;
  // The hidden test of the map, as it last ran for the local player.
  return !ship.IsHidden();
}

// Finds or creates the ship's row and copies the ship's current values into it. The index operator
// adds a null entry for a new ship, and the reference to it is filled at once.
CShipListEntry* CPlanetShipListWnd::MakeShipRow(classStarShip* ship) {
  if (m_list == nullptr) return nullptr;
  CShipListEntry*& row = m_shipRows[ship->GetIndex()];
  if (row == nullptr) row = new CShipListEntry(m_list, &m_shipRowTemplate);
  row->SetShip(ship);
  return row;
}

// Takes a row out of the table and the list and leaves its deletion for later. The table entry
// goes first, so no lookup can return a row that is waiting to be deleted. The iterator is invalid
// after this call, and callers must not go on using it.
void CPlanetShipListWnd::DropShipRow(std::map<LONG, CShipListEntry*>::iterator found) {
  CShipListEntry* row = found->second;
  m_shipRows.erase(found);
  if (m_list != nullptr && m_list->IndexOfEntry(row) >= 0) m_list->RemoveEntry(row);
  // The update may come from inside the row's own click.
  MWin::DeleteWhenIdle(row);
}

void CPlanetShipListWnd::UpdateShipMode() {
  // The counts and ranks the turn (or the load) stored: a shown list
  // recounts nothing. The upkeep is a sum that stores nothing.
  classCivilization* local = ListCiv(static_cast<LONG>(g_ulLocalPlayerID));
  std::string values[4];
  if (local != nullptr) {
    values[0] = PlanetFormat("%d", static_cast<int>(local->Statistics().GetNumTotalShips()));
    values[1] = PlanetFormat("%d", static_cast<int>(local->Treasury().CalcShipMaintenance()));
    values[2] = PlanetFormat("%d", static_cast<int>(local->Statistics().GetRank(0)));
    values[3] = PlanetFormat("%d", static_cast<int>(local->Statistics().GetNumStarbases(-1)));
  }
  ShowPageHeader({"ShowAll", "ShowMine", "ShowAliens", "ShowStarbases"},
                 {"FleetSize", "Maintenance", "MilitaryRank", "NumStarbases"}, values, m_shipLabels.data(),
                 kShipSortKeys);
  if (m_list == nullptr || g_pGalaxy == nullptr) return;
  m_list->ClearEntries();
  // Walks the galaxy's chain of ships. A ship that is no longer listed loses its row here, while
  // planet rows are kept for the life of the screen. A ship that has already left the chain is not
  // visited, so its row goes through ForgetObject.
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (!IsShipListed(*ship)) {
      const auto found = m_shipRows.find(ship->GetIndex());
      if (found != m_shipRows.end()) DropShipRow(found);
      continue;
    }
    if (CShipListEntry* row = MakeShipRow(ship)) m_list->AddEntry(row, static_cast<DWORD>(ShipCategoryOf(*ship)), false);
  }
  m_list->Relayout();
  m_list->SetColourARGB(GetInterfaceColor());
  ApplyFilter(FILTER_OWN);
  RestoreShipSelection();
  if (m_spinner != nullptr) m_spinner->SelectItem(m_shipSortKey);
  SortShips();
}

// Refreshes, adds or drops the row of one ship. A null ship or a full update rebuilds the page
// through UpdateFields before the guard is taken here.
void CPlanetShipListWnd::UpdateShipRow(classStarShip* ship, bool full) {
  if (full || ship == nullptr) {
    UpdateFields();
    return;
  }
  GameStateGuard state;
  if (!IsShipListed(*ship)) {
    const auto found = m_shipRows.find(ship->GetIndex());
    if (found != m_shipRows.end()) DropShipRow(found);
  } else {
    CShipListEntry* row = MakeShipRow(ship);
    if (row == nullptr) return;
    // A new owner or a starbase made files the row anew; the planet page
    // keeps its own rows.
    const auto category = static_cast<DWORD>(ShipCategoryOf(*ship));
    // The list is used without a test because MakeShipRow has already returned null when there is
    // none.
    if (m_list->IndexOfEntry(row) >= 0)
      m_list->SetEntryGroup(category, row);
    else if (m_mode == 1)
      m_list->AddEntry(row, category, true);
  }
  // Limited to the ship page: while planets are showing, the list holds no ship rows, and the
  // restore would forget the remembered ship.
  if (m_mode == 1) RestoreShipSelection();
}

void CPlanetShipListWnd::RemoveShipRow(classStarShip* ship) {
  if (ship != nullptr) ForgetObject(ship);
}

// Drops the row of an object that is going away, wherever it stands in the table. The search
// compares addresses and does not ask the ship for its index, so it also works for an object that
// can no longer be read.
void CPlanetShipListWnd::ForgetObject(const QVObject* object) {
  if (object == nullptr) return;
  // The row's borrowed pointer names the ship: the object is never read.
  for (auto it = m_shipRows.begin(); it != m_shipRows.end(); ++it) {
    if (static_cast<const QVObject*>(it->second->GetShip()) != object) continue;
    // Otherwise a later restore would look for a ship that no longer has a row.
    if (m_selectedShipId == it->first) m_selectedShipId = -1;
    DropShipRow(it);
    // Leaves the loop at once, because the iterator was erased by the call above.
    return;
  }
}

// Selects the remembered ship again and scrolls to it, provided its row is in the list and passes
// the current filter. Otherwise the ship is forgotten. Unlike the planet page, no other row is
// selected in its place.
void CPlanetShipListWnd::RestoreShipSelection() {
  if (m_list == nullptr || m_selectedShipId < 0) return;
  CShipListEntry* row = ShipRow(m_selectedShipId);
  if (row != nullptr && m_list->IndexOfEntry(row) >= 0 &&
      (m_shipFilter == FILTER_ALL || static_cast<int>(row->group) == m_shipFilter)) {
    m_list->SelectEntry(row, false);
    m_list->ScrollToEntry(row);
    return;
  }
  m_selectedShipId = -1;
}

// Records the clicked ship and shows it on the map. The id is looked up in the galaxy instead of
// using the row's pointer, so an id without a ship ends here with only the selection stored.
void CPlanetShipListWnd::OnShipRowNotice(LONG id) {
  m_selectedShipId = id;
  classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(id) : nullptr;
  if (ship == nullptr) return;
  // A ship in orbit is picked on the map through its planet, as a click
  // on the planet's orbit would.
  if (classPlanet* planet = ship->m_pOrbitedPlanet) {
    UISelectPlanet(planet);
    const WorldPoint& at = planet->GetPosition();
    UICenterMapOn(D3DXVECTOR3(at.x, at.y, at.z), true);
  } else {
    UIMapSelectShip(ship, true, true);
  }
}

// Compares two ships by one sort key and gives -1, 0 or 1. Numbers come from the rows' snapshots,
// while name, class and orbited planet come from the texts SortShips collected. An unknown key
// gives 0, which leaves the order to the tie-break.
int CPlanetShipListWnd::CompareShipValues(const ShipListSnapshot& a, const ShipListSortValues& aText,
                                          const ShipListSnapshot& b, const ShipListSortValues& bText, int key) {
  switch (key) {
    case 0: return ReverseTextSign(aText.name, bText.name);
    case 1: return ReverseTextSign(aText.classText, bText.classText);
    case 2: return Sign(a.attack, b.attack);
    case 3: return Sign(a.defence, b.defence);
    // Weapon types 0 to 2: mass driver, beam, missile; defence types:
    // armour, shields, point defence.
    case 4: return Sign(a.weaponAttack[0], b.weaponAttack[0]);
    case 5: return Sign(a.weaponAttack[1], b.weaponAttack[1]);
    case 6: return Sign(a.weaponAttack[2], b.weaponAttack[2]);
    case 7: return Sign(a.defenceByType[0], b.defenceByType[0]);
    case 8: return Sign(a.defenceByType[1], b.defenceByType[1]);
    case 9: return Sign(a.defenceByType[2], b.defenceByType[2]);
    case 10: return Sign(a.maxHitPoints, b.maxHitPoints);
    case 11: return Sign(a.hitPoints, b.hitPoints);
    case 12: return Sign(a.level, b.level);
    case 13: return Sign(a.carried, b.carried);
    case 14: return Sign(a.moves, b.moves);
    case 15: return Sign(a.movesLeft, b.movesLeft);
    case 16: return Sign(a.cost, b.cost);
    case 17: return Sign(a.upkeep, b.upkeep);
    case 18: return Sign(a.status, b.status);
    case 19: return Sign(aText.orbitedPlanet, bText.orbitedPlanet);
    case 20: return Sign(a.sensorRange, b.sensorRange);
    case 21: return Sign(a.supplyRange, b.supplyRange);
    case 22: return Sign(a.sector, b.sector);
    case 23: return Sign(a.destinationSector, b.destinationSector);
    case 24: return Sign(a.fleet, b.fleet);
    case 25:
      // Three steps: a ship (0) sorts ahead of a starbase (1); of two starbases, one without the
      // resource mark comes before one with it; if neither has that mark, the terror star mark
      // decides. Two resource starbases compare as equal.
      if (a.starbase == 0 || b.starbase == 0) return Sign(a.starbase, b.starbase);
      if (a.resourceStarbase != 0 || b.resourceStarbase != 0) return Sign(a.resourceStarbase, b.resourceStarbase);
      return Sign(a.terrorStar, b.terrorStar);
    case 26: return Sign(a.rallyPoint, b.rallyPoint);
    default: return 0;
  }
}

void CPlanetShipListWnd::SortShips() {
  if (m_list == nullptr) return;
  const int key = m_shipSortKey;
  // The texts and the planet orbited, read once per row rather than once
  // per comparison; a dead ship's row keeps its name only.
  std::map<const CCustomListBoxEntry*, ShipListSortValues> texts;
  // Each ship row gets its entry before the sort starts, so the lookups inside the comparison find
  // existing values and add nothing.
  for (CCustomListBoxEntry* entry : m_list->rows) {
    const auto* row = dynamic_cast<const CShipListEntry*>(entry);
    if (row == nullptr) continue;
    ShipListSortValues& values = texts[entry];
    values.name = row->GetName();
    classStarShip* ship = row->GetShip();
    if (ship != nullptr && !ship->IsRemoved()) {
      values.classText = ship->GetDesignDisplayName();
      if (ship->m_pOrbitedPlanet != nullptr) values.orbitedPlanet = ship->m_pOrbitedPlanet->GetIndex();
    }
  }
  // Rows that are not ship rows come first, then rows without a ship, then the rest by the chosen
  // key. Equal keys are settled by the row's own key, so the same rows end up in the same order
  // each time.
  const auto less = [key, &texts](const CCustomListBoxEntry* x, const CCustomListBoxEntry* y) {
    const auto* a = dynamic_cast<const CShipListEntry*>(x);
    const auto* b = dynamic_cast<const CShipListEntry*>(y);
    if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
    if ((a->GetShip() == nullptr) != (b->GetShip() == nullptr)) return a->GetShip() == nullptr;
    const int sign = CompareShipValues(a->GetSnapshot(), texts[x], b->GetSnapshot(), texts[y], key);
    if (sign != 0) return sign < 0;
    return a->key < b->key;
  };
  // Passes the opposite of the descending flag. The comparison itself stays the same in both
  // directions.
  m_list->SortEntries(less, !m_shipDescending);
  RestoreShipSelection();
}

// ---- Modes -------------------------------------------------------------------------------

void CPlanetShipListWnd::SetMode(int mode, bool update) {
  if (!m_created) return;
  if (mode != 0 && mode != 1) return;
  // Runs before m_mode changes, so ApplyFilter resets the filter of the page being left. The page
  // being entered gets its filter when it is rebuilt.
  if (mode != m_mode && m_list != nullptr) {
    m_list->ClearEntries();
    ApplyFilter(FILTER_OWN);
  }
  m_mode = mode;
  if (update) UpdateFields();
}

// Marks the one button whose index equals the filter, stores the filter for the current page and
// hands it to the list. Callers that also change the page have to mind the order, because m_mode
// decides which page's filter is stored.
void CPlanetShipListWnd::ApplyFilter(int filter) {
  for (int i = 0; i < 4; ++i) {
    if (MWin* button = GetFieldWindow(Field(kFilterButtons[i])))
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
    SetFieldChecked(Field(kFilterButtons[i]), i == filter);
  }
  if (m_mode == 0)
    m_planetFilter = filter;
  else
    m_shipFilter = filter;
  if (m_list != nullptr) m_list->SetGroupFilter(static_cast<DWORD>(filter), true);
}

// Selects the remembered planet again if its row is in the list and its group passes the filter.
// For example, a planet of another player can not stay selected once only own planets are shown.
// In that case the index is cleared and the list selects its first row.
void CPlanetShipListWnd::RestorePlanetSelection() {
  if (m_list == nullptr) return;
  CPlanetListEntry* row = PlanetRow(m_selectedPlanetIndex);
  if (row != nullptr && m_list->IndexOfEntry(row) >= 0 &&
      (m_planetFilter == FILTER_ALL || static_cast<int>(row->group) == m_planetFilter)) {
    m_list->SelectEntry(row, false);
    m_list->ScrollToEntry(row);
    return;
  }
  m_selectedPlanetIndex = -1;
  m_list->SelectFirstEntry();
}

// Compares the value sets of two rows by one sort key, without touching the planets. Names go
// through ReverseTextSign and so run opposite to the numbers.
int CPlanetShipListWnd::ComparePlanetValues(const PlanetListValues& a, const PlanetListValues& b, int key) {
  switch (key) {
    case 0: return Sign(a.planetClass, b.planetClass);
    case 1: return Sign(a.habitability, b.habitability);
    case 2: return ReverseTextSign(a.name, b.name);
    case 3: return Sign(a.income, b.income);
    case 4: return Sign(a.expenses, b.expenses);
    case 5: return Sign(a.morale, b.morale);
    case 6: return Sign(a.population, b.population);
    case 7: return Sign(a.shipTurns, b.shipTurns);
    case 8: return Sign(a.improvementTurns, b.improvementTurns);
    case 9: return ReverseTextSign(a.starName, b.starName);
    case 10: return Sign(a.military, b.military);
    case 11: return Sign(a.social, b.social);
    case 12:
      // Widened before adding, because two large LONG values can overflow: 2000000000 + 1000000000
      // is more than the 2147483647 that 32 bits hold.
      return Sign(static_cast<long long>(a.military) + a.social, static_cast<long long>(b.military) + b.social);
    case 13: return Sign(a.research, b.research);
    case 14: return ReverseTextSign(a.shipProject, b.shipProject);
    case 15: return ReverseTextSign(a.improvementProject, b.improvementProject);
    case 16: return Sign(a.rallyPoint, b.rallyPoint);
    case 17: return Sign(a.sector, b.sector);
    case 18:
      // A row with a colony before one without; two colonies by defence.
      if (a.hasColony != b.hasColony) return a.hasColony ? -1 : 1;
      // Of two colonies the undefended one (0) sorts before the defended one (1), and two planets
      // without a colony are equal.
      return a.hasColony ? Sign(a.defended ? 1 : 0, b.defended ? 1 : 0) : 0;
    default: return 0;
  }
}

void CPlanetShipListWnd::SortPlanets() {
  if (m_list == nullptr) return;
  const int key = m_planetSortKey;
  // A strict weak ordering: equal keys by planet index, so every sort of
  // the same rows gives the same order.
  const auto less = [key](const CCustomListBoxEntry* x, const CCustomListBoxEntry* y) {
    const auto* a = dynamic_cast<const CPlanetListEntry*>(x);
    const auto* b = dynamic_cast<const CPlanetListEntry*>(y);
    if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
    if ((a->GetPlanet() == nullptr) != (b->GetPlanet() == nullptr)) return a->GetPlanet() == nullptr;
    const int sign = ComparePlanetValues(a->Values(), b->Values(), key);
    if (sign != 0) return sign < 0;
    return a->PlanetIndex() < b->PlanetIndex();
  };
  m_list->SortEntries(less, !m_planetDescending);
  RestorePlanetSelection();
}

// Receives the notices of the rows, the spinner and the buttons. The two pages keep their own key,
// direction and selection, so most branches look at m_mode first.
LONG CPlanetShipListWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // Plain mouse messages stop here and do not reach the base class.
      return 1;
    case CPlanetListEntry::kRowNotice:
      // Only stored; the row has already done whatever its click calls for on the map.
      m_selectedPlanetIndex = static_cast<LONG>(wparam);
      return 1;
    case CShipListEntry::kActivated:
      OnShipRowNotice(static_cast<LONG>(wparam));
      return 1;
    case kSpinnerTextClickKind:
      if (m_mode == 0) {
        // A click on the spinner's text reverses the direction of the current page and keeps its
        // sort key.
        m_planetDescending = !m_planetDescending;
        SortPlanets();
      } else {
        m_shipDescending = !m_shipDescending;
        SortShips();
      }
      return 1;
    case MWIN_MSG_SPIN_SELECT: {
      const int key = static_cast<int>(wparam);
      if (m_mode == 0) {
        // A key outside the table is ignored and the old one stays, but the list is sorted again
        // all the same.
        if (key >= 0 && key < kPlanetSortKeys) m_planetSortKey = key;
        SortPlanets();
      } else {
        if (key >= 0 && key < kShipSortKeys) m_shipSortKey = key;
        SortShips();
      }
      return 1;
    }
    case MWIN_MSG_ACTIVATE: {
      // Played for any button of the screen, before it is known which one was pressed.
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kListClickSound);
      if (field == Field(ids::PlanetShipListWnd::PlanetShip_List_Planet_Button)) {
        SetMode(0, true);
      } else if (field == Field(ids::PlanetShipListWnd::PlanetShip_List_Ship_Button)) {
        SetMode(1, true);
      } else if (field == Field(ids::PlanetShipListWnd::PlanetShip_List_Search_Button)) {
        if (m_mode == 0)
          UIPromptSearchPlanet();
        else
          UIPromptSearchShip();
      } else if (field == Field(ids::PlanetShipListWnd::PlanetShip_List_Close_Button)) {
        Hide(1);
      } else {
        // Reached by the buttons not named above. The position of the pressed button in
        // kFilterButtons is the new filter, so button 4 gives 0; a button that is not in the table
        // falls back to the player's own objects.
        int filter = FILTER_OWN;
        for (int i = 0; i < 4; ++i)
          if (field == Field(kFilterButtons[i])) filter = i;
        ApplyFilter(filter);
        // The new filter may hide the selected row. The planet page then moves to the first row,
        // and the ship page drops its selection.
        if (m_mode == 0)
          RestorePlanetSelection();
        else
          RestoreShipSelection();
      }
      return 1;
    }
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration ----------------------------------------------------------------------

CPlanetShipListWnd* CreatePlanetShipListScreen(MWin* parent) {
  auto* screen = new CPlanetShipListWnd(parent);
  screen->Hide(0);
  screen->registration.Register(screen, g_pPlanetShipListWnd)
      .GameScreenMode(CPlanetShipListWnd::kGameScreenMode)
      .CommandSlot(g_PlanetShipListCommands);
  return screen;
}

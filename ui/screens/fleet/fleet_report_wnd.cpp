/*
 * Turns two combatants into the figures, rows and verdict shown after a battle. Fill copies each
 * side's stored totals, then walks the battle log, crediting each counted shot to one side and
 * putting each destroyed ship into the other side's grid. UpdateFields turns those figures into
 * table rows and a headline. The figures stay in the window between the two calls, and Fill does
 * not touch the table, so UpdateFields has to run after it for the table to match.
 * CreateFleetReportWindow sets up the window and the popup handler that fills and shows it.
 */
#include "ui/screens/fleet/fleet_report_wnd.h"

#include <string>

#include "control_ids/FleetReportEntryWnd.h"
#include "control_ids/FleetReportShipsEntryWnd.h"
#include "control_ids/FleetReportWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/battle_pause.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/local_colour.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// Null until CreateFleetReportWindow has registered the window; the popup handler tests it on each
// request.
CFleetReportWnd* g_pFleetReportWnd = nullptr;

namespace {

constexpr const char* kReportTable = "FleetReportWnd";
constexpr const char* kUnitsTable = "Units";
constexpr const char* kCloseButton = "FleetReport_Close_Button";
constexpr const char* kTitle = "FleetReport_Title";

std::string BattleReportText(const char* entry) { return PlanetTableText(kReportTable, entry); }

// A figure and its unit: the code's own format, the unit an argument, so
// a mod's unit text can hold anything.
std::string WithUnit(LONG value, const std::string& unit) {
  return PlanetFormat("%d %s", static_cast<int>(value), unit.c_str());
}

std::string Plain(LONG value) { return PlanetFormat("%d", static_cast<int>(value)); }

// The starbases' part of a combat value: the assist vector's three parts,
// summed and truncated.
LONG AssistSum(const float assist[3]) { return static_cast<LONG>(assist[0] + assist[2] + assist[1]); }

// The slot is tested for a negative value before the cast, which would turn -1 into 4294967295.
// ShowSide takes a null answer as "no name and no logo".
classCivilization* OwnerOf(const classStarShip* ship) {
  if (ship == nullptr || g_pGalaxy == nullptr || ship->GetOwner() < 0) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(ship->GetOwner()));
}

}  // namespace

// ---- Rows -------------------------------------------------------------------

CFleetReportEntryWnd::CFleetReportEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "FleetReportEntryWnd", "screens\\FleetReportEntryWnd.dxpack", "FleetReport_Entry_Back",
                rowTemplate);
  SetColourARGB(GetInterfaceColor());
}

CFleetReportEntryWnd::~CFleetReportEntryWnd() = default;

void CFleetReportEntryWnd::SetTexts(const std::string& title, const std::string& side1, const std::string& side2) {
  // The figure's title takes column 1, so the sides are shifted by one: side 1 stands in column 2
  // and side 2 in column 3.
  SetFieldText(GetFieldId(ids::FleetReportEntryWnd::FleetReport_Entry_Collum_Title_1), title.c_str());
  SetFieldText(GetFieldId(ids::FleetReportEntryWnd::FleetReport_Entry_Collum_Title_2), side1.c_str());
  SetFieldText(GetFieldId(ids::FleetReportEntryWnd::FleetReport_Entry_Collum_Title_3), side2.c_str());
}

CFleetReportShipsEntryWnd::CFleetReportShipsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, LONG shipId)
    : CCustomListBoxEntry(list), m_shipId(shipId) {
  // The screen name and the controls carry the FleetCombat prefix while the package file is named
  // FleetReport, so a search for either name finds only part of this row.
  LoadPlanetRow(*this, "FleetCombatShipsEntryWnd", "screens\\FleetReportShipsEntryWnd.dxpack",
                "FleetCombat_Ships_Entry_Back", rowTemplate);
  // The picture is only shown: clicks go to the row.
  if (MWin* picture =
          GetFieldWindow(GetFieldId(ids::FleetReportShipsEntryWnd::FleetCombat_Ships_Entry_Picture)))
    picture->SetDisabled(1, 0);
}

CFleetReportShipsEntryWnd::~CFleetReportShipsEntryWnd() = default;

void CFleetReportShipsEntryWnd::SetImage(const std::string& path) {
  // Kept beside the control so that GetImage can tell which picture the row was given.
  m_image = path;
  SetPictureFrameTexture(GetFieldId(ids::FleetReportShipsEntryWnd::FleetCombat_Ships_Entry_Picture),
                         path.empty() ? nullptr : path.c_str(), nullptr, true, false);
}

// ---- The report -------------------------------------------------------------

CFleetReportWnd::CFleetReportWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("FleetReportWnd");
}

CFleetReportWnd::~CFleetReportWnd() = default;

bool CFleetReportWnd::IsBattleWindowShown() {
  // With no battle window at all the answer is false, the same as for a hidden one.
  return g_pFleetCombatWnd != nullptr && !g_pFleetCombatWnd->IsHidden();
}

void CFleetReportWnd::Create() {
  // UpdateFields returns at once while m_created is false, so the flag must be set by the time it
  // is called below. This first pass has no sides yet and shows zeros and the draw text.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
  UpdateFields();
}

void CFleetReportWnd::LoadScreen() {
  // A failed load leaves the three list pointers null. Fill, AddLostShip and UpdateFields test for
  // that, and AddRow relies on UpdateFields having done so.
  if (!LoadScreenPackage(*this, "screens\\FleetReportWnd.dxpack")) return;
  FitToBackControl(Field(ids::FleetReportWnd::FleetReport_Container));
  SetFieldText(Field(kCloseButton), BattleReportText("Close").c_str());
  SetFieldText(Field(ids::FleetReportWnd::FleetReport_Fleet_Table_Stat_Title),
               BattleReportText("CombatStats").c_str());
  for (const char* objId : {"FleetReport_Ships_Title_1", "FleetReport_Ships_Title_2"})
    SetFieldText(Field(objId), BattleReportText("ShipsLost").c_str());
  m_table = FieldAs<CustomListBox>(Field(ids::FleetReportWnd::FleetReport_Fleet_Table_List_Back));
  m_lostShips1 = FieldAs<CustomListBox>(Field(ids::FleetReportWnd::FleetReport_Ships_Grid_Back_1));
  m_lostShips2 = FieldAs<CustomListBox>(Field(ids::FleetReportWnd::FleetReport_Ships_Grid_Back_2));
}

void CFleetReportWnd::Show() {
  if (!m_created) Create();
  classEditFieldWin::Show();
  // Paired with UIRestoreBattlePause in the Close branch of OnMessage; another way of closing this
  // window would need that call too.
  UIPauseBattle();
}

void CFleetReportWnd::Refresh() {
  if (!m_created) Create();
  ApplyLocalPlayerColour(*this);
}

std::string CFleetReportWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// Everything from the previous battle is dropped before the null test, so a call with a side
// missing leaves an empty report and not a stale one. The sides are stored even then, and
// GetOutcome answers a draw for them.
void CFleetReportWnd::Fill(classStarShip* side1, classStarShip* side2) {
  m_side1 = side1;
  m_side2 = side2;
  m_side1Figures = SideFigures{};
  m_side2Figures = SideFigures{};
  if (m_lostShips1 != nullptr) m_lostShips1->ClearEntries();
  if (m_lostShips2 != nullptr) m_lostShips2->ClearEntries();
  // Emptied along with the grids, so the new battle's rows do not start from the template of the
  // old ones.
  m_shipTemplate.clear();
  if (side1 == nullptr || side2 == nullptr) return;
  // UpdateFields may call Fill with this guard already held, so the lock has to allow the same
  // thread to take it twice.
  GameStateGuard state;
  TakeSideFigures(side1, m_side1Figures);
  TakeSideFigures(side2, m_side2Figures);
  CountLog();
  if (m_lostShips1 != nullptr) m_lostShips1->Relayout();
  if (m_lostShips2 != nullptr) m_lostShips2->Relayout();
}

// Copies one side's stored totals and leaves the log counters alone; those are CountLog's. The
// starting hit points are derived: a maximum of 500 at the start of the battle with 120 damage
// gives 380.
void CFleetReportWnd::TakeSideFigures(classStarShip* side, SideFigures& figures) {
  // A fleet's aggregates are read as the battle left them: recomputing
  // them here would change the galaxy (after a fight the fleet's hit
  // points are the battle's, not the sum of its members'), and a report
  // changes nothing it shows.
  figures.initialHitPoints = side->m_lBattleStartMaxHitPoints - side->m_lBattleStartDamage;
  figures.currentHitPoints = side->m_lHitPoints;
  figures.maximumHitPoints = side->m_lBattleStartMaxHitPoints;
  figures.bonusHitPoints = side->m_lHitPointBonus;
  figures.attack = side->GetAttack(-1);
  figures.defense = side->GetDefense(-1);
  float assist[3] = {};
  side->GetStarbaseAttackAssist(assist);
  // The parts are added before the fraction is cut: 0.6, 0.6 and 0.9 give 2, where cutting each
  // one first would give 0.
  figures.starbaseAttack = AssistSum(assist);
  // The array still holds the attack parts here, so the result is right only if this call
  // overwrites all three entries instead of adding to them.
  side->GetStarbaseDefenseAssist(assist);
  figures.starbaseDefense = AssistSum(assist);
  figures.bonusAttack = side->m_lAttackBonus;
  figures.bonusDefense = side->m_lDefenseBonus;
  figures.totalAttack = figures.attack + figures.starbaseAttack;
  figures.totalDefense = figures.defense + figures.starbaseDefense;
}

// Adds to the counters and never resets them, so Fill must have zeroed the figures, and both sides
// must be non-null. For example, a shot by side 1 with 40 damage and its flag set gives side 1 one
// shot, 40 damage and one kill, and puts the target into side 2's grid.
void CFleetReportWnd::CountLog() {
  // Both sides' logs hold the whole battle; side 2's serves when side 1's
  // is empty.
  const classStarShip* logOwner = m_side1->GetBattleLogCount() > 0 ? m_side1 : m_side2;
  const std::vector<BattleLogEntry>& log = logOwner->GetBattleLog();
  const LONG side1Owner = m_side1->GetOwner();
  // Read from the last record to the first. The sums come out the same either way, but the order
  // in which ships are added to the grids follows from it.
  for (auto record = log.rbegin(); record != log.rend(); ++record) {
    // Records of kind 0 are passed over whole: they count as no shot, no damage and no loss.
    if (record->kind == 0) continue;
    const classStarShip* shooter =
        g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(record->values[0]) : nullptr;
    const classStarShip* target =
        g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(record->values[1]) : nullptr;
    // A shooter destroyed later in the battle has left the galaxy by the
    // time a report after the battle is read: its target then tells the
    // side, so its shots are not credited to its enemy.
    bool bySide1 = false;
    // The two tests are mirror images. If side 1 belongs to slot 3, a shooter of slot 3 means side
    // 1 fired, and so does a target of slot 5.
    if (shooter != nullptr)
      bySide1 = shooter->GetOwner() == side1Owner;
    else if (target != nullptr)
      bySide1 = target->GetOwner() != side1Owner;
    SideFigures& figures = bySide1 ? m_side1Figures : m_side2Figures;
    ++figures.shotsFired;
    figures.damageInflicted += record->values[2];
    // The shot and its damage are already counted; only a record with its flag set goes on to the
    // losses.
    if (record->flag == 0) continue;
    ++figures.shipsKilled;
    // A target that is gone carried nothing we can still count.
    if (target != nullptr) figures.soldiersKilled += target->m_lCargoCount;
    // The grids are crossed on purpose of the count: a kill by side 1 is a loss of side 2. The
    // target may be null here, and the row is then made from the id alone, without a picture.
    AddLostShip(bySide1 ? m_lostShips2 : m_lostShips1, record->values[1], target);
  }
}

void CFleetReportWnd::AddLostShip(CustomListBox* grid, LONG shipId, const classStarShip* ship) {
  if (grid == nullptr) return;
  CFleetReportShipsEntryWnd* entry = nullptr;
  {
    // Held only while the row is built and loads its controls, and released before the row goes to
    // the grid. It is taken inside the game-state lock that Fill holds, so the order is game state
    // first, render second.
    RenderLockGuard render;
    entry = new CFleetReportShipsEntryWnd(grid, &m_shipTemplate, shipId);
  }
  entry->SetImage(ship != nullptr ? ship->GetImagePath() : std::string());
  grid->AddEntry(entry, 0, false);
}

// Decided by the hit points Fill stored and not by the number of ships lost. 120 against 0 is a
// win for side 1; 120 against 5, or 0 against 0, is a draw. The tests > 0 and >= 1 mean the same
// for whole numbers.
CFleetReportWnd::Outcome CFleetReportWnd::GetOutcome() const {
  if (m_side1 == nullptr || m_side2 == nullptr) return kDraw;
  const bool side1Alive = m_side1Figures.currentHitPoints > 0;
  const bool side2Alive = m_side2Figures.currentHitPoints >= 1;
  if (side1Alive && !side2Alive) return kSide1Won;
  if (side2Alive && !side1Alive) return kSide2Won;
  return kDraw;
}

// The number becomes the ending of the control names, so it must be 1 or 2. Without a combatant or
// an owner the texts are blanked and the logos get a null path, which replaces what an earlier
// battle had set.
void CFleetReportWnd::ShowSide(int side) {
  classStarShip* combatant = Side(side);
  const classCivilization* owner = OwnerOf(combatant);
  const std::string n = std::to_string(side);
  SetFieldText(Field(("FleetReport_Fleet_Name_Title_" + n).c_str()),
               owner != nullptr ? owner->Banner().m_DisplayName.c_str() : "");
  SetFieldText(Field(("FleetReport_Collum_Name_Title_" + n).c_str()),
               combatant != nullptr ? combatant->GetName().c_str() : "");
  const char* logo =
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr;
  SetPictureFrame(Field(("FleetReport_Fleet_Logo_Image_" + n).c_str()), logo);
  SetPictureFrame(Field(("FleetReport_Collum_Name_Image_" + n).c_str()), logo);
}

// Needs a non-null m_table, which UpdateFields checks before the first row. The title is a key
// into the FleetReportWnd text table and not the text shown.
void CFleetReportWnd::AddRow(const char* title, const std::string& side1, const std::string& side2) {
  CFleetReportEntryWnd* row = nullptr;
  {
    RenderLockGuard render;
    // The rows of the table share one template, which UpdateFields clears together with them.
    row = new CFleetReportEntryWnd(m_table, &m_rowTemplate);
  }
  row->SetTexts(BattleReportText(title), side1, side2);
  m_table->AddEntry(row, 0, false);
}

void CFleetReportWnd::UpdateFields() {
  if (!m_created) return;
  GameStateGuard state;
  if (m_table != nullptr) {
    // The rows are added anew on each call, so without this they would pile up.
    m_table->ClearEntries();
    m_rowTemplate.clear();
    ShowSide(1);
    ShowSide(2);
    const SideFigures& a = m_side1Figures;
    const SideFigures& b = m_side2Figures;
    const std::string hp = PlanetTableText(kUnitsTable, "HPUnit");
    const std::string soldiers = PlanetTableText(kUnitsTable, "Soldiers");
    const std::string shots = BattleReportText("Shots");
    AddRow("DamageInflicted", WithUnit(a.damageInflicted, hp), WithUnit(b.damageInflicted, hp));
    // Damage received is not counted separately: it is what the other side inflicted, so a and b
    // change places here and in the next two rows. If side 1 inflicted 300 and side 2 inflicted
    // 120, this row reads 120 and 300.
    AddRow("DamageReceived", WithUnit(b.damageInflicted, hp), WithUnit(a.damageInflicted, hp));
    AddRow("ShipsLost", Plain(b.shipsKilled), Plain(a.shipsKilled));
    AddRow("CrewLost", WithUnit(b.soldiersKilled, soldiers), WithUnit(a.soldiersKilled, soldiers));
    AddRow("ShotsFired", WithUnit(a.shotsFired, shots), WithUnit(b.shotsFired, shots));
    AddRow("InitHP", WithUnit(a.initialHitPoints, hp), WithUnit(b.initialHitPoints, hp));
    AddRow("CurrHP", WithUnit(a.currentHitPoints, hp), WithUnit(b.currentHitPoints, hp));
    AddRow("MaxHP", WithUnit(a.maximumHitPoints, hp), WithUnit(b.maximumHitPoints, hp));
    AddRow("BonusHP", WithUnit(a.bonusHitPoints, hp), WithUnit(b.bonusHitPoints, hp));
    AddRow("Attack", Plain(a.attack), Plain(b.attack));
    AddRow("StarbaseAttack", Plain(a.starbaseAttack), Plain(b.starbaseAttack));
    AddRow("Defense", Plain(a.defense), Plain(b.defense));
    AddRow("StarbaseDefense", Plain(a.starbaseDefense), Plain(b.starbaseDefense));
    m_table->Relayout();
  }
  const Outcome outcome = GetOutcome();
  const char* verdict = "Draw";
  if (outcome != kDraw) {
    // Not null here, because GetOutcome answers a draw whenever a side is missing. The owner is
    // tested for a negative slot before it is compared as unsigned.
    const classStarShip* winner = outcome == kSide1Won ? m_side1 : m_side2;
    verdict = winner->GetOwner() >= 0 && static_cast<ULONG>(winner->GetOwner()) == g_ulLocalPlayerID ? "Victory"
                                                                                                        : "Defeat";
  }
  SetFieldText(Field(kTitle), BattleReportText(verdict).c_str());
  // A battle without losses has its figures taken again, fresh.
  if (m_lostShips1 != nullptr && m_lostShips2 != nullptr && m_lostShips1->rows.empty() &&
      m_lostShips2->rows.empty())
    Fill(m_side1, m_side2);
}

LONG CFleetReportWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The message packs two things: the low 16 bits are the control's id, and MWinKind extracts the
  // kind.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // A range test, so it depends on the numeric order of the message constants. What lies outside
  // is answered with 0 and does not reach the base class.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE) return 0;
  if (kind == MWIN_MSG_ACTIVATE) {
    if (field == Field(kCloseButton)) {
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kClickSound);
      Hide(1);
      UIRestoreBattlePause();
    }
    return 1;
  }
  // Mouse moves and clicks are reported as handled, so they stop at this window; other kinds
  // within the range are not.
  return kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK ? 1 : 0;
}

CFleetReportWnd* CreateFleetReportWindow(MWin* parent) {
  auto* window = new CFleetReportWnd(parent);
  window->registration.Register(window, g_pFleetReportWnd)
      .PopupKind(CFleetReportWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   // The handler captures nothing, so it reaches the window through the global.
                   CFleetReportWnd* report = g_pFleetReportWnd;
                   if (report == nullptr) return nullptr;
                   // An object that is not a ship becomes null in the cast, and Fill then leaves
                   // the report empty.
                   report->Fill(dynamic_cast<classStarShip*>(request.pObject),
                                dynamic_cast<classStarShip*>(request.pObject2));
                   report->SetPopup(1);
                   report->Show();
                   return report;
                 })
      .CommandSlot(g_FleetReportCommands);
  window->Create();
  window->Hide(0);
  return window;
}

/*
 * Lists the local empire's colonies as sortable rows, with buttons in each row to change
 * production focus. A fill walks the planet table under the game-state lock, reuses or makes one
 * row per owned planet, drops the rest, then sorts. Each row is keyed by planet index and looks
 * its planet up again at use. Colony state is first copied into a Figures record, and the controls
 * are rewritten only when that record differs from the last one shown. Sorting compares live game
 * values instead of the texts, and a single-row update sorts again only if the sorted column's
 * text changed.
 */
#include "ui/screens/empire/civ_manager_list_wnd.h"

#include <cstring>
#include <vector>

#include "control_ids/CivManagerListEntryWnd.h"
#include "control_ids/CivManagerListWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "render9/d3dx9math.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/empire/ascii_name_compare.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kListPackage = "screens\\CivManagerListWnd.dxpack";
constexpr const char* kRowPackage = "screens\\CivManagerListEntryWnd.dxpack";
constexpr const char* kListTable = "CivManagerListWnd";
// The planet screen comes back to the manager when it closes.
constexpr LONG kReturnToManager = 5;
// The planet table holds at most this many planets.
constexpr LONG kMaxPlanets = 5000;
// Approval colour bands.
constexpr LONG kApprovalRedBelow = 45;
// Below 45 is red, 45 to 69 yellow, 70 and up green: an approval of 69 still shows yellow.
constexpr LONG kApprovalGreenFrom = 70;

// The row controls: every row is built from the same package, so one set of
// identifiers serves all of them (each row's construction writes them
// again).
struct ColonyRowFields {
  WORD columns[CCivManagerListEntryWnd::kColumnCount] = {};
  WORD picture = 0xFFFF, shield = 0xFFFF;
};
ColonyRowFields g_colonyRowFields;

// Indexed by column number: the row constructor stores the control found here in m_columns at the
// same index, and the code then reads m_columns by the page's COL_ constants. The order must
// therefore agree with those constants.
const char* const kColumnControls[CCivManagerListEntryWnd::kColumnCount] = {
    "CivManager_Name_Title",     "CivManager_Class_Title",    "CivManager_Military_Title",
    "CivManager_Social_Title",   "CivManager_Research_Title", "CivManager_Aproval_Title",
    "CivManager_Building_Title", "CivManager_Starport_Title", "CivManager_Pop_Title",
    "CivManager_Class_Title2"};

const char* ColonyListText(const char* table, const char* entry) { return ReportText(table, entry); }

// Null before a galaxy exists, so callers test the result before using it.
classCivilization* ListLocalCiv() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// Gives the %lu formats the argument type they need. A negative figure would show as a large
// positive number, which is why net income, which can fall below zero, is formatted with %ld
// instead.
unsigned long ColonyUnsigned(LONG value) { return static_cast<unsigned long>(static_cast<ULONG>(value)); }

// ---- The row's figures: one definition for the texts and the sort keys.

LONG MilitaryShown(const classColony& colony) {
  // Production in use counts when it is not zero, otherwise the banked amount does, and the bonus
  // is added either way. With a bonus of 3, no production and 12 banked the result is 15, which
  // the row shows as (15).
  const LONG bonus = colony.PeekMilitaryProductionBonus();
  return bonus + (colony.m_lMilitaryProduction != 0 ? colony.m_lMilitaryProduction : colony.m_lBankedMilitary);
}

LONG SocialShown(const classColony& colony) {
  // Same rule as the military figure, with the overflow standing in when social production is
  // zero.
  const LONG bonus = colony.PeekSocialProductionBonus();
  return bonus + (colony.m_lSocialProduction != 0 ? colony.m_lSocialProduction : colony.m_lSocialOverflow);
}

LONG ResearchShown(classColony& colony) { return colony.m_lResearchPoints + colony.CalcResearchBonus(false); }

LONG NetIncome(const classPlanet& planet) { return planet.GetIncome() - planet.GetExpenses(); }

// The improvement at the head of the surface's queue, without making the
// surface (a planet never seen has none) or touching the queue.
IPlanetImprovement* QueueHead(classPlanet& planet, LONG* queueSize) {
  // A null surface gives size 0 and no head, so callers need no surface test of their own. Only
  // the local vector of pointers dies on return, not the improvement handed back.
  IPlanetSurface* surface = planet.GetSurfaceObject();
  if (queueSize != nullptr) *queueSize = surface != nullptr ? surface->GetQueueSize() : 0;
  if (surface == nullptr) return nullptr;
  std::vector<IPlanetImprovement*> queue;
  surface->CopyQueue(queue);
  return queue.empty() ? nullptr : queue.front();
}

std::string BuildingName(classPlanet& planet) {
  // Empty when nothing is queued, so in the building sort such colonies compare lower than those
  // that are building.
  IPlanetImprovement* head = QueueHead(planet, nullptr);
  return head != nullptr ? head->GetNameText() : std::string();
}

// Takes a 64-bit difference, so callers must widen an operand before subtracting.
int ColonySign(long long difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// Focus numbers run from 1 to 3 and this table from 0: focus 1 is military, 2 social, 3 research,
// each found at index focus - 1.
constexpr int kFocusColumn[] = {CCivManagerListWnd::COL_MILITARY, CCivManagerListWnd::COL_SOCIAL,
                                CCivManagerListWnd::COL_RESEARCH};

// The population's unit texts: millions, thousands of millions, millions of
// millions.
struct PopulationUnits {
  const char* units[3];
};

PopulationUnits LookUpPopulationUnits() {
  return PopulationUnits{{ColonyListText("Common", "MillionAbbreviation"),
                          ColonyListText("Common", "BillionAbbreviation"),
                          ColonyListText("Common", "TrillionAbbreviation")}};
}

// Picks the unit by size, testing the largest limit first, since a value past a million also
// passes the thousand test. 999 shows 999.0 in the first unit, 1000 shows 1.0 in the second and
// 2500000 shows 2.5 in the third. Rounding comes after the choice, so 999999 shows 1000.0 in the
// second unit, not 1.0 in the third.
void FormatPopulationWith(ULONG millions, const PopulationUnits& units, std::string& out) {
  // The product is taken in single precision, as the unit texts always
  // were: 12345 shows 12.3.
  float value = static_cast<float>(millions);
  const char* unit = units.units[0];
  if (millions >= 1000000u) {
    value = static_cast<float>(millions) * 0.000001f;
    unit = units.units[2];
  } else if (millions >= 1000u) {
    value = static_cast<float>(millions) * 0.001f;
    unit = units.units[1];
  }
  FormatString(out, "%0.*f %s", 1, static_cast<double>(value), unit);
}

}  // namespace

// Valid while the string table keeps its entries: for one fill.
struct ColonyRowTexts {
  // Looks up each text once, so that a fill of many rows can pass the same set to all of them. The
  // members are pointers into the table, not copies.
  ColonyRowTexts()
      : population(LookUpPopulationUnits()),
        bc(ColonyListText("Common", "bc")),
        openTiles(ColonyListText("PlanetWnd", "OpenTiles")),
        infinite(ColonyListText("PlanetWnd", "InfiniteBuildTime")),
        timeUnit(ColonyListText("Units", "TimeUnit")),
        nothing(ColonyListText("PlanetListEntry", "Nothing")),
        noStarport(ColonyListText(kListTable, "NoStarport")),
        starportFull(ColonyListText("QuickProjectWnd", "StarportFull")),
        buildNothing(ColonyListText("QuickProjectWnd", "BuildNothing")) {}
  PopulationUnits population;
  const char* bc;
  const char* openTiles;
  const char* infinite;
  const char* timeUnit;
  const char* nothing;
  const char* noStarport;
  const char* starportFull;
  const char* buildNothing;
};

// Looks the units up on each call; code that formats many rows should hold a ColonyRowTexts
// instead.
void FormatPopulationMillions(ULONG millions, std::string& out) {
  FormatPopulationWith(millions, LookUpPopulationUnits(), out);
}

// ---- Row ----------------------------------------------------------------------------------

CCivManagerListEntryWnd::CCivManagerListEntryWnd(MWin* list, CivManagerRowCache* cache) : CCustomListBoxEntry(list) {
  SetName("CivManagerListEntryWnd");
  // When the package does not load, the constructor stops here and no control of the row is looked
  // up.
  if (!LoadRowPackage(*this, kRowPackage, cache, "CivManager_Details_Entry_Back")) return;
  g_colonyRowFields.picture = GetFieldId(ids::CivManagerListEntryWnd::CivManager_Planet_Image);
  g_colonyRowFields.shield = GetFieldId(ids::CivManagerListEntryWnd::CivManager_Planet_Deffence_Shield);
  for (int column = 0; column < kColumnCount; ++column) {
    // The identifier is shared by all rows, while the window pointer belongs to this row alone.
    g_colonyRowFields.columns[column] = GetFieldId(kColumnControls[column]);
    m_columns[column] = GetFieldWindow(g_colonyRowFields.columns[column]);
  }
  for (int focus = 0; focus < 3; ++focus)
    m_focusButtons[focus] = dynamic_cast<PushButton*>(m_columns[kFocusColumn[focus]]);
  if (const classCivilization* local = ListLocalCiv()) SetColourARGB(local->Banner().m_InterfaceColor);
  // The building text takes clicks (0x8036).
  if (MWin* building = GetFieldWindow(g_colonyRowFields.columns[CCivManagerListWnd::COL_BUILDING])) {
    // The mouse passes through a transparent control, so the flag is cleared before the hit-test
    // flags are updated from it.
    building->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    UpdateHitTestFlags();
  }
}

CCivManagerListEntryWnd::~CCivManagerListEntryWnd() = default;

// The row keeps an index and no pointer, so a planet that has gone comes back as whatever the
// table holds now. The unsigned comparison also turns away a negative index stored as a key, since
// -1 becomes a very large number.
classPlanet* CCivManagerListEntryWnd::GetPlanet() const {
  if (g_pGalaxy == nullptr || key >= static_cast<DWORD>(kMaxPlanets)) return nullptr;
  return g_pGalaxy->Objects().GetPlanet(static_cast<LONG>(key));
}

// Checks its range, unlike SetColumnText, which indexes directly and relies on its callers to pass
// a valid column.
MWin* CCivManagerListEntryWnd::ColumnControl(int column) const {
  return column >= 0 && column < kColumnCount ? m_columns[column] : nullptr;
}

// Gives an empty string, not null, for a bad column, a missing control or a control without text.
const char* CCivManagerListEntryWnd::ColumnText(int column) const {
  MWin* control = ColumnControl(column);
  const char* text = control != nullptr ? control->GetText() : nullptr;
  return text != nullptr ? text : "";
}

// Takes the focus number 1 to 3; 0, which means no focus, and anything else out of range gives
// false.
bool CCivManagerListEntryWnd::IsFocusChecked(int focus) const {
  return focus >= 1 && focus <= 3 && m_focusButtons[focus - 1] != nullptr &&
         m_focusButtons[focus - 1]->IsChecked() != 0;
}

// Sets a control's text and marks its column when the text changed.
void CCivManagerListEntryWnd::SetColumnText(int column, const char* text, unsigned char* changed) {
  // Marks are only ever set here and never cleared, so one array can collect the changes of many
  // rows. The old text has to be read before the new one is set, and a null old text counts as
  // empty.
  MWin* control = m_columns[column];
  if (control == nullptr) return;
  const char* before = control->GetText();
  if (changed != nullptr && std::strcmp(before != nullptr ? before : "", text) != 0) changed[column] = 1;
  control->SetText(text);
}

bool CCivManagerListEntryWnd::IsShieldShown() const {
  const MWin* shield = GetFieldWindow(g_colonyRowFields.shield);
  return shield != nullptr && !shield->IsHidden();
}

namespace {

// Copies what the row shows into plain values, so that SetColony can tell whether anything changed
// by comparing two records. A planet without a colony, or a game without a local civilization,
// yields only the name and leaves the colony flag unset. It reads live game objects, and the page
// calls it through SetColony with the game-state lock held.
CCivManagerListEntryWnd::Figures ReadColonyFigures(classPlanet& planet) {
  CCivManagerListEntryWnd::Figures f;
  f.name = planet.GetName();
  classColony* colony = planet.GetColony();
  if (colony == nullptr || ListLocalCiv() == nullptr) return f;
  f.colony = true;
  // The open tiles of a surface that exists: counting through the planet
  // would generate a surface never made yet, and a list changes nothing.
  IPlanetSurface* surface = planet.GetSurfaceObject();
  f.surface = surface != nullptr;
  f.openTiles = surface != nullptr ? surface->CountFreeUsableTiles() : 0;
  f.planetClass = planet.GetEffectivePlanetClass();
  // Kept apart from the amount, because the amount alone cannot tell production in use from a
  // banked one. The flag decides on the parentheses.
  f.militaryBuilding = colony->m_lMilitaryProduction != 0;
  f.socialBuilding = colony->m_lSocialProduction != 0;
  f.military = MilitaryShown(*colony);
  f.social = SocialShown(*colony);
  f.research = ResearchShown(*colony);
  f.population = colony->m_lPopulation;
  f.net = NetIncome(planet);
  // The approval the colony stored at its last computation.
  f.approval = colony->m_lMorale;
  if (surface != nullptr) {
    // The turns are worked out from the progress the improvement already has, and are read only
    // when something is queued.
    if (IPlanetImprovement* head = QueueHead(planet, nullptr)) {
      f.queued = true;
      f.improvement = head->GetNameText();
      f.improvementTurns = colony->PeekTurnsToBuildImprovement(head, head->GetProgress());
    }
  }
  f.starport = planet.HasStarport();
  if (f.starport) {
    // The project is stored as a name, so it may match no ship type. In that case the orbit slots
    // decide which of two texts explains the idle starport.
    if (const classShipTypes* design =
            g_pGalaxy->Ships().FindShipTypeByName(colony->GetMilitaryProject(), false)) {
      f.design = design;
      // The name is copied because the text is built from it; ShowFigures only tests the design
      // pointer against null.
      f.designName = design->GetDisplayName();
      f.shipTurns = colony->PeekTurnsToBuildShip(design, colony->m_lMilitaryProgress);
    } else {
      f.slotsFull = planet.AreOrbitSlotsFull();
    }
  }
  f.thumbnail = planet.m_ThumbnailName;
  f.defended = planet.IsDefended();
  return f;
}

}  // namespace

void CCivManagerListEntryWnd::SetColony(classPlanet* planet, unsigned char* changed) {
  // For a single row. A caller with several rows should make the texts once and use the other
  // overload.
  SetColony(planet, changed, ColonyRowTexts());
}

void CCivManagerListEntryWnd::SetColony(classPlanet* planet, unsigned char* changed,
                                        const ColonyRowTexts& texts) {
  // A row whose planet no longer resolves passes null here and keeps what it shows.
  if (planet == nullptr) return;
  const Figures figures = ReadColonyFigures(*planet);
  // Rewrites the controls only on the first fill or when a figure differs, so refreshing an
  // unchanged list costs little more than reading it. When nothing is rewritten, no column is
  // marked as changed.
  if (!m_filled || !(figures == m_figures)) {
    ShowFigures(figures, changed, texts);
    m_figures = figures;
  } else if (m_pictureMissing && figures.colony) {
    // The figures are the same but the thumbnail failed to show last time, so only the picture is
    // tried again.
    m_pictureMissing = !ShowPlanetThumbnail(*this, g_colonyRowFields.picture, figures.thumbnail);
  }
  // The focus buttons are set every time (a press may have checked one the
  // colony's focus does not name): the colony's focus checked, the others
  // not; a button already as it should be is left alone.
  const LONG focus = figures.colony ? planet->GetColony()->m_lFocus : 0;
  // Button k stands for focus k + 1, so a focus of 0 leaves all three unchecked. On the first fill
  // each button is set whatever its state, since m_filled is still false.
  for (int k = 0; k < 3; ++k) {
    PushButton* button = m_focusButtons[k];
    const bool checked = focus == k + 1;
    if (button == nullptr || (m_filled && (button->IsChecked() != 0) == checked)) continue;
    button->SetHoverHighlight(0);
    button->SetChecked(checked ? 1 : 0);
  }
  // Set last, because both the figures test and the button loop above use it to recognise the
  // first fill.
  m_filled = true;
}

void CCivManagerListEntryWnd::ShowFigures(const Figures& f, unsigned char* changed,
                                          const ColonyRowTexts& texts) {
  // The name is set before the colony test, so a planet without a colony still gets it, and none
  // of the other columns is touched.
  SetColumnText(CCivManagerListWnd::COL_NAME, f.name.c_str(), changed);
  if (!f.colony) return;
  std::string text;

  // Class, with the tiles still open.
  if (f.openTiles > 0) {
    // Class 12 with three open tiles reads 12 (3); with none open, or no surface yet, it reads
    // just 12.
    FormatString(text, "%lu (%ld)", ColonyUnsigned(f.planetClass), static_cast<long>(f.openTiles));
    std::string tip;
    FormatTableText(tip, texts.openTiles, "%ld", static_cast<long>(f.openTiles));
    SetFieldToolTip(g_colonyRowFields.columns[CCivManagerListWnd::COL_CLASS], tip.c_str());
  } else {
    FormatString(text, "%lu", ColonyUnsigned(f.planetClass));
  }
  SetColumnText(CCivManagerListWnd::COL_CLASS, text.c_str(), changed);

  // Production: parentheses mark production that nothing takes.
  FormatString(text, f.militaryBuilding ? "%lu" : "(%lu)", ColonyUnsigned(f.military));
  SetColumnText(CCivManagerListWnd::COL_MILITARY, text.c_str(), changed);
  FormatString(text, f.socialBuilding ? "%lu" : "(%lu)", ColonyUnsigned(f.social));
  SetColumnText(CCivManagerListWnd::COL_SOCIAL, text.c_str(), changed);
  FormatString(text, "%lu", ColonyUnsigned(f.research));
  SetColumnText(CCivManagerListWnd::COL_RESEARCH, text.c_str(), changed);

  FormatPopulationWith(static_cast<ULONG>(f.population), texts.population, text);
  SetColumnText(CCivManagerListWnd::COL_POPULATION, text.c_str(), changed);

  // Signed, so that a loss shows its minus sign; zero counts as no loss and stays white.
  FormatString(text, "%ld %s", static_cast<long>(f.net), texts.bc);
  SetColumnText(CCivManagerListWnd::COL_INCOME, text.c_str(), changed);
  if (MWin* income = m_columns[CCivManagerListWnd::COL_INCOME])
    income->SetTextColour(f.net >= 0 ? 0xFFFFFFFFu : 0xFFFF0000u);

  FormatString(text, "%lu%%", ColonyUnsigned(f.approval));
  SetColumnText(CCivManagerListWnd::COL_APPROVAL, text.c_str(), changed);
  if (MWin* approval = m_columns[CCivManagerListWnd::COL_APPROVAL])
    approval->SetTextColour(f.approval < kApprovalRedBelow    ? 0xFFFF0000u
                            : f.approval < kApprovalGreenFrom ? 0xFFFFFF00u
                                                              : 0xFF00FF00u);

  // The improvement being built.
  text.clear();
  // Without a surface the column stays empty, which differs from a surface whose queue is empty.
  // Turns of -1 mean the improvement will not finish at the present rate; other counts are padded
  // to two places, so 5 turns show as ( 5 followed by the unit.
  if (f.surface) {
    if (!f.queued)
      FormatString(text, "%s", texts.nothing);
    else if (f.improvementTurns == -1)
      FormatString(text, "%s (%s)", f.improvement.c_str(), texts.infinite);
    else
      FormatString(text, "%s (%2d %s)", f.improvement.c_str(), static_cast<int>(f.improvementTurns),
                   texts.timeUnit);
  }
  SetColumnText(CCivManagerListWnd::COL_BUILDING, text.c_str(), changed);

  // The starport.
  if (!f.starport) {
    // Three cases: no starport, a ship type under construction, or a starport with no ship type to
    // build. Here any negative number of turns reads as endless.
    text = texts.noStarport;
  } else if (f.design != nullptr) {
    if (f.shipTurns < 0)
      FormatString(text, "%s (%s)", f.designName.c_str(), texts.infinite);
    else
      FormatString(text, "%s (%lu %s)", f.designName.c_str(), ColonyUnsigned(f.shipTurns), texts.timeUnit);
  } else {
    text = f.slotsFull ? texts.starportFull : texts.buildNothing;
  }
  SetColumnText(CCivManagerListWnd::COL_STARPORT, text.c_str(), changed);

  // A failure is remembered so that the next SetColony tries again even though the figures are
  // equal.
  m_pictureMissing = !ShowPlanetThumbnail(*this, g_colonyRowFields.picture, f.thumbnail);
  SetFieldHidden(g_colonyRowFields.shield, !f.defended, false);
}

// Handles presses on the starport and focus buttons and clicks on the building text. The low word
// of the message is the control's identifier and is compared with the shared row identifiers; the
// planet comes from this row's key.
LONG CCivManagerListEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const auto field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_ACTIVATE) {
    if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
    classPlanet* planet = GetPlanet();
    if (planet == nullptr) return 0;
    if (field == g_colonyRowFields.columns[CCivManagerListWnd::COL_STARPORT]) {
      // Without a starport the press does nothing more than make the click sound.
      if (planet->HasStarport()) UIShowQuickProject(planet, 1, 1);
      return 0;
    }
    for (LONG focus = 1; focus <= 3; ++focus) {
      if (field != g_colonyRowFields.columns[kFocusColumn[focus - 1]]) continue;
      LONG index = -1;
      {
        // A player command: the AI worker may be planning.
        GameStateGuard state;
        classColony* colony = planet->GetColony();
        if (colony == nullptr) return 0;
        // The toggle comes first, so that the expenses are computed with the new focus and the row
        // then shows them.
        colony->ToggleFocus(focus);
        colony->CalcExpenses();
        // Taken while the lock is held, so the planet pointer is not needed once the block ends.
        index = planet->GetIndex();
      }
      // Called after the guard's block has ended. It also puts the pressed button right, since
      // SetColony sets the checks from the colony's focus.
      UIUpdateColonyListEntry(index);
      return 0;
    }
    return 0;
  }
  if (kind == MWIN_MSG_STATIC_CLICK && field == g_colonyRowFields.columns[CCivManagerListWnd::COL_BUILDING]) {
    classPlanet* planet = GetPlanet();
    LONG queued = 0;
    if (planet != nullptr) QueueHead(*planet, &queued);
    // A queue longer than zero also proves that the planet is not null, as the count stays 0
    // otherwise.
    if (queued > 0) UIShowQuickProject(planet, 0, 1);
    return 0;
  }
  (void)window, (void)wparam, (void)lparam;
  return 0;
}

// ---- Page ---------------------------------------------------------------------------------

CCivManagerListWnd::CCivManagerListWnd(MWin* parent) : classEditFieldWin(parent) { SetName("CivManagerListWnd"); }

CCivManagerListWnd::~CCivManagerListWnd() {
  // Clears the global only if it still points at this page, so destroying another instance leaves
  // it alone.
  if (g_pCivManagerListWnd == this) g_pCivManagerListWnd = nullptr;
}

void CCivManagerListWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kListPackage)) return;
  if (MWin* sheet = GetFieldWindow(ReportField(*this, ids::CivManagerListWnd::CivManager_Details_Sheet))) {
    // The page takes the sheet's size and the sheet moves to its origin, so the two cover the same
    // area.
    SetSize(sheet->width, sheet->height);
    SetPosition(0, 0);
    sheet->SetPosition(0, 0);
  }
  std::string objId, key;
  for (int column = 0; column < kColumnCount; ++column) {
    // The controls count from 1 and the text keys from 0: column 0 has the control
    // CivManager_Button_Filter_1 and the key CivManager_Button_Filter_0.
    FormatString(objId, "CivManager_Button_Filter_%d", column + 1);
    FormatString(key, "CivManager_Button_Filter_%d", column);
    m_headers[column] = GetFieldId(objId.c_str());
    // The plain caption is kept because UpdateFields adds the row count to it; adding to the
    // header's current text would pile up one count after another.
    m_captions[column] = ColonyListText(kListTable, key.c_str());
    SetFieldText(m_headers[column], m_captions[column].c_str());
  }
  m_list = FieldAs<CustomListBox>(GetFieldId(ids::CivManagerListWnd::CivManager_Details_List_Back));
  m_logo = GetFieldId(ids::CivManagerListWnd::CivManager_Details_Logo);
}

void CCivManagerListWnd::Refresh() {
  {
    // Covers only the reading of the banner; the base class refresh runs after the lock is
    // released.
    GameStateGuard state;
    if (const classCivilization* local = ListLocalCiv()) {
      SetColourARGB(local->Banner().m_InterfaceColor);
      SetPictureFrame(m_logo, local->Banner().m_Logo.empty() ? nullptr : local->Banner().m_Logo.c_str());
    }
  }
  classEditFieldWin::Refresh();
}

CCivManagerListEntryWnd* CCivManagerListWnd::RowOf(LONG planetIndex) const {
  if (m_list == nullptr || planetIndex < 0) return nullptr;
  // Null when the list holds no row for the planet, as for one the empire does not own.
  return dynamic_cast<CCivManagerListEntryWnd*>(m_list->FindEntryByKey(static_cast<DWORD>(planetIndex)));
}

// Brings the rows in line with the planets the empire owns now, keeping existing rows so that they
// need not be built again. This is where rows are added and removed; the UpdateColonyRow functions
// only rewrite rows that exist.
void CCivManagerListWnd::UpdateFields() {
  if (!m_created) Create();
  if (m_list == nullptr) return;
  unsigned long rows = 0;
  {
    GameStateGuard state;
    const classCivilization* local = ListLocalCiv();
    // Another civilization object means another game or player, so all rows go instead of being
    // matched by index.
    if (local != m_filledFrom) m_list->ClearEntries();
    m_filledFrom = local;
    const ColonyRowTexts texts;
    const LONG count = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanetCount() : 0;
    // The rows there are, by their planet's index; a row whose planet is no
    // longer the empire's (or no longer in the table) is left here and goes.
    std::vector<CCivManagerListEntryWnd*> kept(static_cast<std::size_t>(std::max<LONG>(count, 0)), nullptr);
    std::vector<CCustomListBoxEntry*> gone;
    for (CCustomListBoxEntry* entry : m_list->rows) {
      auto* row = dynamic_cast<CCivManagerListEntryWnd*>(entry);
      // A row is kept if its key lies inside the table and no earlier row has claimed that planet.
      // A duplicate, or an entry of another type, goes to the removal list.
      if (row != nullptr && row->key < kept.size() && kept[row->key] == nullptr)
        kept[row->key] = row;
      else
        gone.push_back(entry);
    }
    for (LONG i = 0; i < count; ++i) {
      classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
      CCivManagerListEntryWnd*& row = kept[static_cast<std::size_t>(i)];
      // The owner is tested for a negative value before the cast, since an unowned planet's -1
      // would otherwise become a large player number.
      if (planet == nullptr || planet->GetOwner() < 0 ||
          static_cast<ULONG>(planet->GetOwner()) != g_ulLocalPlayerID) {
        if (row != nullptr) gone.push_back(row);
        // row is a reference into kept, so this empties the planet's slot; the entry itself stays
        // in the list until the removal loop.
        row = nullptr;
        continue;
      }
      if (row == nullptr) {
        row = new CCivManagerListEntryWnd(m_list, &m_rowCache);
        // The key must be set before anything resolves the row, as GetPlanet and RowOf both depend
        // on it.
        row->key = static_cast<DWORD>(i);
        m_list->AddEntry(row, 0, false);
      }
      // No change marks are asked for, because the whole list is sorted at the end anyway.
      row->SetColony(planet, nullptr, texts);
      ++rows;
    }
    for (CCustomListBoxEntry* row : gone) {
      // The index is looked up anew for each row, since every removal shifts the entries behind
      // it. Removal waits until here because the first loop walks the list's own rows.
      const int index = m_list->IndexOfEntry(row);
      if (index >= 0) m_list->RemoveEntryAt(index);
    }
  }
  // As a list made anew: nothing selected or highlighted, the first row on
  // top.
  m_list->ClearSelection();
  m_list->SetHighlightedEntry(nullptr);
  m_list->SetFirstVisibleIndex(0);
  m_list->Relayout();
  std::string caption;
  FormatString(caption, "%s (%lu)", m_captions[COL_NAME].c_str(), rows);
  SetFieldText(m_headers[COL_NAME], caption.c_str());
  // Runs outside the block above and takes the lock itself. It uses the column of the last sort,
  // so the player's choice survives a refill.
  SortByColumn(m_sortColumn);
}

// Returns a negative, zero or positive result in ascending order; the direction is applied by
// SortByColumn. It uses the same figure functions as the row texts, so the order agrees with the
// numbers shown. The caller holds the game-state lock.
int CCivManagerListWnd::CompareRows(int column, const CCivManagerListEntryWnd& a, const CCivManagerListEntryWnd& b) {
  classPlanet* pa = a.GetPlanet();
  classPlanet* pb = b.GetPlanet();
  classColony* ca = pa != nullptr ? pa->GetColony() : nullptr;
  classColony* cb = pb != nullptr ? pb->GetColony() : nullptr;
  if (ca == nullptr || cb == nullptr) return 0;
  // Three-way on 64-bit values: a difference of two large incomes or
  // populations does not fit a 32-bit result.
  switch (column) {
    case COL_NAME: return CompareNamesNoCase(pa->GetName(), pb->GetName());
    case COL_CLASS: return ColonySign(static_cast<long long>(pa->GetEffectivePlanetClass()) - pb->GetEffectivePlanetClass());
    case COL_MILITARY: return ColonySign(static_cast<long long>(MilitaryShown(*ca)) - MilitaryShown(*cb));
    case COL_SOCIAL: return ColonySign(static_cast<long long>(SocialShown(*ca)) - SocialShown(*cb));
    case COL_RESEARCH: return ColonySign(static_cast<long long>(ResearchShown(*ca)) - ResearchShown(*cb));
    case COL_APPROVAL: return ColonySign(static_cast<long long>(ca->m_lMorale) - cb->m_lMorale);
    case COL_BUILDING: {
      // Case matters here, unlike in the name and starport columns. The result is reduced to -1, 0
      // or 1 because strcmp promises only a sign.
      const int c = std::strcmp(BuildingName(*pa).c_str(), BuildingName(*pb).c_str());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Orders by the name of the project, not by the text shown, so the turns left play no part.
    case COL_STARPORT: return CompareNamesNoCase(ca->GetMilitaryProject(), cb->GetMilitaryProject());
    case COL_POPULATION: return ColonySign(static_cast<long long>(ca->m_lPopulation) - cb->m_lPopulation);
    case COL_INCOME: return ColonySign(static_cast<long long>(NetIncome(*pa)) - NetIncome(*pb));
    default: return 0;
  }
}

void CCivManagerListWnd::SortByColumn(int column) {
  if (column < 0 || column >= kColumnCount) return;
  // The old header is released before the new one is latched. When both are the same button, the
  // reverse order would leave it unlatched.
  if (auto* old = FieldAs<PushButton>(m_headers[m_sortColumn])) {
    old->SetLatched(0);
    old->SetHoverHighlight(1);
  }
  if (auto* header = FieldAs<PushButton>(m_headers[column])) {
    header->SetLatched(1);
    header->SetHoverHighlight(0);
  }
  if (m_list != nullptr) {
    // The comparison reads live planets and colonies, so the lock is held for the whole sort.
    GameStateGuard state;
    m_list->SortEntries(
        [column](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
          const auto* ra = dynamic_cast<const CCivManagerListEntryWnd*>(a);
          const auto* rb = dynamic_cast<const CCivManagerListEntryWnd*>(b);
          return ra != nullptr && rb != nullptr && CompareRows(column, *ra, *rb) < 0;
        },
        m_ascending[column] != 0);
  }
  // Stored last, because the code above still needs the old column to release its header.
  m_sortColumn = column;
}

void CCivManagerListWnd::UpdateColonyRow(LONG planetIndex) {
  CCivManagerListEntryWnd* row = RowOf(planetIndex);
  if (row == nullptr) return;
  unsigned char changed[kColumnCount] = {};
  {
    GameStateGuard state;
    row->SetColony(row->GetPlanet(), changed);
  }
  // A change in any other column leaves the order as it is, so the sort is skipped.
  if (changed[m_sortColumn] != 0) SortByColumn(m_sortColumn);
}

void CCivManagerListWnd::UpdateColonyRows(const std::vector<LONG>& planetIndices) {
  if (m_list == nullptr) return;
  // One array gathers the marks of all the rows, so the list is sorted at most once however many
  // colonies changed.
  unsigned char changed[kColumnCount] = {};
  {
    GameStateGuard state;
    const ColonyRowTexts texts;
    // With as many indices as rows, all rows are refreshed directly. That includes any row the
    // indices name and saves a search by key for each; with fewer indices, each row is looked up
    // and those without one are skipped.
    if (planetIndices.size() == m_list->rows.size()) {
      for (CCustomListBoxEntry* entry : m_list->rows)
        if (auto* row = dynamic_cast<CCivManagerListEntryWnd*>(entry))
          row->SetColony(row->GetPlanet(), changed, texts);
    } else {
      for (LONG index : planetIndices)
        if (CCivManagerListEntryWnd* row = RowOf(index)) row->SetColony(row->GetPlanet(), changed, texts);
    }
  }
  if (changed[m_sortColumn] != 0) SortByColumn(m_sortColumn);
}

classPlanet* CCivManagerListWnd::GetSelectedPlanet() const {
  const auto* row = m_list != nullptr ? dynamic_cast<const CCivManagerListEntryWnd*>(m_list->GetSelectedEntry()) : nullptr;
  // Null when nothing is selected or the selected row's planet no longer resolves.
  return row != nullptr ? row->GetPlanet() : nullptr;
}

LONG CCivManagerListWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const auto field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    // An identifier of 0xFFFF matches no header, so a header control that was not found cannot
    // start a sort.
    case MWIN_MSG_ACTIVATE:
      for (int column = 0; column < kColumnCount; ++column)
        if (field == m_headers[column] && field != 0xFFFF) {
          // The direction flips before the sort, so each press reverses that column's last order.
          // Every column keeps its own direction, and coming back to one flips it again.
          m_ascending[column] = m_ascending[column] != 0 ? 0 : 1;
          SortByColumn(column);
          break;
        }
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK: {
      // For this message the low word identifies a row, not a control of the page.
      const auto* row = m_list != nullptr ? dynamic_cast<const CCivManagerListEntryWnd*>(m_list->FindRowById(field)) : nullptr;
      if (row != nullptr)
        if (classPlanet* planet = row->GetPlanet()) UIOpenPlanet(planet, 0, kReturnToManager);
      return 1;
    }
    case MWIN_MSG_LIST_SELECT: {
      // The map moves only when the option is exactly 1; missing preferences count as 0, so
      // selecting a row then does nothing more.
      const int scroll = g_pPreferences != nullptr
                             ? g_pPreferences->GetInt("GameOptions", "ScrollToSelectedPlanetInColonyManager", 0)
                             : 0;
      if (scroll == 1)
        if (classPlanet* planet = GetSelectedPlanet()) {
          const WorldPoint& at = planet->GetPosition();
          UICenterMapOn(D3DXVECTOR3(at.x, at.y, at.z), false);
        }
      return 1;
    }
    default:
      break;
  }
  (void)window, (void)wparam, (void)lparam;
  return 0;
}

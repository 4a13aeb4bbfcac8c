/*
 * Shows one minor race at a time: a row of race buttons, a list of statistics, a description, the
 * trade with the local empire and a 3D view of the race's home planet. The slot in m_shown drives
 * everything, with -1 for none; button and arrow clicks change it and call UpdateFields, which
 * refills the whole page under the game-state lock. FillRaceButtons runs first there because it
 * may move m_shown, and the texts, BuildStatsList and BuildScene follow from the result. The
 * list's rows come from a pool made once in Create and owned by the page, not by the list.
 */
#include "ui/screens/diplomacy/minor_race_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/MinorRaceEntryWnd.h"
#include "control_ids/MinorRaceWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/random_range.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_topics.h"
#include "graphics/display_random.h"
#include "graphics/galaxy_view.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "graphics/starbox.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/crt_rand.h"
#include "ports/interface_color.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/diplomacy/foreign_common.h"
#include "ui/screens/game/foreign_description.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/scene_view.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kMinorPackage = "screens\\MinorRaceWnd.dxpack";
constexpr const char* kMinorRowPackage = "screens\\MinorRaceEntryWnd.dxpack";
constexpr const char* kMinorTable = "MinorRaceWnd";
// The race types of the special powers, which previous and next skip, and
// the one the race buttons leave out.
constexpr LONG kHiddenRaceType = 23;
constexpr LONG kSpecialRaceTypes[] = {23, 26, 29, 30};
// The scene's planet is drawn at this diameter; the planet keeps its own.
constexpr float kScenePlanetDiameter = 10.0f;
constexpr float kPi = 3.1415927f;

// A value between the bounds from the display stream, as the rules'
// RandomFloatInRange draws it: the scene's look never moves a rule stream.
float MinorDisplayFloat(float low, float high) {
  CrtStreamScope display(g_DisplayRandom);
  return RandomFloatInRange(low, high);
}

// A relation value of 0 counts as not met, and so does a null empire. The test has a direction: it
// reads the relation that the first argument holds toward the slot.
bool MinorMet(const classCivilization* local, LONG slot) {
  return local != nullptr && local->Relations().GetRelation(static_cast<ULONG>(slot)) != 0;
}

bool IsSpecialRace(LONG raceType) {
  return std::find(std::begin(kSpecialRaceTypes), std::end(kSpecialRaceTypes), raceType) !=
         std::end(kSpecialRaceTypes);
}

// Used to make string table keys: "Ability%lu" with 3 gives "Ability3".
std::string MinorNumbered(const char* format, ULONG n) {
  std::string out;
  FormatTableText(out, format, "%lu", static_cast<unsigned long>(n));
  return out;
}

// Puts the unit after the number: 250 with the unit "bc" and the format "%lu %s" gives "250 bc".
std::string MinorAmount(const char* format, unsigned long value, const char* unit) {
  std::string out;
  FormatTableText(out, format, "%lu %s", value, unit);
  return out;
}

}  // namespace

// ---- Rows

CMinorRaceEntryWnd::CMinorRaceEntryWnd(MWin* list, MinorRaceRowCache* cache) : CCustomListBoxEntry(list) {
  SetName("MinorRaceEntryWnd");
  // Pool rows share the page's cache of package definitions. When the load fails, the constructor
  // ends before the two field ids are looked up.
  if (!LoadRowPackage(*this, kMinorRowPackage, cache, "Foreign_Minor_Entry_Back")) return;
  m_title = ReportField(*this, ids::MinorRaceEntryWnd::Foreign_Minor_Entry_Title);
  m_value = ReportField(*this, ids::MinorRaceEntryWnd::Foreign_Minor_Entry_Value);
}

CMinorRaceEntryWnd::~CMinorRaceEntryWnd() = default;

void CMinorRaceEntryWnd::SetTexts(const char* title, const char* value) {
  SetFieldText(m_title, title);
  SetFieldText(m_value, value);
}

const char* CMinorRaceEntryWnd::Title() const { return GetFieldText(m_title); }
const char* CMinorRaceEntryWnd::Value() const { return GetFieldText(m_value); }

// ---- The page

CMinorRaceWnd::CMinorRaceWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("MinorRaceWnd");
  // -1 marks a button without a race; OnMessage ignores a click on such a button.
  m_buttonSlots.fill(-1);
  // The scene view is a control of the package, so its type is registered before Create loads the
  // package.
  RegisterSceneViewType(*controlGroup);
}

CMinorRaceWnd* g_pMinorRaceWnd = nullptr;

CMinorRaceWnd::~CMinorRaceWnd() {
  // The global is cleared only while it still names this page, so a newer page that has replaced
  // it is left in place.
  if (g_pMinorRaceWnd == this) g_pMinorRaceWnd = nullptr;
  // When the window tree goes, the list may have gone first (it then let go
  // of the rows itself).
  if (m_list != nullptr && MWin::FindBySerial(m_listSerial) == m_list) m_list->ClearEntries();
  // A row is no child of the list, which may be gone and still be named
  // as the row's parent: the row lets go of it and goes with its controls.
  for (CMinorRaceEntryWnd* row : m_pool) {
    // Both links are cut before the row is handed over for deletion, so its teardown cannot reach
    // through them to a list that no longer exists.
    row->parent = nullptr;
    row->owner = nullptr;
    MWin::DeleteWhenIdle(row);
  }
  m_pool.clear();
}

WORD CMinorRaceWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CMinorRaceWnd::Create() {
  // Create can be called from Refresh, from UpdateFields and from the screen; the flag lets the
  // work below run once.
  if (!CreateOnce(m_created)) return;
  // After a failed load m_sceneView and m_list stay null, which is why the methods below test them
  // before use.
  if (!LoadScreenPackage(*this, kMinorPackage)) return;
  FitReportToBack(*this, Field(ids::MinorRaceWnd::Foreign_Minor_Page_Back));
  SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Page_Title), ReportText(kMinorTable, "PageTitle"));
  m_speak = Field(ids::MinorRaceWnd::Foreign_Minor_Speek_Button);
  SetFieldText(m_speak, ReportText(kMinorTable, "SpeakToBtn"));
  m_prev = Field(ids::MinorRaceWnd::Foreign_Minor_Race_Prev);
  m_next = Field(ids::MinorRaceWnd::Foreign_Minor_Race_Next);
  m_embargo = Field(ids::MinorRaceWnd::Foreign_Minor_Embargo_Checkbox);
  SetFieldChecked(m_embargo, false);
  SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Embargo_Title),
               ReportText(kMinorTable, "EmbargoTitle"));
  SetFieldFormattedText(Field(ids::MinorRaceWnd::Foreign_Minor_FText_Back), "");
  SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Report_Title), ReportText(kMinorTable, "ReportTitle"));
  SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Trade_Title), ReportText(kMinorTable, "TradeTitle"));
  for (int k = 0; k < kRaceButtons; ++k) {
    const auto index = static_cast<size_t>(k);
    // Control names count from 1 and the arrays from 0: k = 0 looks up Foreign_Minor_Race_Button_1
    // and Foreign_Minor_Race_Image_1.
    m_raceButtons[index] = Field(("Foreign_Minor_Race_Button_" + std::to_string(k + 1)).c_str());
    m_raceImages[index] = Field(("Foreign_Minor_Race_Image_" + std::to_string(k + 1)).c_str());
    SetFieldChecked(m_raceButtons[index], false);
    m_buttonSlots[index] = -1;
  }
  m_sceneView = FieldAs<CSceneViewWnd>(Field(ids::MinorRaceWnd::Foreign_Planet_Modle_View));
  if (m_sceneView != nullptr) {
    m_sceneView->Show();
    m_sceneView->InitCamera();
    m_sceneView->SetAutoRotation(0.0f);
    m_sceneView->SetLight(D3DXVECTOR3(-1.0f, 0.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    if (ICamera* camera = m_sceneView->GetCamera()) camera->SetFreeLook(true);
    if (IScene* scene = m_sceneView->GetScene()) {
      if (CStarbox* starbox = CreateStarbox(scene, 2000, 50, false)) {
        m_sceneView->SetBackground(starbox);
        // Drops the reference held here once the view has been given the starbox.
        starbox->Release();
      }
    }
  }
  m_list = FieldAs<CustomListBox>(Field(ids::MinorRaceWnd::Foreign_Minor_List_Back));
  if (m_list != nullptr) {
    // The rows belong to m_pool and return to the list at the next update, so clearing the list
    // must not delete them.
    m_list->ownsRows = 0;
    // The serial lets the destructor find out whether the list still exists without touching the
    // pointer.
    m_listSerial = m_list->Serial();
    m_pool.reserve(kPoolRows);
    // Rows are built from the package once, up front; BuildStatsList then only changes their
    // texts, so an update creates no controls.
    for (int i = 0; i < kPoolRows; ++i) m_pool.push_back(new CMinorRaceEntryWnd(m_list, &m_rowCache));
  }
}

void CMinorRaceWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  // The old scene goes at each showing; m_sceneBuilt stays false until BuildScene has run through
  // again.
  if (m_sceneView != nullptr) m_sceneView->ClearScene();
  m_sceneBuilt = false;
  classEditFieldWin::Refresh();
}

classCivilization* CMinorRaceWnd::ShownRace() const { return foreign::CivAt(m_shown); }

// Walks the slots in ascending order and gives the listed races the buttons from the left, until
// slots or buttons run out. The caller holds the game-state lock.
void CMinorRaceWnd::FillRaceButtons() {
  const classCivilization* local = foreign::LocalCiv();
  int k = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS && k < kRaceButtons; ++slot) {
    const classCivilization* civ = foreign::CivAt(slot);
    // The null test comes first because the others read the banner. Contact is judged here from
    // the minor race's side, by its relation toward the local player.
    if (civ == nullptr || civ->Banner().m_Eliminated != 0 || civ->Banner().m_CivType == CIV_TYPE_MAJOR ||
        civ->Banner().m_CivType == CIV_TYPE_SPECIAL || civ->Banner().m_RaceID == kHiddenRaceType ||
        !MinorMet(civ, g_ulLocalPlayerID))
      continue;
    // When nothing is shown yet, or the local empire has not met the race shown, the page moves to
    // a listed race. This comes before the check mark is set, so the newly chosen race's button is
    // marked in the same pass.
    if (m_shown == -1 || !MinorMet(local, m_shown)) m_shown = slot;
    const auto index = static_cast<size_t>(k);
    SetPictureFrame(m_raceImages[index],
                    civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
    SetFieldChecked(m_raceButtons[index], slot == m_shown);
    SetFieldHidden(m_raceButtons[index], false, false);
    SetFieldHidden(m_raceImages[index], false, false);
    m_buttonSlots[index] = slot;
    ++k;
  }
  // Goes on with the k the first loop reached: with three races listed, indexes 0 to 2 are in use
  // and those from 3 up are hidden and lose their slot.
  for (; k < kRaceButtons; ++k) {
    const auto index = static_cast<size_t>(k);
    SetFieldChecked(m_raceButtons[index], false);
    SetFieldHidden(m_raceButtons[index], true, false);
    SetFieldHidden(m_raceImages[index], true, false);
    m_buttonSlots[index] = -1;
  }
}

// Empties the page's fields for a race that is missing or eliminated. m_shown and the scene are
// left alone; UpdateFields clears the scene itself.
void CMinorRaceWnd::ClearRace() {
  SetFieldChecked(m_embargo, false);
  if (m_list != nullptr) m_list->ClearEntries();
  SetFieldFormattedText(Field(ids::MinorRaceWnd::Foreign_Minor_FText_Back), "");
  SetPictureFrame(Field(ids::MinorRaceWnd::Foreign_Minor_Logo), nullptr);
  SetPictureFrame(Field(ids::MinorRaceWnd::Foreign_Minor_Picture), nullptr);
  for (const char* objId :
       {"Foreign_Minor_Name_Title", "Foreign_Minor_Leader_Title", "Foreign_Minor_Trade_Value"})
    SetFieldText(Field(objId), "");
}

void CMinorRaceWnd::UpdateFields() {
  if (!m_created) Create();
  classEditFieldWin::UpdateFields();
  // Held to the end of the method, so the race and planet pointers read below stay under the lock
  // through BuildStatsList and BuildScene as well.
  GameStateGuard state;
  // Has to come before ShownRace, since it may change m_shown.
  FillRaceButtons();
  classCivilization* race = ShownRace();
  classCivilization* local = foreign::LocalCiv();
  if (race == nullptr || race->Banner().m_Eliminated != 0) {
    ClearRace();
  } else {
    SetFieldChecked(m_embargo, local != nullptr && local->TradeRoutes().GetTradeEmbargo(m_shown));
    BuildStatsList();
    std::string description;
    ComposeForeignDescription(race, local, description);
    SetFieldFormattedText(Field(ids::MinorRaceWnd::Foreign_Minor_FText_Back), description.c_str());
    SetPictureFrame(Field(ids::MinorRaceWnd::Foreign_Minor_Logo),
                    race->Banner().m_Logo.empty() ? nullptr : race->Banner().m_Logo.c_str());
    SetPictureFrame(Field(ids::MinorRaceWnd::Foreign_Minor_Picture),
                    race->Banner().m_Portrait.empty() ? nullptr : race->Banner().m_Portrait.c_str());
    SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Name_Title), race->Banner().m_DisplayName.c_str());
    SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Leader_Title), race->Banner().m_RaceLeader.c_str());
    // The trade both ways, as the routes' last incomes stand; the local
    // side's figure is read, not stored.
    LONG trade = 0;
    if (local != nullptr) {
      // The calculation can write these two members, so they are saved before the call and put
      // back after it; showing the page then leaves the empire's trade figures unchanged.
      const LONG before = local->TradeRoutes().m_TradeIncomeWith;
      const LONG beforeTo = local->TradeRoutes().m_TradeIncomeTo;
      trade = local->TradeRoutes().CalcTradeIncomeWith(m_shown);
      local->TradeRoutes().m_TradeIncomeWith = before;
      local->TradeRoutes().m_TradeIncomeTo = beforeTo;
    }
    SetFieldText(Field(ids::MinorRaceWnd::Foreign_Minor_Trade_Value),
                 MinorAmount("%lu %s", static_cast<unsigned long>(static_cast<ULONG>(trade)),
                             ReportText("Common", "bc"))
                     .c_str());
  }
  // Clearing comes before the test of race, so a page without a race does not keep the planet of
  // the one shown before.
  if (m_sceneView != nullptr) m_sceneView->ClearScene();
  m_sceneBuilt = false;
  if (race != nullptr) BuildScene(race->Planets().m_CapitalPlanet);
}

// Refills the list from the pool: add takes the rows in order, starting again at the first on each
// call. Without a list or a living race it returns and leaves the list as it is.
void CMinorRaceWnd::BuildStatsList() {
  classCivilization* race = ShownRace();
  if (m_list == nullptr || race == nullptr || race->Banner().m_Eliminated != 0) return;
  m_list->ClearEntries();
  size_t next = 0;
  const auto add = [&](const std::string& title, const std::string& value) {
    if (next >= m_pool.size()) return;  // the pool holds a row for every ability
    CMinorRaceEntryWnd* row = m_pool[next++];
    row->SetTexts(title.c_str(), value.c_str());
    m_list->AddEntry(row, 0, false);
  };
  std::string population;
  // A negative population is raised to 0 before the cast, because -1 as a DWORD would read
  // 4294967295.
  FormatMillions(static_cast<DWORD>(std::max<LONG>(race->Statistics().m_Population, 0)), population);
  add(ReportText("ForeignStatsWnd", "Population"), population);
  std::string treasury;
  // The treasury is formatted as a signed number, so a debt of 50 shows as "-50 bc".
  FormatTableText(treasury, "%ld %s", "%ld %s", static_cast<long>(race->Treasury().GetTreasury()),
                  ReportText("Common", "bc"));
  add(ReportText(kMinorTable, "Treasury"), treasury);
  add(ReportText(kMinorTable, "TotalIncome"),
      MinorAmount("%lu %s", static_cast<unsigned long>(static_cast<ULONG>(race->Treasury().m_GrossIncome)),
                  ReportText("Common", "BCPerTurn")));
  add(ReportText(kMinorTable, "TotalExpenses"),
      MinorAmount("%lu %s", static_cast<unsigned long>(static_cast<ULONG>(race->Treasury().m_Expenses)),
                  ReportText("Common", "BCPerTurn")));
  // A race without population has no approval to show, so the text "NotApplicable" stands unless
  // the population is other than 0.
  std::string approval = ReportText("Common", "NotApplicable");
  if (race->Statistics().m_Population != 0)
    FormatTableText(approval, "%lu%%", "%lu%%",
                    static_cast<unsigned long>(static_cast<ULONG>(race->Statistics().GetApprovalRating())));
  add(ReportText("ForeignStatsWnd", "Approval"), approval);
  std::string colonies;
  FormatTableText(colonies, "%lu", "%lu",
                  static_cast<unsigned long>(static_cast<ULONG>(race->Planets().m_ColonyCount)));
  add(ReportText("ForeignStatsWnd", "NumOfColonies"), colonies);
  // Abilities at 0 get no row, so the length of the list varies from race to race.
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const LONG value = race->Abilities().GetAbility(i);
    if (value == 0) continue;
    std::string title;
    FormatTableText(title, "%s:", "%s:",
                    ReportText("Abilities", MinorNumbered("Ability%lu", static_cast<ULONG>(i)).c_str()));
    std::string text;
    FormatTableText(text, "%lu%%", "%lu%%", static_cast<unsigned long>(static_cast<ULONG>(value)));
    add(title, text);
  }
  // The layout is asked for once, after the last row is in.
  m_list->Relayout();
  SetColourARGB(colour);  // the rows take the page's colour
}

void CMinorRaceWnd::BuildScene(classPlanet* homePlanet) {
  if (m_sceneView == nullptr) return;
  // Without a home planet there is nothing to draw: the case is logged, with a text that tells a
  // race lacking a planet from a missing race, and the method ends before m_sceneBuilt is set.
  if (homePlanet == nullptr) {
    if (ShownRace() != nullptr)
      DebugMessage("Warning: Minor Race does not have a home planet.");
    else
      DebugMessage("Warning: Minor race (ID = %ld) is dead or not found.", static_cast<long>(m_shown));
    return;
  }
  m_sceneView->ClearScene();
  // The star and planet nodes are made by the main map's factory methods, so without a map the
  // scene stays empty.
  C3DWindow* map = g_pMainMap;
  if (map == nullptr) return;
  // Stays 0 when the planet has no star or the star gets no node; the light below then still has a
  // direction.
  float x = 0.0f;
  if (classStar* star = homePlanet->GetStar()) {
    if (ISceneNode* node = map->CreateStarGraphic(star, true)) {
      const float r = MinorDisplayFloat(15.0f, 25.0f);
      // An even chance puts the star to one side or the other: r = 20 gives x = -10 or x = 40.
      // Over the whole range of r, x lies between -12.5 and -7.5 or between 30 and 50.
      const float f = MinorDisplayFloat(0.0f, 100.0f) < 50.0f ? -0.5f : 2.0f;
      x = r * f;
      m_starX = x;
      SetNodeTransform(node, x, 7.5f, 15.0f, 0.0f, 0.0f, 0.0f);
      m_sceneView->AddNode(node, nullptr);
    }
  }
  // The planet is drawn at the scene's size, passed to the factory: the
  // planet's own size is never written.
  ISceneNode* planet = map->CreatePlanetGraphic(homePlanet, false, true, -1.0f, kScenePlanetDiameter);
  if (planet != nullptr) {
    // Points from the star at (x, 7.5, 15) to the planet at the origin, so the lit side faces the
    // star: x = 40 gives (-40, -7.5, -15).
    D3DXVECTOR3 light(-x, -7.5f, -15.0f);
    // The light is set only on a node that offers ILitNode; the reference from the query is
    // released when lit goes out of scope.
    if (CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(planet, IID_ILitNode))
      lit->SetLightDirection(&light);
    m_sceneView->SetLight(D3DXVECTOR3(-1.0f, 0.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    planet->SetName(homePlanet->GetName());
    // The planet sits at the origin and is turned by a random angle between -pi and pi, drawn anew
    // at each build.
    SetNodeTransform(planet, 0.0f, 0.0f, 0.0f, 0.0f, MinorDisplayFloat(-kPi, kPi), 0.0f);
    m_sceneView->AddNode(planet, nullptr);
  }
  if (ICamera* camera = m_sceneView->GetCamera()) {
    camera->SetFreeLook(true);
    D3DXVECTOR3 direction(40.0f, 3.75f, 40.0f);
    // The eye stands at the negative of this vector, so the camera looks straight at the origin
    // and the planet. Normalising changes the length, about 56.7, to 1 and keeps the direction.
    D3DXVec3Normalize(&direction, &direction);
    camera->SetEyeAndDirection(D3DXVECTOR3(-40.0f, -3.75f, -40.0f), direction);
  }
  m_sceneBuilt = true;
}

// Finds the next race before or after the shown one without changing m_shown; the caller stores
// the result and holds the lock. A negative direction steps down, any other value steps up.
LONG CMinorRaceWnd::StepRace(int direction) const {
  if (m_shown < 0) return -1;
  const classCivilization* local = foreign::LocalCiv();
  // The walk covers the slots after the major empires, from kFirst to kLast inclusive.
  constexpr LONG kFirst = NUM_MAJOR_CIV_SLOTS;
  constexpr LONG kLast = NUM_CIV_SLOTS - 1;
  LONG slot = m_shown;
  // At most one round of the minor slots.
  for (LONG step = 0; step <= kLast - kFirst + 1; ++step) {
    slot += direction < 0 ? -1 : 1;
    // The ends join: one step down from kFirst leads to kLast, and one step up from kLast leads to
    // kFirst.
    if (slot < kFirst) slot = kLast;
    if (slot > kLast) slot = kFirst;
    // Back at the start means no other slot qualified, and the shown race is kept.
    if (slot == m_shown) break;
    const classCivilization* civ = foreign::CivAt(slot);
    // The null test precedes the banner reads. Contact is judged here from the local empire's
    // side, unlike the list of buttons.
    if (static_cast<ULONG>(slot) == g_ulLocalPlayerID || civ == nullptr ||
        civ->Banner().m_Eliminated != 0 || !MinorMet(local, slot) ||
        IsSpecialRace(civ->Banner().m_RaceID))
      continue;
    return slot;
  }
  return m_shown;
}

LONG CMinorRaceWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE: {
      const WORD control = static_cast<WORD>(message & 0xFFFF);
      if (control == m_speak) {
        GameStateGuard state;
        // The request needs both a local empire and an existing shown race; the click counts as
        // handled either way.
        if (classCivilization* local = foreign::LocalCiv(); local != nullptr && ShownRace() != nullptr)
          local->Contact().RequestDiplomacy(m_shown);
        return 1;
      }
      if (control == m_prev || control == m_next) {
        // With no race shown there is nothing to step from, so the click is consumed without an
        // update.
        if (m_shown < 0) return 1;
        {
          // The lock covers the walk over the empires and ends before UpdateFields, which takes it
          // for itself.
          GameStateGuard state;
          m_shown = StepRace(control == m_prev ? -1 : 1);
        }
        UpdateFields();
        return 1;
      }
      // A match needs a button that holds a race; for one whose slot is -1 the message goes on to
      // the base class.
      for (int k = 0; k < kRaceButtons; ++k)
        if (control == m_raceButtons[static_cast<size_t>(k)] && m_buttonSlots[static_cast<size_t>(k)] >= 0) {
          m_shown = m_buttonSlots[static_cast<size_t>(k)];
          UpdateFields();
          return 1;
        }
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    }
    // Plain mouse messages end here as handled and do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

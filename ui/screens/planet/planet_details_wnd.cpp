/*
 * Fills a full-screen page about one colony: ranked statistics, bonus and description texts, and a
 * small 3D scene of the planet with its star and orbiting ships. SetPlanet or Show picks the
 * planet, UpdateFields then rewrites the texts and builds the scene if m_sceneBuilt is false, and
 * Leave empties the scene and forgets that a planet was handed over. Game data is read under the
 * game-state lock, and random choices for display draw from g_DisplayRandom. The planet is kept
 * both as a pointer and as a table index, and the texts are written only while the two agree.
 */
#include "ui/screens/planet/planet_details_wnd.h"

#include <cstdarg>
#include <cstdio>

#include "control_ids/PlanetDetailsStatsEntryWnd.h"
#include "control_ids/PlanetDetailsWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "graphics/display_random.h"
#include "graphics/galaxy_view.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "graphics/orbiting_graphic.h"
#include "graphics/starbox.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/audio_port.h"
#include "ports/interface_color.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/scene_view.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/planet_wnd.h"
#include "platform/safeguards.h"

CPlanetDetailsWnd* g_pPlanetDetailsWnd = nullptr;
// The page reaches the governor dialog only through this seam. It may be empty, so OnButton tests
// what Get returns before using it.
Seam<IGovernorDialog> g_GovernorDialog("IGovernorDialog");

namespace {

constexpr const char* kDetailsTable = "PlanetDetailsWnd";
constexpr DWORD kDetailsClickSound = 2;

// Entries come from the page's own table unless a caller names another one, as the unit texts from
// "PlanetWnd" and the suffixes do.
std::string DetailsText(const char* entry, const char* table = kDetailsTable) {
  return PlanetTableText(table, entry);
}

// The step through ULONG keeps the value 32 bits wide where unsigned long is wider: -1 becomes
// 4294967295 and is not sign-extended to 64 bits. The result matches the %lu in the formats.
unsigned long DetailsUnsigned(LONG value) { return static_cast<unsigned long>(static_cast<ULONG>(value)); }

// A negative slot means no empire here and gives null. It has to be caught before the cast,
// because -1 as a ULONG would be a huge index.
classCivilization* DetailsCiv(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

void DetailsClick() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kDetailsClickSound);
}

// A float from the display stream in [low, high].
float DetailsDisplayFloat(float low, float high) {
  // For the life of this scope crt_rand draws from the display stream, so building a picture does
  // not use up numbers from the stream that was active before.
  CrtStreamScope display(g_DisplayRandom);
  // crt_rand yields 0 to 32767, so both ends can occur: with 25 and 30, a draw of 0 gives 25 and a
  // draw of 32767 gives 30.
  return low + (high - low) * static_cast<float>(crt_rand()) / 32767.0f;
}

// The ten statistics, in the list's order; each ranks by its stored figure,
// largest first.
enum DetailsStat { STAT_POPULATION, STAT_APPROVAL, STAT_FOOD, STAT_MILITARY, STAT_SOCIAL, STAT_RESEARCH, STAT_INFLUENCE, STAT_INCOME, STAT_EXPENSES, STAT_MAINTENANCE };
// Must equal the number of DetailsStat values. The titles below are found by the same index, so a
// new statistic needs its enum value, its title at the same position, a case in DetailsStatValue
// and, unless it is money, a case in UpdateStatistics.
constexpr int kDetailsStatCount = 10;
constexpr const char* kDetailsStatTitles[kDetailsStatCount] = {"Stat_Population", "Stat_Approval", "Stat_Food",
                                                 "Stat_Military",   "Stat_Social",   "Stat_Research",
                                                 "Stat_Influence",  "Stat_TaxRevenue", "Stat_Spending",
                                                 "Stat_Maint"};

// One figure serves both the row's text and the ranking, so a shown value and its rank cannot come
// from different sources. long long holds the signed and the unsigned 32-bit figures alike, which
// lets DetailsRank compare them directly. A planet without a colony counts as 0.
long long DetailsStatValue(classPlanet& planet, int stat) {
  const classColony* colony = planet.GetColony();
  if (colony == nullptr) return 0;
  switch (stat) {
    case STAT_POPULATION: return planet.GetPopulation();
    case STAT_APPROVAL: return planet.GetMorale();
    case STAT_FOOD: return colony->CalcFoodProduction();
    case STAT_MILITARY: return colony->m_lMilitaryProduction;
    case STAT_SOCIAL: return colony->m_lSocialProduction;
    case STAT_RESEARCH: return colony->m_lResearchPoints;
    case STAT_INFLUENCE: return static_cast<long long>(planet.CalcInfluence());
    case STAT_INCOME: return planet.GetIncome();
    case STAT_EXPENSES: return planet.GetExpenses();
    case STAT_MAINTENANCE: return colony->CalcImprovementMaintenance();
    default: return 0;
  }
}

// The 1-based place of the planet in the list ordered by the figure,
// largest first and equal figures by planet index (so a rank never depends
// on how a sort happened to order ties); the list's length when the planet
// is not in it.
LONG DetailsRank(const std::vector<classPlanet*>& planets, classPlanet* planet, int stat) {
  bool present = false;
  // Membership is settled first because the count below would give a plausible place even to a
  // planet that is not in the list.
  for (classPlanet* other : planets) present = present || other == planet;
  if (!present) return static_cast<LONG>(planets.size());
  const long long value = DetailsStatValue(*planet, stat);
  LONG before = 0;
  for (classPlanet* other : planets) {
    if (other == planet) continue;
    const long long figure = DetailsStatValue(*other, stat);
    // Counts the planets that stand ahead. With figures 50, 80 and 80 at planet indices 3, 9 and
    // 5, planet 5 has none ahead and is 1st, planet 9 has planet 5 ahead through the tie rule and
    // is 2nd, and planet 3 is 3rd.
    if (figure > value || (figure == value && other->GetIndex() < planet->GetIndex())) ++before;
  }
  return before + 1;
}

}  // namespace

// ---- Statistics rows ---------------------------------------------------------------

CPlanetDetailsStatsEntryWnd::CPlanetDetailsStatsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  SetName("PlanetDetailsStatsEntryWnd");
  // If the package does not load, the constructor stops here and the row exists without the
  // interface colour. The caller is not told.
  if (!LoadRowPackage(*this, "screens\\PlanetDetailsStatsEntryWnd.dxpack", rowTemplate,
                      ids::PlanetDetailsStatsEntryWnd::Planet_Details_Entry_Back))
    return;
  SetColourARGB(GetInterfaceColor());
}

// Writes the texts into the controls and keeps copies in the row. The ranks are also kept as
// numbers because SortColumn compares those: as text, a rank starting with "10" would sort before
// one starting with "2".
void CPlanetDetailsStatsEntryWnd::SetStat(const std::string& title, const std::string& valueText,
                                          const std::string& civText, const std::string& galaxyText, LONG civ,
                                          LONG galaxy) {
  SetFieldText(GetFieldId(ids::PlanetDetailsStatsEntryWnd::Planet_Details_Entry_Stat_Title), title.c_str());
  SetFieldText(GetFieldId(ids::PlanetDetailsStatsEntryWnd::Planet_Details_Entry_Stat_Value),
               valueText.c_str());
  SetFieldText(GetFieldId(ids::PlanetDetailsStatsEntryWnd::Planet_Details_CivRank_Title), civText.c_str());
  SetFieldText(GetFieldId(ids::PlanetDetailsStatsEntryWnd::Planet_Details_GalRank_Title), galaxyText.c_str());
  civRank = civ;
  galaxyRank = galaxy;
  sortName = title;
  value = valueText;
  civRankText = civText;
  galaxyRankText = galaxyText;
}

// ---- The page --------------------------------------------------------------------------

CPlanetDetailsWnd::CPlanetDetailsWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Has to come before LoadScreen, which loads the package and then expects the model window to be
  // a CSceneViewWnd.
  RegisterSceneViewType(*controlGroup);
  SetName("PlanetDetailsWnd");
}

CPlanetDetailsWnd::~CPlanetDetailsWnd() = default;

WORD CPlanetDetailsWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  // 0xFFFF stands for a control the package does not have. FieldText and IsFieldDisabled pass it
  // on and answer with an empty text and with true.
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CPlanetDetailsWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

bool CPlanetDetailsWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control == nullptr || control->disabled != 0;
}

// Null when the list is missing, when the index is outside the rows, or when the row is of another
// type.
CPlanetDetailsStatsEntryWnd* CPlanetDetailsWnd::StatRow(int index) const {
  if (m_statsList == nullptr || index < 0 || index >= static_cast<int>(m_statsList->rows.size())) return nullptr;
  return dynamic_cast<CPlanetDetailsStatsEntryWnd*>(m_statsList->rows[static_cast<size_t>(index)]);
}

// Loads the page on the first call and does nothing on later ones, so Show, Refresh and SetPlanet
// can each call it freely. The first call also resets the planet index to -1, so it must run
// before a planet is stored; SetPlanet keeps that order.
void CPlanetDetailsWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
  m_planetIndex = -1;
}

void CPlanetDetailsWnd::LoadScreen() {
  // A package that fails to load ends the setup here. The list and the scene view are therefore
  // tested for null wherever they are used.
  if (!LoadScreenPackage(*this, "screens\\PlanetDetailsWnd.dxpack")) return;
  // The page takes the size of its background picture, so the size is set by the package and not
  // by the code.
  if (MWin* back = GetFieldWindow(Field(ids::PlanetDetailsWnd::Planet_Details_Screen_Background))) {
    const RECT r = back->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
  }
  SetPosition(0, 0);
  // Buttons, headings and column headers read the entry of their own name.
  static constexpr const char* kCaptioned[] = {
      "Planet_Details_Previous_Button",   "Planet_Details_Next_Button",     "Planet_Details_Done_Button",
      "Planet_Details_Back_Button",       "Planet_Details_Homeworld_Button", "Planet_Details_Rename_Button",
      "Planet_Details_Destroy_Button",    "Planet_Details_Gov_Button",      "Planet_Details_Manager_Title",
      "Planet_Details_Stats_Title",       "Planet_Details_Starbase_Title",  "Planet_Details_Word_Title",
      "Planet_Details_Events_Title",      "Planet_Details_Discription_Title", "Planet_Details_Stat_Name_Button",
      "Planet_Details_CivRank_Button",    "Planet_Details_GalRank_Button"};
  for (const char* objId : kCaptioned) SetFieldText(Field(objId), DetailsText(objId).c_str());
  // These three stay blank until UpdateTexts has a colony to describe.
  for (const char* text : {"Planet_Details_Starbase_Text", "Planet_Details_Events_Text", "Planet_Details_Word_Text"})
    SetFieldFormattedText(Field(text), "");
  m_statsList = FieldAs<CustomListBox>(Field(ids::PlanetDetailsWnd::Planet_Details_Stats_ListBox));
  m_sceneView = FieldAs<CSceneViewWnd>(Field(ids::PlanetDetailsWnd::Planet_Details_Model_Window));
  if (m_sceneView != nullptr) {
    m_sceneView->Show();
    m_sceneView->InitCamera();
    if (IScene* scene = m_sceneView->GetScene()) {
      CStarbox* starbox = CreateStarbox(scene, 2000, 50, false);
      if (starbox != nullptr) {
        m_sceneView->SetBackground(starbox);
        // Drops the reference that came with creating the starbox, now that the view has been
        // given it.
        starbox->Release();
      }
    }
  }
}

void CPlanetDetailsWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

void CPlanetDetailsWnd::Show() {
  Create();
  // The planet screen's Details button switches to this page without
  // handing a planet over: the page then shows the planet screen's planet
  // and goes back where the planet screen would.
  if (!m_handedOver && g_pPlanetWnd != nullptr && g_pPlanetWnd->GetPlanet() != nullptr) {
    // Read before the planet is taken over. SetPlanet then sets m_handedOver, so showing the page
    // again keeps this planet and return screen until Leave clears the flag.
    m_returnMode = g_pPlanetWnd->GetReturnScreen();
    SetPlanet(g_pPlanetWnd->GetPlanet(), true);
  }
  // Needed for a planet that was handed over without a rebuild, whose texts and scene have not
  // been made yet. After SetPlanet with rebuild it only refreshes the texts, since the scene is
  // already marked as built.
  UpdateFields();
  classEditFieldWin::Show();
}

// Makes the planet the page's subject. Null leaves the page as it was. With rebuild false only the
// planet, the sound and the buttons change, and texts and scene wait for the next UpdateFields;
// with rebuild true both are renewed at once.
void CPlanetDetailsWnd::SetPlanet(classPlanet* planet, bool rebuild) {
  if (planet == nullptr) return;
  // Before the members are set, because the first Create puts the planet index back to -1.
  Create();
  GetAudioPort().Play(planet->GetPlanetClass() <= 4 ? "PlanetScreen_ClassE" : "PlanetScreen_ClassA");
  m_planet = planet;
  m_planetIndex = planet->GetIndex();
  m_handedOver = true;
  // The test for a negative owner comes first: an unowned planet could otherwise match a local
  // player id that turns negative when cast to LONG.
  const bool own = planet->GetOwner() >= 0 && planet->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID);
  for (const char* button : {"Planet_Details_Homeworld_Button", "Planet_Details_Rename_Button",
                             "Planet_Details_Destroy_Button"})
    SetFieldDisabled(Field(button), own ? 0 : 1, 1);
  if (!rebuild) return;
  // Clearing also resets m_sceneBuilt. Without that, UpdateFields would keep the scene of the
  // planet shown before.
  ClearScene();
  UpdateFields();
}

// Steps through the planets of the shown planet's owner, which need not be the local player,
// starting from the stored index. An unowned planet has no such series, and when the search finds
// nothing the page stays on its planet.
void CPlanetDetailsWnd::ShowNextPlanet() {
  if (m_planet == nullptr || g_pGalaxy == nullptr || m_planet->GetOwner() < 0) return;
  classPlanet* next = g_pGalaxy->Objects().FindNextPlanetOfCiv(
      m_planetIndex, static_cast<ULONG>(m_planet->GetOwner()), false);
  if (next == nullptr) return;
  m_sceneBuilt = false;
  SetPlanet(next, true);
}

// The counterpart of ShowNextPlanet, with the same conditions and the search running the other
// way.
void CPlanetDetailsWnd::ShowPreviousPlanet() {
  if (m_planet == nullptr || g_pGalaxy == nullptr || m_planet->GetOwner() < 0) return;
  classPlanet* previous = g_pGalaxy->Objects().FindPrevPlanetOfCiv(
      m_planetIndex, static_cast<ULONG>(m_planet->GetOwner()), false);
  if (previous == nullptr) return;
  m_sceneBuilt = false;
  SetPlanet(previous, true);
}

// Shows the colony's stored citizen text, or has a new one made first when regenerate is true. A
// null colony means the one on the page's current planet; if the index is out of range or that
// planet has no colony, the field keeps its text.
void CPlanetDetailsWnd::RefreshWordOnStreet(classColony* colony, bool regenerate) {
  if (colony == nullptr) {
    if (m_planetIndex < 0 || m_planetIndex >= kPlanetTableSize || g_pGalaxy == nullptr) return;
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(m_planetIndex);
    colony = planet != nullptr ? planet->GetColony() : nullptr;
    if (colony == nullptr) return;
  }
  // UpdateTexts calls this method while it holds a guard of its own, so the lock must let the same
  // thread take it twice.
  GameStateGuard state;
  // What a citizen says is for the player to read: its draws come from the
  // display stream.
  CrtStreamScope display(g_DisplayRandom);
  if (regenerate) colony->BuildWordOnStreet();
  SetFieldFormattedText(Field(ids::PlanetDetailsWnd::Planet_Details_Word_Text),
                        colony->GetWordOnStreet().c_str());
}

// Can be called as often as needed: the texts are rewritten each time, while the costlier scene is
// built only when m_sceneBuilt is false. The governor button is enabled only on the local player's
// planets.
void CPlanetDetailsWnd::UpdateFields() {
  UpdateTexts();
  if (!m_sceneBuilt) BuildScene();
  SetFieldDisabled(Field(ids::PlanetDetailsWnd::Planet_Details_Homeworld_Button), 1, 1);
  const bool own = m_planet != nullptr && m_planet->GetOwner() >= 0 &&
                   m_planet->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID);
  SetFieldDisabled(Field(ids::PlanetDetailsWnd::Planet_Details_Gov_Button), own ? 0 : 1, 1);
  classEditFieldWin::UpdateFields();
}

// Rewrites the texts under one lock, so they all describe the same state of the game. It returns
// with the old texts in place when no planet is chosen or the planet has no colony. The helpers it
// calls rely on these checks: they use g_pGalaxy and m_planet without testing them.
void CPlanetDetailsWnd::UpdateTexts() {
  if (m_planetIndex < 0 || m_planetIndex >= kPlanetTableSize || g_pGalaxy == nullptr) return;
  GameStateGuard state;
  classPlanet* planet = g_pGalaxy->Objects().GetPlanet(m_planetIndex);
  // Compares addresses only, so the stored pointer is not followed here until the galaxy's table
  // confirms that the same planet still stands at that index.
  if (planet == nullptr || planet != m_planet) return;
  classColony* colony = planet->GetColony();
  if (colony == nullptr) return;
  SetFieldText(Field(ids::PlanetDetailsWnd::Planet_Details_Screen_Title), planet->GetName());
  std::string classText;
  FormatTableText(classText, DetailsText("ClassValue").c_str(), "%ld", static_cast<long>(planet->GetEffectivePlanetClass()));
  SetFieldText(Field(ids::PlanetDetailsWnd::Planet_Details_Class_Title), classText.c_str());
  UpdateStatistics(*colony);
  UpdateStarbaseText(*colony);
  RefreshWordOnStreet(colony, false);
  UpdateBonusText(*colony);
  UpdateDescription(*colony);
}

std::string CPlanetDetailsWnd::OrdinalSuffix(unsigned long n) {
  switch (n % 10) {
    case 1: return DetailsText(n == 11 ? "EleventhAbbreviation" : "FirstAbbreviation", "ForeignStatsWnd");
    case 2: return DetailsText("SecondAbbreviation", "CivManagerStatsWnd");
    case 3: return DetailsText("ThirdAbbreviation", "CivManagerStatsWnd");
    case 4: return DetailsText("FourthAbbreviation", "CivManagerStatsWnd");
    case 5: return DetailsText("FifthAbbreviation", "CivManagerStatsWnd");
    case 6: return DetailsText("SixthAbbreviation", "CivManagerStatsWnd");
    case 7: return DetailsText("SeventhAbbreviation", "CivManagerStatsWnd");
    case 8: return DetailsText("EighthAbbreviation", "CivManagerStatsWnd");
    case 9: return DetailsText("NinthAbbreviation", "CivManagerStatsWnd");
    default: return DetailsText("TenthAbbreviation", "CivManagerStatsWnd");
  }
}

// Throws the rows away and makes them anew, since a change on any colony can move this planet's
// ranks. The sort flags are not consulted, so a column sort chosen earlier is not applied to the
// new rows.
void CPlanetDetailsWnd::UpdateStatistics(classColony& colony) {
  if (m_statsList == nullptr) return;
  m_statsList->ClearEntries();
  m_allPlanets.clear();
  m_ownPlanets.clear();
  const LONG count = g_pGalaxy->Objects().GetPlanetCount();
  // Planets without a colony are left out of both lists, so the totals in the rank texts count
  // colonies. The second bound keeps the index inside the planet table whatever the count says.
  for (LONG index = 0; index < count && index < kPlanetTableSize; ++index) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(index);
    const classColony* other = planet != nullptr ? planet->GetColony() : nullptr;
    if (other == nullptr) continue;
    m_allPlanets.push_back(planet);
    // The second list holds the local player's colonies, not those of the shown planet's owner. A
    // foreign planet is therefore missing from it, and DetailsRank answers with the list's length.
    if (other->GetOwner() >= 0 && other->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID))
      m_ownPlanets.push_back(planet);
  }
  // The ranks read the figures the turn stored; no score is computed here.
  classPlanet& planet = *m_planet;
  const std::string ofText = DetailsText("Of");
  const std::string production = DetailsText("ManufacturingUnit", "PlanetWnd");
  const std::string bc = DetailsText("bc", "Common");
  for (int stat = 0; stat < kDetailsStatCount; ++stat) {
    // A planet without a surface object gets no maintenance row, so the list then has nine rows
    // instead of ten.
    if (stat == STAT_MAINTENANCE && planet.GetSurfaceObject() == nullptr) continue;
    std::string value;
    const long long figure = DetailsStatValue(planet, stat);
    switch (stat) {
      case STAT_POPULATION: FormatMillions(static_cast<DWORD>(figure), value); break;
      case STAT_APPROVAL: value = PlanetFormat("%lu%%", static_cast<unsigned long>(figure)); break;
      case STAT_FOOD:
        value = PlanetFormat("%ld %s", static_cast<long>(figure), DetailsText("FoodProductionPointsUnit", "PlanetWnd").c_str());
        break;
      case STAT_MILITARY:
      case STAT_SOCIAL: value = PlanetFormat("%lu %s", static_cast<unsigned long>(figure), production.c_str()); break;
      case STAT_RESEARCH:
        value = PlanetFormat("%lu %s", static_cast<unsigned long>(figure), DetailsText("ResearchUnit", "PlanetWnd").c_str());
        break;
      case STAT_INFLUENCE:
        value = PlanetFormat("%lu %s", static_cast<unsigned long>(figure), DetailsText("InfluencePointsUnit", "PlanetWnd").c_str());
        break;
      // Income, expenses and maintenance share this branch because all three are shown in the same
      // money unit.
      default: value = PlanetFormat("%lu %s", DetailsUnsigned(static_cast<LONG>(figure)), bc.c_str()); break;
    }
    const LONG galaxyRank = DetailsRank(m_allPlanets, &planet, stat);
    const LONG civRank = DetailsRank(m_ownPlanets, &planet, stat);
    // Joins the place, its suffix, the "Of" text and the list's length: place 3 in a list of 12
    // gives 3 with the third-place suffix, then the "Of" text and 12.
    const auto rankText = [&](LONG rank, size_t length) {
      return PlanetFormat("%lu%s %s %lu", DetailsUnsigned(rank), OrdinalSuffix(DetailsUnsigned(rank)).c_str(), ofText.c_str(),
                    static_cast<unsigned long>(length));
    };
    auto* row = new CPlanetDetailsStatsEntryWnd(m_statsList, &m_rowTemplate);
    row->SetStat(DetailsText(kDetailsStatTitles[stat]), value, rankText(civRank, m_ownPlanets.size()),
                 rankText(galaxyRank, m_allPlanets.size()), civRank, galaxyRank);
    m_statsList->AddEntry(row, 0, false);
  }
  (void)colony;
  // One layout after the last row, so the rows are placed together.
  m_statsList->Relayout();
}

void CPlanetDetailsWnd::UpdateStarbaseText(classColony& colony) {
  std::string text = DetailsText("FromStarbases") + "\n";
  // Asking for the assist on a base of 100 makes the answer readable as a percentage: 25 is shown
  // as (+25%).
  const LONG starbase = colony.GetStarbaseProductionAssist(100);
  if (starbase != 0)
    text += PlanetFormat("%s (%+ld%%)\n", DetailsText("SBProduction").c_str(), static_cast<long>(starbase));
  else
    text += DetailsText("NoStarbaseBonuses") + "\n";
  text += "\n" + DetailsText("FromAsteroidFieldMiningBases") + "\n";
  const LONG morale = colony.GetMiningBaseMorale();
  const LONG growth = colony.GetMiningBasePopulationGrowth();
  const LONG research = colony.GetMiningBaseResearch();
  const LONG industry = colony.GetMiningBaseIndustry();
  const std::pair<const char*, LONG> bonuses[] = {{"AFMBMorale", morale}, {"AFMBPopGrowth", growth},
                                                  {"AFMBResearch", research}};
  for (const auto& [entry, value] : bonuses)
    if (value != 0) text += PlanetFormat("%s (%+ld%%)\n", DetailsText(entry).c_str(), static_cast<long>(value));
  // Industry is an amount and not a percentage, so it has its own line. The bracket gives the
  // undiminished figure beside it: 12 and 20 are shown as +12, then the "Of" text and 20 in
  // brackets.
  if (industry != 0)
    text += PlanetFormat("+%ld (%s %ld) %s\n", static_cast<long>(industry), DetailsText("Of").c_str(),
                   static_cast<long>(colony.GetMiningBaseIndustryUndiminished()), DetailsText("AFMBIndustrial").c_str());
  // Appears only when all four mining-base figures are 0, so it never stands beside a bonus line.
  if (morale == 0 && growth == 0 && research == 0 && industry == 0) text += DetailsText("NoAFMBBonuses");
  m_starbaseText = text;
  SetFieldFormattedText(Field(ids::PlanetDetailsWnd::Planet_Details_Starbase_Text), text.c_str());
}

void CPlanetDetailsWnd::UpdateBonusText(classColony& colony) {
  std::string text;
  const auto line = [&](const char* title, LONG value) {
    text += PlanetFormat("%s %+ld%%\n", DetailsText(title).c_str(), static_cast<long>(value));
  };
  // The whole production bonus less its starbase part, which the starbase
  // text shows. Read without computing the shares again.
  const LONG starbase = colony.GetStarbaseProductionAssist(100);
  const LONG production = colony.GetProductionBonusTotal();
  // A total of 35 with 10 from starbases gives a line of +25%, and equal figures give no line. A
  // total below the starbase part gives a negative line, which the %+ld format shows with its
  // minus sign.
  if (production != starbase) line("Planet_Details_Production_Bonus_Title", production - starbase);
  const std::pair<const char*, LONG> bonuses[] = {
      {"Planet_Details_Morale_Bonus_Title", colony.GetMoraleBonusTotal()},
      {"Planet_Details_Research_Bonus_Title", colony.GetResearchBonusTotal()},
      {"Planet_Details_Economic_Bonus_Title", colony.GetEconomicBonusTotal()},
      {"Planet_Details_Planet_Quality_Bonus_Title", colony.GetPlanetQualityBonus()},
      {"Planet_Details_Population_Growth_Bonus_Title", colony.GetPopulationGrowthBonusTotal()},
      {"Planet_Details_Starship_Bonus_Title", colony.GetStarshipBonusTotal()},
  };
  // Zero bonuses are skipped, so a colony without any leaves the field empty.
  for (const auto& [title, value] : bonuses)
    if (value != 0) line(title, value);
  m_bonusText = text;
  SetFieldFormattedText(Field(ids::PlanetDetailsWnd::Planet_Details_Events_Text), text.c_str());
}

// Builds the description in two stages: a sentence on how the planet was acquired, with its own
// marks filled in, and a main paragraph that can take that sentence in through [ACQUIREDTEXT]. The
// owner may be missing; names then become empty texts and the alignment counts as 50.
void CPlanetDetailsWnd::UpdateDescription(classColony& colony) {
  classPlanet& planet = *m_planet;
  classCivilization* owner = DetailsCiv(colony.GetOwner());
  const LONG alignment = owner != nullptr ? owner->Ethics().m_Alignment : 50;
  // Which phrase of several is shown is the player's to read, not a rule.
  CrtStreamScope display(g_DisplayRandom);
  const char* acquireTopic = "PlanetPara_AcquireText_Default";
  // Kinds without a case here, 5 and 6 among them, keep the default sentence.
  switch (colony.m_lAcquisitionKind) {
    case 1: acquireTopic = "PlanetPara_AcquireText_Colonized"; break;
    case 2: acquireTopic = "PlanetPara_AcquireText_Attack"; break;
    case 3: acquireTopic = "PlanetPara_AcquireText_Trade"; break;
    case 4: acquireTopic = "PlanetPara_AcquireText_Surrender"; break;
    case 7: acquireTopic = "PlanetPara_AcquireText_Revolt"; break;
    default: break;
  }
  std::string acquired;
  // A random text is asked for only when there is more than one to choose from. If no phrase is
  // found the sentence stays empty, and [ACQUIREDTEXT] is replaced by nothing.
  if (const CPhrase* phrase = FindPhrase(acquireTopic, -1, -1, alignment))
    acquired = phrase->GetAlternativeCount() > 1 ? phrase->GetRandomText() : phrase->GetText();
  const classCivilization* from = DetailsCiv(colony.m_lAcquiredFrom);
  ReplaceAll(acquired, "[DATEOFACQUIRE]", PlanetFormat("%d", static_cast<int>(colony.GetAcquisitionYear())));
  ReplaceAll(acquired, "[EMPIRENAME]", owner != nullptr ? owner->Banner().m_DisplayName : "");
  ReplaceAll(acquired, "[ACQUIREDFROMEMPIRENAME]", from != nullptr ? from->Banner().m_DisplayName : "");

  const char* topic = "PlanetPara_MidQuality";
  const LONG quality = planet.GetEffectivePlanetClass();
  // The first match wins, so a defected planet gets the revolt text even if it is a capital, and a
  // capital gets the homeworld text whatever its quality. Otherwise quality decides: 1 is very
  // low, 3 low, 6 middle, 15 high and 16 very high.
  if (planet.m_lDefected != 0)
    topic = "PlanetPara_Revolt";
  else if (planet.IsCapital())
    topic = "PlanetPara_OriginalHomeworld";
  else if (quality == 1)
    topic = "PlanetPara_VeryLowQuality";
  else if (quality <= 3)
    topic = "PlanetPara_LowQuality";
  else if (quality <= 6)
    topic = "PlanetPara_MidQuality";
  else if (quality <= 15)
    topic = "PlanetPara_HighQuality";
  else
    topic = "PlanetPara_VeryHighQuality";
  const LONG bucket = alignment <= 40 ? 2 : alignment < 60 ? 1 : 0;
  const LONG race = owner != nullptr ? GetDialogueTagIndex(owner->Identity().m_DialogueTag) : -1;
  // A phrase written for the owner's race comes first. The general one, asked for with race -1, is
  // used when the race is unknown or has no phrase of its own for this topic and group.
  const CPhrase* phrase = race >= 0 ? GetTopicPhrase(topic, -1, race, bucket) : nullptr;
  if (phrase == nullptr) phrase = GetTopicPhrase(topic, -1, -1, bucket);
  std::string text = phrase != nullptr ? phrase->GetText() : "";
  // At most one of the two notes is added, and the influence boost has precedence. It is added
  // before the replacements below, so marks inside the note are filled in too.
  if (colony.HasInfluenceBoost())
    text = PlanetFormat("%s\n\n%s", text.c_str(), DetailsText("PlanetDescription_RZHQ", "RZLaws").c_str());
  else if (colony.IsRZPrison())
    text = PlanetFormat("%s\n\n%s", text.c_str(), DetailsText("PlanetDescription_RZPrision", "RZLaws").c_str());
  const classCivilization* rival = DetailsCiv(planet.GetStrongestRivalAt());
  ReplaceAll(text, "[CULTUREHIGHEMPIRENAME]", rival != nullptr ? rival->Banner().m_DisplayName : "");
  // Has to stand before the replacements that follow, so that marks such as [PLANETNAME] inside
  // the inserted sentence are filled in as well. The brackets belong to each mark, which keeps
  // [EMPIRENAME] from matching inside [SHORTEMPIRENAME].
  ReplaceAll(text, "[ACQUIREDTEXT]", acquired);
  ReplaceAll(text, "[EMPIRENAME]", owner != nullptr ? owner->Banner().m_DisplayName : "");
  ReplaceAll(text, "[LEADERNAME]", owner != nullptr ? owner->Banner().m_RaceLeader : "");
  ReplaceAll(text, "[PLANETNAME]", planet.GetName());
  ReplaceAll(text, "[LEADERHISHER]", owner != nullptr ? owner->Identity().GetLeaderPronoun() : "");
  ReplaceAll(text, "[SHORTEMPIRENAME]", owner != nullptr ? owner->Banner().m_ShortEmpireName : "");
  m_descriptionText = text;
  SetFieldFormattedText(Field(ids::PlanetDetailsWnd::Planet_Details_Discription_Text), text.c_str());
}

// Emptying the view and resetting the flag belong together: the flag is what makes the next
// UpdateFields build a scene again.
void CPlanetDetailsWnd::ClearScene() {
  if (m_sceneView != nullptr) m_sceneView->ClearScene();
  m_sceneBuilt = false;
}

// Keeps m_planet and m_returnMode. The Back button depends on this, as it hands m_planet to the
// planet screen after calling Leave.
void CPlanetDetailsWnd::Leave() {
  ClearScene();
  m_handedOver = false;
}

// Places the planet at the origin with its star off to one side and its ships as children of the
// planet's node. Random distances and angles make the scene differ from one build to the next.
void CPlanetDetailsWnd::BuildScene() {
  if (m_sceneView == nullptr || m_planet == nullptr) return;
  // Set before the map is tested, so without a main map the page does not try again on every
  // update; ClearScene allows the next attempt. Without a view or a planet the flag stays false.
  m_sceneBuilt = true;
  C3DWindow* map = g_pMainMap;
  if (map == nullptr) return;
  GameStateGuard state;
  classPlanet& planet = *m_planet;
  // The light direction used when the planet has no star or no star graphic could be made.
  D3DXVECTOR3 light(-1.0f, 0.0f, 0.0f);
  classStar* star = planet.GetStar();
  float starSize = 0.0f;
  if (star != nullptr) {
    starSize = star->m_fSize;
    if (ISceneNode* node = map->CreateStarGraphic(star, true)) {
      float x = DetailsDisplayFloat(25.0f, 30.0f);
      // An even chance puts the star on either side: a distance of 28 becomes -14, near on the
      // left of the x axis, or 56, far out on the other side.
      x *= DetailsDisplayFloat(0.0f, 100.0f) < 50.0f ? -0.5f : 2.0f;
      SetNodeTransform(node, x, 7.5f, 25.0f, 0.0f, 0.0f, 0.0f);
      m_sceneView->AddNode(node, nullptr);
      // Turned against the star's position, so the planet at the origin is lit from the side where
      // the star is drawn.
      light = D3DXVECTOR3(-x, -7.5f, -15.0f);
    }
  }
  // The scene's planet is drawn at ten times its star's size, passed to the
  // factory; the star and the planet keep their own values.
  ISceneNode* node = map->CreatePlanetGraphic(&planet, false, true, starSize * 10.0f * 2.0f);
  if (node == nullptr) return;
  constexpr float kSceneOrbitRadius = 10.0f;
  for (LONG slot = 0; slot < classPlanet::MAX_ORBIT_SLOTS; ++slot) {
    classStarShip* ship = planet.GetOrbitingShip(slot);
    if (ship == nullptr) continue;
    ISceneNode* shipNode = map->CreateShipGraphic(ship, true);
    if (shipNode == nullptr) continue;
    // Each ship gets its own distance, between 12.5 and 22.5 from the planet, so ships in
    // neighbouring slots rarely share a path.
    const float radius = DetailsDisplayFloat(2.5f, 12.5f) + kSceneOrbitRadius;
    if (COrbitingShipGraphic* orbit = CreateOrbitingShipGraphic(shipNode, radius, 0.375f)) {
      node->AddChild(orbit);
      // The planet's node has taken the orbit as a child, so the reference from creating it can
      // go.
      orbit->Release();
    }
    // Released whether or not an orbit was made, so a failed orbit leaves no ship graphic behind.
    shipNode->Release();
  }
  // Only a node that offers ILitNode takes the star's direction; any other kind of planet graphic
  // is left as the factory made it.
  if (CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(node, IID_ILitNode)) lit->SetLightDirection(&light);
  m_sceneView->SetLight(D3DXVECTOR3(-1.0f, 0.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
  node->SetName(planet.GetName());
  // The planet stays at the origin and is turned by a random angle from -pi to pi, so it does not
  // show the same face each time.
  SetNodeTransform(node, 0.0f, 0.0f, 0.0f, 0.0f, DetailsDisplayFloat(-3.1415927f, 3.1415927f), 0.0f);
  m_sceneView->AddNode(node, nullptr);
  if (IScene* scene = m_sceneView->GetScene())
    if (ICamera* camera = scene->GetCamera()) {
      D3DXVECTOR3 direction(100.0f, 3.75f, 100.0f);
      D3DXVec3Normalize(&direction, &direction);
      // The line of sight starts at y -20 and has risen only 3.75 when it passes x 0 and z 0, so
      // it crosses there at y -16.25. The planet at the origin is therefore not in the middle of
      // the picture.
      camera->SetEyeAndDirection(D3DXVECTOR3(-100.0f, -20.0f, -100.0f), direction);
    }
}

// Each click turns that column's flag round and then sorts by it. Each column has its own flag, so
// sorting by another one in between does not change the direction it will take next. The casts
// need every row to be a CPlanetDetailsStatsEntryWnd, the one kind UpdateStatistics adds. A field
// that is neither of the first two sorts by galaxy rank; OnButton passes only the three headers.
void CPlanetDetailsWnd::SortColumn(WORD field) {
  if (m_statsList == nullptr) return;
  if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Stat_Name_Button)) {
    m_sortByNameAscending = !m_sortByNameAscending;
    m_statsList->SortEntries(
        [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
          return static_cast<const CPlanetDetailsStatsEntryWnd*>(a)->sortName <
                 static_cast<const CPlanetDetailsStatsEntryWnd*>(b)->sortName;
        },
        m_sortByNameAscending);
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_CivRank_Button)) {
    m_sortByCivRankAscending = !m_sortByCivRankAscending;
    m_statsList->SortEntries(
        [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
          return static_cast<const CPlanetDetailsStatsEntryWnd*>(a)->civRank <
                 static_cast<const CPlanetDetailsStatsEntryWnd*>(b)->civRank;
        },
        m_sortByCivRankAscending);
  } else {
    m_sortByGalaxyRankAscending = !m_sortByGalaxyRankAscending;
    m_statsList->SortEntries(
        [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
          return static_cast<const CPlanetDetailsStatsEntryWnd*>(a)->galaxyRank <
                 static_cast<const CPlanetDetailsStatsEntryWnd*>(b)->galaxyRank;
        },
        m_sortByGalaxyRankAscending);
  }
}

// Compares the field with each control's id in turn, and a field that matches none does nothing.
void CPlanetDetailsWnd::OnButton(WORD field) {
  if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Done_Button)) {
    DetailsClick();
    if (g_pGameScreen != nullptr) {
      if (m_returnMode == kReturnToCivManager && m_planet != nullptr &&
          g_CivManagerCommands.Get() != nullptr) {
        // The keep-page setting is on only around the switch and the refreshes, and must be put
        // back to 0 afterwards so that it does not affect later openings of that screen.
        UISetCivManagerKeepPage(1);
        g_pGameScreen->SwitchScreen(kReturnToCivManager, false);
        UIRefreshPlanetWindowsExceptManager(true);
        UIUpdateColonyListEntry(m_planetIndex);
        UISetCivManagerKeepPage(0);
      } else {
        // Reached with kReturnToCivManager only when that screen's commands or the planet are
        // missing; mode 0 is used instead.
        g_pGameScreen->SwitchScreen(m_returnMode == kReturnToCivManager ? 0 : m_returnMode, false);
        UIRefreshPlanetWindowsExceptManager(true);
      }
    }
    // Last, because the return mode and the planet index are needed above. It also runs without a
    // game screen, so the scene is emptied either way.
    Leave();
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Back_Button)) {
    DetailsClick();
    Leave();
    if (g_pPlanetWnd != nullptr) {
      // Next and Previous may have moved this page to another planet. The planet screen is then
      // given the new one and told of the change, all before the switch, so it appears with the
      // right planet.
      const bool changed = g_pPlanetWnd->GetPlanet() != m_planet;
      if (changed) g_pPlanetWnd->SetPlanet(m_planet);
      g_pPlanetWnd->RefreshPlanetDisplay(changed, false, false, false);
      g_pPlanetWnd->UpdateFields();
      if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(CPlanetWnd::kGameScreenMode, false);
    }
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Next_Button)) {
    DetailsClick();
    ShowNextPlanet();
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Previous_Button)) {
    DetailsClick();
    ShowPreviousPlanet();
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Rename_Button)) {
    DetailsClick();
    if (m_planet != nullptr) UIPromptNamePlanet(m_planet, 0, 1);
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Destroy_Button)) {
    DetailsClick();
    if (m_planet != nullptr) UIPromptDestroyColony(m_planet);
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Stat_Name_Button) ||
             field == Field(ids::PlanetDetailsWnd::Planet_Details_CivRank_Button) ||
             field == Field(ids::PlanetDetailsWnd::Planet_Details_GalRank_Button)) {
    SortColumn(field);
  } else if (field == Field(ids::PlanetDetailsWnd::Planet_Details_Gov_Button)) {
    // The governor dialog belongs to the empire screens; without it the
    // button does nothing.
    if (IGovernorDialog* governor = g_GovernorDialog.Get())
      governor->ShowForPlanet(m_planet);
    else
      DebugMessage("%s: no governor window", name);
  }
}

LONG CPlanetDetailsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // A message carries its kind and, in the low 16 bits, the id of the control it came from.
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case 0x8405:
    case 0x8301:
      // Answered as handled, so these messages do not reach the base class.
      return 1;
    case MWIN_MSG_ACTIVATE:
      OnButton(field);
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- Registration ---------------------------------------------------------------------

CPlanetDetailsWnd* CreatePlanetDetailsScreen(MWin* parent) {
  auto* page = new CPlanetDetailsWnd(parent);
  // Hidden from the start; the page is shown later, when the game screen switches to its mode.
  page->Hide(0);
  // Sets g_pPlanetDetailsWnd and ties the page to its game-screen mode and command slot. The
  // registration is a member of the page, so it lasts as long as the page does.
  page->registration.Register(page, g_pPlanetDetailsWnd)
      .GameScreenMode(CPlanetDetailsWnd::kGameScreenMode)
      .CommandSlot(g_PlanetDetailsCommands);
  return page;
}

/*
 * Shows one empire's ranks, leader block, capital, description and a list of figures in five
 * categories. UpdateFields drives it: FillRaceButtons settles m_shown first, then each block is
 * written from that empire, or ClearPage blanks the page when it is not showable. ShowCategory
 * picks the list's group and calls the Build methods, which add rows through AddRow and finish
 * with EndBuild; m_rowMap finds a row by its title and must be emptied together with the list.
 * OnMessage changes the category or the empire and redraws. The chosen slot is also written to the
 * caller's selection variable.
 */
#include "ui/screens/diplomacy/foreign_stats_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/ForeignStatsWnd.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/political_party.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/election.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "graphics/galaxy_view.h"
#include "objects/planet.h"
#include "ports/interface_color.h"
#include "scene3d/scene_node.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/diplomacy/foreign_common.h"
#include "ui/screens/game/empire_figures.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kStatsPackage = "screens\\ForeignStatsWnd.dxpack";
constexpr const char* kStatsTable = "ForeignStatsWnd";
constexpr const char* kManagerTable = "CivManagerStatsWnd";

const char* const kCategoryButtonTexts[CForeignStatsWnd::kCategories] = {
    "AbilitiesBtn", "EconomyBtn", "MilitaryBtn", "SocietyBtn", "MiscBtn"};
// The nine statistic names, top to bottom, and the statistic each line
// shows.
const char* const kRankNames[] = {"Population", "Economy",  "Military",  "Technology", "Morale",
                                  "Popularity", "Treasury", "Influence", "Production"};
// The order must match kRankNames: Create writes the names into one field and UpdateRankings the
// ranks into another, so only the line position ties them together. The third line, Military,
// reads statistic 0.
constexpr LONG kRankStatistics[] = {1, 4, 0, 8, 2, 3, 5, 6, 7};
// Abilities 31 to 35 are the colonisation abilities of habitability kinds
// 2 to 6; they show the bonus the kind gives, not the ability value.
constexpr int kFirstColonizationAbility = 31;
constexpr int kColonizationKindOffset = 29;
// The intelligence value's thresholds of "Intelligence0" to "Intelligence11".
constexpr LONG kIntelligenceThresholds[] = {15, 20, 30, 40, 50, 65, 80, 85, 95, 100, 120, 150};

std::string StatsNumbered(const char* format, ULONG n) {
  std::string out;
  FormatTableText(out, format, "%lu", static_cast<unsigned long>(n));
  return out;
}

std::string StatsObjId(const char* stem, int k) { return stem + std::to_string(k); }

// The ruling party's name as GetRulingPartyName gives it, without its
// repair of a missing party (which sets the senate up again): showing the
// page changes nothing.
std::string StatsRulingPartyName(const classCivilization& civ) {
  // The fallback text covers each step that can fail: no election, no galaxy, a negative party id,
  // and an id the registry does not know.
  const classElection* election = civ.Elections().GetElection();
  const classPoliticalPartyType* party =
      election != nullptr && g_pGalaxy != nullptr && election->GetRulingParty() >= 0
          ? g_pGalaxy->Registries().FindPoliticalPartyById(election->GetRulingParty())
          : nullptr;
  return party != nullptr ? party->m_DisplayName : "Political Party String Not Found";
}

}  // namespace

// ---- The page

CForeignStatsWnd::CForeignStatsWnd(MWin* parent, LONG* selection)
    : classEditFieldWin(parent), m_selection(selection) {
  SetName("ForeignStats");
  m_buttonSlots.fill(-1);
  m_dirty.fill(true);
  RegisterModelViewType(*controlGroup);
}

CForeignStatsWnd* g_pForeignStatsWnd = nullptr;

CForeignStatsWnd::~CForeignStatsWnd() {
  // Only the page the global still points to resets it, so destroying an old page after a new one
  // was stored there leaves the new pointer alone.
  if (g_pForeignStatsWnd == this) g_pForeignStatsWnd = nullptr;
}

WORD CForeignStatsWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CForeignStatsWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kStatsPackage)) return;
  FitReportToBack(*this, Field(ids::ForeignStatsWnd::Foreign_Stats_Page_Back));
  m_pageColour = 0xFF00CCFF;
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Page_Title), ReportText(kStatsTable, "ScreenTitle"));
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Overall_Title),
               ReportText(kStatsTable, "OverallRankingTitle"));
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Overall_Total_Title),
               ReportText(kStatsTable, "OverallTitle"));
  std::string names;
  for (const char* name : kRankNames) names += std::string(ReportText(kStatsTable, name)) + "\n";
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Rank_Title), names.c_str());
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Category_Title), "");
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Category_Values), "");
  for (int c = 0; c < kCategories; ++c) {
    // The ids are looked up once and kept, since OnMessage compares them with the clicked control
    // and FillRaceButtons sets them by index. Control names count from 1, the arrays from 0.
    m_categoryButtons[static_cast<size_t>(c)] = Field(StatsObjId("Foreign_Stats_Button_", c + 1).c_str());
    SetFieldText(m_categoryButtons[static_cast<size_t>(c)], ReportText(kStatsTable, kCategoryButtonTexts[c]));
  }
  for (int k = 0; k < kRaceButtons; ++k) {
    m_raceButtons[static_cast<size_t>(k)] = Field(StatsObjId("Foreign_Stats_Race_Button_", k + 1).c_str());
    m_raceImages[static_cast<size_t>(k)] = Field(StatsObjId("Foreign_Stats_Race_Image_", k + 1).c_str());
    // A checked button marks the shown empire; the hover look would hide it.
    if (auto* button = FieldAs<PushButton>(m_raceButtons[static_cast<size_t>(k)]))
      button->SetHoverHighlight(0);
  }
  // Either lookup can give null when the package has no such control, so the methods that use
  // m_list and m_planetView test them first.
  m_list = FieldAs<CustomListBox>(Field(ids::ForeignStatsWnd::Foreign_Stats_ListBox_Field));
  m_planetView = FieldAs<CModelViewWindow>(Field(ids::ForeignStatsWnd::Foreign_Stats_Planet_Image));
  if (m_planetView != nullptr) {
    m_planetView->Show();
    m_planetView->InitCamera();
    m_planetView->SetAutoRotation(kPlanetTurnSpeed);
  }
  // While no showable empire is set, this only stores the category and checks its button; the rows
  // come with the first UpdateFields that finds an empire.
  ShowCategory(STATS_ABILITIES);
}

void CForeignStatsWnd::Refresh() {
  Create();
  m_pageColour = GetInterfaceColor();
  SetColourARGB(m_pageColour);
  m_dirty.fill(true);
  classEditFieldWin::Refresh();
}

void CForeignStatsWnd::SetSelectedCivilization(LONG slot) {
  m_shown = slot;
  // The outer variable is optional and belongs to the caller, who must keep it alive as long as
  // the page. No field changes until UpdateFields runs.
  if (m_selection != nullptr) *m_selection = slot;
}

classCivilization* CForeignStatsWnd::ShownCivilization() const { return foreign::CivAt(m_shown); }

// Showable means not eliminated and with a nonzero relation to the local player. Without a local
// empire nothing is showable, and UpdateFields clears the page.
bool CForeignStatsWnd::IsShowable(const classCivilization* civ) const {
  if (civ == nullptr || civ->Banner().m_Eliminated != 0) return false;
  const classCivilization* local = foreign::LocalCiv();
  return local != nullptr && local->Relations().GetRelation(static_cast<ULONG>(civ->m_PlayerID)) != 0;
}

const char* CForeignStatsWnd::GetOrdinalSuffix(ULONG n) {
  // Indexed by the last digit, so 10 finds the tenth entry at index 0 while 1 to 9 sit at their
  // own index.
  static const char* const kSuffixes[10] = {"TenthAbbreviation", "FirstAbbreviation",   "SecondAbbreviation",
                                            "ThirdAbbreviation", "FourthAbbreviation",  "FifthAbbreviation",
                                            "SixthAbbreviation", "SeventhAbbreviation", "EighthAbbreviation",
                                            "NinthAbbreviation"};
  if (n == 11) return ReportText(kStatsTable, "EleventhAbbreviation");
  return ReportText(kStatsTable, kSuffixes[n % 10]);
}

ULONG CForeignStatsWnd::IntelligenceIndex(LONG value) {
  // The first threshold not below the value decides: 15 gives 0, 16 gives 1, 52 gives 5. A value
  // over 150 leaves the loop and takes the last index, 11, so the result stays within 0 to 11 for
  // any input.
  for (ULONG i = 0; i < std::size(kIntelligenceThresholds); ++i)
    if (kIntelligenceThresholds[i] >= value) return i;
  return std::size(kIntelligenceThresholds) - 1;
}

void CForeignStatsWnd::UpdateRankings() {
  // The turn stored every empire's statistics, its ranks and the score
  // ranks; recomputing them here would change what the turn left.
  const classCivilization* civ = ShownCivilization();
  if (civ == nullptr || g_pGalaxy == nullptr) return;
  std::string ranks;
  for (LONG statistic : kRankStatistics) {
    const ULONG rank = static_cast<ULONG>(civ->Statistics().GetRank(statistic));
    std::string line;
    FormatTableText(line, "%lu%s\n", "%lu%s\n", static_cast<unsigned long>(rank), GetOrdinalSuffix(rank));
    ranks += line;
  }
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Rank_Value), ranks.c_str());
  const ULONG overall = static_cast<ULONG>(g_pGalaxy->Ratings().GetScoreRank(static_cast<ULONG>(m_shown)));
  std::string text;
  FormatTableText(text, "%lu%s", "%lu%s", static_cast<unsigned long>(overall), GetOrdinalSuffix(overall));
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Overall_Total_Value), text.c_str());
}

CStatsListEntryWnd* CForeignStatsWnd::FindRow(const std::string& title) const {
  const auto found = m_rowMap.find(title);
  return found != m_rowMap.end() ? found->second : nullptr;
}

// The title is the row's identity. A title already in the map gets new texts but keeps its first
// key and group, so building over existing rows adds no duplicates; two figures with the same
// title would share one row. The result is null only when there is no list.
CStatsListEntryWnd* CForeignStatsWnd::AddRow(int category, DWORD key, const std::string& title,
                                             const std::string& value) {
  if (m_list == nullptr) return nullptr;
  CStatsListEntryWnd* row = FindRow(title);
  if (row == nullptr) {
    row = new CStatsListEntryWnd(m_list, &m_rowCache, "ForeignStatsEntryWnd");
    row->key = key;
    // Category 0 goes to group 1, because filter 0 is the one ShowCategory sets when it shows all
    // categories together.
    m_list->AddEntry(row, static_cast<DWORD>(category + 1), false);
    m_rowMap[title] = row;
  }
  row->SetTexts(title.c_str(), value.c_str());
  return row;
}

void CForeignStatsWnd::RemoveRow(const std::string& title) {
  CStatsListEntryWnd* row = FindRow(title);
  if (row == nullptr) return;
  // The map entry goes before the list drops the row, so no later lookup can return a removed row.
  m_rowMap.erase(title);
  if (m_list != nullptr) m_list->RemoveEntry(row);
}

void CForeignStatsWnd::EndBuild(int category) {
  m_dirty[static_cast<size_t>(category)] = false;
  if (m_list == nullptr) return;
  m_list->Relayout();
  // New rows take the page's colour.
  SetColourARGB(m_pageColour);
}

void CForeignStatsWnd::ShowCategory(int category) {
  // The category and its button are set before the early returns below, so the choice holds even
  // while no empire can be shown; UpdateFields passes m_category back in later.
  m_category = category;
  for (int c = 0; c < kCategories; ++c)
    SetFieldChecked(m_categoryButtons[static_cast<size_t>(c)], c == category);
  if (m_list == nullptr) return;
  // A click on a category comes here without the lock, while UpdateFields already holds it, so the
  // guard has to nest on one thread.
  GameStateGuard state;
  if (!IsShowable(ShownCivilization())) return;
  // A number outside the categories stands for all of them: the five builds run over the rows
  // already there, and filter 0 is set in place of a single group.
  if (category > STATS_MISC || category < 0) {
    BuildAbilitiesList();
    BuildEconomyList();
    BuildMilitaryList();
    BuildSocietyList();
    BuildMiscList();
    m_list->SetGroupFilter(0, true);
    return;
  }
  if (m_dirty[static_cast<size_t>(category)]) {
    m_list->ClearEntries();
    m_rowMap.clear();
    switch (category) {
      case STATS_ABILITIES:
        BuildAbilitiesList();
        break;
      case STATS_ECONOMY:
        BuildEconomyList();
        break;
      case STATS_MILITARY:
        BuildMilitaryList();
        break;
      case STATS_SOCIETY:
        BuildSocietyList();
        break;
      default:
        BuildMiscList();
        break;
    }
  }
  m_list->SetGroupFilter(static_cast<DWORD>(category + 1), true);
}

void CForeignStatsWnd::BuildAbilitiesList() {
  classCivilization* civ = ShownCivilization();
  if (civ == nullptr || g_pGalaxy == nullptr) return;
  // A level of 1 is enough for real values. Below it the list gives away only which abilities are
  // not zero, since those at zero get no row in either case.
  const bool known = g_pGalaxy->Ratings().GetLocalIntelLevel(static_cast<ULONG>(m_shown)) >= 1;
  bool hinted = false;
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const LONG value = civ->Abilities().GetAbility(i);
    if (value == 0) continue;
    const std::string title =
        ReportText("Abilities", StatsNumbered("Ability%lu", static_cast<ULONG>(i)).c_str());
    const bool colonization = i >= kFirstColonizationAbility;
    if (!known) {
      // Without spies the colonisation abilities would tell what the
      // values hide.
      if (colonization) {
        // When building over existing rows, one may remain from a time when the level was high
        // enough, so skipping the ability would not be sufficient.
        RemoveRow(title);
        continue;
      }
      std::string text = "?";
      // Only the first unknown row carries the hint in brackets; the later ones show a bare
      // question mark.
      if (!hinted) FormatTableText(text, "? (%s)", "? (%s)", ReportText(kStatsTable, "LowEspionageNeeded"));
      hinted = true;
      AddRow(STATS_ABILITIES, static_cast<DWORD>(i), title, text);
      continue;
    }
    LONG shown = value;
    if (colonization) {
      // The bonus of the kind from a fresh sum that is not cached.
      const LONG level = civ->Abilities().PeekColonizationLevel(i - kColonizationKindOffset);
      // Level 1 shows 50, level 2 or more shows 100, and 0 or less shows 0. The level is separate
      // from the ability value tested above, so a nonzero ability can still be listed as +0%.
      shown = level <= 0 ? 0 : level == 1 ? 50 : 100;
    }
    std::string text;
    FormatTableText(text, "%+ld%%", "%+ld%%", static_cast<long>(shown));
    AddRow(STATS_ABILITIES, static_cast<DWORD>(i), title, text);
  }
  EndBuild(STATS_ABILITIES);
}

void CForeignStatsWnd::BuildEconomyList() {
  classCivilization* civ = ShownCivilization();
  if (civ == nullptr) return;
  for (const EmpireFigure& figure : EmpireEconomyFigures(*civ, ReportText(kStatsTable, "BCPerTurn")))
    AddRow(STATS_ECONOMY, figure.key, ReportText(kManagerTable, figure.entry), figure.value);
  EndBuild(STATS_ECONOMY);
}

void CForeignStatsWnd::BuildMilitaryList() {
  classCivilization* civ = ShownCivilization();
  if (civ == nullptr) return;
  for (const EmpireFigure& figure : EmpireMilitaryFigures(*civ, ReportText(kStatsTable, "BCPerTurn")))
    AddRow(STATS_MILITARY, figure.key, ReportText(kStatsTable, figure.entry), figure.value);
  EndBuild(STATS_MILITARY);
}

void CForeignStatsWnd::BuildSocietyList() {
  classCivilization* civ = ShownCivilization();
  if (civ == nullptr) return;
  for (const EmpireFigure& figure : EmpireSocietyFigures(*civ, kStatsTable, StatsRulingPartyName(*civ)))
    AddRow(STATS_SOCIETY, figure.key, ReportText(kStatsTable, figure.entry), figure.value);
  EndBuild(STATS_SOCIETY);
}

void CForeignStatsWnd::BuildMiscList() {
  classCivilization* civ = ShownCivilization();
  if (civ == nullptr || g_pGalaxy == nullptr) return;
  std::vector<EmpireFigure> figures = EmpireResearchFigures(*civ);
  const std::string intel = ReportText(
      "Common",
      StatsNumbered("Intelligence%lu", IntelligenceIndex(civ->Race().m_IntelligenceRating)).c_str());
  // The key is the number of research figures before it, so three of them give key 3; size() is
  // read before the new element goes in.
  figures.push_back({"IntelLevel", intel, static_cast<DWORD>(figures.size())});
  for (const EmpireFigure& figure : figures)
    AddRow(STATS_MISC, figure.key, ReportText(kStatsTable, figure.entry), figure.value);
  EndBuild(STATS_MISC);
}

void CForeignStatsWnd::FillRaceButtons() {
  const classCivilization* local = foreign::LocalCiv();
  const classCivilization* shown = ShownCivilization();
  // Decided once and not updated when the loop picks a new empire, which is why the loop also
  // tests k == 0: only the first listed empire can replace an invalid selection.
  const bool shownValid = m_shown >= 0 && m_shown < NUM_MAJOR_CIV_SLOTS && IsShowable(shown);
  int k = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS && k < kRaceButtons; ++slot) {
    const classCivilization* civ = foreign::CivAt(slot);
    if (civ == nullptr || civ == local || !IsShowable(civ)) continue;
    // Has to run before the button is checked below. With m_shown at -1, slot 0 local and slot 1
    // not met, a showable slot 2 becomes the selection, and its button, the first one, is checked
    // in the same pass.
    if (!shownValid && k == 0) SetSelectedCivilization(slot);
    const auto index = static_cast<size_t>(k);
    SetPictureFrame(m_raceImages[index],
                    civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
    SetFieldHidden(m_raceButtons[index], false, false);
    SetFieldHidden(m_raceImages[index], false, false);
    SetFieldChecked(m_raceButtons[index], slot == m_shown);
    m_buttonSlots[index] = slot;
    ++k;
  }
  // Leftover buttons are hidden and mapped to -1, the value OnMessage tests for before it takes a
  // click as a choice.
  for (; k < kRaceButtons; ++k) {
    const auto index = static_cast<size_t>(k);
    SetFieldChecked(m_raceButtons[index], false);
    SetFieldHidden(m_raceButtons[index], true, false);
    SetFieldHidden(m_raceImages[index], true, false);
    m_buttonSlots[index] = -1;
  }
}

int CForeignStatsWnd::LineCount(WORD field) const {
  const auto* text = FieldAs<const FormattedTextWin>(field);
  return text != nullptr ? text->lineCount : 0;
}

void CForeignStatsWnd::ShowLeaderBlock(classCivilization& civ) {
  const WORD labelsField = Field(ids::ForeignStatsWnd::Foreign_Stats_Category_Title);
  const WORD valuesField = Field(ids::ForeignStatsWnd::Foreign_Stats_Category_Values);
  std::string alignment;
  civ.Ethics().GetAlignmentName(alignment);
  const std::pair<const char*, std::string> steps[] = {
      {"Leader", civ.Banner().m_RaceLeader},
      {"Homeworld", civ.Planets().m_CapitalPlanet != nullptr
                        ? std::string(civ.Planets().m_CapitalPlanet->GetName())
                        : std::string(ReportText("Common", "NotApplicable"))},
      {"Alignment", alignment},
  };
  std::string labels;
  std::string values;
  const size_t last = std::size(steps) - 1;
  for (size_t i = 0; i < std::size(steps); ++i) {
    labels += ReportText(kStatsTable, steps[i].first);
    values += steps[i].second;
    // Each label stands level with its value: the shorter text is padded to
    // the longer one's lines before the next pair starts.
    SetFieldFormattedText(labelsField, labels.c_str());
    SetFieldFormattedText(valuesField, values.c_str());
    // LineCount reads the count from the field's window, so both fields must be set to the current
    // texts before measuring.
    const int labelLines = LineCount(labelsField);
    const int valueLines = LineCount(valuesField);
    if (labelLines < valueLines) labels.append(static_cast<size_t>(valueLines - labelLines), '\n');
    if (valueLines < labelLines) values.append(static_cast<size_t>(labelLines - valueLines), '\n');
    const bool lengthened = labelLines != valueLines;
    if (i < last) {
      const char* gap = lengthened ? "\n" : "\n\n";
      labels += gap;
      values += gap;
    } else if (lengthened) {
      labels += "\n";
      values += "\n";
    }
  }
  // The last step may have added padding after its measuring, so the finished texts have to be
  // written once more.
  SetFieldFormattedText(labelsField, labels.c_str());
  SetFieldFormattedText(valuesField, values.c_str());
}

void CForeignStatsWnd::ShowDescription(const classCivilization& civ) {
  std::string text = civ.Identity().m_Description;
  // A result of -1 means the empire has none; it must be ruled out before the cast, which would
  // turn it into a huge entry number.
  const LONG super = civ.Abilities().GetSuperAbility();
  // The base edition has no super abilities.
  if (super != -1 && GetEdition() != Edition::Base) {
    const ULONG index = static_cast<ULONG>(super);
    text += "\n\n- ";
    text += ReportText("Abilities", StatsNumbered("SuperAbility%lu", index).c_str());
    text += " -\n";
    text += ReportText("CustomPersonalityWnd", StatsNumbered("SuperAbilityDescription%lu", index).c_str());
  }
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Description_Paragraph), text.c_str());
}

void CForeignStatsWnd::ShowCapital(classCivilization& civ) {
  if (m_planetView == nullptr || civ.Planets().m_CapitalPlanet == nullptr || g_pMainMap == nullptr) return;
  ISceneNode* graphic = g_pMainMap->CreatePlanetGraphic(civ.Planets().m_CapitalPlanet, false, true, -1.0f);
  if (graphic == nullptr) return;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // The identity matrix replaces any offset, turn or scale the graphic was created with, so the
  // planet is placed by the view alone.
  graphic->SetLocalMatrix(&identity);
  m_planetView->SetModel(graphic);
  // Gives up the reference this method got from CreatePlanetGraphic, so the node must not be
  // touched here afterwards.
  graphic->Release();
}

void CForeignStatsWnd::ClearPage() {
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Empirename_Title), "");
  if (m_planetView != nullptr) m_planetView->SetModel(nullptr);
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Category_Title), "");
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Category_Values), "");
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Description_Paragraph), "");
  SetPictureFrame(Field(ids::ForeignStatsWnd::Foreign_Stats_Race_Logo), nullptr);
  SetFieldFormattedText(Field(ids::ForeignStatsWnd::Foreign_Stats_Rank_Value), "");
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Overall_Total_Value), "");
  if (m_list != nullptr) {
    m_list->SetGroupFilter(0, true);
    m_list->ClearEntries();
  }
  // The map holds plain pointers to the rows just cleared, so it must not outlive them, or FindRow
  // would return a dead row.
  m_rowMap.clear();
}

void CForeignStatsWnd::UpdateFields() {
  if (!m_created) Create();
  classEditFieldWin::UpdateFields();
  // The rows built so far may belong to another empire or an earlier state, so ShowCategory below
  // has to build again.
  m_dirty.fill(true);
  GameStateGuard state;
  // Must come before ShownCivilization, as it may replace m_shown; a pointer taken earlier could
  // belong to an empire that is no longer the shown one.
  FillRaceButtons();
  classCivilization* civ = ShownCivilization();
  if (!IsShowable(civ)) {
    ClearPage();
    return;
  }
  SetFieldText(Field(ids::ForeignStatsWnd::Foreign_Stats_Empirename_Title),
               civ->Banner().m_DisplayName.c_str());
  UpdateRankings();
  SetPictureFrame(Field(ids::ForeignStatsWnd::Foreign_Stats_Race_Logo),
                  civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
  ShowCapital(*civ);
  ShowLeaderBlock(*civ);
  ShowCategory(m_category);
  ShowDescription(*civ);
}

LONG CForeignStatsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE: {
      const WORD control = static_cast<WORD>(message & 0xFFFF);
      for (int c = 0; c < kCategories; ++c)
        if (control == m_categoryButtons[static_cast<size_t>(c)]) {
          ShowCategory(c);
          return 1;
        }
      // A race button mapped to -1 does not match, so its click goes on to the base class like
      // that of any other control. A match needs the full update, because every block of the page
      // depends on the empire.
      for (int k = 0; k < kRaceButtons; ++k)
        if (control == m_raceButtons[static_cast<size_t>(k)] && m_buttonSlots[static_cast<size_t>(k)] >= 0) {
          SetSelectedCivilization(m_buttonSlots[static_cast<size_t>(k)]);
          UpdateFields();
          return 1;
        }
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    }
    // These are reported as handled and do not reach the base class.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

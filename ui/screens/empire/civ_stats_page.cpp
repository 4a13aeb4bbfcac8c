/*
 * Builds its controls a single time from a screen package, then refills the category list, the
 * rank column and the summary from the local empire on each UpdateFields, which also has the
 * comparison rebuilt. The category fills share one path: ClearList empties the rows and the label
 * map, AddRow adds or updates a row by its title, and EndFill lays out and colours the result.
 * AddRow tags rows with the group number category + 1, and SelectCategory filters on the same
 * number. The fills take no lock themselves, so Refresh, UpdateFields and OnMessage take the
 * game-state lock before calling them.
 */
#include "ui/screens/empire/civ_stats_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "control_ids/CivManagerStatsWnd.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "data/political_party.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "objects/planet.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/empire/empire_page_support.h"
#include "ui/screens/game/empire_figures.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kStatsPagePackage = "screens\\CivManagerStatsWnd.dxpack";
constexpr const char* kStatsPageTable = "CivManagerStatsWnd";

// Indexed by Category, so the order must follow the enum.
const char* const kStatsPageButtonTexts[CCivManagerStatsWnd::kCategories] = {
    "AbilitiesBtn", "EconomyBtn", "MilitaryBtn", "SocietyBtn", "MiscBtn"};
// The rank lines, top to bottom, and the statistic each shows.
const char* const kStatsPageRankNames[] = {"Population", "Economy",  "Military",  "Technology", "Morale",
                                           "Popularity", "Treasury", "Influence", "Production"};
// Runs parallel to kStatsPageRankNames: the line "Population" shows the rank in statistic 1,
// "Military" the one in statistic 0. Both arrays hold nine entries and must be reordered together.
constexpr LONG kStatsPageRankStatistics[] = {1, 4, 0, 8, 2, 3, 5, 6, 7};
// Abilities 31 to 35 settle the habitability classes 2 to 6: they show the
// bonus of the class in percent, not the ability's total.
constexpr int kStatsPageFirstColonization = 31;
// Ability number minus this gives the class: 31 - 29 = 2 and 35 - 29 = 6.
constexpr int kStatsPageColonizationOffset = 29;

std::string StatsPageText(const char* entry) { return ReportText(kStatsPageTable, entry); }

// A party's name as GetPartyName gives it, without its repair of a missing
// party (which sets the senate up again): showing the page changes nothing.
std::string StatsPagePartyName(LONG party) {
  // No galaxy and an id without a record end alike, in the fixed text below.
  const classPoliticalPartyType* record =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindPoliticalPartyById(party) : nullptr;
  return record != nullptr ? record->m_DisplayName : "Political Party String Not Found";
}

}  // namespace

// ---- The page

CCivManagerStatsWnd::CCivManagerStatsWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("CivManagerStatsAndGraphsWnd");
}

CCivManagerStatsWnd::~CCivManagerStatsWnd() = default;

classEditFieldWin* MakeCivStatsPage(MWin* container) { return new CCivManagerStatsWnd(container); }

WORD CCivManagerStatsWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CCivManagerStatsWnd::Create() {
  // Refresh and UpdateFields both come through here; m_created keeps a later call from building
  // the controls a second time.
  if (!CreateOnce(m_created)) return;
  CreateControls();
}

void CCivManagerStatsWnd::CreateControls() {
  // After a failed load m_list stays null and the button ids stay 0, which is why the rest of the
  // page tests for both.
  if (!LoadScreenPackage(*this, kStatsPagePackage)) return;
  // The page takes over the size and place of its background, which then moves to the page's own
  // corner. The position has to be read before it is zeroed: a back at 40, 60 puts the page at 40,
  // 60, while the reverse order would put it at 0, 0.
  if (MWin* back = GetFieldWindow(Field(ids::CivManagerStatsWnd::CivManager_Govenor_Back))) {
    SetSize(back->width, back->height);
    SetPosition(back->x, back->y);
    back->SetPosition(0, 0);
  }
  m_list = FieldAs<CustomListBox>(Field(ids::CivManagerStatsWnd::DStats_Stats_ListBox_Field));
  SetFieldFormattedText(Field(ids::CivManagerStatsWnd::DStats_Stats_Category_Titles), "");
  SetFieldFormattedText(Field(ids::CivManagerStatsWnd::DStats_Stats_Category_Values), "");
  SetFieldFormattedText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Values), "");
  SetFieldText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Overall_Value), "");
  for (int c = 0; c < kCategories; ++c) {
    const auto index = static_cast<size_t>(c);
    // The buttons are numbered from 1 and the categories from 0, so category 0 is
    // DStats_Stats_Button1.
    m_categoryButtons[index] = Field(EmpirePageNumbered("DStats_Stats_Button%lu", static_cast<ULONG>(c + 1)).c_str());
    SetFieldText(m_categoryButtons[index], StatsPageText(kStatsPageButtonTexts[c]).c_str());
  }
  SetFieldText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Title),
               StatsPageText("OverallRankingTitle").c_str());
  SetFieldText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Overall_Title),
               StatsPageText("OverallTitle").c_str());
  // One text with a line break after each name, the same shape FillRankings gives the ranks, so
  // that name and rank share a line.
  std::string names;
  for (const char* name : kStatsPageRankNames) names += StatsPageText(name) + "\n";
  SetFieldFormattedText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Titles), names.c_str());
  CreateComparison();
}

// Puts the page back to its starting state: abilities chosen, interface colour read again, no
// subjects. The subjects are already null when the base class refreshes, so nothing it triggers
// can follow a pointer into an earlier game.
void CCivManagerStatsWnd::Refresh() {
  Create();
  m_category = CAT_ABILITIES;
  {
    GameStateGuard state;
    FillAbilities();
  }
  if (m_list != nullptr) m_list->SetGroupFilter(CAT_ABILITIES + 1, false);
  for (int c = 0; c < kCategories; ++c) SetFieldChecked(m_categoryButtons[static_cast<size_t>(c)], c == 0);
  m_pageColour = GetInterfaceColor();
  SetColourARGB(m_pageColour);
  m_viewed = nullptr;
  m_compared = nullptr;
  classEditFieldWin::Refresh();
}

// Only stores the pointers. The bars change when UpdateFields next runs RebuildComparison.
void CCivManagerStatsWnd::SetSubjects(classCivilization* viewed, classCivilization* compared) {
  m_viewed = viewed;
  m_compared = compared;
}

void CCivManagerStatsWnd::GetSubjects(classCivilization** viewed, classCivilization** compared) const {
  // Either out pointer may be null when the caller wants just the other subject.
  if (viewed != nullptr) *viewed = m_viewed;
  if (compared != nullptr) *compared = m_compared;
}

void CCivManagerStatsWnd::UpdateFields() {
  if (!m_created) Create();
  classEditFieldWin::UpdateFields();
  // Held to the end of the method, so that list, ranks, summary and comparison are all read from
  // one state of the game.
  GameStateGuard state;
  SelectCategory(m_category);
  FillRankings();
  FillSummary();
  RebuildComparison();
  for (int c = 0; c < kCategories; ++c)
    if (IsFieldChecked(m_categoryButtons[static_cast<size_t>(c)]) && c != m_category) SelectCategory(c);
}

// Makes a category current and refills the list, which holds the rows of one category at a time. A
// number outside 0 to 4 is ignored and the earlier choice stays. The caller must hold the
// game-state lock, since the fills read the empire.
void CCivManagerStatsWnd::SelectCategory(int category) {
  if (category < 0 || category >= kCategories) return;
  m_category = category;
  switch (category) {
    case CAT_ABILITIES:
      FillAbilities();
      break;
    case CAT_ECONOMY:
      FillEconomy();
      break;
    case CAT_MILITARY:
      FillMilitary();
      break;
    case CAT_SOCIETY:
      FillSociety();
      break;
    // The range test above leaves only CAT_MISC for this branch.
    default:
      FillMisc();
      break;
  }
  // Must be the group number AddRow gives its rows: abilities, category 0, are group 1. With a
  // different number here the fresh rows would not match the filter.
  if (m_list != nullptr) m_list->SetGroupFilter(static_cast<DWORD>(category + 1), false);
  for (int c = 0; c < kCategories; ++c)
    SetFieldChecked(m_categoryButtons[static_cast<size_t>(c)], c == category);
}

// Goes from title to stored position to row. The position holds only while rows are appended and
// never reordered; one past the end yields null instead of a read outside the list. The cast
// relies on AddRow being what puts rows into this list.
CStatsListEntryWnd* CCivManagerStatsWnd::FindRow(const std::string& title) const {
  const auto found = m_labels.find(title);
  if (found == m_labels.end() || m_list == nullptr) return nullptr;
  const auto position = static_cast<size_t>(found->second);
  return position < m_list->rows.size() ? static_cast<CStatsListEntryWnd*>(m_list->rows[position]) : nullptr;
}

// Labels and rows must go together: a label left behind would point at whatever row later takes
// its position.
void CCivManagerStatsWnd::ClearList() {
  m_labels.clear();
  if (m_list != nullptr) m_list->ClearEntries();
}

void CCivManagerStatsWnd::AddRow(int category, const std::string& title, const std::string& value) {
  if (m_list == nullptr) return;
  // A title already in the list gets its value replaced, so adding the same title twice leaves one
  // row with the second value.
  CStatsListEntryWnd* row = FindRow(title);
  if (row == nullptr) {
    row = new CStatsListEntryWnd(m_list, &m_rowCache, "DomesticStatsEntryWnd");
    // Taken before AddEntry, when the size is still the index the new row will get: with three
    // rows present, the fourth is stored as position 3.
    m_labels[title] = static_cast<int>(m_list->rows.size());
    m_list->AddEntry(row, static_cast<DWORD>(category + 1), false);
  }
  row->SetTexts(title.c_str(), value.c_str());
}

// Runs once after the last row, so that a fill costs one layout. The colour is set again because
// the rows were created after the page was last coloured.
void CCivManagerStatsWnd::EndFill() {
  if (m_list == nullptr) return;
  m_list->Relayout();
  m_list->SetColourARGB(m_pageColour);
}

// Every fill shows the totals the empire stores: recomputing an ability,
// a ship count or an expense here would change the game by looking at it.
void CCivManagerStatsWnd::FillAbilities() {
  // Without a local empire the list is still cleared and laid out, and so ends up empty rather
  // than showing old rows.
  ClearList();
  if (classCivilization* civ = EmpirePageLocal()) {
    for (int i = 0; i < NUM_ABILITIES; ++i) {
      const LONG total = civ->Abilities().GetAbility(i);
      // Tests the raw total, before a colonization ability is turned into its class bonus. A
      // nonzero total whose level is 0 or less therefore still gets a row, reading +0%.
      if (total == 0) continue;
      LONG shown = total;
      if (i >= kStatsPageFirstColonization) {
        // The class's bonus (0, 0.5 or 1) from a level summed without
        // caching it, times 100 rounded.
        const LONG level = civ->Abilities().PeekColonizationLevel(i - kStatsPageColonizationOffset);
        // Ability 33 asks for class 4: level 1 gives 0.5 and shows +50%, level 2 or more gives 1
        // and shows +100%.
        const float bonus = level <= 0 ? 0.0f : level == 1 ? 0.5f : 1.0f;
        shown = static_cast<LONG>(std::lround(bonus * 100.0f));
      }
      std::string value;
      // The plus flag writes the sign for gains too, and the doubled percent sign prints one: 25
      // becomes +25%, -10 becomes -10%.
      FormatTableText(value, "%+ld%%", "%+ld%%", static_cast<long>(shown));
      AddRow(CAT_ABILITIES, ReportText("Abilities", EmpirePageNumbered("Ability%lu", static_cast<ULONG>(i)).c_str()), value);
    }
  }
  EndFill();
}

void CCivManagerStatsWnd::FillEconomy() {
  // The figures arrive as an entry name and a finished value. Only the entry is looked up in this
  // page's table, so each entry the helper returns needs a text there. The military, society and
  // miscellaneous fills work the same way.
  ClearList();
  if (classCivilization* civ = EmpirePageLocal())
    for (const EmpireFigure& figure : EmpireEconomyFigures(*civ, ReportText(kStatsPageTable, "BCPerTurn")))
      AddRow(CAT_ECONOMY, StatsPageText(figure.entry), figure.value);
  EndFill();
}

void CCivManagerStatsWnd::FillMilitary() {
  ClearList();
  if (classCivilization* civ = EmpirePageLocal())
    for (const EmpireFigure& figure : EmpireMilitaryFigures(*civ, ReportText(kStatsPageTable, "BCPerTurn")))
      AddRow(CAT_MILITARY, StatsPageText(figure.entry), figure.value);
  EndFill();
}

void CCivManagerStatsWnd::FillSociety() {
  // The party name is resolved here and handed over, so that the lookup that leaves the senate
  // alone is the one used.
  ClearList();
  if (classCivilization* civ = EmpirePageLocal())
    for (const EmpireFigure& figure :
         EmpireSocietyFigures(*civ, kStatsPageTable, StatsPagePartyName(civ->Elections().m_PoliticalParty)))
      AddRow(CAT_SOCIETY, StatsPageText(figure.entry), figure.value);
  EndFill();
}

void CCivManagerStatsWnd::FillMisc() {
  ClearList();
  if (classCivilization* civ = EmpirePageLocal())
    for (const EmpireFigure& figure : EmpireResearchFigures(*civ))
      AddRow(CAT_MISC, StatsPageText(figure.entry), figure.value);
  EndFill();
}

// Gives the suffix text for a rank: 1 and 21 take the first, 11 the eleventh, 22 the second, and
// 10 and 20 the tenth.
const char* CCivManagerStatsWnd::GetRankOrdinalSuffix(ULONG n) {
  // The index is the last digit, so the tenth stands at 0. Index 1 is never read, because digit 1
  // returns before the array is used.
  static const char* const kSuffixes[10] = {"TenthAbbreviation", "FirstAbbreviation",   "SecondAbbreviation",
                                            "ThirdAbbreviation", "FourthAbbreviation",  "FifthAbbreviation",
                                            "SixthAbbreviation", "SeventhAbbreviation", "EighthAbbreviation",
                                            "NinthAbbreviation"};
  // By the last digit alone: 12 and 13 read as 2 and 3 do; 11 has its own.
  const ULONG digit = n % 10;
  // These two texts are read from another screen's table than the remaining suffixes.
  if (digit == 1) return ReportText("ForeignStatsWnd", n == 11 ? "EleventhAbbreviation" : "FirstAbbreviation");
  return ReportText(kStatsPageTable, kSuffixes[digit]);
}

void CCivManagerStatsWnd::FillRankings() {
  // The ranks and score ranks the turn's start stored; recomputing them here
  // would change what the turn left.
  const classCivilization* civ = EmpirePageLocal();
  // Leaves the texts as they were when there is nothing to rank.
  if (civ == nullptr || g_pGalaxy == nullptr) return;
  std::string ranks;
  for (LONG statistic : kStatsPageRankStatistics) {
    const auto rank = static_cast<ULONG>(civ->Statistics().GetRank(statistic));
    std::string line;
    FormatTableText(line, "%lu%s\n", "%lu%s\n", static_cast<unsigned long>(rank), GetRankOrdinalSuffix(rank));
    ranks += line;
  }
  SetFieldFormattedText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Values), ranks.c_str());
  // The overall rank is kept by the galaxy under the player's number, unlike the ranks above,
  // which come from the empire itself.
  const auto overall = static_cast<ULONG>(g_pGalaxy->Ratings().GetScoreRank(g_ulLocalPlayerID));
  std::string text;
  FormatTableText(text, "%lu%s", "%lu%s", static_cast<unsigned long>(overall), GetRankOrdinalSuffix(overall));
  SetFieldText(Field(ids::CivManagerStatsWnd::DStats_Ranking_Overall_Value), text.c_str());
}

// Counts the lines after wrapping, so the text must have been set first. A missing field counts as
// 0 lines.
int CCivManagerStatsWnd::LineCount(WORD field) const {
  const auto* text = FieldAs<const FormattedTextWin>(field);
  return text != nullptr ? text->lineCount : 0;
}

void CCivManagerStatsWnd::FillSummary() {
  classCivilization* civ = EmpirePageLocal();
  if (civ == nullptr) return;
  SetFieldText(Field(ids::CivManagerStatsWnd::DStats_Stats_Empirename_Title),
               civ->Banner().m_DisplayName.c_str());
  // An empty logo name is passed on as null rather than as an empty file name.
  SetPictureFrame(Field(ids::CivManagerStatsWnd::DStats_Stats_RaceLogo_Image),
                  civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
  std::string alignment;
  civ->Ethics().GetAlignmentName(alignment);
  // The capital the empire keeps; looking one up here would cache it.
  const std::string homeworld = civ->Planets().m_CapitalPlanet != nullptr
                                    ? std::string(civ->Planets().m_CapitalPlanet->GetName())
                                    : std::string(ReportText("Common", "NotApplicable"));
  const WORD titlesField = Field(ids::CivManagerStatsWnd::DStats_Stats_Category_Titles);
  const WORD valuesField = Field(ids::CivManagerStatsWnd::DStats_Stats_Category_Values);
  std::string titles = StatsPageText("Leader");
  std::string values = civ->Banner().m_RaceLeader;
  // Pads the shorter column to the longer one's laid-out lines, so the next
  // title stands level with its value; true when they differed.
  const auto level = [&]() {
    SetFieldFormattedText(titlesField, titles.c_str());
    SetFieldFormattedText(valuesField, values.c_str());
    const int titleLines = LineCount(titlesField);
    const int valueLines = LineCount(valuesField);
    if (titleLines < valueLines) titles.append(static_cast<size_t>(valueLines - titleLines), '\n');
    if (valueLines < titleLines) values.append(static_cast<size_t>(titleLines - valueLines), '\n');
    return titleLines != valueLines;
  };
  const std::pair<std::string, std::string> pairs[] = {{StatsPageText("Homeworld"), homeworld},
                                                       {StatsPageText("Alignment"), alignment}};
  for (const auto& pair : pairs) {
    const char* gap = level() ? "\n" : "\n\n";
    titles += gap;
    values += gap;
    titles += pair.first;
    values += pair.second;
  }
  if (level()) {
    titles += "\n";
    values += "\n";
  }
  SetFieldFormattedText(titlesField, titles.c_str());
  SetFieldFormattedText(valuesField, values.c_str());

  // A copy, so the super ability text added below does not reach the empire's own description.
  std::string description = civ->Identity().m_Description;
  // -1 stands for an empire without a super ability, and its description is then shown unchanged.
  const LONG super = civ->Abilities().GetSuperAbility();
  // The base edition has no super abilities.
  if (super != -1 && GetEdition() != Edition::Base) {
    const auto index = static_cast<ULONG>(super);
    description += "\n\n- ";
    description += ReportText("Abilities", EmpirePageNumbered("SuperAbility%lu", index).c_str());
    description += " -\n";
    description += ReportText("CustomPersonalityWnd", EmpirePageNumbered("SuperAbilityDescription%lu", index).c_str());
  }
  SetFieldFormattedText(Field(ids::CivManagerStatsWnd::DStats_Stats_Description_Paragraph),
                        description.c_str());
}

LONG CCivManagerStatsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The low 16 bits carry the control id; MWinKind takes the kind of message from the same number.
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      // A button missing from the package keeps id 0, so the test against 0 stops a message
      // without a control from matching it.
      for (int c = 0; c < kCategories; ++c)
        if (control == m_categoryButtons[static_cast<size_t>(c)] && control != 0) {
          GameStateGuard state;
          SelectCategory(c);
        }
      return 0;
    case MWIN_MSG_SPIN_SELECT:
      // Only the player's changes: the rebuild's own selection (second
      // value 1) has already been applied by the rebuild.
      if (control != 0 && control == m_spinnerField && lparam == 0) OnSpinnerChanged(static_cast<int>(wparam));
      return 0;
    case MWIN_MSG_LIST_SELECT:
      if (auto* row = reinterpret_cast<CCustomListBoxEntry*>(lparam);
          row != nullptr && m_compareList != nullptr && row->ownerList == m_compareList) {
        // The owner test makes this cast valid: rows of the other list have a different type. The
        // values come from the bars rather than the empire, so the detail agrees with what is
        // drawn.
        const auto* bars = static_cast<const CDomesticGraphsEntryWnd*>(row);
        GameStateGuard state;
        ShowStatisticDetail(static_cast<int>(bars->key), bars->GetValue1(), bars->GetValue2());
      }
      return 0;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

/*
 * Turns an empire's numbers into rows of text key, formatted value and row key for screens to
 * list. Each function builds one group of rows in display order and returns it by value, keeping
 * no state between calls. Much of the data comes from fields stored on the empire, so those rows
 * are as recent as the last step that wrote them; other figures are worked out during the call.
 * The economy rows leave out amounts that are not positive, while the other groups keep their full
 * set of rows.
 */
#include "ui/screens/game/empire_figures.h"

#include <algorithm>

#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_techs.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

std::string FigureCount(LONG value) {
  std::string out;
  FormatTableText(out, "%lu", "%lu", static_cast<unsigned long>(static_cast<ULONG>(value)));
  return out;
}

}  // namespace

std::vector<EmpireFigure> EmpireEconomyFigures(classCivilization& civ, const char* perTurn) {
  // Income and expenses as the turn's money step stored them (its
  // CalcIncome and CalcExpenses refresh these fields); the terms without a
  // stored form are asked of their operations, which store nothing.
  struct Figure {
    const char* entry;
    bool heading;
    LONG value;
  };
  // The senate has no evil tax law in this game, so that row stays away;
  // "Starbases" is the colonies' bonus upkeep that CalcExpenses stores.
  const LONG evilTax = 0;
  // The order here is the order on the screen, and a row's place in it is also its key. Inserting
  // a row shifts the keys of those after it; "ExpensesStatLabel", for example, has key 7.
  const Figure figures[] = {
      {"IncomeStatLabel", true, 0},
      {"TaxIncome", false, civ.Treasury().m_ColonyIncome},
      {"TradeIncome", false, civ.Treasury().m_TradeIncome},
      {"TributeIncome", false, civ.Treasury().m_OtherIncome},
      {"Tourism", false, civ.Treasury().CalcTempleIncome()},
      {"ShareEconomyTreaties", false, civ.Treaties().GetTreatyShareBonus(TREATY_SHARE_ECONOMY)},
      {"TotalIncome", false, civ.Treasury().m_GrossIncome},
      {"ExpensesStatLabel", true, 0},
      {"MilitaryExpenses", false, civ.Treasury().m_MilitaryExpenses},
      {"SocialExpenses", false, civ.Treasury().m_SocialExpenses},
      {"ResearchExpenses", false, civ.Treasury().m_ResearchExpenses},
      {"ShipMaintenance", false, civ.Treasury().CalcShipMaintenance()},
      {"ColonyMaintenance", false, civ.Treasury().CalcColonyMaintenance()},
      {"LeaseExpenses", false, civ.Treasury().m_LeasePayments},
      {"Starbases", false, civ.Treasury().m_BonusUpkeep},
      {"StarbaseMaint", false, civ.Treasury().CalcStarbaseMaintenance()},
      {"EspionageExpenses", false, civ.Espionage().m_EspionageBudget},
      {"DestabilizationExpenses", false, civ.Treasury().m_DestabilizationTotal},
      {"RZWarTaxExpenses", false, civ.Treasury().CalcWarTax()},
      {"RZPlanetTaxExpenses", false, civ.Treasury().CalcPlanetTax(-1)},
      {"RZStarbaseTaxExpenses", false, civ.Treasury().CalcStarbaseTaxPaid()},
      {"RZEvilTaxExpenses", false, evilTax},
      {"TotalExpenses", false, civ.Treasury().m_Expenses},
  };
  std::vector<EmpireFigure> out;
  DWORD key = 0;
  for (const Figure& figure : figures) {
    // Counted before the row is tested, so a key belongs to the entry and not to its place in the
    // result. With no trade income the keys run 0, 1, 3, and "TributeIncome" keeps 3.
    const DWORD rowKey = key++;
    if (figure.heading) {
      out.push_back({figure.entry, std::string(), rowKey});
    } else if (figure.value > 0) {
      std::string text;
      FormatTableText(text, "%ld %s", "%ld %s", static_cast<long>(figure.value), perTurn);
      out.push_back({figure.entry, text, rowKey});
    }
  }
  return out;
}

std::vector<EmpireFigure> EmpireMilitaryFigures(classCivilization& civ, const char* perTurn) {
  // The counts of the turn's recount (its CountShips).
  std::string upkeep;
  // The one row of this group with a unit: it shows money per turn, so it is formatted apart from
  // the plain counts. It asks CalcShipMaintenance, as the economy's "ShipMaintenance" row does, so
  // both show the same sum.
  FormatTableText(upkeep, "%lu %s", "%lu %s",
                  static_cast<unsigned long>(static_cast<ULONG>(civ.Treasury().CalcShipMaintenance())),
                  perTurn);
  // Rows with a count of zero stay in, unlike in the economy list, and the keys are written out by
  // hand; keep them distinct when adding a row.
  return {{"NumTotalShips", FigureCount(civ.Statistics().GetNumTotalShips()), 0},
          {"NumTransports", FigureCount(civ.Statistics().GetNumTransports()), 1},
          {"NumSpecialized", FigureCount(civ.Statistics().GetNumSpecialized()), 2},
          {"NumAttackers", FigureCount(civ.Statistics().GetNumAttackers()), 3},
          {"NumDefenders", FigureCount(civ.Statistics().GetNumDefenders()), 4},
          {"NumStarbases", FigureCount(civ.Statistics().GetNumStarbases(-1)), 5},
          {"NumTradeShips", FigureCount(civ.Statistics().GetNumTradeShips()), 6},
          {"NumMaintenances", upkeep, 7},
          {"MilitaryRanking", FigureCount(civ.Statistics().m_MilitaryMight), 8},
          {"NumUndefendedColonies", FigureCount(civ.Statistics().GetNumUndefendedColonies()), 9}};
}

std::vector<EmpireFigure> EmpireSocietyFigures(const classCivilization& civ, const char* governmentTable,
                                               const std::string& party) {
  std::string population;
  // Raised to at least 0 before the cast, because a negative number would turn into one of over
  // four thousand million as a DWORD.
  FormatMillions(static_cast<DWORD>(std::max<LONG>(civ.Statistics().m_Population, 0)), population);
  // Stands when the empire has no population; the approval rating is asked for only when there is
  // someone to approve.
  std::string approval = ReportText("Common", "NotApplicable");
  if (civ.Statistics().m_Population != 0)
    FormatTableText(approval, "%lu%%", "%lu%%",
                    static_cast<unsigned long>(static_cast<ULONG>(civ.Statistics().GetApprovalRating())));
  std::string government;
  // Makes the text key first and looks it up in the caller's table below: government 2 gives
  // "GovernmentLevel2". The caller thus chooses the wording by choosing the table.
  FormatTableText(government, "GovernmentLevel%lu", "%lu",
                  static_cast<unsigned long>(static_cast<ULONG>(civ.Elections().m_Government)));
  return {{"Population", population, 0},
          {"Approval", approval, 1},
          {"NumOfColonies", FigureCount(civ.Planets().m_ColonyCount), 2},
          {"NumOfUnhappyColonies", FigureCount(civ.Elections().CountUnhappyColonies()), 3},
          {"Government", ReportText(governmentTable, government.c_str()), 4},
          {"PoliticalParty", party, 5},
          {"LeadingPoliticalParty", civ.Elections().GetLeadingPartyName(), 6}};
}

std::vector<EmpireFigure> EmpireResearchFigures(classCivilization& civ) {
  // Null when no research target is set, when there is no galaxy, or when the lookup finds no
  // tech. The rows for the tech and its time are still returned then, with empty text.
  const classTech* tech = civ.Research().m_ResearchTarget >= 0 && g_pGalaxy != nullptr
                              ? g_pGalaxy->Techs().GetTech(civ.Research().m_ResearchTarget, false)
                              : nullptr;
  std::string timeLeft;
  if (tech != nullptr) {
    const LONG turns = civ.Research().GetTurnsToResearch(civ.Research().m_ResearchTarget);
    // -1 is the answer for research that will not finish, so it must be caught before the number
    // is printed unsigned. Otherwise 0 and 1 take the singular word and 2 or more the plural.
    if (turns == -1)
      timeLeft = ReportText("ResearchWnd", "Never");
    else
      FormatTableText(timeLeft, "%lu %s", "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(turns)),
                      ReportText("ResearchWnd", turns < 2 ? "WeekSingular" : "WeekPlural"));
  }
  // Production is the money spent on research, the same stored field as the economy's
  // "ResearchExpenses" row.
  return {{"ResearchProduction", FigureCount(civ.Treasury().m_ResearchExpenses), 0},
          {"CurrentTech", tech != nullptr ? tech->m_DisplayName : std::string(), 1},
          {"CurrentTechTimeLeft", timeLeft, 2}};
}

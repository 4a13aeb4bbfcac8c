#include "ui/screens/game/empire_figures.h"

#include <algorithm>

#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/treaty.h"
#include "galaxy/galaxy.h"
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
  const Figure figures[] = {
      {"IncomeStatLabel", true, 0},
      {"TaxIncome", false, civ.m_ColonyIncome},
      {"TradeIncome", false, civ.m_TradeIncome},
      {"TributeIncome", false, civ.m_OtherIncome},
      {"Tourism", false, civ.CalcTempleIncome()},
      {"ShareEconomyTreaties", false, civ.GetTreatyShareBonus(TREATY_SHARE_ECONOMY)},
      {"TotalIncome", false, civ.m_GrossIncome},
      {"ExpensesStatLabel", true, 0},
      {"MilitaryExpenses", false, civ.m_MilitaryExpenses},
      {"SocialExpenses", false, civ.m_SocialExpenses},
      {"ResearchExpenses", false, civ.m_ResearchExpenses},
      {"ShipMaintenance", false, civ.CalcShipMaintenance()},
      {"ColonyMaintenance", false, civ.CalcColonyMaintenance()},
      {"LeaseExpenses", false, civ.m_LeasePayments},
      {"Starbases", false, civ.m_BonusUpkeep},
      {"StarbaseMaint", false, civ.CalcStarbaseMaintenance()},
      {"EspionageExpenses", false, civ.m_EspionageBudget},
      {"DestabilizationExpenses", false, civ.m_DestabilizationTotal},
      {"RZWarTaxExpenses", false, civ.CalcWarTax()},
      {"RZPlanetTaxExpenses", false, civ.CalcPlanetTax(-1)},
      {"RZStarbaseTaxExpenses", false, civ.CalcStarbaseTaxPaid()},
      {"RZEvilTaxExpenses", false, evilTax},
      {"TotalExpenses", false, civ.m_Expenses},
  };
  std::vector<EmpireFigure> out;
  DWORD key = 0;
  for (const Figure& figure : figures) {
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
  FormatTableText(upkeep, "%lu %s", "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(civ.CalcShipMaintenance())),
                  perTurn);
  return {{"NumTotalShips", FigureCount(civ.GetNumTotalShips()), 0},
          {"NumTransports", FigureCount(civ.GetNumTransports()), 1},
          {"NumSpecialized", FigureCount(civ.GetNumSpecialized()), 2},
          {"NumAttackers", FigureCount(civ.GetNumAttackers()), 3},
          {"NumDefenders", FigureCount(civ.GetNumDefenders()), 4},
          {"NumStarbases", FigureCount(civ.GetNumStarbases(-1)), 5},
          {"NumTradeShips", FigureCount(civ.GetNumTradeShips()), 6},
          {"NumMaintenances", upkeep, 7},
          {"MilitaryRanking", FigureCount(civ.m_MilitaryMight), 8},
          {"NumUndefendedColonies", FigureCount(civ.GetNumUndefendedColonies()), 9}};
}

std::vector<EmpireFigure> EmpireSocietyFigures(const classCivilization& civ, const char* governmentTable,
                                               const std::string& party) {
  std::string population;
  FormatMillions(static_cast<DWORD>(std::max<LONG>(civ.m_Population, 0)), population);
  std::string approval = ReportText("Common", "NotApplicable");
  if (civ.m_Population != 0)
    FormatTableText(approval, "%lu%%", "%lu%%", static_cast<unsigned long>(static_cast<ULONG>(civ.GetApprovalRating())));
  std::string government;
  FormatTableText(government, "GovernmentLevel%lu", "%lu", static_cast<unsigned long>(static_cast<ULONG>(civ.m_Government)));
  return {{"Population", population, 0},
          {"Approval", approval, 1},
          {"NumOfColonies", FigureCount(civ.m_ColonyCount), 2},
          {"NumOfUnhappyColonies", FigureCount(civ.CountUnhappyColonies()), 3},
          {"Government", ReportText(governmentTable, government.c_str()), 4},
          {"PoliticalParty", party, 5},
          {"LeadingPoliticalParty", civ.GetLeadingPartyName(), 6}};
}

std::vector<EmpireFigure> EmpireResearchFigures(classCivilization& civ) {
  const classTech* tech = civ.m_ResearchTarget >= 0 && g_pGalaxy != nullptr
                              ? g_pGalaxy->GetTech(civ.m_ResearchTarget, false)
                              : nullptr;
  std::string timeLeft;
  if (tech != nullptr) {
    const LONG turns = civ.GetTurnsToResearch(civ.m_ResearchTarget);
    if (turns == -1)
      timeLeft = ReportText("ResearchWnd", "Never");
    else
      FormatTableText(timeLeft, "%lu %s", "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(turns)),
                      ReportText("ResearchWnd", turns < 2 ? "WeekSingular" : "WeekPlural"));
  }
  return {{"ResearchProduction", FigureCount(civ.m_ResearchExpenses), 0},
          {"CurrentTech", tech != nullptr ? tech->m_DisplayName : std::string(), 1},
          {"CurrentTechTimeLeft", timeLeft, 2}};
}

// Tribute demands (slot 8): a strong AI empire blackmails a weaker one it
// is at peace with, at most once a year per pair. A computer victim pays a
// random share of its treasury, or, when it has nothing, relations fall or
// war follows; the local player is asked through the trade screen (with the
// translator) or simply loses goodwill.
//
// Threads: the AI worker inside EvaluateDiplomacy, under the game-state
// lock the round holds; the victim's treasury and relations change under
// that same lock, and the reports go through the UI port.
#include <cmath>
#include <string>

#include "ai/diplomacy_rules.h"
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using namespace aidiplo;

namespace {

constexpr LONG kMinMight = 30;
constexpr LONG kAlignmentDraw = 30;
constexpr DWORD kMinOwnShare = 100;
constexpr DWORD kMaxVictimShare = 100;
constexpr const char* kIntelIcon = "gfx\\intel.png";

// The report is for the local player's eyes; the draw that chose it is
// made either way, so a game without one draws alike.
void ShowReport(const std::string& text) { GetUiPort().ShowEventMessage(text.c_str(), kIntelIcon, nullptr); }
const char* ReportText(const char* key) { return empire_texts::Text("EventScreen", key); }

}  // namespace

void CivAI::HandleTributeDemands(classCivilization* other) {
  if (Self().m_CivType != CIV_TYPE_MAJOR || other == nullptr || other == &Civ() || Self().m_MilitaryMight < kMinMight) return;
  // Good empires seldom blackmail: two draws on the alignment.
  if (crt_rand() % (Self().m_Alignment + 1) > kAlignmentDraw) return;
  if (crt_rand() % (Self().m_Alignment + 1) > kAlignmentDraw) return;
  const DWORD sA = Self().GetMilitaryShare();
  const DWORD eA = Self().GetEconomicShare();
  const DWORD sB = other->Statistics().GetMilitaryShare();
  const DWORD eB = other->Statistics().GetEconomicShare();
  if (sA < kMinOwnShare) return;
  if (Self().m_Alignment > 50 && other->Ethics().m_Alignment > 50 && crt_rand() % 5 > 1) return;
  if (sB > kMaxVictimShare) return;
  const ULONG o = USlot(other);
  const ULONG self = USlot(&Civ());
  const DWORD relation = Self().GetRelation(o);
  if (relation < 3 || relation > RELATION_BEST_PEACE) return;
  const LONG k = static_cast<LONG>(std::pow(2.0 * relation, 1.7));
  if (crt_rand() % k > 20) return;

  const LONG year = Year();
  LONG& lastDemand = other->AI().m_LastApproachYear[self];
  if (lastDemand > year) lastDemand = 0;
  if (lastDemand == year) return;

  // Truncated as whole numbers, kept in double: shares have no upper bound.
  const double P = std::trunc(1.1 * sA + eA);
  const double q =
      5.0 * Self().CalcTradeIncomeWith(other->m_PlayerID) / (static_cast<double>(Self().m_GrossIncome) + 1.0) + 1.0;
  // Trade between the two makes the victim dearer and the demand rarer.
  if (q > 1.05 && crt_rand() % 3 != 0) return;
  const float ratio = other->Relations().GetStrengthRatio(&Civ());
  const double w = ratio > 0.0f ? std::sqrt(static_cast<double>(ratio)) : 1.0;
  const double Q = std::trunc(std::pow(q, 1.2) * w * (1.1 * sB + eB));
  if (!(P > 1.5 * Q)) return;

  lastDemand = year;
  if (IsLocal(other)) {
    if (HasTranslator(other))
      OpenProposal(Civ(), kDemandTribute);
    else if (other->Relations().GetRelation(self) > 2)
      LowerBothRelations(Civ(), *other);
    return;
  }

  const LONG treasury = other->Treasury().m_Treasury;
  if (treasury > 0) {
    const LONG a = (crt_rand() % treasury) / 5;
    // A victim never refuses: with a at most a fifth of its treasury, the
    // refusal test (a above half the treasury) could never pass, so that
    // path is left out on purpose.
    if (crt_rand() % 5 != 1) return;
    Self().AddTreasury(static_cast<LONGLONG>(a) + 100);
    other->Treasury().AddTreasury(-static_cast<LONGLONG>(a));
    if (crt_rand() % 6 == 2 && LocalCiv() != nullptr) {
      std::string text;
      FormatTableText(text, ReportText("Report_Tribute_2"), "%s %s", other->Banner().m_DisplayName.c_str(),
                      Self().m_DisplayName.c_str());
      ShowReport(text);
    }
    DebugMessage("AI: %s blackmailed %s for $ %d!", Self().m_DisplayName.c_str(),
                 other->Banner().m_DisplayName.c_str(), static_cast<int>(a));
    return;
  }
  if (other->Relations().GetRelation(self) > 2) {
    LowerBothRelations(Civ(), *other);
    if (crt_rand() % 12 == 2 && LocalCiv() != nullptr) {
      std::string text;
      FormatTableText(text, ReportText("Report_Tribute_3"), "%s %s %s",
                      other->Banner().m_DisplayName.c_str(), Self().m_DisplayName.c_str(),
                      Self().m_DisplayName.c_str());
      ShowReport(text);
    }
    DebugMessage("AI: %s blackmailed %s. But they were too poor to pay so relations have deteriorated!",
                 Self().m_DisplayName.c_str(), other->Banner().m_DisplayName.c_str());
    return;
  }
  ScheduleWar(other);
  if (crt_rand() % 2 == 1 && LocalCiv() != nullptr) {
    std::string text;
    FormatTableText(text, ReportText("Report_Tribute_1"), "%s %s %s", Self().m_DisplayName.c_str(),
                    other->Banner().m_DisplayName.c_str(), other->Banner().m_DisplayName.c_str());
    ShowReport(text);
  }
  DebugMessage(
      "AI: %s blackmailed %s. But they were too poor to pay so relations have deteriorated! They are now at "
      "war!",
      Self().m_DisplayName.c_str(), other->Banner().m_DisplayName.c_str());
}

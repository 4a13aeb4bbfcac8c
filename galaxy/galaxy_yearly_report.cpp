// The yearly status report: every twelve turns the advisor robot sums up
// one aspect of the player's empire (expansion, trade, culture, wars,
// population and money, approval, research, or an overview) in a short
// dialog. The topic is drawn at random; each topic has introductions that
// a run of the program shows only once.
//
// Texts are "YearlyStatsWin" entries "<n>_Title" and "<n>_Message", each
// formatted through FormatTableText against the arguments the topic passes.
// Draws come from the main thread's crt_rand stream.
#include <cstdlib>
#include <string>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/political_party.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/random_event_rules.h"
#include "objects/star.h"
#include "platform/safeguards.h"

using namespace random_events;

namespace {

constexpr const char* kRobotPicture = "Gfx\\Message_RobotNeutral.png";
// No case label has this value, so the switch in ShowYearlyStatusReport falls through to its
// default branch.
constexpr LONG kOverviewTopic = 100;
// Serves as the reporting interval and as the look-back distance into the population history, so
// changing it moves both.
constexpr LONG kReportEvery = 12;
constexpr int kPopulationSeries = 2;  // the empire history's population series

// What a run of the program remembers between reports: the last topic and
// the introductions already shown. Not part of a game.
struct ReportMemory {
  // The start value equals neither a topic with a case nor kOverviewTopic, so the first report of
  // a run is not taken for a repeat.
  LONG previousTopic = 242;
  // Also steers the draw: while it is false and the year is 2226 or earlier, the topic is fixed at
  // 0.
  bool expansion = false;     // topic 0
  bool trade = false;         // topic 1
  // Set only when entry 19 is shown, which comes after a topic 2 report has already set the flag
  // below.
  bool cultureEarly = false;  // topic 2, the first introduction
  // Set by every topic 2 report, whichever text it showed.
  bool culture = false;       // topic 2, the second
  bool money = false;         // topic 5
  bool approval = false;      // topic 6
  bool research = false;      // topics 7 and 8, the first introduction
  bool researchMore = false;  // the second
};
ReportMemory g_Memory;

// Builds the entry name in the caller's string, so 14 and "Title" look up "14_Title". Each call
// overwrites what the string held.
const char* Entry(LONG n, const char* part, std::string& key) {
  FormatString(key, "%ld_%s", static_cast<long>(n), part);
  return Text("YearlyStatsWin", key.c_str());
}

// The report's two texts.
struct Report {
  std::string title;
  std::string message;
  // Scratch space for Entry, shared by the title and message lookups; each lookup replaces the
  // previous name.
  std::string key;

  // An entry shown as written (still a format: "%%" is one percent sign).
  void Plain(LONG n) {
    FormatTableText(title, Entry(n, "Title", key), "%s", "");
    FormatTableText(message, Entry(n, "Message", key), "%s", "");
  }
  const char* TitleText(LONG n) { return Entry(n, "Title", key); }
  const char* MessageText(LONG n) { return Entry(n, "Message", key); }
};

// The cast is applied to the sum, so any fractions are added before they are cut off: 30.6 and
// 20.6 would give 51, not 50.
LONG MilitaryPlusEconomy(const classCivilization& civ) {
  return static_cast<LONG>(civ.Statistics().GetMilitaryShare() + civ.Statistics().GetEconomicShare());
}

// The tests run from the top down and the first match wins. 76 and up is Saintly, 60 to 75 Good,
// 41 to 59 Neutral, 25 to 40 Evil, and anything lower Demonic.
const char* AlignmentWord(LONG alignment) {
  const char* key = alignment > 75    ? "Saintly"
                    : alignment >= 60 ? "Good"
                    : alignment >= 41 ? "Neutral"
                    : alignment >= 25 ? "Evil"
                                      : "Demonic";
  return Text("ForeignStats", key);
}

}  // namespace

// Restores the start values, so the next report up to the year 2226 is again on topic 0.
void ResetYearlyStatusReportForTests() { g_Memory = ReportMemory(); }

// True on turns 12, 24, 36 and so on while the player's empire exists. Turn 0 needs its own test
// because 0 % 12 is also 0.
bool GalaxyEvents::IsYearlyStatusReportDue() const {
  const LONG turn = Galaxy().Calendar().GetTurnNumber();
  return turn > 0 && turn % kReportEvery == 0 && CivAt(Galaxy(), PlayerSlot()) != nullptr;
}

// Gathers the player's figures, settles a topic, lets the switch fill one title and one message,
// and passes them to the dialog in a single call at the end. It does not test the turn itself;
// that is the job of IsYearlyStatusReportDue.
void GalaxyEvents::ShowYearlyStatusReport() {
  const LONG slot = PlayerSlot();
  classCivilization* e = CivAt(Galaxy(), slot);
  if (e == nullptr) return;
  DebugMessage("Yearly Status Dialog");
  // Drawn even though several topics replace it. Dropping or moving this draw would shift the
  // results of every later draw from the shared random stream.
  LONG style = Roll(7);
  const LONG mil = static_cast<LONG>(e->Statistics().GetMilitaryShare());
  const LONG econ = static_cast<LONG>(e->Statistics().GetEconomicShare());
  DWORD owned = 0;
  DWORD visible = 0;
  for (LONG i = 0; i < Galaxy().Objects().m_lStarCount; ++i) {
    classStar* star = Galaxy().Objects().GetStar(i);
    if (star == nullptr) continue;
    if (star->GetOwner() == slot) ++owned;
    if (!star->UpdateHidden(slot)) ++visible;
  }
  // Whole percent, multiplied before dividing: 7 owned stars against 30 visible give 700 / 30 =
  // 23. With no visible star the result is 0 instead of a division by zero.
  const LONG stars = visible > 0 ? static_cast<LONG>(100 * owned / visible) : 0;

  LONG topic = 0;
  // Until topic 0 has been shown once, nothing is drawn and the topic stays 0, unless the year is
  // already past 2226.
  if (g_Memory.expansion || Galaxy().Calendar().m_lYear > 2226) topic = Roll(10);
  // A repeated topic becomes the overview, and the overview is what gets remembered. If 5 is drawn
  // three times running, the reports are topic 5, the overview, then topic 5 again.
  if (topic == g_Memory.previousTopic) topic = kOverviewTopic;
  g_Memory.previousTopic = topic;

  const LONG difficulty = Galaxy().Settings().m_lDifficulty;
  Report r;
  // Only the name comes from the empire passed in; the three figures are the player's, computed
  // above. Both callers pass the player's empire.
  auto overviewByStars = [&](classCivilization& about) {
    FormatTableText(r.message, r.MessageText(9), "%s %s %ld %ld %ld", NameOf(&about), NameOf(&about),
                    static_cast<long>(mil), static_cast<long>(econ), static_cast<long>(stars));
    FormatTableText(r.title, r.TitleText(9), "%s", "");
  };

  switch (topic) {
    case 0:
      style = 3;
      if (Galaxy().Calendar().m_lYear < 2226 && !g_Memory.expansion) {
        DebugMessage("Yearly Status Dialog 0");
        r.Plain(1);
      } else {
        DebugMessage("Yearly Status Dialog 0a");
        overviewByStars(*e);
        // An extra draw that happens only on this path and replaces the fixed style 3.
        style = Roll(3);
      }
      // Set on both paths, so a first topic 0 report that shows the star figures also uses up the
      // introduction.
      g_Memory.expansion = true;
      break;

    case 1: {
      style = 8;
      // Unlike the other introductions this one has no year limit, so the first trade report of a
      // run shows it however late it comes.
      if (!g_Memory.trade) {
        DebugMessage("Yearly Status Dialog 1");
        r.Plain(14);
        g_Memory.trade = true;
        break;
      }
      // Without any trade income the figures below would have nothing to tell, so a fixed text
      // takes their place.
      if (Galaxy().Ratings().GetTotalTradeIncome() == 0) {
        DebugMessage("Yearly Status Dialog 1d");
        r.Plain(18);
        break;
      }
      DebugMessage("Yearly Status Dialog 1a");
      const LONG share = e->TradeRoutes().GetTradeIncomeShare();
      const LONG in = e->TradeRoutes().CalcTradeIncomeFromOthers();
      const LONG own = e->TradeRoutes().CalcOwnTradeIncome();
      // The roll is made only when income from others exceeds the player's own, so the number of
      // draws depends on the figures. The difference passed to the text is therefore positive: 120
      // against 90 gives 30.
      if (in > own && Roll(5) == 1) {
        DebugMessage("Yearly Status Dialog 1b");
        FormatTableText(r.title, r.TitleText(16), "%s", "");
        FormatTableText(r.message, r.MessageText(16), "%ld %ld", static_cast<long>(share),
                        static_cast<long>(in - own));
      } else if (share > 40 && Roll(5) > 2) {
        DebugMessage("Yearly Status Dialog 1c");
        FormatTableText(r.title, r.TitleText(17), "%s", NameOf(e));
        // Here either income may be the larger, since the branch above can also be missed by its
        // roll. The absolute value gives only the size of the gap: 90 against 120 gives 30.
        FormatTableText(r.message, r.MessageText(17), "%ld %ld %s", static_cast<long>(share),
                        static_cast<long>(std::labs(static_cast<long>(in) - own)),
                        e->Banner().m_RaceLeader.c_str());
      } else {
        DebugMessage("Yearly Status Dialog 1d");
        FormatTableText(r.title, r.TitleText(38), "%s", NameOf(e));
        std::string lines;
        // One line per major slot, skipping only the player's own and those without an empire. The
        // first number is the player's trade income to that empire, the second is that empire's
        // income to the player.
        for (LONG i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) {
          classCivilization* other = CivAt(Galaxy(), i);
          if (i == slot || other == nullptr) continue;
          std::string line;
          FormatString(line, "%s:  %d / %d\n", NameOf(other),
                       static_cast<int>(e->TradeRoutes().CalcTradeIncomeTo(i)),
                       static_cast<int>(other->TradeRoutes().CalcTradeIncomeTo(slot)));
          lines += line;
        }
        std::string head;
        FormatTableText(head, r.MessageText(38), "%s", "");
        // The heading and the lines go in as arguments, so a percent sign in an empire's name is
        // not read as part of a format.
        FormatString(r.message, "%s\n\n%s", head.c_str(), lines.c_str());
      }
      break;
    }

    case 2: {
      style = 4;
      DebugMessage("Yearly Status Dialog: 2");
      // The player's part (u) and the whole (v) are built up side by side: first influence per
      // turn, then the influence stored in each sector. Whatever is added to one must have its
      // counterpart in the other, or the percentage loses its meaning.
      DWORD u = static_cast<DWORD>(e->Influence().CalcInfluencePerTurn());
      DWORD v = 0;
      for (LONG i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i)
        if (classCivilization* civ = LivingCiv(Galaxy(), i))
          v += static_cast<DWORD>(civ->Influence().CalcInfluencePerTurn());
      // Keeps the division below valid when no living empire produces influence and the sectors
      // hold none.
      if (v == 0) v = 1;
      // The same setting limits columns and rows, as the map is square, and MAX_SECTORS_ACROSS
      // keeps both indices inside the array.
      for (LONG col = 0; col < Galaxy().Settings().m_SectorsAcross && col < MAX_SECTORS_ACROSS; ++col) {
        for (LONG row = 0; row < Galaxy().Settings().m_SectorsAcross && row < MAX_SECTORS_ACROSS; ++row) {
          for (LONG k = 0; k < NUM_MAJOR_CIV_SLOTS; ++k)
            v += static_cast<DWORD>(Galaxy().CivTurns().m_SectorInfluence[col][row][k]);
          // The player's slot may lie outside the major slots that the loop above covers; it then
          // has no sector entry to add.
          if (slot < NUM_MAJOR_CIV_SLOTS) u += static_cast<DWORD>(Galaxy().CivTurns().m_SectorInfluence[col][row][slot]);
        }
      }
      // Entry 15 is tested first and entry 19 second, so 19 needs an earlier topic 2 report in the
      // same run and a year before 2195. From difficulty 70 up neither is shown.
      if (!g_Memory.culture && difficulty < 70 && Galaxy().Calendar().m_lYear < 2226) {
        DebugMessage("Yearly Status Dialog 2a");
        r.Plain(15);
      } else if (!g_Memory.cultureEarly && difficulty < 70 && Galaxy().Calendar().m_lYear < 2195) {
        DebugMessage("Yearly Status Dialog 2b");
        r.Plain(19);
        g_Memory.cultureEarly = true;
      } else {
        DebugMessage("Yearly Status Dialog 2c");
        // Multiplying first keeps the whole-number division from giving 0: 300 of 1200 is 30000 /
        // 1200 = 25.
        FormatTableText(r.message, r.MessageText(20), "%lu", static_cast<unsigned long>(u * 100 / v));
        FormatTableText(r.title, r.TitleText(20), "%s", "");
      }
      g_Memory.culture = true;
      break;
    }

    case 3:
    // Topic 3 looks at a drawn empire, topic 4 at the player's own. Both share the texts on war
    // and peace below.
    case 4: {
      LONG cSlot = topic == 3 ? Roll(NUM_MAJOR_CIV_SLOTS) : slot;
      classCivilization* c = CivAt(Galaxy(), cSlot);
      // An eliminated empire, or one whose enemy might is under 20, is replaced by a second draw.
      // That draw is final, so the checks below must still handle an empty slot or an eliminated
      // empire, and topic 4 can end up describing someone else. An empty first slot is not
      // redrawn.
      if (c != nullptr && (c->Banner().m_Eliminated != 0 || c->AI().m_EnemyMight < 20)) {
        cSlot = Roll(NUM_MAJOR_CIV_SLOTS);
        c = CivAt(Galaxy(), cSlot);
      }
      // Fallback when the chosen slot offers no empire to describe. It reports the player's own
      // figures, and the argument is only the line for the debug log.
      auto overview = [&](const char* line) {
        DebugMessage("%s", line);
        FormatTableText(
            r.message, r.MessageText(29), "%s %ld %ld %ld %s %ld %ld", AlignmentWord(e->Ethics().m_Alignment),
            static_cast<long>(mil), static_cast<long>(econ), static_cast<long>(e->Planets().m_ColonyCount),
            e->Banner().m_RaceLeader.c_str(), static_cast<long>(e->Statistics().GetApprovalRating()),
            static_cast<long>(e->TradeRoutes().CalcTradeIncomeFromOthers()));
        FormatTableText(r.title, r.TitleText(29), "%s", "");
      };
      // Must come before the tests that follow, which all read through c.
      if (c == nullptr) {
        overview("Yearly Status Dialog 3a");
        break;
      }
      if (c->Banner().m_Eliminated != 0) {
        overview("Yearly Status Dialog 3o");
        break;
      }
      // Enemy might of 5 or less is treated as peace, and the text turns to research and approval.
      // Values from 6 to 19 can still arrive from the second draw and go on to the war texts.
      if (c->AI().m_EnemyMight <= 5) {
        const classTech* tech = c->Research().m_ResearchTarget >= 0
                                    ? Galaxy().Techs().GetTech(c->Research().m_ResearchTarget)
                                    : nullptr;
        if (cSlot == slot) {
          DebugMessage("Yearly Status Dialog 3l");
          r.Plain(27);
        } else if (c->Research().m_ResearchTarget >= 0 && Roll(100) <= 30) {
          if (tech != nullptr) {
            DebugMessage("Yearly Status Dialog 3n");
            FormatTableText(r.message, r.MessageText(28), "%s %s", NameOf(c), tech->m_DisplayName.c_str());
            FormatTableText(r.title, r.TitleText(28), "%s", NameOf(c));
          } else {
            // A target hidden or outside the table has nothing to name.
            DebugMessage("Yearly Status Dialog default");
            ShowYearlyOverview(*e, r.title, r.message);
          }
        } else {
          DebugMessage("Yearly Status Dialog 3m");
          FormatTableText(r.message, r.MessageText(36), "%s %ld %ld %ld %ld", NameOf(c),
                          static_cast<long>(c->Research().GetTechScore()),
                          static_cast<long>(e->Research().GetTechScore()),
                          static_cast<long>(c->Statistics().GetApprovalRating()),
                          static_cast<long>(c->Statistics().GetMilitaryShare()));
          FormatTableText(r.title, r.TitleText(36), "%s", "");
        }
        break;
      }
      // The war texts set c against its strongest enemy w. If that slot holds no empire, entry 22
      // names c alone.
      const LONG wSlot = c->Relations().GetStrongestEnemy();
      classCivilization* w = CivAt(Galaxy(), wSlot);
      if (w == nullptr) {
        DebugMessage("Yearly Status Dialog 3b");
        FormatTableText(r.message, r.MessageText(22), "%s", NameOf(c));
        FormatTableText(r.title, r.TitleText(22), "%s", "");
        break;
      }
      const long cShare = MilitaryPlusEconomy(*c);
      const long wShare = MilitaryPlusEconomy(*w);
      // First split: c is weaker than its enemy might, or at least equal to it. Within each half
      // the text depends on whether c, or in the second half w, is the player.
      if (c->Statistics().m_MilitaryMight < c->AI().m_EnemyMight) {
        if (cSlot == slot) {
          // The player is outmatched in might but leads the strongest enemy in combined military
          // and economic share, so the might figures are shown. Otherwise entry 4 shows the
          // shares.
          if (cShare > wShare) {
            DebugMessage("Yearly Status Dialog 3c");
            FormatTableText(r.message, r.MessageText(21), "%ld %ld",
                            static_cast<long>(c->Statistics().m_MilitaryMight),
                            static_cast<long>(c->AI().m_EnemyMight));
            FormatTableText(r.title, r.TitleText(21), "%s", "");
          } else {
            DebugMessage("Yearly Status Dialog 3d");
            // The enemy's share comes first here, while entry 3 below takes the player's first.
            // The order has to match the placeholders of each text.
            FormatTableText(r.message, r.MessageText(4), "%s %s %ld %ld", NameOf(w), NameOf(w), wShare,
                            cShare);
            FormatTableText(r.title, r.TitleText(4), "%s", "");
          }
        } else if (w->Statistics().m_MilitaryMight < c->Statistics().m_MilitaryMight) {
          // Chooses the entry and also its title's arguments: the title of entry 24 takes the
          // empire's name, that of entry 23 does not.
          const bool stretched = c->Statistics().GetMilitaryShare() < 121;
          DebugMessage(stretched ? "Yearly Status Dialog 3f" : "Yearly Status Dialog 3e");
          const LONG n = stretched ? 24 : 23;
          FormatTableText(r.message, r.MessageText(n), "%s %s", NameOf(c), NameOf(c));
          if (stretched)
            FormatTableText(r.title, r.TitleText(n), "%s", NameOf(c));
          else
            FormatTableText(r.title, r.TitleText(n), "%s", "");
        } else {
          DebugMessage("Yearly Status Dialog 3g");
          FormatTableText(r.message, r.MessageText(2), "%s %s %s %s", NameOf(c), NameOf(w), NameOf(w),
                          NameOf(c));
          FormatTableText(r.title, r.TitleText(2), "%s", "");
        }
      } else if (cSlot == slot) {
        DebugMessage("Yearly Status Dialog 3i");
        FormatTableText(r.message, r.MessageText(3), "%s %s %ld %ld", NameOf(w), NameOf(w), cShare, wShare);
        FormatTableText(r.title, r.TitleText(3), "%s", "");
      } else if (wSlot == slot) {
        DebugMessage("Yearly Status Dialog 3j");
        FormatTableText(r.title, r.TitleText(25), "%s %s", NameOf(c), NameOf(w));
        FormatTableText(r.message, r.MessageText(25), "%s %s %ld %ld", NameOf(c), NameOf(c), cShare, wShare);
      } else {
        DebugMessage("Yearly Status Dialog 3k");
        FormatTableText(r.message, r.MessageText(26), "%s %s %s", NameOf(c), NameOf(w), NameOf(w));
        FormatTableText(r.title, r.TitleText(26), "%s", NameOf(c));
      }
      break;
    }

    case 5: {
      style = 3;
      const double now = static_cast<double>(
          static_cast<float>(static_cast<DWORD>(e->Statistics().CalcTotalPopulation()) * 0.001));
      const LONG turn = Galaxy().Calendar().GetTurnNumber();
      // Population twelve turns ago, in thousands like the current figure. Up to turn 12 it is 0,
      // so any population counts as growth; on turn 24 it is read from turn 12.
      const double before =
          turn <= kReportEvery
              ? 0.0
              : static_cast<double>(e->Statistics().GetHistoryAt(kPopulationSeries, turn - kReportEvery) /
                                    1000);
      const LONG gross = e->Treasury().m_GrossIncome;
      const LONG maintenance = e->Treasury().CalcShipMaintenance();
      if (!g_Memory.money && Galaxy().Calendar().m_lYear < 2226) {
        DebugMessage("Yearly Status Dialog 5a");
        r.Plain(8);
        g_Memory.money = true;
      } else if (Roll(50) > 20 && e->Treasury().m_LeasePayments * 100LL / (gross + 1LL) > 25) {
        DebugMessage("Yearly Status Dialog 5b");
        FormatTableText(r.message, r.MessageText(10), "%ld",
                        static_cast<long>(e->Treasury().m_LeasePayments * 100LL / (gross + 1LL)));
        FormatTableText(r.title, r.TitleText(10), "%s", "");
      } else if (maintenance * 100LL / (gross + 1LL) > 40) {
        DebugMessage("Yearly Status Dialog 5c");
        FormatTableText(r.message, r.MessageText(11), "%ld %ld", static_cast<long>(maintenance),
                        static_cast<long>(e->Treasury().m_ColonyIncome));
        FormatTableText(r.title, r.TitleText(11), "%s", "");
      } else if (now > before) {
        DebugMessage("Yearly Status Dialog 5d");
        FormatTableText(r.message, r.MessageText(6), "%f %f %f", now, before, now - before);
        FormatTableText(r.title, r.TitleText(6), "%s", "");
      } else {
        DebugMessage("Yearly Status Dialog 5e");
        overviewByStars(*e);
      }
      break;
    }

    case 6: {
      const LONG approval = e->Statistics().GetApprovalRating();
      // Looked up before any text is chosen because the introduction and two of the three other
      // texts name the party.
      const classPoliticalPartyType* party =
          Galaxy().Registries().FindPoliticalPartyById(e->Elections().m_PoliticalParty);
      if (party == nullptr) {
        // A party the list does not hold has nothing to name: the overview.
        DebugMessage("Yearly Status Dialog default");
        ShowYearlyOverview(*e, r.title, r.message);
        break;
      }
      // Points into the empire's own string, so it stays valid only while that name is left
      // unchanged.
      const char* leader = e->Banner().m_RaceLeader.c_str();
      if (Galaxy().Calendar().m_lYear < 2226 && !g_Memory.approval) {
        DebugMessage("Yearly Status Dialog 6a");
        FormatTableText(r.message, r.MessageText(32), "%s", party->m_DisplayName);
        FormatTableText(r.title, r.TitleText(32), "%s", "");
        g_Memory.approval = true;
      } else if (approval < 50 && e->Elections().m_Government == 0) {
        DebugMessage("Yearly Status Dialog 6b");
        FormatTableText(r.message, r.MessageText(31), "%s %ld %s", leader, static_cast<long>(approval),
                        leader);
        FormatTableText(r.title, r.TitleText(31), "%s", "");
      } else if (approval < 50) {
        DebugMessage("Yearly Status Dialog 6c");
        FormatTableText(r.message, r.MessageText(30), "%s %ld %s %s", leader, static_cast<long>(approval),
                        leader, party->m_DisplayName);
        FormatTableText(r.title, r.TitleText(30), "%s", "");
      } else {
        DebugMessage("Yearly Status Dialog 6d");
        FormatTableText(r.message, r.MessageText(13), "%s %ld %s %s", leader, static_cast<long>(approval),
                        NameOf(e), party->m_DisplayName);
        FormatTableText(r.title, r.TitleText(13), "%s", "");
      }
      break;
    }

    case 7:
    // Both numbers lead to the same texts but count as different topics in the repeat test, so 7
    // followed by 8 gives two research reports in a row.
    case 8: {
      const LONG share = e->Research().GetResearchShare();
      const LONG relative = e->Research().GetRelativeTechScore();
      if (!g_Memory.research && Galaxy().Calendar().m_lYear < 2226 && difficulty < 70) {
        DebugMessage("Yearly Status Dialog 8");
        r.Plain(33);
        g_Memory.research = true;
      } else if (!g_Memory.researchMore && Galaxy().Calendar().m_lYear < 2226 && difficulty < 70) {
        DebugMessage("Yearly Status Dialog 8b");
        r.Plain(34);
        g_Memory.researchMore = true;
      } else if (share < 10 && Roll(100) > 50) {
        DebugMessage("Yearly Status Dialog 8c");
        FormatTableText(r.message, r.MessageText(5), "%ld", static_cast<long>(share));
        FormatTableText(r.title, r.TitleText(5), "%s", "");
      } else {
        DebugMessage("Yearly Status Dialog 8d");
        FormatTableText(r.message, r.MessageText(35), "%ld %ld", static_cast<long>(relative),
                        static_cast<long>(share));
        FormatTableText(r.title, r.TitleText(35), "%s", "");
      }
      break;
    }

    // Takes kOverviewTopic and any drawn number that has no case of its own.
    default:
      DebugMessage("Yearly Status Dialog default");
      ShowYearlyOverview(*e, r.title, r.message);
      break;
  }
  // The text pointers belong to r, which is destroyed when this function returns.
  GetUiPort().ShowYearlyStatusDialog(style, r.title.c_str(), r.message.c_str(), kRobotPicture);
}

// Only fills the two strings with entry 37; the caller shows them. The default topic uses it, as
// do the branches that find no tech or party to name.
void GalaxyEvents::ShowYearlyOverview(classCivilization& e, std::string& title, std::string& message) {
  const LONG turn = Galaxy().Calendar().GetTurnNumber();
  const LONG total = Galaxy().CivTurns().CalcTotalPopulation();
  const DWORD population = static_cast<DWORD>(e.Statistics().CalcTotalPopulation());
  // The division is done in whole numbers before the conversion, so 250 of 1200 gives 20, not
  // 20.83. The 64-bit constant leaves room for the product, and a total of 0 or less gives 0.
  const double share =
      total > 0 ? static_cast<double>(static_cast<float>(population * 100ULL / static_cast<DWORD>(total)))
                : 0.0;
  // Change in thousands between two history entries: on turn 24 those at 23 and 12. The current
  // turn's population is not used.
  const double growth =
      static_cast<double>(e.Statistics().GetHistoryAt(kPopulationSeries, turn - 1) -
                          e.Statistics().GetHistoryAt(kPopulationSeries, turn - kReportEvery)) *
      0.001;
  // Ship maintenance as a whole percentage of gross income, with 1 added to the divisor so that an
  // income of 0 does not divide by zero.
  const LONG maintenance =
      static_cast<LONG>(e.Treasury().CalcShipMaintenance() * 100LL / (e.Treasury().m_GrossIncome + 1LL));
  std::string key;
  // The type list and the arguments must stay in step: share and growth are the two doubles, in
  // first and seventh place, and the other six are longs.
  FormatTableText(message, Entry(37, "Message", key), "%f %ld %ld %ld %ld %ld %f %ld", share,
                  static_cast<long>(e.Research().GetResearchShare()),
                  static_cast<long>(e.Statistics().GetMilitaryShare()),
                  static_cast<long>(e.Research().GetRelativeTechScore()),
                  static_cast<long>(e.Statistics().GetEconomicShare()), static_cast<long>(maintenance),
                  growth, static_cast<long>(e.Statistics().GetApprovalRating()));
  FormatTableText(title, Entry(37, "Title", key), "%s", "");
}

// The AI's review of the empires it has met (slot 22): help, tribute,
// peace (slot 26), technology trades, sharing treaties, alliances and the
// drift of its relation toward its attitude; and the small deals those
// rules make (sharing treaties given, a warship picked to give away).
//
// Toward the local player the AI does not act directly: it opens the trade
// screen with a proposal, which the player answers. Between computer
// empires it acts on both records at once.
//
// Threads: the AI worker inside the diplomacy phase, under the game-state
// lock the round holds for this empire; the payments and the gift of a
// ship change other empires' records under that same lock.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ai/diplomacy_rules.h"
#include "core/debug_log.h"
#include "core/safe_format.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/power_rating.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using namespace aidiplo;

namespace {

// The skip test is "draw <= 20", so 21 values lose. At intelligence rating 50 the draw runs over 0
// to 99, and about 21 percent of the reviews are passed over.
constexpr LONG kReviewSkipDraw = 20;
constexpr LONG kReviewRatingOffset = 50;
constexpr LONG kFirstDriftTurn = 10;
// Measured as a distance that must be exceeded: after a peace on turn 50 the relation starts to
// drift again on turn 71.
constexpr LONG kTurnsAfterPeace = 20;
// Computer empires step up to RELATION_BEST_PEACE only after this year, so from 2232 on; lower
// steps are not held back by it.
constexpr LONG kLastRiseYear = 2231;

// A technology the other side may not see offered unless it likes the
// offering empire very much: weapons and logistics.
bool IsGuardedTech(const classTech& tech) {
  return tech.m_KindTag == "Weapons" || tech.m_Category == "Logistics";
}
bool IsWeaponsTech(const classTech& tech) { return tech.m_KindTag == "Weapons"; }

// What the research sharing takes its percent of.
LONG ResearchOutput(const classCivilization& civ) {
  // Summed in 64 bits and then clamped, so two large figures cannot overflow a LONG.
  return ClampToLong(static_cast<LONGLONG>(civ.Treasury().m_ResearchExpenses) +
                     civ.Research().m_ColonyResearch);
}

// The first technology in table order that owner has, receiver lacks and
// may use, that may be traded and that the receiver's view allows, each
// candidate of AI value below 30 taken with the draw; extraDraw (the
// Diplomat's second chance) is tried when the first draw fails. Null when
// none is taken.
classTech* PickTradeTech(classCivilization& owner, classCivilization& receiver, DWORD receiverView,
                         bool extraDraw) {
  // The scan stops at the first technology taken, so low ids are favoured and the result can be
  // null although candidates exist. Draws are made only for technologies that pass the filters, so
  // changing a filter also shifts the random stream for everything after it.
  classGalaxy& galaxy = *g_pGalaxy;
  for (LONG id = 0; id < galaxy.Techs().GetTechCount(); ++id) {
    classTech* tech = galaxy.Techs().GetTech(id);
    if (tech == nullptr || tech->m_CanBeTraded == 0 || !owner.Research().HasTech(id) ||
        receiver.Research().HasTech(id) || !receiver.Research().CanUseTech(id))
      continue;
    if (IsGuardedTech(*tech) && receiverView < classCivilization::RELATION_BEST_PEACE) continue;
    // Below value 30 the chance is 1 in 3. With extraDraw it becomes 1/3 + 2/3 * 1/4, or one half.
    // Technologies of value 30 or more skip the first draw and can be taken only through
    // extraDraw, at 1 in 4.
    const bool valued = tech->m_AIValue < 30 && crt_rand() % 3 == 1;
    if (valued || (extraDraw && crt_rand() % 4 == 1)) return tech;
  }
  return nullptr;
}

// The local player's espionage shows the end of a war between two others.
void ReportWarEnd(const classCivilization& self, const classCivilization& other, const char* key) {
  // Only espionage points held against self count, so the order of the arguments decides whether
  // the player hears of the peace. Callers pass the empire that made the peace first.
  classCivilization* local = LocalCiv();
  if (local == nullptr || local->Espionage().m_EspionagePoints[self.m_PlayerID] <= 0) return;
  std::string text;
  FormatTableText(text, empire_texts::Text("Diplomacy", key), "%s %s", self.Banner().m_DisplayName.c_str(),
                  other.Banner().m_DisplayName.c_str());
  GetUiPort().ShowMessageAt("gfx\\intel.png", text.c_str(), "mw", -1, -1);
}

// After a peace: each ally of one side at war with the other side makes
// peace with it with chance 1/5, over the first `slots` slots.
void AlliesMakePeace(classCivilization& self, classCivilization& other, LONG slots) {
  for (LONG slot = 0; slot < slots; ++slot) {
    classCivilization* ally = CivAt(slot);
    if (!IsLiving(ally) || ally == &self || ally == &other) continue;
    // The alliance is read from self's record and the war from the ally's. The draw stands last,
    // so it is used up only when there is a war to end.
    if (self.Relations().GetRelation(static_cast<ULONG>(slot)) >= classCivilization::RELATION_ALLIED &&
        ally->Relations().IsAtWarWith(USlot(&other)) && crt_rand() % 5 == 1)
      ally->Relations().MakePeace(USlot(&other));
    if (other.Relations().GetRelation(static_cast<ULONG>(slot)) >= classCivilization::RELATION_ALLIED &&
        ally->Relations().IsAtWarWith(USlot(&self)) && crt_rand() % 5 == 1)
      ally->Relations().MakePeace(USlot(&self));
  }
}

}  // namespace

// Runs one review: war and invasion targets are chosen first, then each living, known empire goes
// through the deal rules in fixed order, and last its relation may drift one step or a war may be
// scheduled. The deal rules can change the relation, so the drift part must come after them.
void CivAI::EvaluateDiplomacy() {
  ChooseWarTarget();
  ChooseInvasionTargets();
  const LONG turn = Turn();
  const LONG year = Year();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (slot == Civ().m_PlayerID) continue;
    classCivilization* other = CivAt(slot);
    const ULONG uslot = static_cast<ULONG>(slot);
    if (!IsLiving(other) || Self().GetRelation(uslot) == RELATION_NONE) continue;
    // The floor of 1 keeps the modulo from dividing by zero. A rating of -29 or less leaves at
    // most 21 values, and then every empire is skipped.
    const LONG draws = std::max<LONG>(Self().m_IntelligenceRating + kReviewRatingOffset, 1);
    if (crt_rand() % draws <= kReviewSkipDraw) continue;
    HelpAllies(other);
    HandleTributeDemands(other);
    ConsiderPeace(other);
    TradeTechs(other);
    ProposeShareTreaties(other);
    ConsiderAlliance(other);

    // Read only now because the calls above may have made peace or an alliance. The drift handles
    // peace levels alone; war and anything above best peace are left as they are.
    const DWORD e = Self().GetRelation(uslot);
    if (turn <= kFirstDriftTurn || e < RELATION_WORST_PEACE || e > RELATION_BEST_PEACE ||
        std::labs(static_cast<long>(turn) - Self().m_PeaceTurn[slot]) <= kTurnsAfterPeace)
      continue;
    const LONG a = GetAttitude(other);
    m_LastAttitude[slot] = a;
    if (IsLocal(other)) DebugMessage("Eval");
    const ULONGLONG G = Might(&Civ());
    const ULONGLONG F = Might(other);
    const ULONGLONG E = UnsignedOf(m_EnemyMight);
    const double own = static_cast<double>(G);
    const double rivals = static_cast<double>(E + F);
    // War out of strength at the lowest peace level: with own might 400, the other empire and
    // m_EnemyMight together must stay under 300. The chance is then 1 in 10 per review.
    if (a <= 1 && e == RELATION_WORST_PEACE && year > 2227 && rivals < 0.75 * own && G > 100 &&
        crt_rand() % 10 == 1) {
      ScheduleWar(other);
      continue;
    }
    // The aggressive empires' variant accepts any relation below 6, but asks for a larger lead,
    // 0.6 instead of 0.75, and a later turn. Both war rules skip the drift below, so the relation
    // is not also shifted in the same review.
    if (Self().m_Aggression > 2 && a <= 1 && e < 6 && turn > 120 && rivals < 0.6 * own && G > 200 &&
        crt_rand() % 15 == 3) {
      ScheduleWar(other);
      continue;
    }
    const LONG level = static_cast<LONG>(e);
    if (e != RELATION_WORST_PEACE && a < level) {
      // A gap of one level drops the relation in 1 of 10 reviews, a wider gap at once. At level 6,
      // attitude 5 waits for the draw, while attitude 4 gives -2 and steps to 5. The lowest peace
      // level is excluded above, so drift alone does not lead to war.
      if (crt_rand() % 10 == 1 || a - level < -1) {
        if (IsLocal(other))
          Self().WorsenRelation(uslot);
        else
          Self().SetRelation(uslot, e - 1);
      }
      continue;
    }
    if (a > level && e != RELATION_BEST_PEACE) {
      bool rise = crt_rand() % 5 == 1;
      // From level 7 up a rise needs a second draw and the year 2229 or later. Attitude 9 passes
      // it with 90 of 100 values, which makes about 18 percent together with the first draw.
      if (rise && e >= 7) rise = year >= 2229 && crt_rand() % 100 > a;
      if (!rise) continue;
      if (IsLocal(other))
        Self().ImproveRelation(uslot);
      else if (e + 1 < RELATION_BEST_PEACE || year > kLastRiseYear)
        Self().SetRelation(uslot, e + 1);
    }
  }
}

// A chain of refusals comes first, then the ways to peace in order: asking the local player, peace
// as the stronger side, peace at a small military share, bought peace, and peace out of worry
// about the player. The war is read from the other empire's record.
void CivAI::ConsiderPeace(classCivilization* other) {
  if (other == nullptr || other == &Civ() || !other->Relations().IsAtWarWith(USlot(&Civ()))) return;
  const ULONG o = USlot(other);
  const ULONG self = USlot(&Civ());
  if (Self().m_CivType == CIV_TYPE_SPECIAL || other->Banner().m_CivType == CIV_TYPE_SPECIAL) return;
  if (m_Grievance[o] > 3.0f || other->AI().m_Grievance[self] > 3.0f) return;
  // Old offences make peace rare: one chance in g^5. A grievance below 1,
  // or one a saved game left as no number, leaves every chance.
  const double fifth = std::pow(static_cast<double>(m_Grievance[o]), 5.0);
  // Grievance 2 gives one chance in 32, and 3 gives one in 243, the largest divisor possible
  // because higher values were refused above. A value that is no number passes that refusal, since
  // its comparison is false, so the finite test must guard the cast and the modulo.
  const LONG d = std::isfinite(fifth) && fifth >= 1.0 ? static_cast<LONG>(fifth) : 1;
  if (crt_rand() % d != 0) return;
  const LONG turn = Turn();
  // A war has to last a while first: with 5 sectors across, 2 * 5 + 18 makes 28 turns. The sign of
  // the stored declaration turn is ignored.
  if (std::labs(static_cast<long>(turn) - std::labs(Self().m_WarDeclaredTurn[o])) <
      2 * g_pGalaxy->Settings().GetSectorsAcross() + 18)
    return;
  const ULONGLONG G = Might(&Civ());
  const ULONGLONG F = Might(other);
  // A clever empire with more than four times the other's might presses on with the war.
  if (G > 4 * F && Self().m_IntelligenceRating >= 80) return;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    const bool ourAllyTheirFoe =
        Self().GetRelation(slot) >= RELATION_ALLIED && other->Relations().IsAtWarWith(slot);
    const bool theirAllyOurFoe =
        other->Relations().GetRelation(slot) >= RELATION_ALLIED && Self().IsAtWarWith(slot);
    // Each major slot where one side's ally is the other's foe has a 1 in 5 chance to stop the
    // peace. With three such slots about half of the attempts get through (0.8 * 0.8 * 0.8 =
    // 0.51).
    if ((ourAllyTheirFoe || theirAllyOurFoe) && crt_rand() % 5 == 1) return;
  }
  if (GetAttitude(other) == 1) return;
  // The draw is 0 to 4, so an empire that has destroyed nobody is still refused in 1 of 5 cases,
  // and one that has destroyed four or more is refused each time.
  if (other->Statistics().m_CivsDestroyed >= crt_rand() % 5) return;

  if (IsLocal(other)) {
    // No record is changed here; the war goes on unless the player's answer to the proposal ends
    // it.
    if (crt_rand() % 10 == 4) OpenProposal(Civ(), kProposePeace);
    return;
  }
  const DWORD ownShare = Self().GetMilitaryShare();
  if (crt_rand() % 5 == 2 && F < G) {
    Self().MakePeace(o);
    ReportWarEnd(Civ(), *other, "Espionage_WarEnd");
    AlliesMakePeace(Civ(), *other, NUM_MAJOR_CIV_SLOTS);
    return;
  }
  if (ownShare < 150 && Self().m_IntelligenceRating > 40 &&
      other->Statistics().GetMilitaryShare() < ownShare) {
    // At a share of 99 the draw has 100 values and 30 of them pass; at 29 or less all pass. A
    // failed draw leaves the method, so the later ways to peace are not tried.
    if (static_cast<DWORD>(crt_rand()) % (ownShare + 1) >= 30) return;
    Self().MakePeace(o);
    ReportWarEnd(Civ(), *other, "Espionage_WarEnd");
    return;
  }
  if (crt_rand() % 50 == 1) {
    // Peace bought with half the treasury and 500 more.
    if (Self().m_Treasury > 0) {
      // With a treasury of 3000, half is 1500: the other empire receives 2000 and 1000 remain. An
      // empty or negative treasury pays nothing, yet the peace below is still made.
      const LONG half = Self().m_Treasury / 2;
      other->Treasury().AddTreasury(static_cast<LONGLONG>(half) + 500);
      Self().m_Treasury = half - 500;
    }
    Self().MakePeace(o);
    ReportWarEnd(Civ(), *other, "Espionage_WarEnd2");
    AlliesMakePeace(Civ(), *other, NUM_CIV_SLOTS);
    return;
  }
  // Peace of convenience when the local player's forces worry either side.
  if (m_HumanThreat <= 15 && other->AI().m_HumanThreat <= 15) return;
  const classCivilization* local = LocalCiv();
  // Without a local player L is 0, which rules out the two conditions below that need the player
  // to be stronger.
  const ULONGLONG L = local != nullptr ? Might(local) : 0;
  const DWORD threat = m_HumanThreat;
  // Each rule draws only if its own condition holds, and the chain stops at the first success. An
  // empire that meets several rules therefore has several chances in one review.
  const bool peace = (L > G + F && crt_rand() % 25 == 1) ||
                     (UnsignedOf(m_EnemyMight) > G && G > F && crt_rand() % 23 == 1) ||
                     (threat > 25 && G > F && G < 4 * F && crt_rand() % 20 == 1) ||
                     (threat > 30 && G > F && G < L && crt_rand() % 20 == 1) ||
                     (threat > 30 && other->AI().m_HumanThreat > 35 && crt_rand() % 20 == 1);
  if (peace) Self().MakePeace(o);
}

// Picks one technology to give and one to ask for, checks that the pair is balanced, and then
// exchanges them or asks the local player. Nothing is changed until every check has passed.
void CivAI::TradeTechs(classCivilization* other) {
  if (other == nullptr || other == &Civ()) return;
  classGalaxy& galaxy = *g_pGalaxy;
  if (galaxy.Settings().GetGameOption(classGalaxy::OPTION_DISABLE_TECH_TRADING) != 0) return;
  const ULONG o = USlot(other);
  const bool diplomat = Self().GetSuperAbility() == kDiplomat;
  const LONG gap = diplomat ? 2 : 8;
  if (Turn() - Self().m_LastDiplomacyTurn[o] < gap || Self().GetRelation(o) <= 4) return;
  const bool local = IsLocal(other);
  // At rating 80 the draw has 110 values and half of them pass. At 25 or less there are at most 55
  // values, so such an empire does not trade with computer empires.
  if (!local && crt_rand() % std::max<LONG>(Self().m_IntelligenceRating + 30, 1) < 55) return;
  if (local && crt_rand() % 7 > 2) return;

  // Both scans are judged by the other's view of this empire.
  const DWORD view = other->Relations().GetRelation(USlot(&Civ()));
  classTech* offer = PickTradeTech(Civ(), *other, view, false);
  if (offer == nullptr) return;
  classTech* wanted = PickTradeTech(*other, Civ(), view, diplomat);
  if (wanted == nullptr || offer->m_AIValue >= 26) return;
  // Giving a weapon always counts against the deal; asking for one does so unless this empire is a
  // Diplomat. Such a deal still goes on in 3 of 10 cases, or whenever the two are allied.
  const bool weaponsOk = !IsWeaponsTech(*offer) && (!IsWeaponsTech(*wanted) || diplomat);
  if (!weaponsOk && crt_rand() % 10 >= 3 && Self().GetRelation(o) != RELATION_ALLIED) return;

  // Kept in 64 bits because the checks multiply value by cost.
  const LONGLONG vT = offer->m_AIValue;
  const LONGLONG vU = wanted->m_AIValue;
  const LONGLONG cT = offer->GetResearchCost(&Civ());
  const LONGLONG cU = wanted->GetResearchCost(&Civ());
  const LONGLONG k = diplomat ? 1 : 2;
  // The offer's value times cost may be at most twice that of the wanted technology. For a
  // positive vU the second test comes down to cost: the wanted one may cost at most k times the
  // offer. With an offer costing 100, a wanted one at 150 passes for most empires but not for a
  // Diplomat.
  if (vU * cU * 2 < vT * cT || vU * cT * k < vU * cU) return;

  if (Self().m_IntelligenceRating > 55 && !local && 6 * cT < other->Treasury().m_Treasury && 3 * cT < cU) {
    other->Treasury().AddTreasury(-5 * cT);
    Self().AddTreasury(5 * cT);
    other->Research().GiveTech(offer->m_Id, true, false, false);
    DebugMessage("Year: %d. %s traded %s to the %s in exchange for cold hard cash.", static_cast<int>(Year()),
                 Self().m_DisplayName.c_str(), offer->m_DisplayName.c_str(),
                 other->Banner().m_DisplayName.c_str());
    return;
  }
  // The floor of 0 keeps pow away from a negative base, which would give no number.
  LONG p = static_cast<LONG>(std::pow(static_cast<double>(std::max<LONG>(Self().m_IntelligenceRating, 0)), 1.5));
  if (Self().m_IntelligenceRating > 60) p *= 2;
  if (local) {
    // The picked pair only decides whether a proposal is opened; the technologies themselves are
    // not handed to the trade screen here.
    if (crt_rand() % 8 == 1 && Self().GetRelation(o) > 3 && HasTranslator(other))
      OpenProposal(Civ(), kProposeTechExchange);
    return;
  }
  // Cleverer empires trade more often. Rating 64 gives 512, doubled to 1024, so about 80 percent
  // of the draws pass. Rating 36 gives 216, and only 16 of 217 values pass. Below 35 none can.
  if (crt_rand() % (p + 1) < 201 || Self().GetRelation(o) < 4) return;
  other->Research().GiveTech(offer->m_Id, true, false, false);
  Self().GiveTech(wanted->m_Id, true, false, false);
  DebugMessage("Year: %d. %s traded %s to the %s in exchange for %s", static_cast<int>(Year()),
               Self().m_DisplayName.c_str(), offer->m_DisplayName.c_str(),
               other->Banner().m_DisplayName.c_str(), wanted->m_DisplayName.c_str());
}

// Research is looked at only if the economy conditions fail. When they hold but the 1 in 20 draw
// does not, this review proposes nothing, so at most one kind of treaty is exchanged at a time.
void CivAI::ProposeShareTreaties(classCivilization* other) {
  if (other == nullptr || other == &Civ() || Turn() < 100 || IsLocal(other)) return;
  if (Self().GetRelation(USlot(other)) < 5) return;
  auto within = [](LONG own, LONG theirs) {
    // The added 1 avoids dividing by zero for an empire without income. Against 100, an own figure
    // of 80 gives 0.79 and is refused, while 171 gives 1.69 and is accepted.
    const double ratio = static_cast<double>(own) / (static_cast<double>(theirs) + 1.0);
    return ratio > 0.8 && ratio < 1.7;
  };
  if (IsTreatyAvailable(TREATY_SHARE_ECONOMY, &Civ(), other) &&
      IsTreatyAvailable(TREATY_SHARE_ECONOMY, other, &Civ()) &&
      within(Self().m_ColonyIncome, other->Treasury().m_ColonyIncome)) {
    if (crt_rand() % 20 == 5) {
      // Each treaty shares in one direction, so both empires must give one to make the exchange
      // even.
      ShareEconomyWith(other, TREATY_DEFAULT_SHARE_PERCENT);
      other->AI().ShareEconomyWith(&Civ(), TREATY_DEFAULT_SHARE_PERCENT);
    }
  } else if (IsTreatyAvailable(TREATY_SHARE_RESEARCH, &Civ(), other) &&
             IsTreatyAvailable(TREATY_SHARE_RESEARCH, other, &Civ()) &&
             within(ResearchOutput(Civ()), ResearchOutput(*other))) {
    if (crt_rand() % 20 == 5) {
      ShareResearchWith(other, TREATY_DEFAULT_SHARE_PERCENT);
      other->AI().ShareResearchWith(&Civ(), TREATY_DEFAULT_SHARE_PERCENT);
    }
  }
}

// Goes on with 11 of 20 draws. A call for help is handled first and does not end the method, so an
// alliance can follow in the same review.
void CivAI::ConsiderAlliance(classCivilization* other) {
  if (!IsLiving(other) || other == &Civ() || crt_rand() % 20 > 10) return;
  const LONG year = Year();
  const ULONG o = USlot(other);
  const ULONG self = USlot(&Civ());
  const bool local = IsLocal(other);

  // A call for help against an enemy more than twice as strong.
  if (m_HelpAskedYear[o] != year && other->Relations().GetRelation(self) > 5 &&
      GetCivPowerRating(*other) > 200 && crt_rand() % 6 == 2) {
    const classCivilization* enemy = CivAt(Self().GetStrongestEnemy());
    // At own might 100 the enemy needs more than 250.
    if (enemy != nullptr && Might(enemy) > 2 * Might(&Civ()) + 50) {
      if (!local) {
        // The year is marked before a ship is looked for, so help counts as asked even if no ship
        // is found. The money below does not depend on the ship.
        m_HelpAskedYear[o] = year;
        if (classStarShip* ship = other->AI().PickWarshipToGive())
          ship->SetToNewOwner(Civ().m_PlayerID, false);
        if (other->Treasury().m_Treasury > 1000 && Self().m_Treasury < 100) {
          other->Treasury().AddTreasury(-300);
          Self().AddTreasury(300);
        }
      } else if (HasTranslator(other)) {
        // Marked only when the proposal really opens; without a translator the empire may try
        // again in the same year.
        m_HelpAskedYear[o] = year;
        OpenProposal(Civ(), kCallForHelp);
      }
    }
  }

  const LONG ownClass = OwnAlignmentClass(Self().m_Alignment);
  const LONG otherClass = OtherAlignmentClass(other->Ethics().m_Alignment);
  const LONG leader = g_pGalaxy->Ratings().GetLeadingCiv();
  if (!local) {
    if (Self().m_CivType != CIV_TYPE_MAJOR) return;
    const DWORD view = other->Relations().GetRelation(self);
    // The other side's view must be 7 or more but short of allied, and it is enough that one of
    // the two knows the technology.
    if (view >= RELATION_ALLIED || view <= 6 ||
        !(Self().HasTechNamed("Alliances") || other->Research().HasTechNamed("Alliances")))
      return;
    const bool leaderNoEnemy =
        Self().GetStrongestEnemy() != leader && other->Relations().GetStrongestEnemy() != leader;
    bool ally = false;
    // The first matching case decides, and a failed draw does not fall through to the next. In
    // 2235, classes 60 and 99 draw at 1 in 10, while 40 and 99 draw at 1 in 30, both only if the
    // leading empire is neither side's strongest enemy.
    if (year > 2231 && ownClass == 99 && otherClass == 99)
      ally = crt_rand() % 5 == 1;
    else if (year > 2234 && ownClass >= 50 && otherClass >= 50 && leaderNoEnemy)
      ally = crt_rand() % 10 == 1;
    else if (year > 2234 && leaderNoEnemy)
      ally = crt_rand() % 30 == 1;
    if (ally) {
      // Both records are set together so that the two sides agree on the alliance.
      Self().SetRelation(o, RELATION_ALLIED);
      other->Relations().SetRelation(self, RELATION_ALLIED);
    }
    return;
  }

  // The local player is never allied directly; it is asked.
  LONG mode = 0;
  // The first case applies when the player leads the ratings, the second when a third empire does.
  // Both share m_LastApproachYear, so the player is asked for an alliance at most once a year.
  if (crt_rand() % 30 == 1 && leader == other->m_PlayerID && year > 2226 && otherClass <= 50 &&
      m_LastApproachYear[o] != year && other->Relations().GetRelation(self) > 2 && m_Grievance[o] < 1.2f)
    mode = kProposeLeaderAlliance;
  else if (crt_rand() % 16 == 2 && leader != other->m_PlayerID && leader != Civ().m_PlayerID &&
           year >= 2229 && ownClass == otherClass && other->Relations().GetRelation(self) >= 5 &&
           m_LastApproachYear[o] != year && Self().GetRelation(static_cast<ULONG>(leader)) <= 8)
    mode = kProposeAllianceAgainstLeader;
  if (mode != 0 && HasTranslator(other)) {
    OpenProposal(Civ(), mode);
    m_LastApproachYear[o] = year;
  }
}

namespace {

// Creates a one-way treaty, puts it into effect, computes its share and enters the same object in
// both empires' lists. A null receiver or a failed creation returns false with both lists
// untouched. Any kind other than economy is treated as research.
bool GiveShareTreaty(classCivilization* giver, classCivilization* receiver, LONG kind, LONG percent) {
  if (receiver == nullptr) return false;
  CCoreRef<ITreaty> treaty = kind == TREATY_SHARE_ECONOMY
                                 ? CreateShareEconomyTreaty(giver, receiver, percent)
                                 : CreateShareResearchTreaty(giver, receiver, percent);
  if (!treaty) return false;
  treaty->Execute(true);
  treaty->UpdateShare();
  giver->Treaties().AddTreaty(treaty.Get());
  receiver->Treaties().AddTreaty(treaty.Get());
  return true;
}

}  // namespace

bool CivAI::ShareEconomyWith(classCivilization* other, LONG percent) {
  return GiveShareTreaty(&Civ(), other, TREATY_SHARE_ECONOMY, percent);
}

bool CivAI::ShareResearchWith(classCivilization* other, LONG percent) {
  return GiveShareTreaty(&Civ(), other, TREATY_SHARE_RESEARCH, percent);
}

// Walks the galaxy's ship list and takes each suitable ship with chance 1 in 4, so earlier ships
// are favoured. Null is a normal result: with four suitable ships it still happens in about 32
// percent of calls. The ship stays with its owner; the caller hands it over.
classStarShip* CivAI::PickWarshipToGive() {
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    // Only single, armed ships with an attack above 4 qualify; fleets, their members, starbases
    // and ships on trade routes are left alone.
    if (ship->GetOwner() != Civ().m_PlayerID || ship->IsRemoved() || ship->IsStarbase() || ship->IsOnTradeRoute() ||
        ship->IsFleet() || ship->IsInFleet() || ship->GetAttack(-1) <= 4)
      continue;
    if (crt_rand() % 4 == 1) return ship;
  }
  return nullptr;
}

// The partner's side of a negotiation on the trade screen: its answer to
// each topic and its own proposals.
//
// The partner remembers the player in per-slot fields of its empire record
// that the saved game keeps: m_LastApproachYear (the year of the player's
// last demand), m_Grievance (its viewpoint factor), m_TradeGoodwill (its
// goodwill tally), m_HelpGratitude (its gratitude for help), m_TradeDeals
// (the total the player's gifts were worth to it) and m_SavedSlotTurns (the
// turn of the player's last gift it was truly thankful for).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_walks.h"
#include "empire/power_rating.h"
#include "empire/trade_deal.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_ratings.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

// A named namespace: the game model builds in batches of files.
namespace tradereply {

using Value = ULONGLONG;

// Only the major empires (slots below 13) greet the player by the state of
// their war.
constexpr LONG kFirstMinorSlot = 13;
// A gift within this many turns of the last one earns insincere thanks.
constexpr LONG kGiftPause = 10;
// Two demands within this many years: the second is refused as too soon.
constexpr LONG kDemandPause = 2;

using empire_walks::CivAt;

ULONG SlotOf(const classCivilization* civ) { return static_cast<ULONG>(civ->m_PlayerID); }
DWORD Rel(const classCivilization* a, const classCivilization* b) {
  return a->Relations().GetRelation(SlotOf(b));
}
LONGLONG Might(const classCivilization* civ) { return civ->Statistics().m_MilitaryMight; }
LONGLONG Enemies(const classCivilization* civ) { return civ->AI().m_EnemyMight; }
LONG Power(const classCivilization* civ) { return GetCivPowerRating(*civ); }
LONG Stamp(const classCivilization* a, const classCivilization* b) {
  return a->Relations().m_WarDeclaredTurn[SlotOf(b)];
}
// A viewpoint that is no number reads as neutral.
double Viewpoint(const classCivilization* a, const classCivilization* b) {
  const float f = a->AI().m_Grievance[SlotOf(b)];
  return std::isnan(f) ? 1.0 : static_cast<double>(f);
}
LONG Turn() { return g_pGalaxy->Calendar().GetTurnNumber(); }
LONG Year() { return g_pGalaxy->Calendar().m_lYear; }

// A real truncated into a 32-bit figure: NaN and below zero are 0, beyond
// the largest figure (infinity too) is held there.
DWORD Figure(double x) {
  if (std::isnan(x) || x <= 0.0) return 0;
  if (x >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<DWORD>(x);
}
DWORD Held(Value v) { return static_cast<DWORD>(std::min<Value>(v, 0xFFFFFFFFull)); }

// rand() mod (n + 1) in 64 bits: a saturated gain of 0xFFFFFFFF would make
// n + 1 wrap to 0 in 32.
Value DrawBelowOrAt(Value n) { return static_cast<Value>(crt_rand()) % (n + 1); }

const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// The relation word of the greetings: level trunc(rel x 10 / 21 + 1).
const char* GreetingWord(DWORD relation) {
  static constexpr const char* kWords[] = {"VERYLOW", "LOW", "OK", "GOOD"};
  const DWORD level = relation * 10 / 21 + 1;
  return level >= 1 && level <= 4 ? kWords[level - 1] : "ALLY";
}

std::string Keyed(const char* format, const char* word) { return std::string(format) + word; }

std::string OrdinaryGreeting(const classCivilization* H, const classCivilization* P) {
  const LONGLONG sH =
      static_cast<LONGLONG>(H->Statistics().GetEconomicShare()) + H->Statistics().GetMilitaryShare();
  const LONGLONG sP =
      static_cast<LONGLONG>(P->Statistics().GetEconomicShare()) + P->Statistics().GetMilitaryShare();
  const char* stem = sH > 2 * sP   ? "AI_GROVEL_RELATIONS_"
                     : 2 * sH < sP ? "AI_SNEER_RELATIONS_"
                                   : "AI_GREETING_RELATIONS_";
  return Keyed(stem, GreetingWord(Rel(P, H)));
}

// The greeting of a major empire at war with the player, by how the war
// goes and who began it; empty for the ordinary greeting. A minor race, or
// a major one no stronger than the player, may answer with a table text.
void WarGreeting(const classCivilization* H, const classCivilization* P, TradePartnerReply& reply) {
  const LONGLONG v = static_cast<LONGLONG>(Figure(10.0 * Viewpoint(P, H)));
  const LONG s = Stamp(P, H);
  const bool winning = Might(P) > Might(H);
  bool weighed = false;  // the last step: might against might
  if (v > 15 && s <= 0) {
    reply.phraseKey = static_cast<double>(Power(P)) > 1.2 * Power(H) ? "AI_WELCOME_DEFENDING_WINNING_HATE"
                                                                     : "AI_WELCOME_DEFENDING_LOSING_HATE";
    return;
  }
  if (v > 15) {
    weighed = true;
  } else if (static_cast<LONGLONG>(Turn()) - std::llabs(static_cast<LONGLONG>(s)) < 5) {
    reply.phraseKey = winning ? "AI_WELCOME_NEWWAR_WINNING" : "AI_WELCOME_NEWWAR_LOSING";
    return;
  } else if (winning) {
    if (s > 0)
      reply.phraseKey =
          Might(P) > 2 * Might(H) ? "AI_WELCOME_ATTACKER_DEFINATE_VICTOR" : "AI_WELCOME_ATTACKER_WINNING";
    else
      reply.phraseKey = "AI_WELCOME_DEFENDING_WINNING";
    return;
  } else {
    weighed = true;
  }
  if (weighed && Might(P) >= Might(H)) {
    reply.tableEntry = "MinorRaceWar";
  } else if (s > 0) {
    reply.phraseKey = "AI_WELCOME_ATTACKER_LOSING";
  } else if (s < 0) {
    reply.phraseKey = "AI_WELCOME_DEFENDING_LOSING";
  } else {
    reply.phraseKey = OrdinaryGreeting(H, P);
  }
}

// An item of the owner's available list into the owner's offer; nothing
// when the list does not hold it.
bool AddListedItem(TradeDeal& deal, TradeItemKind kind, LONG id, LONG owner) {
  for (const TradeListItem& item : FillAvailableList(deal, kind, owner)) {
    if (item.id != id) continue;
    TradeItem row;
    row.kind = kind;
    row.id = id;
    row.key = static_cast<DWORD>(id);
    row.text = item.text;
    deal.OfferOf(owner).push_back(row);
    return true;
  }
  return false;
}

void SetMoney(TradeDeal& deal, LONG amount, LONG owner) {
  if (amount < 0) return;
  std::string text;
  FormatTableText(text, Text("TradeWnd", "Money"), "%ld", static_cast<long>(amount));
  deal.SetAmountItem(owner, TRADE_MONEY_ID, amount, text);
}

// The peace treaty on both sides: each row keyed with the other side.
void AddPeace(TradeDeal& deal) {
  const std::string text = GetTreatyItemText(TRADE_TREATY_PEACE);
  for (LONG giver : {deal.localSlot, deal.partnerSlot}) {
    TradeItem row;
    row.kind = TRADE_ITEM_TREATY;
    row.id = TRADE_TREATY_PEACE;
    row.key = MakeTreatyKey(TRADE_TREATY_PEACE, giver == deal.localSlot ? deal.partnerSlot : deal.localSlot);
    row.text = text;
    deal.OfferOf(giver).push_back(row);
  }
}

// The partner's own proposal starts from empty offers, as the window
// refreshed before it.
void StartProposal(TradeDeal& deal, TradePartnerReply& reply) {
  deal.playerOffer.clear();
  deal.partnerOffer.clear();
  reply.refresh = true;
  reply.offersChanged = true;
}

void Greeting(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  deal.warBonus = 0;
  if (Rel(P, H) == classCivilization::RELATION_WAR && P->m_PlayerID < kFirstMinorSlot)
    WarGreeting(H, P, reply);
  else
    reply.phraseKey = OrdinaryGreeting(H, P);
}

void Proposal(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  const TradeOfferVerdict verdict = EvaluateOffer(deal, nullptr, nullptr, nullptr);
  deal.lastResult = verdict;
  const bool friendly = Rel(P, H) >= 5;
  switch (verdict) {
    case TRADE_VERDICT_ACCEPTED:
      reply.execution = deal.ExecuteDeal();
      reply.phraseKey = "AI_TRADE_UPDATE_POSITIVE";
      break;
    case TRADE_VERDICT_REFUSED: {
      // The base game gives no reasons about treaties, technologies and
      // planets of value.
      const bool reasons = !IsBaseEdition();
      const TradeSubjects& s = deal.subjects;
      if (s.usefulTech >= 0)
        reply.phraseKey = friendly ? "AI_CONCERN_USELESS_TECHS_FRIENDLY" : "AI_CONCERN_USELESS_TECHS_HOSTILE";
      else if (reasons && s.treatyTooEarly)
        reply.phraseKey = "AI_NEGOTIATION_TREATYTOOEARLY";
      else if (reasons && s.valuableTech >= 0)
        reply.phraseKey = "AI_NEGOTIATION_VALUABLETECH";
      else if (reasons && s.planetVerdict == 1)
        reply.phraseKey = "AI_NEGOTIATION_VALUABLEPLANET_MAYBE";
      else if (reasons && s.planetVerdict == -1)
        reply.phraseKey = "AI_NEGOTIATION_VALUABLEPLANET_NO";
      else
        reply.phraseKey = "B_REJECT";
      break;
    }
    case TRADE_VERDICT_WEAPON_WITH_OFFER:
      reply.phraseKey =
          friendly ? "AI_CONCERN_NO_WEAPON_TRADE_FRIENDLY" : "AI_CONCERN_NO_WEAPON_TRADE_DISTRUST";
      break;
    default:  // nothing offered: no answer
      break;
  }
}

void Demand(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  const ULONG h = SlotOf(H);
  LONG& lastDemand = P->AI().m_LastApproachYear[h];
  // A year after this one (a damaged record) counts as no demand at all.
  const LONG y = lastDemand > Year() ? 0 : lastDemand;
  if (static_cast<LONGLONG>(Year()) - y < kDemandPause) {
    lastDemand = Year();
    deal.lastResult = TRADE_VERDICT_REFUSED;
    reply.phraseKey =
        Rel(P, H) >= 5 ? "AI_BLACKMAIL_REJECT_FRIENDS_TOO_SOON" : "AI_BLACKMAIL_REJECT_TOO_SOON";
    return;
  }
  const TradeOfferVerdict verdict = EvaluateOffer(deal, nullptr, nullptr, nullptr);
  deal.lastResult = verdict;
  if (verdict == TRADE_VERDICT_WEAPON_NO_OFFER) {
    reply.phraseKey =
        Rel(P, H) >= 5 ? "AI_REJECT_NO_WEAPON_DEMAND_FRIENDLY" : "AI_REJECT_NO_WEAPON_DEMAND_HOSTILE";
    return;
  }
  if (Rel(P, H) == classCivilization::RELATION_WAR || verdict == TRADE_VERDICT_REFUSED) {
    if (Rel(P, H) >= 6)
      reply.phraseKey = "AI_BLACKMAIL_REJECT_FRIENDS";
    else if (P->Statistics().GetMilitaryShare() < H->Statistics().GetMilitaryShare())
      reply.phraseKey = "AI_BLACKMAIL_REJECT_WEAKER";
    else if (P->Statistics().GetEconomicShare() > H->Statistics().GetEconomicShare())
      reply.phraseKey = "AI_BLACKMAIL_REJECT_STRONGER";
    else
      reply.phraseKey = "AI_BLACKMAIL_REJECT_EQUAL";
    return;
  }
  reply.execution = deal.ExecuteDeal();
  lastDemand = Year();
  if (Rel(P, H) >= 5) {
    if (crt_rand() % 2 == 1) P->Relations().WorsenRelation(h);
    reply.phraseKey = "B_ACCEPT_REQUEST_FOR_SUPPLIES";
    return;
  }
  P->Relations().SetGrievance(h, static_cast<float>(Viewpoint(P, H) + 0.1));
  if (Rel(P, H) > 2) P->Relations().WorsenRelation(h);
  reply.phraseKey = H->Ethics().m_Alignment > 70   ? "AI_BLACKMAIL_ACCEPT_PLAYER_GOOD"
                    : H->Ethics().m_Alignment < 30 ? "AI_BLACKMAIL_ACCEPT_PLAYER_EVIL"
                                                   : "AI_BLACKMAIL_ACCEPT";
}

// The thanks that raise the relation: the partner's line is drawn afresh
// and the player's line shows the gift was welcome.
void SincereThanks(const char* key, TradePartnerReply& reply) {
  reply.forgetPhrase = true;
  reply.phraseKey = key;
  reply.colour = TRADE_COLOUR_ACCEPT;
}

void Gift(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  const ULONG h = SlotOf(H);
  const LONGLONG r = Rel(P, H);
  EvaluateOffer(deal, nullptr, nullptr, nullptr);  // for the last gain and cost
  reply.forgetPhrase = true;
  if (r == classCivilization::RELATION_WAR) {
    reply.phraseKey = "AI_SCOFF_AT_BRIBE";
    reply.execution = deal.ExecuteDeal();
    return;
  }
  if (std::llabs(static_cast<LONGLONG>(Turn()) - P->Relations().m_SavedSlotTurns[h]) < kGiftPause) {
    reply.phraseKey = "AI_INSINCERE_THANKS";
    reply.execution = deal.ExecuteDeal();
    return;
  }
  const double q = H->Relations().GetStrengthRatio(P);
  const LONG powerH = Power(H);
  if (q < 1.0 && powerH < 150)
    deal.lastGain = Figure(static_cast<double>(deal.lastGain) / std::pow(151.0 - powerH, 0.3));
  const LONGLONG total = static_cast<LONGLONG>(P->AI().m_TradeDeals[h]) + deal.lastGain + 1;
  P->AI().m_TradeDeals[h] = static_cast<LONG>(std::min<LONGLONG>(total, 0x7FFFFFFF));
  reply.execution = deal.ExecuteDeal();  // its relation bump may halve the last gain
  Value g = deal.lastGain;
  if (P->AI().GetAttitude(H) <= 1) g >>= 1;
  if (Might(P) < Enemies(P)) g = Held(2 * g);
  if (Might(P) > 5 * Might(H)) g >>= 1;
  deal.lastGain = Held(g);
  const LONG turn = Turn();
  // A: a gift large enough for any relation.
  if (DrawBelowOrAt(g) > static_cast<Value>(80 * (r + 3) * (r + 3))) {
    if (Rel(P, H) < 7) P->Relations().ImproveRelation(h);
    P->Relations().m_SavedSlotTurns[h] = turn;
    P->AI().m_TradeGoodwill[h] += 1;
    if (q > 1.1) {
      SincereThanks(r > 5 ? "AI_SINCERE_THANKS_FRIEND" : "AI_SINCERE_THANKS", reply);
      return;
    }
  }
  // B: up to a fair relation a smaller gift does.
  bool thanked = false;
  if (r <= 5 && static_cast<double>(DrawBelowOrAt(g)) > 50.0 * std::pow(static_cast<double>(r + 1), 1.5)) {
    P->Relations().ImproveRelation(h);
    P->Relations().m_SavedSlotTurns[h] = turn;
    if (q > 1.1) {
      SincereThanks("AI_SINCERE_THANKS", reply);
      return;
    }
    thanked = true;
  }
  // C: a gift above the partner's whole income, while the relation is cool.
  if (!thanked && g > static_cast<Value>(std::max<LONG>(P->Treasury().m_GrossIncome, 0)) && r < 5) {
    P->Relations().m_SavedSlotTurns[h] = turn;
    P->Relations().ImproveRelation(h);
    if (q > 1.1) {
      SincereThanks("AI_SINCERE_THANKS", reply);
      return;
    }
  }
  reply.phraseKey = "AI_GENERIC_THANKS";
}

void PeaceOffer(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  if (static_cast<double>(Might(P)) > 1.2 * static_cast<double>(Might(H))) reply.lock = true;
  StartProposal(deal, reply);
  AddPeace(deal);
  const LONG s = Stamp(P, H);
  double factor = 8000.0;
  reply.phraseKey = "AI_WANTS_PEACE_BIGGER_FISH";
  if (4 * Might(P) < Might(H) && s <= 0) {
    factor = 25000.0;
    reply.phraseKey = "AI_WANTS_PEACE_CANT_DEFEND";
  } else if (2 * Might(P) < Might(H)) {
    if (s > 0) {
      factor = 20000.0;
      reply.phraseKey = "AI_WANTS_PEACE_REGRETS_ATTACKING";
    } else if (std::labs(s) > 40) {
      reply.phraseKey = "AI_WANTS_PEACE_WAR_WEARY";
    }
  }
  deal.warBonus = Figure(Viewpoint(P, H) * factor);
  // A partner that would not accept its own offer does not bargain over it.
  if (EvaluateOffer(deal, nullptr, nullptr, nullptr) == TRADE_VERDICT_REFUSED) reply.lock = true;
}

void Tribute(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  reply.lock = true;
  StartProposal(deal, reply);
  deal.warBonus = 0;
  const LONGLONG gap = std::llabs(static_cast<LONGLONG>(P->Statistics().GetMilitaryShare()) -
                                  static_cast<LONGLONG>(H->Statistics().GetMilitaryShare()));
  Value c = static_cast<Value>(crt_rand()) % static_cast<Value>((gap + 10) * 10) + 100;
  deal.subjects.cashValue = static_cast<LONG>(c);
  const LONG h = deal.localSlot;
  if (Rel(P, H) > 5) {
    c = c * 2 / 3;
    if (H->Treasury().GetTreasury() < 0) c = static_cast<Value>(crt_rand() % 300);
    SetMoney(deal, static_cast<LONG>(c), h);
    reply.phraseKey = "AI_TRIBUTE_DEMAND_RELATIONS_OK";
  } else if (static_cast<LONGLONG>(c) > H->Treasury().GetTreasury()) {
    if (const classTech* tech = H->Research().FindTechToOffer(P)) {
      AddListedItem(deal, TRADE_ITEM_TECH, tech->m_Id, h);
      c = static_cast<Value>(crt_rand()) % c / 5;
      SetMoney(deal, static_cast<LONG>(c), h);
      reply.phraseKey = "AI_TRIBUTE_DEMAND_TECH_INSTEAD";
    } else {
      const classPlanet* chosen = H->Planets().GetRandomPlanet();
      const LONG planet = chosen != nullptr ? chosen->GetIndex() : -1;
      deal.subjects.planet = planet;
      if (planet >= 0) AddListedItem(deal, TRADE_ITEM_PLANET, planet, h);
      reply.phraseKey = "AI_TRIBUTE_DEMAND_PLANET_INSTEAD";
    }
  } else {
    SetMoney(deal, static_cast<LONG>(c), h);
    reply.phraseKey = "AI_TRIBUTE_DEMAND_RELATIONS_LOW";
  }
}

void TributeRefused(classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  if (Rel(P, H) <= classCivilization::RELATION_WORST_PEACE)
    P->Relations().DeclareWar(SlotOf(H));
  else
    P->Relations().WorsenRelation(SlotOf(H));
  reply.phraseKey =
      Rel(P, H) >= 5 ? "AI_REJECTED_RESPONSE_RELATIONS_OK" : "AI_REJECTED_RESPONSE_RELATIONS_LOW";
}

void TechSwap(TradeDeal& deal, TradePartnerReply& reply) {
  reply.lock = true;
  StartProposal(deal, reply);
  LONG theirs = -1;
  LONG yours = -1;
  ChooseTechSwap(deal, theirs, yours);
  if (theirs < 0 || yours < 0) {
    reply.tableEntry = "TradeTech_Error";
    return;
  }
  deal.subjects.swapPlayerTech = yours;
  deal.subjects.swapPartnerTech = theirs;
  AddListedItem(deal, TRADE_ITEM_TECH, yours, deal.localSlot);
  AddListedItem(deal, TRADE_ITEM_TECH, theirs, deal.partnerSlot);
  reply.phraseKey = "AI_TRADE_TECH";
}

void TeamUp(TradeDeal& deal, classCivilization* H, classCivilization* P, TradePartnerReply& reply) {
  const classCivilization* leader = CivAt(g_pGalaxy->Ratings().GetLeadingCiv());
  // Without a leading empire there is no one to name.
  if (leader == nullptr) return;
  deal.subjects.otherCiv = leader->m_PlayerID;
  const LONG aL = leader->Ethics().m_Alignment;
  if (P->Ethics().m_Alignment < 40 && H->Ethics().m_Alignment < 40 && aL > 60)
    reply.phraseKey = "AI_TEAM_UP_AGAINST_GOOD_CIV";
  else if (P->Ethics().m_Alignment > 70 && H->Ethics().m_Alignment > 70 && aL < 50)
    reply.phraseKey = "AI_TEAM_UP_AGAINST_EVIL_CIV";
  else
    reply.phraseKey = "AI_TEAM_UP_AGAINST_CIV";
}

void AiGift(TradeDeal& deal, classCivilization* P, TradePartnerReply& reply) {
  reply.lock = true;
  StartProposal(deal, reply);
  LONGLONG c = crt_rand() % 50;
  if (P->Treasury().GetTreasury() > 1000) c += crt_rand() % (P->Treasury().GetTreasury() / 10);
  deal.subjects.cashValue = static_cast<LONG>(c);
  SetMoney(deal, static_cast<LONG>(c), deal.partnerSlot);
  reply.phraseKey = "AI_SUCK_UP";
}

// The help topics name the partner's strongest enemy; without one there
// is nothing to say.
bool NameEnemy(TradeDeal& deal, const classCivilization* P) {
  const LONG enemy = P->Relations().GetStrongestEnemy();
  if (enemy < 0) return false;
  deal.subjects.otherCiv = enemy;
  return true;
}

}  // namespace tradereply

TradePartnerReply TradeDeal::PartnerReply() {
  GameStateGuard guard;
  TradePartnerReply reply;
  classCivilization* H = tradereply::CivAt(localSlot);
  classCivilization* P = tradereply::CivAt(partnerSlot);
  if (g_pGalaxy == nullptr || H == nullptr || P == nullptr || H == P) return reply;
  switch (state) {
    case TRADE_STATE_GREETING:
      tradereply::Greeting(*this, H, P, reply);
      break;
    case TRADE_STATE_NEGOTIATION:
      tradereply::Proposal(*this, H, P, reply);
      break;
    case TRADE_STATE_DEMAND:
      tradereply::Demand(*this, H, P, reply);
      break;
    case TRADE_STATE_PROPOSAL_ANSWERED:
      reply.phraseKey = tradereply::Rel(P, H) > 5 ? "AI_ACCEPTED_RESPONSE_RELATIONS_OK"
                                                  : "AI_ACCEPTED_RESPONSE_RELATIONS_LOW";
      break;
    case TRADE_STATE_GIFT:
      tradereply::Gift(*this, H, P, reply);
      break;
    case TRADE_STATE_PEACE_OFFER:
      tradereply::PeaceOffer(*this, H, P, reply);
      break;
    case TRADE_STATE_TRIBUTE:
      tradereply::Tribute(*this, H, P, reply);
      break;
    case TRADE_STATE_TRIBUTE_REFUSED:
      tradereply::TributeRefused(H, P, reply);
      break;
    case TRADE_STATE_TECH_SWAP:
      tradereply::TechSwap(*this, reply);
      break;
    case TRADE_STATE_TEAM_UP:
      tradereply::TeamUp(*this, H, P, reply);
      break;
    case TRADE_STATE_AI_GIFT:
      tradereply::AiGift(*this, P, reply);
      break;
    case TRADE_STATE_CANT_MAKE_PEACE:
      reply.forgetPhrase = true;
      reply.phraseKey = "AI_CANT_MAKE_PEACE";
      break;
    case TRADE_STATE_HELP_CALL:
      if (tradereply::NameEnemy(*this, P)) reply.phraseKey = "AI_CRY_FOR_HELP";
      break;
    case TRADE_STATE_HELP_ACCEPTED:
      if (!playerOffer.empty()) {
        if (tradereply::NameEnemy(*this, P)) reply.phraseKey = "AI_CRY_FOR_HELP_ACCEPTED";
        P->AI().m_HelpGratitude[tradereply::SlotOf(H)] += 0.2f;
      } else if (tradereply::NameEnemy(*this, P)) {
        reply.phraseKey = "AI_CRY_FOR_HELP_REJECTED";
      }
      break;
    case TRADE_STATE_HELP_REFUSED:
      if (tradereply::NameEnemy(*this, P)) reply.phraseKey = "AI_CRY_FOR_HELP_REJECTED";
      break;
    case TRADE_STATE_BREAK_ALLIANCE:
      reply.phraseKey = "AI_BREAK_ALLIANCE_RESPONSE";
      reply.execution = ExecuteDeal();
      break;
    case TRADE_STATE_DECLARE_WAR:
      reply.execution = ExecuteDeal();
      break;
    case TRADE_STATE_BREAK_SHARE:
      reply.phraseKey = "AI_BREAK_SHARE_BONUS_RESPONSE";
      reply.execution = ExecuteDeal();
      break;
    default:
      reply.tableEntry = "Diplomacy_Error";
      break;
  }
  return reply;
}

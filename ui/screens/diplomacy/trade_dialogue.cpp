// The conversation of the trade window: the phrases of both voices, the
// player's line and the partner's line after every change of the offers.
//
// Lines are phrases of the diplomacy phrase database, looked up by the
// speaker's race, the listener's race and the speaker's alignment; their
// placeholders name the empires and the subjects of the conversation.
// "[Your...]" always names the player and "[Their...]" the partner,
// whichever voice speaks. Each voice keeps the last key it was asked for
// with its text, so a line keeps its wording while the offers change.
#include <string>
#include <vector>

#include "control_ids/TradeWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_walks.h"
#include "empire/phrase_database.h"
#include "empire/power_rating.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/format.h"
#include "ui/screens/diplomacy/trade_wnd.h"
#include "platform/safeguards.h"

// Helpers of their own namespace: the screens build in batches of files.
namespace tradetalk {

// The player's opening sentence by how much stronger the partner is.
constexpr float kFarStronger = 1.4f;
// Besides the opening sentence, kStronger and kWeaker also bound the three words of DiplomacyWord,
// so a change here shifts both.
constexpr float kStronger = 1.1f;
constexpr float kFarWeaker = 0.6f;
constexpr float kWeaker = 0.9f;
// The player's power against the partner's at which a demand is made as the
// stronger (or the weaker) side.
constexpr double kDemandMargin = 1.3;

using empire_walks::CivAt;

// Without a string table the entry's own name is returned, so callers get a text in either case.
const char* Diplomacy(const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Diplomacy", entry) : entry;
}

// An unset (negative) or unknown technology gives an empty name. GetPhrase tests for negative
// numbers before calling, because an empty name would erase the placeholder instead of leaving it
// in place.
std::string TechName(LONG id) {
  const classTech* tech = g_pGalaxy != nullptr && id >= 0 ? g_pGalaxy->Techs().GetTech(id) : nullptr;
  return tech != nullptr ? tech->m_DisplayName : std::string();
}

// The three names of an empire into the placeholders "[<who>EmpireName]",
// "[<who>LeaderName]" and "[<who>ShortCivName]".
void ReplaceNames(std::string& text, const char* who, const classCivilization& civ) {
  const std::string prefix = std::string("[") + who;
  ReplaceAll(text, (prefix + "EmpireName]").c_str(), civ.Banner().m_DisplayName.c_str());
  ReplaceAll(text, (prefix + "LeaderName]").c_str(), civ.Banner().m_RaceLeader.c_str());
  ReplaceAll(text, (prefix + "ShortCivName]").c_str(), civ.Banner().m_ShortEmpireName.c_str());
}

// With matchKey the whole key must be equal and item is ignored; without it only the treaty item
// taken from the key counts and key is ignored. Callers pass 0 for the one that is not used.
bool HasTreatyItem(const std::vector<TradeItem>& offer, LONG item, DWORD key, bool matchKey) {
  for (const TradeItem& row : offer)
    if (row.kind == TRADE_ITEM_TREATY && (matchKey ? row.key == key : TreatyKeyItem(row.key) == item))
      return true;
  return false;
}

// The word ends a "P_TRADE_" key: 1.25 gives HIGHDIP, 1.0 MIDDIP and 0.75 LOWDIP. Both bounds
// belong to the outer words, whereas the opening sentence compares strictly.
const char* DiplomacyWord(float ratio) {
  if (ratio >= kStronger) return "HIGHDIP";
  if (ratio <= kWeaker) return "LOWDIP";
  return "MIDDIP";
}

}  // namespace tradetalk

// Finds the phrase for key, picks a wording and fills in its placeholders. A channel other than
// the partner's counts as the player's. When an empire or the phrase is not found, the key itself
// comes back as the text.
std::string CTradeWnd::GetPhrase(const std::string& key, int channel) {
  const bool partnerSpeaks = channel == TRADE_CHANNEL_PARTNER;
  const int voice = partnerSpeaks ? TRADE_CHANNEL_PARTNER : TRADE_CHANNEL_PLAYER;
  GameStateGuard state;
  const classCivilization* H = tradetalk::CivAt(m_deal.localSlot);
  const classCivilization* P = tradetalk::CivAt(m_deal.partnerSlot);
  if (H == nullptr || P == nullptr) return key;
  // A repeated key returns the finished text before a new random wording is drawn, which matters
  // because UpdateOffer composes the player's line twice. Only one key is kept for each voice, so
  // going back to an earlier key draws again.
  if (key == m_phraseKey[voice]) return m_phraseText[voice];
  const classCivilization& speaker = partnerSpeaks ? *P : *H;
  const classCivilization& listener = partnerSpeaks ? *H : *P;
  const CPhrase* phrase = FindPhrase(key.c_str(), speaker.Identity().m_DialogueTagID,
                                     listener.Identity().m_DialogueTagID, speaker.Ethics().m_Alignment);
  if (phrase == nullptr) {
    DebugMessage("TradeWnd: Couldn't find phrase for %s! Speaker: %s with morality %lu Listener: %s",
                 key.c_str(), speaker.Banner().m_DisplayName.c_str(),
                 static_cast<unsigned long>(speaker.Ethics().m_Alignment),
                 listener.Banner().m_DisplayName.c_str());
    // Nothing is stored on this path: the voice keeps its former key and text, and the next
    // request for this key searches and logs again.
    return key;
  }
  const int count = phrase->GetAlternativeCount();
  // The test for an empty list also keeps the remainder from dividing by zero. With 3 alternatives
  // a random 7 picks index 1. The text is a copy, so the replacements below leave the database's
  // phrase as it is.
  std::string text = count < 1 ? phrase->GetText() : phrase->GetAlternative(crt_rand() % count);

  tradetalk::ReplaceNames(text, "Your", *H);
  tradetalk::ReplaceNames(text, "Their", *P);
  const TradeSubjects& s = m_deal.subjects;
  // A subject that is not set leaves its placeholders standing in the text; the same holds for the
  // technologies, the planet and the cash below.
  if (const classCivilization* other = tradetalk::CivAt(s.otherCiv))
    tradetalk::ReplaceNames(text, "Other", *other);
  if (s.usefulTech >= 0) ReplaceAll(text, "[UsefulTechName]", tradetalk::TechName(s.usefulTech).c_str());
  // The base game names no planet of value and no technology of value.
  if (!IsBaseEdition()) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(s.planet);
    if (planet != nullptr) {
      // The capital as the partner keeps it: asking GetCapitalPlanet would
      // choose one, and speaking changes nothing.
      classPlanet* capital = P->Planets().m_CapitalPlanet;
      // A capital that now belongs to someone else is not named as the homeworld. The name also
      // depends on the conversation having a planet as its subject.
      if (capital != nullptr && capital->GetOwner() == P->m_PlayerID)
        ReplaceAll(text, "[Homeworld]", capital->GetName());
      ReplaceAll(text, "[Planet]", planet->GetName());
    }
    if (s.valuableTech >= 0) ReplaceAll(text, "[Tech]", tradetalk::TechName(s.valuableTech).c_str());
  }
  // Only -1 means that no sum is set; a value of 0 is printed as "0".
  if (s.cashValue != -1)
    ReplaceAll(text, "[CashValue]",
               plat::Format("%lu", static_cast<unsigned long>(static_cast<DWORD>(s.cashValue))).c_str());
  if (s.swapPlayerTech >= 0)
    ReplaceAll(text, "[YourTechnology]", tradetalk::TechName(s.swapPlayerTech).c_str());
  if (s.swapPartnerTech >= 0)
    ReplaceAll(text, "[TheirTechnology]", tradetalk::TechName(s.swapPartnerTech).c_str());

  // Stored after the replacements, so a cached line comes back with its names already filled in.
  m_phraseKey[voice] = key;
  m_phraseText[voice] = text;
  return text;
}

void CTradeWnd::ShowPhrase(const char* objId, const std::string& key, int channel) {
  SetFieldFormattedText(Field(objId), GetPhrase(key, channel).c_str());
}

// Joins the offer's row texts into one phrase: a single row gives "A", two give "A, and B", three
// give "A, B, and C", with the word for "and" taken from the string table. An empty offer leaves
// out empty, which ComposePlayerLine uses to tell a one-sided deal.
void CTradeWnd::DescribeOfferList(std::string& out, int side) const {
  out.clear();
  const std::vector<TradeItem>& offer = m_deal.OfferOf(SlotOfSide(side));
  const size_t n = offer.size();
  for (size_t i = 0; i < n; ++i) {
    out += offer[i].text;
    if (i + 1 < n) out += ", ";
    if (i + 2 == n) {
      out += tradetalk::Diplomacy("and");
      out += " ";
    }
  }
}

// Puts the player's text together from up to three parts: the opening sentence and a blank line,
// the phrase for key, and a summary of the offered rows.
void CTradeWnd::ComposePlayerLine(const std::string& key, bool opener, bool summary) {
  const std::string line = GetPhrase(key, TRADE_CHANNEL_PLAYER);
  std::string o;
  if (opener) {
    GameStateGuard state;
    classCivilization* H = tradetalk::CivAt(m_deal.localSlot);
    classCivilization* P = tradetalk::CivAt(m_deal.partnerSlot);
    if (H != nullptr && P != nullptr) {
      // The Diplomat opens every proposal in the same plain way; the base
      // game knows no such rule.
      const float r = P->Relations().GetStrengthRatio(H);
      // The ability is tested first and so outranks the strength. After that the outer bound comes
      // before the inner one on each side: a ratio of 1.5 takes Human_Diplomacy_1, 1.2 takes
      // Human_Diplomacy_2 and 0.8 takes Human_Diplomacy_4. In the reverse order 1.5 would already
      // stop at kStronger.
      if (!IsBaseEdition() && H->Abilities().GetSuperAbility() == 0)
        o = tradetalk::Diplomacy("Human_Diplomacy_4");
      else if (r > tradetalk::kFarStronger)
        o = tradetalk::Diplomacy("Human_Diplomacy_1");
      else if (r > tradetalk::kStronger)
        o = tradetalk::Diplomacy("Human_Diplomacy_2");
      else if (r < tradetalk::kFarWeaker)
        o = tradetalk::Diplomacy("Human_Diplomacy_3");
      else if (r < tradetalk::kWeaker)
        o = tradetalk::Diplomacy("Human_Diplomacy_4");
      else
        FormatTableText(o, tradetalk::Diplomacy(IsBaseEdition() ? "Human_Diplomacy_5" : "Human_Diplomacy_3"),
                        "%s", P->Banner().m_DisplayName.c_str());
    }
  }
  std::string s;
  if (summary) {
    std::string given;
    std::string asked;
    DescribeOfferList(given, 0);
    DescribeOfferList(asked, 1);
    // When only one side has rows they are listed alone; the joining words of Human_Trade2 appear
    // only between two filled lists.
    if (asked.empty())
      s = given + ".";
    else if (given.empty())
      s = asked + ".";
    else
      s = given + " " + tradetalk::Diplomacy("Human_Trade2") + " " + asked + ".";
  }
  std::string text;
  if (opener && summary)
    text = o + "\n\n" + line + " " + s;
  else if (opener)
    text = o + "\n\n" + line;
  else if (summary)
    text = line + " " + s;
  else
    text = line;
  SetFieldFormattedText(Field(ids::TradeWnd::Trade_Lower_FText), text.c_str());
}

// Derives the topic from the two offers, writes it to m_deal.state and shows the matching player's
// line. UpdateOffer reads that state straight afterwards to choose the partner's line. When both
// offers are empty, the state already set decides the line.
void CTradeWnd::ChoosePlayerLine() {
  // A reference, so each assignment below changes the deal itself.
  LONG& state = m_deal.state;
  if (state == TRADE_STATE_AI_GIFT_ACCEPTED || state == TRADE_STATE_AI_GIFT_REFUSED) {
    ComposePlayerLine(state == TRADE_STATE_AI_GIFT_ACCEPTED ? "P_ALIENSUCKUP_ACCEPT" : "P_ALIENSUCKUP_REJECT",
                      false, false);
    return;
  }
  // Held while ComposePlayerLine and GetPhrase take the same lock again, so it has to allow
  // nesting on one thread.
  GameStateGuard guard;
  classCivilization* H = tradetalk::CivAt(m_deal.localSlot);
  classCivilization* P = tradetalk::CivAt(m_deal.partnerSlot);
  if (H == nullptr || P == nullptr) return;
  const std::vector<TradeItem>& given = m_deal.playerOffer;
  const std::vector<TradeItem>& asked = m_deal.partnerOffer;
  // While the partner's own proposal lies locked on the table its rows are
  // no proposal of the player's: the topic stays the partner's (a tribute
  // asked would otherwise turn into the player's gift).
  if (m_locked && !m_deal.Empty()) return;
  // The order of the tests sets the rank: a declaration of war comes before broken treaties, and
  // those before ordinary trade. The declaration needs its exact key, made with the local slot,
  // while a break matches by its treaty item alone.
  if (!given.empty()) {
    // A declaration, or a break of a treaty, is its own topic.
    if (tradetalk::HasTreatyItem(given, 0, MakeTreatyKey(TRADE_TREATY_OBJECT + 2, m_deal.localSlot), true)) {
      ComposePlayerLine("P_HUMAN_DECLARE_WAR", false, false);
      state = TRADE_STATE_DECLARE_WAR;
    } else if (tradetalk::HasTreatyItem(given, TRADE_TREATY_OBJECT + 1, 0, false)) {
      ComposePlayerLine("P_HUMAN_BREAK_ALLIANCE", false, false);
      state = TRADE_STATE_BREAK_ALLIANCE;
    } else if (tradetalk::HasTreatyItem(given, TRADE_TREATY_OBJECT + 5, 0, false) ||
               tradetalk::HasTreatyItem(given, TRADE_TREATY_OBJECT + 6, 0, false)) {
      ComposePlayerLine("P_HUMAN_BREAK_SHARE_BONUS_TREATY", false, false);
      state = TRADE_STATE_BREAK_SHARE;
    } else if (!asked.empty()) {
      state = TRADE_STATE_NEGOTIATION;
    } else if (state != TRADE_STATE_HELP_CALL) {
      // A call for help keeps its state while the player only gives, so UpdateOffer can still
      // answer with the cry-for-help line. Neither branch below then applies, and the player's
      // text stays as it was.
      state = TRADE_STATE_GIFT;
    }
    if (state == TRADE_STATE_GIFT) {
      ComposePlayerLine("P_GIVE_GIFT", false, true);
    } else if (state == TRADE_STATE_NEGOTIATION) {
      // Here the ratio is the player's against the partner, the reverse of the one in
      // ComposePlayerLine, so HIGHDIP means a strong player.
      const char* d = tradetalk::DiplomacyWord(H->Relations().GetStrengthRatio(P));
      // UpdateOffer clears this flag just before its first call, so within one update only the
      // second call can come here.
      if ((m_deal.flags & TRADE_FLAG_PEACE) != 0) {
        // Military counts one and a half times the economy, and the added 1.0 keeps the divisor
        // above zero for a partner whose shares are both 0. Shares of 20 and 10 against 6 and 0
        // give 40 / 10 = 4.0, the stronger phrase; 2 and 0 against the same partner give 0.3, the
        // weaker one. Exactly 3.0 or 0.4 still counts as equal.
        const double mine = 1.5 * H->Statistics().GetMilitaryShare() + H->Statistics().GetEconomicShare();
        const double theirs =
            1.5 * P->Statistics().GetMilitaryShare() + P->Statistics().GetEconomicShare() + 1.0;
        const double ratio = mine / theirs;
        const char* stem = ratio > 3.0   ? "P_TRADE_PEACE_STRONGER_"
                           : ratio < 0.4 ? "P_TRADE_PEACE_WEAKER_"
                                         : "P_TRADE_PEACE_EQUAL_";
        ComposePlayerLine(std::string(stem) + d, false, false);
      } else {
        ComposePlayerLine(std::string("P_TRADE_") + d, true, true);
      }
    }
    return;
  }
  if (!asked.empty()) {
    // The player asks without giving.
    const char* key = "B_DEMAND_EQUAL";
    // Good relations are tested first, so a friendly partner is asked for supplies whatever the
    // powers are. Otherwise one side must exceed 1.3 times the other: 140 against 100 is a demand
    // from strength, 120 against 100 stays equal.
    if (P->Relations().GetRelation(static_cast<ULONG>(m_deal.localSlot)) >= 6)
      key = "B_ASK_FOR_SUPPLIES";
    else if (GetCivPowerRating(*H) > tradetalk::kDemandMargin * GetCivPowerRating(*P))
      key = "B_DEMAND_STRONGER";
    else if (GetCivPowerRating(*P) > tradetalk::kDemandMargin * GetCivPowerRating(*H))
      key = "B_DEMAND_WEAKER";
    ComposePlayerLine(key, true, true);
    state = TRADE_STATE_DEMAND;
    return;
  }
  // Both offers are empty from here on.
  switch (state) {
    case TRADE_STATE_PEACE_OFFER:
      ComposePlayerLine(PlayerAnswer() == 1 ? "P_ALIENWANTSPEACE_ACCEPT" : "P_ALIENWANTSPEACE_REJECT", false,
                        false);
      break;
    case TRADE_STATE_TEAM_UP: {
      const classCivilization* leader = tradetalk::CivAt(g_pGalaxy->Ratings().GetLeadingCiv());
      // Without a leading empire the plain reply is used.
      const bool friends =
          leader != nullptr && H->Relations().GetRelation(static_cast<ULONG>(leader->m_PlayerID)) >= 6;
      ComposePlayerLine(friends ? "P_REPLY_GAVE_INFO_ON_FRIEND" : "P_REPLY_GAVE_INFO", false, false);
      break;
    }
    case TRADE_STATE_HELP_CALL:
      ComposePlayerLine(GetCivPowerRating(*P) >= 30 ? "P_REPLY_HELP" : "P_REPLY_HELP_LOST_CAUSE", false,
                        false);
      break;
    case TRADE_STATE_TRIBUTE_REFUSED:
      // This reads the partner's relation to the player, with a bound of 5; the answered proposal
      // below reads the player's relation to the partner, with a bound of 6.
      ShowPhrase("Trade_Lower_FText",
                 P->Relations().GetRelation(static_cast<ULONG>(m_deal.localSlot)) >= 5
                     ? "P_REJECTION_RELATIONS_OK"
                     : "P_REJECTION_RELATIONS_LOW",
                 TRADE_CHANNEL_PLAYER);
      break;
    case TRADE_STATE_PROPOSAL_ANSWERED:
      ShowPhrase("Trade_Lower_FText",
                 H->Relations().GetRelation(static_cast<ULONG>(m_deal.partnerSlot)) >= 6
                     ? "P_GROVEL_RELATIONS_OK"
                     : "P_GROVEL_RELATIONS_LOW",
                 TRADE_CHANNEL_PLAYER);
      break;
    case TRADE_STATE_GIFT:
      // The last gift row has been taken back. Left as a gift, the state would make UpdateOffer go
      // on answering one, so it returns to the greeting and the line is cleared.
      state = TRADE_STATE_GREETING;
      [[fallthrough]];
    case TRADE_STATE_GREETING:
      SetFieldFormattedText(Field(ids::TradeWnd::Trade_Lower_FText), "");
      break;
    default:
      SetFieldFormattedText(Field(ids::TradeWnd::Trade_Lower_FText), tradetalk::Diplomacy("Human_Greeting"));
      break;
  }
}

// Runs after a change of the offers. The rows must be copied into the deal first, since the topic
// is read from it, and the topic must be settled before the switch chooses the partner's answer.
void CTradeWnd::UpdateOffer() {
  SyncDealFromRows();
  m_deal.flags &= ~TRADE_FLAG_PEACE;
  ChoosePlayerLine();
  // 1 goes with an accepted offer or a call for help, 2 with a reply chosen by ChoosePartnerReply,
  // and 0 with the remaining cases.
  int colour = 0;
  switch (m_deal.state) {
    case TRADE_STATE_DEMAND:
    case TRADE_STATE_GIFT:
      ShowPhrase("Trade_Upper_FText", "AI_TRADE_UPDATE_NO_EXCHANGE", TRADE_CHANNEL_PARTNER);
      break;
    case TRADE_STATE_HELP_CALL:
      ShowPhrase("Trade_Upper_FText", "AI_CRY_FOR_HELP_UPDATE", TRADE_CHANNEL_PARTNER);
      colour = 1;
      break;
    default:
      switch (EvaluateOffer(nullptr, nullptr, nullptr)) {
        case TRADE_VERDICT_ACCEPTED:
          ShowPhrase("Trade_Upper_FText", "AI_TRADE_UPDATE_POSITIVE", TRADE_CHANNEL_PARTNER);
          colour = 1;
          break;
        case TRADE_VERDICT_NOTHING:
          ShowPhrase("Trade_Upper_FText", "AI_TRADE_UPDATE_NO_EXCHANGE", TRADE_CHANNEL_PARTNER);
          break;
        default:
          ChoosePartnerReply();
          colour = 2;
          break;
      }
      break;
  }
  SetLineColour(colour);
  // Composed again because the first call ran with TRADE_FLAG_PEACE cleared and could not use the
  // peace phrases. If the key is the same as before, GetPhrase returns the same wording and the
  // line does not flicker between alternatives.
  ChoosePlayerLine();
  SetFieldHidden(Field(ids::TradeWnd::Trade_Send_Button), false, false);
}

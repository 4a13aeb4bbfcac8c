// A deal between the local player and one other empire on the trade
// screen, and the partner's judgement of it: what each side could give, the
// two offers, their value to the partner (its gain G for what it receives,
// its cost C for what it gives) and its verdict.
//
// The deal is a game-model record so that the rules the player negotiates
// against can be tested without a window; the trade window owns one
// TradeDeal and shows it. Every operation here reads the galaxy and the
// empires under the game-state lock (the AI worker moves treasuries, ships
// and relations while the player negotiates) and changes nothing but the
// deal itself: an evaluation, a list fill or an amount search leaves the
// galaxy's state hash as it was.
//
// Totals: G, C and every item value are kept as 32-bit unsigned figures;
// they are worked out in 64 bits and held at 0xFFFFFFFF, so a few rows that
// multiply the running total cannot wrap a deal the partner must refuse into
// one it accepts. Every real is checked for NaN and infinity before it
// becomes a figure.
//
// Rows name ships, planets and technologies by identifier; a row whose
// object is gone or changed hands since it was offered is skipped by the
// valuation.
//
// Main thread (the trade screen); tests and benchmarks on their own thread.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

class classCivilization;
class classStarShip;

// The kinds of items; each side has one list of available items per kind.
enum TradeItemKind : WORD {
  TRADE_ITEM_NONE = 0,
  TRADE_ITEM_MONEY = 1,  // money (identifier 0) or influence (identifier 1)
  TRADE_ITEM_GOODS = 2,
  TRADE_ITEM_TREATY = 3,
  TRADE_ITEM_PLANET = 4,
  TRADE_ITEM_TECH = 5,
  TRADE_ITEM_SHIP = 6,
};
constexpr int NUM_TRADE_ITEM_KINDS = 6;

// Identifiers of the two items of the money list.
constexpr LONG TRADE_MONEY_ID = 0;
constexpr LONG TRADE_INFLUENCE_ID = 1;

// Treaty item identifiers; 60 + k is the treaty object of kind k (1 break
// alliance, 2 declare war, 3 share economy, 4 share research, 5 and 6 break
// a share), which the base edition does not have.
enum TradeTreatyItem : LONG {
  TRADE_TREATY_PEACE = 55,
  TRADE_TREATY_ATTACK = 56,
  TRADE_TREATY_ALLIANCE = 57,
  TRADE_TREATY_MAKE_PEACE = 58,
  TRADE_TREATY_SURRENDER = 59,
  TRADE_TREATY_OBJECT = 60,
};

enum TradeOfferVerdict : LONG {
  TRADE_VERDICT_REFUSED = 5,
  TRADE_VERDICT_ACCEPTED = 6,
  TRADE_VERDICT_NOTHING = 7,
  // The player asks for a costly weapons technology while leading the
  // galaxy, offering something (8) or nothing (9).
  TRADE_VERDICT_WEAPON_WITH_OFFER = 8,
  TRADE_VERDICT_WEAPON_NO_OFFER = 9,
};

// The topic of the conversation.
enum TradeWndState : LONG {
  TRADE_STATE_NONE = 0,
  TRADE_STATE_GREETING = 1,
  TRADE_STATE_NEGOTIATION = 2,
  TRADE_STATE_DEMAND = 4,
  TRADE_STATE_PROPOSAL_ANSWERED = 5,
  TRADE_STATE_GIFT = 6,
  TRADE_STATE_PEACE_OFFER = 8,
  TRADE_STATE_TRIBUTE = 9,
  TRADE_STATE_TRIBUTE_REFUSED = 10,
  TRADE_STATE_TECH_SWAP = 11,
  TRADE_STATE_TEAM_UP = 12,
  TRADE_STATE_AI_GIFT = 13,
  TRADE_STATE_CANT_MAKE_PEACE = 14,
  TRADE_STATE_HELP_CALL = 18,
  TRADE_STATE_HELP_REFUSED = 21,
  TRADE_STATE_HELP_ACCEPTED = 22,
  TRADE_STATE_AI_GIFT_ACCEPTED = 23,
  TRADE_STATE_AI_GIFT_REFUSED = 24,
  TRADE_STATE_BREAK_ALLIANCE = 25,
  TRADE_STATE_DECLARE_WAR = 26,
  TRADE_STATE_BREAK_SHARE = 27,
};

// A treaty row's key: the item identifier in the high half, a slot in the
// low half (the third empire of items 56 and 58, the other side of the
// deal for 55 and 57, the giving side for the others).
inline DWORD MakeTreatyKey(LONG item, LONG slot) {
  return (static_cast<DWORD>(item) << 16) | (static_cast<DWORD>(slot) & 0xFFFFu);
}
inline LONG TreatyKeyItem(DWORD key) { return static_cast<LONG>(key >> 16); }
inline LONG TreatyKeySlot(DWORD key) { return static_cast<LONG>(key & 0xFFFFu); }

// One row of an offer. id is the item identifier (money 0 / influence 1,
// goods index, treaty item, planet identifier, technology index, ship
// identifier); key is the treaty key for treaties and id for the others.
struct TradeItem {
  TradeItemKind kind = TRADE_ITEM_NONE;
  LONG id = 0;
  LONG amount = 1;  // money and influence
  DWORD key = 0;
  std::string text;
};

// One entry of a list of available items.
struct TradeListItem {
  LONG id = 0;
  std::string text;
};

// What the conversation is about, filled by the evaluation and the
// partner's replies and put into their phrases.
struct TradeSubjects {
  LONG otherCiv = -1;      // the third empire of a make-peace refusal
  LONG planet = -1;        // the planet of a star-system row
  LONG planetVerdict = 0;  // -1 no, 1 maybe, 0 none
  LONG valuableTech = -1;
  LONG usefulTech = -1;
  LONG swapPartnerTech = -1;  // the two technologies of an AI swap
  LONG swapPlayerTech = -1;
  LONG cashValue = -1;
  bool treatyTooEarly = false;
  // The "Diplomacy" entry the partner's line shows as a concern (empty for
  // none): "NewConcern_1" dues, "NewConcern_2" a hopeless attack,
  // "NewConcern_3" the player's troops beside a ship.
  std::string concern;
};

// The trade window's flag word: a peace treaty is in the deal under
// evaluation.
constexpr DWORD TRADE_FLAG_PEACE = 0x10;

// The highest figure a total or an item value can hold.
constexpr ULONGLONG TRADE_VALUE_MAX = 0xFFFFFFFFull;

// What carrying out a deal did, for the window that shows it.
struct TradeExecution {
  bool carriedOut = false;
  // A declaration of war was in the deal: the conversation is over and the
  // trade window closes.
  bool warDeclared = false;
  bool planetsMoved = false;
  bool mapChanged = false;
  // Rows whose ship, planet or technology was gone, or no longer the
  // giver's to give, when the deal was carried out.
  int skippedRows = 0;
};

// The line colours of the player's line (CTradeWnd::SetLineColour codes).
enum TradeLineColour : int {
  TRADE_COLOUR_UNCHANGED = -1,
  TRADE_COLOUR_NEUTRAL = 0,
  TRADE_COLOUR_ACCEPT = 1,
  TRADE_COLOUR_REJECT = 2,
};

// The partner's answer to the conversation's topic: what it says and what
// the window does with it. The game-state changes of the answer (relations,
// the partner's memories, a deal carried out, the partner's own proposal
// put into the offers) are already made when the answer is returned.
struct TradePartnerReply {
  // The phrase the partner says (a key of the phrase database); empty for
  // no line.
  std::string phraseKey;
  // A "Diplomacy" string-table entry the partner's line shows instead of a
  // phrase (the swap and state errors, the minor race at war); empty for
  // none.
  std::string tableEntry;
  // The colour the player's line takes; TRADE_COLOUR_UNCHANGED keeps it.
  int colour = TRADE_COLOUR_UNCHANGED;
  // The partner's own proposal may not be bargained over.
  bool lock = false;
  // The window refreshes its lists before the offers are shown (the
  // partner's proposals start from empty offers).
  bool refresh = false;
  // The partner channel forgets its last phrase, so that a fresh
  // alternative is drawn.
  bool forgetPhrase = false;
  // The partner put rows into the offers: the window shows the deal's offers.
  bool offersChanged = false;
  TradeExecution execution;
};

struct TradeDeal {
  LONG localSlot = -1;
  LONG partnerSlot = -1;
  LONG state = TRADE_STATE_NONE;
  DWORD flags = 0;
  DWORD warBonus = 0;  // added to the partner's gain while at war (peace offers)
  DWORD lastGain = 0;  // of the last evaluation that did not refuse
  DWORD lastCost = 0;
  LONG lastResult = 0;
  std::vector<TradeItem> playerOffer;   // what the local player gives
  std::vector<TradeItem> partnerOffer;  // what the partner gives
  TradeSubjects subjects;

  // The offer a side gives: the player's for the local slot, else the
  // partner's.
  std::vector<TradeItem>& OfferOf(LONG slot) { return slot == localSlot ? playerOffer : partnerOffer; }
  const std::vector<TradeItem>& OfferOf(LONG slot) const {
    return slot == localSlot ? playerOffer : partnerOffer;
  }
  // The row of that kind and id in the side's offer; null for none.
  TradeItem* FindItem(LONG slot, TradeItemKind kind, LONG id);
  // Replaces (or puts at the end) the side's money or influence row.
  void SetAmountItem(LONG slot, LONG id, LONG amount, const std::string& text);
  void RemoveItem(LONG slot, TradeItemKind kind, LONG id);
  bool Empty() const { return playerOffer.empty() && partnerOffer.empty(); }

  // Carries both offers out on the galaxy: what the partner offers goes to
  // the local player and what the player offers to the partner; the
  // relation may rise by the last gain and cost; the map and both empires
  // are brought up to date. The offers are left as they are (the caller
  // empties them). Under the game-state lock; draws from the rule
  // generator.
  TradeExecution ExecuteDeal();

  // The player's answer to the partner's demand for tribute: paid, the
  // partner's goodwill tally toward the player grows and its relation
  // improves a step (up to 8); refused, the tally shrinks. Under the
  // game-state lock.
  void NoteTributeAnswer(bool paid);

  // The partner's answer for the deal's state: it may evaluate the offers,
  // carry the deal out, change relations and the partner's memories of the
  // player, fill the offers with its own proposal and change the state.
  // Under the game-state lock; draws from the rule generator.
  TradePartnerReply PartnerReply();
};

// The partner's judgement of the deal. With a non-zero gain or cost input
// the offers are not valued and the inputs stand for G and C (the amount
// search); else both are summed from the offers. difference receives the
// corrected G minus the corrected C; gain and cost receive G and C before
// the corrections. Clears and refills the subjects; may set the deal's peace
// flag, its state (14, when the partner will not make peace with a stronger
// empire), its last gain, cost and the concern. Any pointer may be null.
TradeOfferVerdict EvaluateOffer(TradeDeal& deal, LONGLONG* difference, DWORD* gain, DWORD* cost);

// The partner's value of an amount of money given by the giver (the local
// player or the partner).
DWORD ValueOfMoney(TradeDeal& deal, LONG amount, LONG giver);

// A technology's value to the receiver: 0 when a technology the receiver
// gets in the same deal requires it (weapons, defences, propulsion), else
// its research cost plus that of the lower levels of its line the receiver
// lacks.
DWORD ValueOfTech(TradeDeal& deal, LONG tech, LONG receiver);

// The partner's own swap proposal: the player's technology the partner
// wants and the partner's technology it gives for it (-1 when none). Draws
// from the rule generator.
void ChooseTechSwap(const TradeDeal& deal, LONG& partnerTech, LONG& playerTech);

// The available items of a kind that the owner could give the other side of
// the deal, in the order the list shows them.
std::vector<TradeListItem> FillAvailableList(const TradeDeal& deal, TradeItemKind kind, LONG owner);

// The treaty item's display text ("Diplomacy" table, the treaty kind's
// name for 60 + k, "ErrorMsgs" "StringNotFound" for anything else).
std::string GetTreatyItemText(LONG item);

// A side's net gain of starbases in a sector through the two offers: -1 for
// each starbase row it gives there, +1 for each it receives.
LONG CountStarbaseTransfers(const TradeDeal& deal, LONG sectorKey, LONG side);

// The four-starbases rule. Whether the giver may put the starbase into its
// offer: the receiver's starbases in its sector plus its net gain there
// must stay at most 3. Whether the offered starbase row may leave the
// giver's offer: neither side may end above 4.
constexpr LONG TRADE_MAX_STARBASES_PER_SECTOR = 4;
bool StarbaseRuleAllowsAdd(const TradeDeal& deal, const classStarShip& starbase, LONG giver);
bool StarbaseRuleAllowsRemove(const TradeDeal& deal, const classStarShip& starbase, LONG giver);

// The amount popup's search (the amount the partner accepts for a money
// item the giver offers): evaluates the deal with the money row of amount
// (lowered to maximum), then without it, and moves the amount toward the
// least the partner takes (the local player gives) or the most it gives
// (the partner gives). The deal's money row of the giver is left as it was
// found. The amount is returned unchanged when the search finds no end.
// The verdict never falls as the partner's figure grows, so the search
// bisects the range the amount would otherwise be walked through.
LONG FindAcceptableAmount(TradeDeal& deal, LONG amount, LONG maximum, LONG giver);

// The verdict for given G and C inputs (both zero: the offers are valued).
TradeOfferVerdict EvaluateWithTotals(TradeDeal& deal, DWORD gain, DWORD cost);

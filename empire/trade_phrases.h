// The phrase keys of the trade screen's conversation, with the bracketed
// tags each may hold beyond the names of both empires, which every line
// fills ("[Your...]" the player, "[Their...]" the partner). A tag is listed only
// where its subject is always set when the key is asked, so a listed tag is
// never left in the text. The data check holds the conversation file to
// this table: every key has a generic phrase, and no phrase of it holds a
// tag outside its row. Header only.
#pragma once

#include <cstring>

// Pairs each phrase key with the tags its text may use, as constant data that FindKey searches by
// name. A caller passes a key, gets back a pointer to its row or null, and then walks that row's
// tags up to the null entry. The array has four slots, so a row can hold three tags at most: a
// fourth would take the place of the terminator, and a walk would run past the end. Slots left out
// of a row's braces are null as well. Nothing here changes at run time, so lookups need no setup
// and no particular order.
struct TradePhraseKey {
  const char* key;
  // The tags beyond the two empires' names; a null entry ends the list.
  const char* tags[4];
};

namespace trade_phrases {

// The names of both empires, filled into every line.
inline constexpr const char* kEmpireTags[] = {"[YourEmpireName]",   "[YourLeaderName]",
                                              "[YourShortCivName]", "[TheirEmpireName]",
                                              "[TheirLeaderName]",  "[TheirShortCivName]"};

// Some keys are never spelled out whole where they are asked: OrdinaryGreeting joins one of three
// stems to one of GreetingWord's five words, which accounts for fifteen rows here. Relation 5
// gives 50 / 21 + 1 = 3, so the word is OK and the key may be AI_SNEER_RELATIONS_OK. Renaming a
// stem or a word therefore means renaming its rows too. Tags follow what the reply code has set:
// AI_TRIBUTE_DEMAND_PLANET_INSTEAD lists no planet because the demand can end without one, while
// AI_CRY_FOR_HELP may name the other empire because NameEnemy must succeed first.
inline constexpr TradePhraseKey kKeys[] = {
    {"AI_WELCOME_DEFENDING_WINNING_HATE", {nullptr}},
    {"AI_WELCOME_DEFENDING_LOSING_HATE", {nullptr}},
    {"AI_WELCOME_NEWWAR_WINNING", {nullptr}},
    {"AI_WELCOME_NEWWAR_LOSING", {nullptr}},
    {"AI_WELCOME_ATTACKER_DEFINATE_VICTOR", {nullptr}},
    {"AI_WELCOME_ATTACKER_WINNING", {nullptr}},
    {"AI_WELCOME_DEFENDING_WINNING", {nullptr}},
    {"AI_WELCOME_ATTACKER_LOSING", {nullptr}},
    {"AI_WELCOME_DEFENDING_LOSING", {nullptr}},
    {"AI_GREETING_RELATIONS_VERYLOW", {nullptr}},
    {"AI_GROVEL_RELATIONS_VERYLOW", {nullptr}},
    {"AI_SNEER_RELATIONS_VERYLOW", {nullptr}},
    {"AI_GREETING_RELATIONS_LOW", {nullptr}},
    {"AI_GROVEL_RELATIONS_LOW", {nullptr}},
    {"AI_SNEER_RELATIONS_LOW", {nullptr}},
    {"AI_GREETING_RELATIONS_OK", {nullptr}},
    {"AI_GROVEL_RELATIONS_OK", {nullptr}},
    {"AI_SNEER_RELATIONS_OK", {nullptr}},
    {"AI_GREETING_RELATIONS_GOOD", {nullptr}},
    {"AI_GROVEL_RELATIONS_GOOD", {nullptr}},
    {"AI_SNEER_RELATIONS_GOOD", {nullptr}},
    {"AI_GREETING_RELATIONS_ALLY", {nullptr}},
    {"AI_GROVEL_RELATIONS_ALLY", {nullptr}},
    {"AI_SNEER_RELATIONS_ALLY", {nullptr}},
    {"AI_TRADE_UPDATE_POSITIVE", {nullptr}},
    {"AI_TRADE_UPDATE_NO_EXCHANGE", {nullptr}},
    {"AI_CONCERN_USELESS_TECHS_FRIENDLY", {"[UsefulTechName]", nullptr}},
    {"AI_CONCERN_USELESS_TECHS_HOSTILE", {"[UsefulTechName]", nullptr}},
    {"AI_NEGOTIATION_TREATYTOOEARLY", {nullptr}},
    {"AI_NEGOTIATION_VALUABLETECH", {"[Tech]", nullptr}},
    {"AI_NEGOTIATION_VALUABLEPLANET_MAYBE", {"[Planet]", "[Homeworld]", nullptr}},
    {"AI_NEGOTIATION_VALUABLEPLANET_NO", {"[Planet]", "[Homeworld]", nullptr}},
    {"B_REJECT", {nullptr}},
    {"AI_CONCERN_NO_WEAPON_TRADE_FRIENDLY", {nullptr}},
    {"AI_CONCERN_NO_WEAPON_TRADE_DISTRUST", {nullptr}},
    {"AI_BLACKMAIL_REJECT_FRIENDS_TOO_SOON", {nullptr}},
    {"AI_BLACKMAIL_REJECT_TOO_SOON", {nullptr}},
    {"AI_REJECT_NO_WEAPON_DEMAND_FRIENDLY", {nullptr}},
    {"AI_REJECT_NO_WEAPON_DEMAND_HOSTILE", {nullptr}},
    {"AI_BLACKMAIL_REJECT_FRIENDS", {nullptr}},
    {"AI_BLACKMAIL_REJECT_WEAKER", {nullptr}},
    {"AI_BLACKMAIL_REJECT_STRONGER", {nullptr}},
    {"AI_BLACKMAIL_REJECT_EQUAL", {nullptr}},
    {"B_ACCEPT_REQUEST_FOR_SUPPLIES", {nullptr}},
    {"AI_BLACKMAIL_ACCEPT_PLAYER_GOOD", {nullptr}},
    {"AI_BLACKMAIL_ACCEPT_PLAYER_EVIL", {nullptr}},
    {"AI_BLACKMAIL_ACCEPT", {nullptr}},
    {"AI_ACCEPTED_RESPONSE_RELATIONS_OK", {nullptr}},
    {"AI_ACCEPTED_RESPONSE_RELATIONS_LOW", {nullptr}},
    {"AI_SCOFF_AT_BRIBE", {nullptr}},
    {"AI_INSINCERE_THANKS", {nullptr}},
    {"AI_SINCERE_THANKS_FRIEND", {nullptr}},
    {"AI_SINCERE_THANKS", {nullptr}},
    {"AI_GENERIC_THANKS", {nullptr}},
    {"AI_WANTS_PEACE_CANT_DEFEND", {nullptr}},
    {"AI_WANTS_PEACE_REGRETS_ATTACKING", {nullptr}},
    {"AI_WANTS_PEACE_WAR_WEARY", {nullptr}},
    {"AI_WANTS_PEACE_BIGGER_FISH", {nullptr}},
    {"AI_TRIBUTE_DEMAND_RELATIONS_OK", {nullptr}},
    {"AI_TRIBUTE_DEMAND_RELATIONS_LOW", {"[CashValue]", nullptr}},
    {"AI_TRIBUTE_DEMAND_TECH_INSTEAD", {nullptr}},
    {"AI_TRIBUTE_DEMAND_PLANET_INSTEAD", {nullptr}},
    {"AI_REJECTED_RESPONSE_RELATIONS_OK", {nullptr}},
    {"AI_REJECTED_RESPONSE_RELATIONS_LOW", {nullptr}},
    {"AI_TRADE_TECH", {"[YourTechnology]", "[TheirTechnology]", nullptr}},
    {"AI_TEAM_UP_AGAINST_GOOD_CIV",
     {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_TEAM_UP_AGAINST_EVIL_CIV",
     {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_TEAM_UP_AGAINST_CIV", {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_SUCK_UP", {"[CashValue]", nullptr}},
    {"AI_CANT_MAKE_PEACE", {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_CRY_FOR_HELP", {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_CRY_FOR_HELP_ACCEPTED", {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_CRY_FOR_HELP_REJECTED", {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"AI_CRY_FOR_HELP_UPDATE", {nullptr}},
    {"AI_BREAK_ALLIANCE_RESPONSE", {nullptr}},
    {"AI_BREAK_SHARE_BONUS_RESPONSE", {nullptr}},
    {"P_ALIENSUCKUP_ACCEPT", {nullptr}},
    {"P_ALIENSUCKUP_REJECT", {nullptr}},
    {"P_HUMAN_DECLARE_WAR", {nullptr}},
    {"P_HUMAN_BREAK_ALLIANCE", {nullptr}},
    {"P_HUMAN_BREAK_SHARE_BONUS_TREATY", {nullptr}},
    {"P_GIVE_GIFT", {nullptr}},
    {"P_TRADE_HIGHDIP", {nullptr}},
    {"P_TRADE_PEACE_STRONGER_HIGHDIP", {nullptr}},
    {"P_TRADE_PEACE_WEAKER_HIGHDIP", {nullptr}},
    {"P_TRADE_PEACE_EQUAL_HIGHDIP", {nullptr}},
    {"P_TRADE_MIDDIP", {nullptr}},
    {"P_TRADE_PEACE_STRONGER_MIDDIP", {nullptr}},
    {"P_TRADE_PEACE_WEAKER_MIDDIP", {nullptr}},
    {"P_TRADE_PEACE_EQUAL_MIDDIP", {nullptr}},
    {"P_TRADE_LOWDIP", {nullptr}},
    {"P_TRADE_PEACE_STRONGER_LOWDIP", {nullptr}},
    {"P_TRADE_PEACE_WEAKER_LOWDIP", {nullptr}},
    {"P_TRADE_PEACE_EQUAL_LOWDIP", {nullptr}},
    {"B_ASK_FOR_SUPPLIES", {nullptr}},
    {"B_DEMAND_STRONGER", {nullptr}},
    {"B_DEMAND_WEAKER", {nullptr}},
    {"B_DEMAND_EQUAL", {nullptr}},
    {"P_ALIENWANTSPEACE_ACCEPT", {nullptr}},
    {"P_ALIENWANTSPEACE_REJECT", {nullptr}},
    {"P_REPLY_GAVE_INFO_ON_FRIEND",
     {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"P_REPLY_GAVE_INFO", {"[OtherEmpireName]", "[OtherLeaderName]", "[OtherShortCivName]", nullptr}},
    {"P_REPLY_HELP", {nullptr}},
    {"P_REPLY_HELP_LOST_CAUSE", {nullptr}},
    {"P_REJECTION_RELATIONS_OK", {nullptr}},
    {"P_REJECTION_RELATIONS_LOW", {nullptr}},
    {"P_GROVEL_RELATIONS_OK", {nullptr}},
    {"P_GROVEL_RELATIONS_LOW", {nullptr}},
};

// The row of a key; null for a key the conversation never asks.
inline const TradePhraseKey* FindKey(const char* key) {
  // strcmp must not be given a null pointer, so this test has to come before the loop. A null key
  // then gives the same result as an unknown one, and callers have a single failure to check for.
  if (key == nullptr) return nullptr;
  // The rows are compared in table order by their characters, not by address, because a key joined
  // at run time never shares its address with the literal in the table. The match is exact and
  // case-sensitive: AI_TRADE does not find AI_TRADE_TECH. If a key were entered twice, the first
  // row would win and the tags of the second would never be seen. The loop variable must stay a
  // reference, since the address of a copy would dangle once the function returned.
  for (const TradePhraseKey& row : kKeys)
    if (std::strcmp(row.key, key) == 0) return &row;
  // Reached only after every row has failed to match, so callers must test the result before
  // reading its tags. TradeTech_Error, for example, ends here: TechSwap puts it in tableEntry, not
  // phraseKey, and it has no row. A pointer that is not null refers into kKeys itself, stays valid
  // for the whole run and must not be freed.
  return nullptr;
}

}  // namespace trade_phrases

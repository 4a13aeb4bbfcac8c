// CivilizationTypes: the numbers, codes and limits an empire's topics share.
//
// Every topic class of an empire and classCivilization itself derive from
// it, so the names read as before both inside the empire's code
// (RELATION_WAR) and outside it (classCivilization::NUM_HISTORY_TURNS). It
// holds no state: constants and enums only.
#pragma once

#include "platform/win_types.h"

struct CivilizationTypes {
  static constexpr LONG DEEP_DEBT_TURNS = 25;
  static constexpr int NUM_AI_PERSONALITIES = 12;
  static constexpr int NUM_NAME_CHARS = 31;   // names of 32 bytes
  static constexpr int NUM_PATH_CHARS = 259;  // paths of 260 bytes

  // Tables kept for the saved game's layout: the first is saved, the
  // second is not; both start all -1 and no rule reads them.
  static constexpr int NUM_RESERVED_SAVED_WORDS = 5000;
  static constexpr int NUM_RESERVED_WORDS = 6000;

  static constexpr LONG CREATIVE_POINTS_CAP = 300;

  static constexpr int NUM_MESSAGE_SLOTS = 200;
  static constexpr int NUM_TRADE_GOOD_SLOTS = 50;

  // Relation levels, each side keeping its own view: 0 no contact, 1 war,
  // 2..8 peace from worst to best, 9 allied, 10 same team.
  //
  // Threads: the player's screens call these on the main thread, the AI's
  // diplomacy on the AI worker. Every operation that changes a table holds
  // the game-state lock for its whole run (the worker already holds it for
  // the empire it plans), so a declaration and its drawn-in allies are one
  // step for the other thread; what they show or play goes through the
  // ports, whose real implementations queue to the main thread.
  static constexpr DWORD RELATION_NONE = 0;
  static constexpr DWORD RELATION_WAR = 1;
  static constexpr DWORD RELATION_WORST_PEACE = 2;
  static constexpr DWORD RELATION_PEACE_MADE = 4;
  static constexpr DWORD RELATION_SELF = 5;
  static constexpr DWORD RELATION_ALLIANCE_BROKEN = 7;
  static constexpr DWORD RELATION_BEST_PEACE = 8;
  static constexpr DWORD RELATION_ALLIED = 9;
  static constexpr DWORD RELATION_TEAM = 10;

  // The score words: society, a spare word, economy, military, a spare
  // word, technology. The score sums the four that are used.
  enum ScoreWord { SCORE_SOCIETY = 0, SCORE_ECONOMY = 2, SCORE_MILITARY = 3, SCORE_TECHNOLOGY = 5 };

  // The nine ranking statistics and the empire's rank in each.
  static constexpr int NUM_STATISTICS = 9;

  // Per-turn history: NUM_HISTORY_SERIES series of NUM_HISTORY_TURNS
  // entries, entry t for turn t. Series 11 is reset and copied, never
  // written.
  static constexpr int NUM_HISTORY_SERIES = 12;
  static constexpr int NUM_HISTORY_TURNS = 10000;

  // Trade, senate, politics.
  static constexpr int NUM_TRADE_ROUTE_SLOTS = 12;

  static constexpr LONG NUM_LEASE_PLANS = 4;

  static constexpr LONG INCOME_WITHOUT_SHARE = 1;

  static constexpr LONG MAX_DESTABILIZATION_PERCENT = 25;
  // The debt floor of a game against easy opponents.
  static constexpr LONG EASY_DEBT_FLOOR = -2000;
  // The first-debt event shows at this treasury.
  static constexpr LONG FIRST_DEBT_TREASURY = -500;

  // The AI's tables.
  static constexpr int NUM_ROLE_SLOTS = 20;
  static constexpr int NUM_AI_TRAITS = 7;
  static constexpr int NUM_TARGET_SECTORS = 18;
};

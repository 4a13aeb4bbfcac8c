// The player's answer to a random event: the three amounts an event offers
// (good, neutral, evil), drawn once when the event is put before the
// player, and the chosen one applied to the planet and the empire.
//
// The amounts come from the calling thread's crt_rand stream: the event
// window sets them up on the main thread, so a seeded game replays them.
// The choice changes game state: callers hold the game-state lock. Main
// thread only; nothing here locks.
#pragma once

#include "platform/win_types.h"

class classCivilization;
class classPlanet;
class classRandomEventType;

namespace random_events {

// The choices in the order the event lists them.
enum EventChoice : LONG { EVENT_CHOICE_GOOD = 0, EVENT_CHOICE_NEUTRAL = 1, EVENT_CHOICE_EVIL = 2 };

// An alignment shift never moves an empire further than this in one event.
constexpr LONG kMaxEventAlignmentShift = 10;

// The codes of "GoodAttribute", "NeutralAttribute" and "EvilAttribute".
constexpr LONG kFirstPlanetAttribute = 1;
constexpr LONG kLastPlanetAttribute = 10;
constexpr LONG kPlanetQualityAttribute = 4;
constexpr LONG kFirstRaceAbilityAttribute = 100;
constexpr LONG kLastRaceAbilityAttribute = 130;
constexpr LONG kTreasuryAttribute = 200;

struct EventRolls {
  LONG good = 0;
  LONG neutral = 0;
  LONG evil = 0;
};

// Up to three draws, good, evil, then neutral (none for a value of 0):
// good from -|GoodValue| to -1, evil from 1 to |EvilValue|, neutral from 1
// to |NeutralValue| with the sign of NeutralValue. A neutral choice that
// changes the same attribute as the evil one stays below the evil roll
// (neutral 1 and evil at least 2 where the evil value allows it).
EventRolls RollEventChoices(const classRandomEventType& event);

// The alignment shift a choice brings before the clamp: good
// |MoralityWeight x (roll / 10)| + 1, neutral 0, evil the negative of good.
// Any other choice counts as neutral.
LONG EventAlignmentShift(const classRandomEventType& event, LONG choice, LONG roll);

// Applies the choice (EventChoice; any other value is neutral) with its
// roll: the roll added by the choice's attribute code (1..10 the planet's
// bonuses, 4 also opening or closing tiles by the change of its effective
// class; 100..130 the empire's base race ability code - 100; 200 the
// treasury), the population change on the empire's total (never below 0)
// and the shift, clamped to -10..10, on its alignment. A planet code
// without a planet changes no planet (logged); a missing empire changes no
// empire. Returns the shift applied.
LONG ApplyEventChoice(const classRandomEventType& event, LONG choice, const EventRolls& rolls, classPlanet* planet,
                      classCivilization* civ);

}  // namespace random_events

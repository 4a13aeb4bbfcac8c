// The amounts a random event offers and the choice applied; see the header.
//
// Event data and saved games may hold any 32-bit value, so the arithmetic
// on them runs in 64 bits and the results are held to the 32-bit range:
// |INT_MIN| and a weight times a roll must not wrap around.
#include "galaxy/random_event_choice.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug_log.h"
#include "core/random_range.h"
#include "data/random_event_type.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace random_events {

namespace {

// rand() mod |bound| + 1: 1..|bound|; the modulo of the C runtime takes
// the dividend's sign, so a negative bound draws as its magnitude.
LONG RollUpTo(LONG bound) {
  const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(static_cast<long long>(bound)));
  return static_cast<LONG>(static_cast<unsigned long long>(crt_rand()) % magnitude + 1);
}

// The planet's bonus number that each event code 1..10 raises.
constexpr LONG kBonusOfAttribute[kLastPlanetAttribute] = {
    PLANET_BONUS_GROWTH,     PLANET_BONUS_MORALE,    PLANET_BONUS_PRODUCTION,     PLANET_BONUS_QUALITY,
    PLANET_BONUS_ECONOMIC,   PLANET_BONUS_EVENTS,    PLANET_BONUS_INFLUENCE,      PLANET_BONUS_GROUND_DEFENSE,
    PLANET_BONUS_RESEARCH,   PLANET_BONUS_STARSHIP,
};

void AddToPlanet(classPlanet& planet, LONG code, LONG roll) {
  const LONG bonus = kBonusOfAttribute[code - kFirstPlanetAttribute];
  const LONG oldClass = code == kPlanetQualityAttribute ? planet.GetEffectivePlanetClass() : 0;
  planet.SetPlanetBonus(bonus, ClampToLong(static_cast<long long>(planet.GetPlanetBonus(bonus)) + roll));
  // The quality bonus scales the class, so the surface opens or closes
  // as many tiles as the class moved.
  if (code == kPlanetQualityAttribute) planet.AdjustUsableTiles(planet.GetEffectivePlanetClass() - oldClass);
}

}  // namespace

EventRolls RollEventChoices(const classRandomEventType& event) {
  EventRolls rolls;
  if (event.m_GoodValue != 0) rolls.good = -RollUpTo(event.m_GoodValue);
  if (event.m_EvilValue != 0) rolls.evil = RollUpTo(event.m_EvilValue);
  const LONG n = event.m_NeutralValue;
  if (n == 0) return rolls;
  if (event.m_NeutralAttribute == event.m_EvilAttribute && n > 0) {
    rolls.neutral = RandomIntInRange(1, std::min(rolls.evil - 1, n));
    if (rolls.neutral == 0) {
      rolls.neutral = 1;
      if (rolls.evil == 1 && event.m_EvilValue > 1) rolls.evil = 2;
    }
  } else {
    rolls.neutral = n < 0 ? -RollUpTo(n) : RollUpTo(n);
  }
  return rolls;
}

LONG EventAlignmentShift(const classRandomEventType& event, LONG choice, LONG roll) {
  if (choice != EVENT_CHOICE_GOOD && choice != EVENT_CHOICE_EVIL) return 0;
  const long long weighted = std::llabs(static_cast<long long>(event.m_MoralityWeight) * (roll / 10));
  return ClampToLong(choice == EVENT_CHOICE_GOOD ? weighted + 1 : -1 - weighted);
}

LONG ApplyEventChoice(const classRandomEventType& event, LONG choice, const EventRolls& rolls, classPlanet* planet,
                      classCivilization* civ) {
  LONG roll = rolls.neutral;
  LONG code = event.m_NeutralAttribute;
  LONG popChange = event.m_NeutralPopChange;
  if (choice == EVENT_CHOICE_GOOD) {
    roll = rolls.good;
    code = event.m_GoodAttribute;
    popChange = event.m_GoodPopChange;
  } else if (choice == EVENT_CHOICE_EVIL) {
    roll = rolls.evil;
    code = event.m_EvilAttribute;
    popChange = event.m_EvilPopChange;
  }
  const LONG shift = std::clamp(EventAlignmentShift(event, choice, roll), -kMaxEventAlignmentShift,
                                kMaxEventAlignmentShift);

  if (code >= kFirstPlanetAttribute && code <= kLastPlanetAttribute) {
    if (planet != nullptr)
      AddToPlanet(*planet, code, roll);
    else
      DebugError("Random event %s: attribute %ld names a planet and the event has none; no planet changes",
                 event.m_InternalName.c_str(), static_cast<long>(code));
  } else if (civ != nullptr && code >= kFirstRaceAbilityAttribute && code <= kLastRaceAbilityAttribute) {
    LONG& ability = civ->Abilities().m_RaceAbility[code - kFirstRaceAbilityAttribute];
    ability = ClampToLong(static_cast<long long>(ability) + roll);
  } else if (civ != nullptr && code == kTreasuryAttribute) {
    civ->Treasury().AddTreasury(roll);
    UIRequestTreasuryUpdate();
  }

  if (civ != nullptr) {
    civ->Statistics().m_Population = static_cast<LONG>(std::clamp<long long>(
        static_cast<long long>(civ->Statistics().m_Population) + popChange, 0, 0x7FFFFFFFLL));
    civ->Ethics().AdjustAlignment(shift);
  }
  return shift;
}

}  // namespace random_events

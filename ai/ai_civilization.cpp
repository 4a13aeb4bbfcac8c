// The class of an empire by its AI personality code.
#include "ai/ai_civilization.h"

#include <new>

#include "empire/civilization.h"
#include "platform/safeguards.h"

namespace {

// Hands back an unowned heap object. The nothrow form turns a failed allocation into null instead
// of an exception, and the index reaches the AI constructors as their raceKind argument.
classCivilization* NewEmpireOfClass(LONG personality, ULONG index) {
  switch (personality) {
    case AI_PERSONALITY_MORVANE:
      return new (std::nothrow) classAICivilization_MorVane(index);
    case AI_PERSONALITY_MINOR_RACE:
      return new (std::nothrow) classAICivilization_MinorRace(index);
    case AI_PERSONALITY_VORKASH:
      return new (std::nothrow) classAICivilization_Vorkash(index);
    case AI_PERSONALITY_DIPLOMAT:
      return new (std::nothrow) classAICivilization_Diplomat(index);
    case AI_PERSONALITY_CRAZY:
      return new (std::nothrow) classAICivilization_Crazy(index);
    case AI_PERSONALITY_GENERAL:
      return new (std::nothrow) classAICivilization_General(index);
    // Code 6 has no case and lands here, as would 4 or 9. The result is not a
    // classAICivilization_General, so it must not be cast to one.
    default:
      return new (std::nothrow) CivilizationState(index);
  }
}

}  // namespace

// Ownership passes to the caller, who must test for an empty pointer before storing the code in
// the empire.
std::unique_ptr<classCivilization> NewCivilizationForPersonality(LONG personality, ULONG requestedIndex) {
  return std::unique_ptr<classCivilization>(NewEmpireOfClass(personality, requestedIndex));
}

/*
 * Passes the personality and index unchanged to NewCivilizationForPersonality and returns its
 * result.
 */
#include "empire/civilization_factory.h"

#include "ai/ai_civilization.h"
#include "platform/safeguards.h"

std::unique_ptr<classCivilization> MakeCivilizationFor(LONG personality, ULONG requestedIndex) {
  return NewCivilizationForPersonality(personality, requestedIndex);
}

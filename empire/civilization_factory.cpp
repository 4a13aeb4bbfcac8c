#include "empire/civilization_factory.h"

#include <new>

#include "empire/civilization.h"
#include "platform/safeguards.h"

std::unique_ptr<classCivilization> MakeCivilizationFor(LONG /*personality*/, ULONG requestedIndex) {
  return std::unique_ptr<classCivilization>(new (std::nothrow) classCivilization(requestedIndex));
}

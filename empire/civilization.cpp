#include "empire/civilization.h"

#include "platform/safeguards.h"

classCivilization::classCivilization() = default;

classCivilization::~classCivilization() = default;

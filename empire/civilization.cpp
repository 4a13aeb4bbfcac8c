#include "empire/civilization.h"

#include "objects/spy_agent.h"
#include "platform/safeguards.h"

classCivilization::classCivilization() = default;

classCivilization::~classCivilization() = default;

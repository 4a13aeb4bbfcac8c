// The base behaviour of the empire's virtual operations that later AI
// packages bring; until then each declines: it changes nothing and answers
// none (no design, no target, 0). DoNothing, EmptyMethod and the three query
// stubs are the base behaviour itself. The turn phases, the weapon planning,
// the attitude and the role designs with their upkeep live in ai/.
#include "empire/civilization.h"
#include "platform/safeguards.h"

void classCivilization::DoNothing() {}
void classCivilization::EmptyMethod(LONG) {}
LONG classCivilization::QueryStub62(LONG) { return 0; }
LONG classCivilization::QueryStub63(LONG) { return 0; }
LONG classCivilization::QueryStub65(LONG) { return 0; }

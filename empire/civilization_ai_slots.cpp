// The empire's virtual operations that do nothing in every class: DoNothing,
// EmptyMethod and the three queries, which answer 0. The base behaviour of
// every other virtual operation lives in ai/.
#include "empire/civilization_ai.h"
#include "platform/safeguards.h"

void CivAI::DoNothing() {}
void CivAI::EmptyMethod(LONG) {}
LONG CivAI::QueryStub62(LONG) { return 0; }
LONG CivAI::QueryStub63(LONG) { return 0; }
LONG CivAI::QueryStub65(LONG) { return 0; }

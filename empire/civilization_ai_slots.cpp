// The empire's virtual operations that do nothing in every class: the
// unused slots 9 and 52, and the zero queries 62, 63 and 65, which answer
// 0. The base behaviour of every other virtual operation lives in ai/.
#include "empire/civilization_ai.h"
#include "platform/safeguards.h"

void CivAI::UnusedSlot9() {}
void CivAI::UnusedSlot52(LONG) {}
LONG CivAI::ZeroQuery62(LONG) { return 0; }
LONG CivAI::ZeroQuery63(LONG) { return 0; }
LONG CivAI::ZeroQuery65(LONG) { return 0; }

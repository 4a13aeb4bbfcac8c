/*
 * Logs calls that reach placeholder operations.
 */
#include "objects/not_yet_built.h"

#include "core/debug_log.h"
#include "platform/safeguards.h"

// A null name must not reach %s.
void ReportNotYetBuilt(const char* name) { DebugError("not yet built: %s", name ? name : "(unnamed)"); }

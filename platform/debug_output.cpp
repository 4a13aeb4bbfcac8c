#include "platform/debug_output.h"

#include "platform/safeguards.h"

#include "platform/sync.h"

#include "platform/safeguards.h"

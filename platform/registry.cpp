#include "platform/registry.h"

#include "platform/safeguards.h"

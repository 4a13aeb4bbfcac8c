#include "platform/clock.h"

#include "platform/safeguards.h"

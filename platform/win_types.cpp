#include "platform/win_types.h"

#include "platform/safeguards.h"

#include "platform/text.h"

#include "platform/safeguards.h"

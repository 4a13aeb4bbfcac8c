#include "platform/thread.h"

#include "platform/safeguards.h"

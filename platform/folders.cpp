#include "platform/folders.h"

#include "platform/safeguards.h"

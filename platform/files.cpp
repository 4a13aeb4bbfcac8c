#include "platform/files.h"

#include "platform/safeguards.h"

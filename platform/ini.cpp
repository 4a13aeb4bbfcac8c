#include "platform/ini.h"

#include "platform/safeguards.h"

#include "ui/screens/fleet/ship_list_entry.h"

#include "platform/safeguards.h"

#include "ui/screens/research/component_entry_wnd.h"

#include "platform/safeguards.h"

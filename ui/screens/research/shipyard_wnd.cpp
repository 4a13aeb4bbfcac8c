#include "ui/screens/research/shipyard_wnd.h"

// Filled by the shipyard owner's next commit.
#include "platform/safeguards.h"

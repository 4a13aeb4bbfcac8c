#include "ui/screens/research/ship_upgrade_wnd.h"

// Filled by the upgrade window owner's next commit.

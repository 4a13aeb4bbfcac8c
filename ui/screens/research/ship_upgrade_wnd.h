// CUpgradeShipWnd: the window that upgrades ships of an old design to a
// newer one. Filled by its owner's next commit.
#pragma once

class CUpgradeShipWnd;

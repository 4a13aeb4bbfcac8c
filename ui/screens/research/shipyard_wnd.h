// CShipYardWnd: the shipyard, the list of the empire's designs and
// templates. Filled by its owner's next commit.
#pragma once

class CShipYardWnd;

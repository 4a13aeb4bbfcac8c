/*
 * Defines the library's marker exports and the empty class's out-of-line members.
 */
#include "scene3d/scenelith.h"

#include "platform/safeguards.h"

int nScenelith = 0;

int fnScenelith() { return 42; }

CScenelith::CScenelith() = default;

CScenelith& CScenelith::operator=(const CScenelith&) { return *this; }

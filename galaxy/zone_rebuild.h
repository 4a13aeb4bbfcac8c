// The zones of control rebuilt whole, with every major empire's share of the
// map. The start of each player's turn runs it once the empires' turn has
// changed what the zones are made of (every colony's people, every empire's
// influence total), and a load runs it at its end, so a loaded game has the
// map the saved one had. Main thread, while no AI round runs.
#pragma once

class classGalaxy;

void RebuildZonesOfControl(classGalaxy& galaxy);

// The zones of control rebuilt whole, with every major empire's share of the
// map: what the load of a game saved without its zones runs at its end.
// During play the zones change only at the deferred update (a change of
// owner, and the start of the AI's turn, mark them due), and a saved game
// holds them as they stood. Main thread, while no AI round runs.
#pragma once

class classGalaxy;

void RebuildZonesOfControl(classGalaxy& galaxy);

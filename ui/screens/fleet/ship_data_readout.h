// The component readout of a ship design: its description, then the hull,
// then one line per part in four groups (weapons, defences, engines, the
// rest) with the part's main figure. The ship details window and the ship
// report show it.
//
// Texts from the tables "ShipDataReadout" (the line formats and labels) and
// "ShipDetailsWnd" (the two headings). The base edition has no space-truck
// line.
//
// Threads: main thread, under the game-state lock (the design is read).
#pragma once

#include <string>

class classShipTypes;

// out receives the readout; empty without a design.
void BuildShipDataReadout(const classShipTypes* design, std::string& out);

// What the ship report's pages and callouts share inside the fleet
// screens: its string table, the owner's colour as a D3DX colour and the
// attack and defence triples. Main thread, under the caller's game-state
// lock.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3dx9math.h"

class CFleetFormation;
class classStarShip;

inline constexpr const char* kShipReportTable = "ShipReportWnd";
// The camera's default-view command of the model view.
inline constexpr DWORD kShipReportDefaultView = 0x439;

// The entry of the report's own table (its name when missing).
std::string ShipReportText(const char* entry);
// An ARGB colour as red, green, blue and alpha of 0..1.
D3DXCOLOR ColourOfArgb(DWORD argb);
// "%ld / %ld / %ld" of the ship's values of types 1, 2 and 0 (beam,
// missile, mass driver; shield, point defence, armour).
std::string AttackTriple(LONG (*value)(classStarShip&, LONG), classStarShip& ship);
LONG ShipAttack(classStarShip& ship, LONG type);
LONG ShipDefense(classStarShip& ship, LONG type);

// ---- The fleet page's layout
// Places the formations in rows, in order: left to right 40 apart, each
// after the first of a row moved so its leftmost ship stands at the
// cursor; once the cursor passes x = 1000 the row ends and the next one
// starts at x = 0, higher by the row's tallest formation + 40 and further
// back in z by half its deepest + 40. Each formation's ships are placed
// and its extents measured again.
void LayOutFormationRows(const std::vector<CFleetFormation*>& formations);
// The farthest the camera may zoom out from a group whose largest extent
// is largest: at least 750, else 250 beyond the group.
float FleetZoomMaximum(float largest);

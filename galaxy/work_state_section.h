// The "Work State" section of a saved game: what ships and planets carry
// from one turn to the next besides their records. A ship: the path it is
// walking, its goal tile and path attempts, and the attack and defence of
// its last fight, which the AI's target search reads, and how often it came
// back as a route freighter. A planet: the ships
// holding its orbit slots (a ship that sailed off keeps its slot until the
// planet's defence is taken again) and the orbital and guard defence last
// taken, which tell the AI whether the world is defended. And the ship
// list's order. An unbroken game keeps them in memory; a loaded one
// continues with them.
#pragma once

#include "platform/win_types.h"

class MemBuffer;
class classGalaxy;

// u32 count, then one record (u32 length, body) per ship on the map (in the
// ship list's order), per planet whose orbit or defence differs from a new
// one's (by index), the zones of control and the ship list's order.
void SaveWorkStateSection(const classGalaxy& galaxy, MemBuffer& out);
// Since version 54 it also holds the zones of control as they stood (the
// tiles' sums and owners, the sources in order, whether a rebuild is due,
// every empire's share of the map): a load puts them back as they were.
// Gives each listed ship and planet its state; an index that names no
// loaded ship or planet is passed over (logged), and so is an orbit slot
// naming no loaded ship. False (logged) for a damaged record: an unknown
// kind, a step of an unknown kind or direction or one no path makes, more
// orbit slots than a planet has.
// A file of version 54 or later without the zones has them rebuilt.
bool LoadWorkStateSection(classGalaxy& galaxy, MemBuffer& in, DWORD version);

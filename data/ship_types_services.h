// What ship designs and ship styles ask of the galaxy and the empires, in
// one place.
//
// Designs are data records, but their figures depend on game state: the
// owner's civilization (found by race name hash), its abilities and
// technologies, the galaxy's range unit and turn; styles name the galaxy's
// templates and are kept by the galaxy. These functions answer from
// g_pGalaxy and its civilizations; with no galaxy they answer as an empty game
// would (no civilizations, turn 0). Implemented in galaxy/galaxy_ships.cpp.
// Same threads as the designs themselves.
#pragma once

#include <string>

#include "data/game_types.h"
#include "platform/win_types.h"

class CShipStyle;
class classCivilization;
class classShipTypes;

namespace ShipRules {

LONG CurrentTurn();
// The range every range-giving component adds (set with the galaxy size).
LONG RangeUnit();
// The local player's race name hash, -1 without a local civilization.
LONG LocalPlayerNameHash();
classCivilization* Civilization(ULONG slot);
// First civilization of the slots whose race name hash is the value.
classCivilization* CivilizationOfRaceHash(LONG hash);
LONG SlotOfRaceHash(LONG hash);
LONG NameHash(const classCivilization* civ);
// Recomputes and reads the miniaturization ability (29).
LONG MiniaturizationAbility(classCivilization* civ);
DWORD AIIntelligence(const classCivilization* civ);
// Identifier of the technology of that name, hidden ones included, or -1;
// alignment receives its alignment code.
LONG FindTechForDesign(const char* name, LONG& alignment);
// A ship configuration for the civilization's style and the design's model.
bool ShipConfigExists(const classShipTypes* design, const classCivilization* civ);
// The visible template of that name (classGalaxy::FindShipTemplateByName
// without hidden or obsolete ones); null for a null or empty name.
classShipTypes* FindShipTemplate(const char* name);
// Whether the galaxy's completed wonder (or, with tradeGood, trade good) of
// that name stands on a planet of the civilization.
bool OwnsPlacedImprovement(const classCivilization* civ, bool tradeGood, const std::string& name);
// Hands a style to the galaxy (classGalaxy::AddShipStyle); without a galaxy
// the style is deleted.
void AddShipStyle(CShipStyle* style);

}  // namespace ShipRules

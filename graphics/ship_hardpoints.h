// The hard points of whatever graphic a map object or battle unit shows,
// for the effects, battles and ground units that aim at them: the node is
// asked for the ship-graphic interface, and a node without it has none.
// Main thread only.
#pragma once

#include "graphics/ship_graphic.h"

class classStarShip;

// Empties outFrames, then the ship graphic's hard points (GetHardpointFrames)
// or, when it lists none, one default point: its hull root. When outMatrix
// is given it gets the node's world matrix, or the identity for a null node
// or one that is no ship graphic.
void GetGraphicHardpoints(ShipFrameList& outFrames, ISceneNode* node, D3DXMATRIX* outMatrix);
// Empties outFrames, then the mount frames of the ship graphic's weapons of
// that weapon class.
void GetGraphicHardpointsOfKind(ShipFrameList& outFrames, ISceneNode* node, LONG kind);
// The component definition mounted at hardpoint (exactly at its mount
// frame), or null. A negative category takes any component; otherwise a
// weapon of another weapon class gives null. The ship is not consulted.
CComponentDef* GetComponentAtHardpoint(classStarShip* ship, ISceneNode* node, D3DXFRAME_EX* hardpoint,
                                       LONG category);

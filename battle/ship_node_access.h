// What the battle code asks of a ship's scene node through the ship
// graphic's interface (IShipGraphic), in one place: a node without the
// interface answers as a node that is no ship graphic (no size class, no
// frames, nothing cloned).
//
// Main thread only.
#pragma once

#include <vector>

#include "render9/d3dx9math.h"

class CComponentDef;
class ISceneNode;
class classStarShip;
struct D3DXFRAME_EX;

// True when the node offers the ship graphic's interface; *sizeClass then
// holds its size class (7 when the hull names none).
bool ShipNodeSizeClass(ISceneNode* node, int* sizeClass);
bool IsShipGraphicNode(ISceneNode* node);
// The battle scene's preparation of a new ship node: its own copy of the
// frames, the slow battle animation and the drawn size limited to size.
void PrepareBattleShipNode(ISceneNode* node, float animationSpeed, float size);
bool ShipNodeHasClonedFrames(ISceneNode* node);
// Every hard point of the ship graphic, free or holding a component.
void CollectShipNodeHardpoints(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out);
// The graphic's default engine mounts: the frames of its tree named as
// engine markers ("E" and a digit, after the last "|"). Every style's hulls
// carry their own, so the style prefix chooses nothing yet.
void CollectShipNodeDefaultMounts(ISceneNode* node, const char* stylePrefix, std::vector<D3DXFRAME_EX*>& out);
// Every frame of the node's frame tree (empty without a ship graphic).
void CollectShipNodeFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out);
// Copies each frame's combined matrix into its saved matrix, or back.
void SaveShipNodeFrameMatrices(ISceneNode* node);
void RestoreShipNodeFrameMatrices(ISceneNode* node);
// The fade level (0 opaque); a level of 0 or less shows the node whole.
void SetShipNodeFade(ISceneNode* node, float level);
void RefreshShipNodeFrameCache(ISceneNode* node);
// The frames of the node's frame tree that hold a mesh (empty without a
// ship graphic).
void CollectShipNodeMeshFrames(ISceneNode* node, std::vector<D3DXFRAME_EX*>& out);
// The display flag of a weapon-fire or defence node (set: paused, waiting
// for its process).
void SetNodeDisplayFlag(ISceneNode* node, bool on);

// Empties out, then the ship graphic's hard points (one default point, its
// hull root, when it lists none); world, when given, receives the node's
// world matrix (identity for a node that is no ship graphic).
void CollectGraphicHardpoints(classStarShip* ship, ISceneNode* node, std::vector<D3DXFRAME_EX*>& out,
                              D3DXMATRIX* world);
// Empties out, then the mounts of the graphic's weapons of the category.
void CollectWeaponHardpoints(long category, ISceneNode* node, std::vector<D3DXFRAME_EX*>& out);
// The component mounted at the hard point (of the category; negative: any).
CComponentDef* ComponentAtHardpoint(classStarShip* ship, ISceneNode* node, D3DXFRAME_EX* hardpoint,
                                    long category);

// The ship's damage effects, through its damage indicator: one effect at a
// hard point (-1: a random one) of the node, or all of them dropped.
void AddBattleDamageEffect(classStarShip* ship, ISceneNode* node, int hardpoint, bool alive);
void ClearBattleDamageEffects(classStarShip* ship);

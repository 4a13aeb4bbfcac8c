// The ship model caches: hundreds of ships on the map share a few dozen
// configurations, so every ship of one configuration key shares one hull
// tree with its components mounted, one placement map, one logo-frame list
// and one set of merged buffers instead of loading, mounting and merging its
// own. The configuration-based creation functions fill and use them; a ship
// node's RestoreDeviceObjects rebuilds from them after a device reset; the
// game and the shell clear them.
//
// Keys are texts compared by byte value: a configuration path, or
// "<style prefix>_<design model>_<design key>" for ships made from a design,
// each with "_d" appended for the alternative (small) variant, which never
// shares a tree with the normal one.
//
// Ownership: a cached hull tree is held by a counted holder
// (ShipHullTreeHolder, graphics/ship_graphic.h).
// The cache holds one count and every node drawing the tree holds one, so a
// tree replaced or erased from the cache lives on until its last node lets go
// and then goes with it. The placement map is the cache's own copy; the
// logo-frame list points into the key's tree and is only valid with it; the
// merged-mesh entry holds one reference to each of its three device objects.
//
// Nodes are reached through IShipGraphic (QueryInterface); when a node does
// not answer it, a store leaves the cache alone and an apply the node.
//
// Threads: main thread only (the render lock held where the caller draws).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "graphics/ship_graphic.h"

class ISceneNode;

// ---- frame cache (g_ShipFrameCache): hull name and hull tree ----
// The tree cached under key, or an empty holder.
ShipHullTreeHolder FindCachedHullFrame(const std::string& key);
// The hull name cached under key, or "".
std::string FindCachedHullName(const std::string& key);
// Replaces the key's entry; an earlier tree goes with its last user.
void StoreHullFrame(const std::string& key, const std::string& hullName, ShipHullTreeHolder tree);
bool EraseHullFrame(const std::string& key);
void ClearShipFrameCache();

// ---- placement cache (g_ShipPlacementCache): a copy of a placement map ----
// true when the key was present (the node then has a copy of the map).
bool ApplyCachedPlacements(const std::string& key, ISceneNode* node);
void StorePlacements(const std::string& key, ISceneNode* node);
bool ErasePlacements(const std::string& key);
void ClearShipPlacementCache();

// ---- logo-frame cache (g_ShipLogoFrameCache): frames into the key's tree ----
bool ApplyCachedLogoFrames(const std::string& key, ISceneNode* node);
void StoreLogoFrames(const std::string& key, ISceneNode* node);
bool EraseLogoFrames(const std::string& key);
void ClearShipLogoFrameCache();

// ---- merged-mesh cache (g_ShipMergedMeshCache) ----
// On a hit the node takes the buffers and declaration (its setters add their
// references), the counts and the format, then refreshes its merged mesh.
bool ApplyCachedMergedMesh(const std::string& key, ISceneNode* node);
// Stores nothing while the node has no merged vertex buffer.
void StoreMergedMesh(const std::string& key, ISceneNode* node);
bool EraseMergedMesh(const std::string& key);
void ClearShipMergedMeshCache();

// ---- the whole set ----
// A design goes: its key leaves all four caches.
void EraseShipModel(const std::string& key);
// The device-loss step, after the nodes have released their device objects:
// logo frames, merged meshes and hull trees (the placements survive).
void ClearShipDeviceCaches();
// A new game or the galaxy's reset: all four.
void ClearShipModelCaches();

// Fills a new node through the caches under key: on a frame-cache miss
// load() fills the node (its configuration, for a design also its
// components) and the node's tree is published under key, replacing the
// key's older entries; on a hit the node shares the cached tree and loads
// nothing. Then the placements, logo frames and merged mesh are taken from
// the caches, or stored there on a miss. load()'s result (S_OK on a hit).
HRESULT FillShipFromCaches(CShipGraphic* node, const std::string& key, const std::function<HRESULT()>& load);

// Entry counts, for the tests and the reports.
struct ShipModelCacheSizes {
  std::size_t frames = 0;
  std::size_t placements = 0;
  std::size_t logoFrames = 0;
  std::size_t mergedMeshes = 0;
};
ShipModelCacheSizes GetShipModelCacheSizes();

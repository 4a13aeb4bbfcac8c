// The screens' picture and map-graphics helpers over the game screen's
// galaxy map: ship-design and component thumbnails for lists and windows,
// the glow of space resources after a zoom, the overlay fade after the
// "TacticalMapZoom" option changed, and emptying the ship model caches.
//
// Thumbnails live in the named-texture cache (ui/framework/named_textures.h)
// under the key the helper returns; the map renders a missing one (the
// CGalaxyMapWnd thumbnail members). Without the map a key is still returned
// and nothing is drawn. No file is written: a picture lasts as long as its
// cache entry.
//
// Threads: main thread, under the game-state lock (the designs and empires
// are read).
#pragma once

#include <string>

#include "platform/win_types.h"

class CComponentDef;
class CShipStyle;
class classShipTypes;

// path receives the design's thumbnail key for the prefix and the race of
// the player slot's civilization (the key the map renders under; the slot
// itself stands in for the race when the slot has no civilization, and then
// nothing is drawn). A picture already in the cache is left as it is.
// Nothing without a design or path.
void EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix, LONG renderValue,
                         LONG playerSlot, std::string* path);
// The same with the style's number in the key, drawn in the local empire's
// colours (a style being edited has no race yet).
void EnsureCustomStyleThumbnail(const classShipTypes* design, const char* stylePrefix, LONG renderValue,
                                const CShipStyle* style, std::string* path);
// path receives "./Gfx/Thumbnails/<prefix>_<thumbnail name>.png"; when the
// resource index knows no file of that name the map renders the component
// and path becomes the cache key it used. Nothing without a component or
// path.
void EnsureComponentThumbnail(const CComponentDef* component, const char* prefix, LONG renderValue,
                              std::string* path, LONG renderFlag);

// The glow of every space resource's map graphic for the map camera's zoom
// fraction z (1 fully in): size 100 × a with a = 2.576 − 2.4 z, pulsing
// from b = a − 0.2 (0 below 0.00001) to a. Nothing without the map.
void UpdateResourceGlows();
// After the overlay threshold changed (the options screen set the one in
// force): a 250 ms fade towards the 3D look when the map's zoom is at or
// past it and the icons show (fade above 0.2), towards the icons when it is
// short of it and the 3D look shows (fade below 0.2); else nothing.
void UIApplyOverlayThreshold();
// After "ShowShipDamage" changed (the damage effects' setting holds the
// value in force): every ship on the map with hit points and an indicator
// gets its effects back on its map graphic, or loses them; every such fleet
// is rebuilt (notification 1031), which follows the setting for its
// members. Map notifications are skipped while suppressed.
void UIRefreshShipDamageEffects();
// Every ship model cache (graphics/ship_model_cache.h) emptied.
void UIClearShipGraphicCaches();

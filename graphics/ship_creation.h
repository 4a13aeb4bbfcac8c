// Making ship and fleet nodes for the map, the screens and the thumbnails.
//
// Every function makes a node with one reference for the caller, or none.
// Nodes with a map cell stand at (100 × (tileX + 0.5), 0, 100 × (tileY + 0.5))
// of their sector (the sector column and row are the view's business and not
// used here) and are named "Ship_..." or "Fleet_..." with the tick count.
// Configurations are "<folder>\<style prefix>_<design model>.shipcfg"; a
// path over 260 characters is refused with a log line.
//
// With useCaches, ships of one configuration share their hull tree and the
// rest through graphics/ship_model_cache.h: under the configuration path, or
// "<style prefix>_<design model>_<design key>" for a design, each with "_d"
// for the alternative (small) variant, which gets a tree of its own.
//
// The base game numbers its styles: its callers pass "S<number>" as the
// style prefix (CShipStyle::GetFilePrefix), so its configurations, models and
// keys read "S3_Frigate.shipcfg", "S3_MediumHull.x", "S3_Frigate_42"; its
// node names carry the number alone ("Ship_Frigate_3_<tick>"), and its ship
// of one model has no civ logo and draws the loaded frames.
//
// Threads: main thread only (asserted). Each creation holds the render lock,
// as the frame may be presenting on the same device.
#pragma once

#include "platform/win_types.h"
#include "render9/d3d9.h"

class CFleetGraphic;
class CShipGraphic;
class IScene;
class ISceneNode;
class classShipTypes;

// A ship laid out from a design's component list alone (no caches).
CShipGraphic* CreateShipGraphicFromDesign(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                          const classShipTypes* design, const char* stylePrefix,
                                          LONG playerValue);
// One model ("<style prefix>_<model>.x") at the origin with the civ logo,
// on a private copy of its frames.
CShipGraphic* CreateShipGraphicFromModel(IScene* scene, const char* modelName, const char* stylePrefix,
                                         DWORD ignored, const char* logoFolder, const char* logoName,
                                         const char* logoSuffix);
CShipGraphic* CreateShipGraphicFromConfig(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                          const char* designModelName, const char* stylePrefix,
                                          const char* folder, bool altVariant, bool useCaches);
// The path is folder + "\" + fileName, or fileName without a folder.
CShipGraphic* CreateShipGraphicFromConfigFile(IScene* scene, const char* fileName, const char* folder,
                                              bool altVariant, bool useCaches);
CShipGraphic* CreateShipGraphicFromFile(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                        const char* fileName, const char* folder, bool altVariant,
                                        bool useCaches);
// The design's configuration, then its components laid out on it.
CShipGraphic* CreateShipGraphicForDesign(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                         const char* designModelName, const char* stylePrefix,
                                         const char* folder, const classShipTypes* design, DWORD ignored,
                                         DWORD designKey, bool altVariant, bool useCaches);
// Up to three member nodes (any may be null).
CFleetGraphic* CreateFleetGraphic(IScene* scene, LONG sectorX, LONG sectorY, LONG tileX, LONG tileY,
                                  ISceneNode* member1, ISceneNode* member2, ISceneNode* member3,
                                  const char* text);

// 64 × 64 pictures of a ship on the device (colours ARGB; hullOnly 1 draws
// the hull alone). true when a picture was made into *outTexture.
bool RenderDesignThumbnail(IDirect3DDevice9* device, const classShipTypes* design, const char* stylePrefix,
                           LONG playerValue, D3DCOLOR colour0, D3DCOLOR colour1, LONG hullOnly,
                           const char* logoFolder, const char* logoName, const char* logoSuffix,
                           IDirect3DTexture9** outTexture);
bool RenderModelThumbnail(IDirect3DDevice9* device, const char* modelName, const char* stylePrefix,
                          D3DCOLOR colour0, D3DCOLOR colour1, LONG hullOnly, IDirect3DTexture9** outTexture,
                          DWORD ignored, const char* logoFolder, const char* logoName, const char* logoSuffix,
                          bool applyLogo);
bool RenderConfigThumbnail(IDirect3DDevice9* device, const char* designModelName, const char* stylePrefix,
                           D3DCOLOR colour0, D3DCOLOR colour1, LONG hullOnly, IDirect3DTexture9** outTexture,
                           const char* folder, const char* logoFolder, const char* logoName,
                           const char* logoSuffix);

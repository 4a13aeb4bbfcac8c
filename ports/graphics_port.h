// GraphicsPort: what the game model asks of the map and ship graphics: a
// damage indicator per ship, the graphics resource files, and the
// ship-model caches.
//
// One implementation is installed at a time; the headless default serves
// until the graphics install theirs. Headless answers: a damage indicator
// whose operations do nothing, no resource file, no cached ship
// configuration. A design that goes drops its cached configuration and its
// thumbnail texture through the port.
//
// Threads: any thread may call the port; the default keeps no state.
//
// Ownership: InstallGraphicsPort borrows the port until it is replaced
// (null restores the default); a damage indicator belongs to its ship.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

class classStarShip;
class FileRegistry;

// The effects drawn on a damaged ship; one per ship, owned by it.
class IShipDamageIndicator {
 public:
  virtual ~IShipDamageIndicator() = default;
  // Drops every effect (the ship was destroyed or repaired).
  virtual void ClearEffects() {}
  // Follows the ship's hit points after a change.
  virtual void Refresh() {}
};

class GraphicsPort {
 public:
  virtual ~GraphicsPort() = default;
  virtual std::unique_ptr<IShipDamageIndicator> CreateDamageIndicator(classStarShip* ship);
  // The registered full path of a graphics resource, empty when none.
  virtual std::string FindResourceFile(const char* resourcePath);
  // Releases the cached ship model of that name ("%s_%s_%lu").
  virtual void ReleaseShipModel(const char* modelName);
  // Empties every ship-model cache (the galaxy is going).
  virtual void ClearShipModelCaches();
  // Releases every texture registered under that name (a thumbnail).
  virtual void RemoveNamedTexture(const char* textureName);
  // The data set's fleet formation files ("*.fleet" by short name), handed
  // over each time the data set is read; the fleet graphics place their
  // ships from them.
  virtual void SetFleetFormationFiles(const FileRegistry& files);
  // A folder of the data set's terrain edge masks ("<n>Side<d>*.png"),
  // handed over by the run's first data load; the planet surfaces' tiles
  // blend their neighbours' terrain in through these masks.
  virtual void RegisterTerrainEdgeMasks(const std::string& folder);
  // The masks loaded for drawing are given back (the data definitions go);
  // the folders stay registered, and the next surface drawn loads them
  // again.
  virtual void ReleaseTerrainEdgeMasks();
};

GraphicsPort& GetGraphicsPort();
GraphicsPort* InstallGraphicsPort(GraphicsPort* port);

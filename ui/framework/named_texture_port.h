// The game model drops a design's thumbnail through its graphics port
// (RemoveNamedTexture); the thumbnails live in the window system's cache of
// named textures, which the game model cannot see. While one of these is
// alive it stands in front of the installed graphics port: every call goes
// on to that port, and RemoveNamedTexture also releases the name's entries
// in the cache. Whoever runs the window system (the shell) holds one for
// the run, installed after the graphics port.
//
// Threads: installed, removed and called on the window system's thread.
#pragma once

#include <memory>
#include <string>

#include "ports/graphics_port.h"

class NamedTexturePort final : public GraphicsPort {
 public:
  // Installs itself over the current graphics port.
  NamedTexturePort();
  // Puts the port it replaced back.
  ~NamedTexturePort() override;
  NamedTexturePort(const NamedTexturePort&) = delete;
  NamedTexturePort& operator=(const NamedTexturePort&) = delete;

  std::unique_ptr<IShipDamageIndicator> CreateDamageIndicator(classStarShip* ship) override;
  std::string FindResourceFile(const char* resourcePath) override;
  void ReleaseShipModel(const char* modelName) override;
  void ClearShipModelCaches() override;
  void RemoveNamedTexture(const char* textureName) override;

 private:
  GraphicsPort* next_;
};

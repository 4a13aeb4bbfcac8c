/*
 * Forwards each graphics port call to the port that was installed before it, and clears a removed
 * texture name from the window system's cache on the way.
 */
#include "ui/framework/named_texture_port.h"

#include "ui/framework/named_textures.h"

#include "platform/safeguards.h"

NamedTexturePort::NamedTexturePort() : next_(InstallGraphicsPort(this)) {}

// Nested instances must be destroyed in reverse order, or a replaced port is reinstalled too
// early.
NamedTexturePort::~NamedTexturePort() { InstallGraphicsPort(next_); }

std::unique_ptr<IShipDamageIndicator> NamedTexturePort::CreateDamageIndicator(classStarShip* ship) {
  return next_->CreateDamageIndicator(ship);
}
std::string NamedTexturePort::FindResourceFile(const char* resourcePath) {
  return next_->FindResourceFile(resourcePath);
}
void NamedTexturePort::ReleaseShipModel(const char* modelName) { next_->ReleaseShipModel(modelName); }
void NamedTexturePort::ClearShipModelCaches() { next_->ClearShipModelCaches(); }

void NamedTexturePort::RemoveNamedTexture(const char* textureName) {
  // The leading :: selects the cache's free function; without it the method would call itself.
  if (textureName != nullptr) ::RemoveNamedTexture(textureName);
  next_->RemoveNamedTexture(textureName);
}

// Effect parameter textures: placeholder until the effect object exists.
#include "scene3d/resource_manager.h"

#include "platform/safeguards.h"

HRESULT CResourceManager::ApplyEffectTextures(ID3DXEffect* effect, const char*, const char*) {
  return effect == nullptr ? E_POINTER : S_OK;
}

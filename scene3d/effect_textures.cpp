// Effect parameter textures: each texture parameter's annotations name a
// file texture (from the caches) or a texture function of the effect's own
// file (computed fresh, the effect's alone).
#include <string>

#include "platform/debug_output.h"
#include "platform/format.h"
#include "platform/text.h"
#include "scene3d/resource_manager.h"

#include "platform/safeguards.h"

namespace {

// Sizes come from the file: a side beyond these (or below 1) would ask
// the device for an absurd texture, so the parameter is left alone.
constexpr INT kMaxComputedSide = 4096;
constexpr INT kMaxComputedVolumeSide = 256;
constexpr INT kDefaultComputedSide = 64;

struct TextureAnnotations {
  std::string file, function, target = "tx_1_0", type;
  bool hasFile = false, hasFunction = false, hasType = false;
  INT width = -1, height = -1, depth = -1;
};

TextureAnnotations ReadAnnotations(ID3DXEffect* effect, D3DXHANDLE parameter, UINT count) {
  TextureAnnotations a;
  for (UINT j = 0; j < count; ++j) {
    D3DXHANDLE annotation = effect->GetAnnotation(parameter, j);
    D3DXPARAMETER_DESC desc{};
    if (annotation == nullptr || FAILED(effect->GetParameterDesc(annotation, &desc)) || desc.Name == nullptr) continue;
    auto text = [&](std::string* out) {
      LPCSTR value = nullptr;
      if (SUCCEEDED(effect->GetString(annotation, &value)) && value != nullptr) {
        *out = value;
        return true;
      }
      return false;
    };
    auto integer = [&](INT* out) {
      INT value = 0;
      if (SUCCEEDED(effect->GetInt(annotation, &value))) *out = value;
    };
    if (plat::StrICmp(desc.Name, "name") == 0 || plat::StrICmp(desc.Name, "resourcename") == 0) {
      a.hasFile = text(&a.file) || a.hasFile;
    } else if (plat::StrICmp(desc.Name, "function") == 0) {
      a.hasFunction = text(&a.function) || a.hasFunction;
    } else if (plat::StrICmp(desc.Name, "target") == 0) {
      text(&a.target);
    } else if (plat::StrICmp(desc.Name, "width") == 0) {
      integer(&a.width);
    } else if (plat::StrICmp(desc.Name, "height") == 0) {
      integer(&a.height);
    } else if (plat::StrICmp(desc.Name, "depth") == 0) {
      integer(&a.depth);
    } else if (plat::StrICmp(desc.Name, "type") == 0) {
      a.hasType = text(&a.type) || a.hasType;
    }
  }
  return a;
}

// Makes and fills the computed texture; null when the kind is unknown or
// the creation or the fill fails.
IDirect3DBaseTexture9* MakeComputedTexture(IDirect3DDevice9* device, ID3DXTextureShader* shader,
                                           const TextureAnnotations& a, INT width, INT height, INT depth) {
  const auto w = static_cast<UINT>(width);
  const auto h = static_cast<UINT>(height);
  const auto d = static_cast<UINT>(depth);
  if (a.hasType && a.type == "volume") {
    IDirect3DVolumeTexture9* volume = nullptr;
    if (FAILED(D3DXCreateVolumeTexture(device, w, h, d, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume))) return nullptr;
    if (FAILED(D3DXFillVolumeTextureTX(volume, shader))) {
      volume->Release();
      return nullptr;
    }
    return volume;
  }
  if (a.hasType && a.type == "cube") {
    IDirect3DCubeTexture9* cube = nullptr;
    if (FAILED(D3DXCreateCubeTexture(device, w, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube))) return nullptr;
    if (FAILED(D3DXFillCubeTextureTX(cube, shader))) {
      cube->Release();
      return nullptr;
    }
    return cube;
  }
  if (a.hasType) return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTexture(device, w, h, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))) return nullptr;
  if (FAILED(D3DXFillTextureTX(texture, shader))) {
    texture->Release();
    return nullptr;
  }
  return texture;
}

}  // namespace

HRESULT CResourceManager::ApplyEffectTextures(ID3DXEffect* effect, const char* folder, const char* file) {
  if (effect == nullptr) return E_POINTER;
  IDirect3DDevice9* device = nullptr;
  effect->GetDevice(&device);
  D3DXEFFECT_DESC desc{};
  if (FAILED(effect->GetDesc(&desc))) {
    if (device != nullptr) device->Release();
    return E_FAIL;
  }
  for (UINT i = 0; i < desc.Parameters; ++i) {
    D3DXHANDLE parameter = effect->GetParameter(nullptr, i);
    D3DXPARAMETER_DESC pd{};
    if (parameter == nullptr || FAILED(effect->GetParameterDesc(parameter, &pd))) continue;
    // Only a texture parameter can take a texture: no load for the others.
    if (pd.Type != D3DXPT_TEXTURE) continue;
    const TextureAnnotations a = ReadAnnotations(effect, parameter, pd.Annotations);

    if (a.hasFile) {
      IDirect3DBaseTexture9* texture = nullptr;
      if (!a.hasType) {
        texture = GetTexture(device, folder, a.file.c_str(), "", true);
      } else if (a.type == "volume") {
        texture = GetVolumeTexture(device, folder, a.file.c_str(), "", true);
      }
      if (texture != nullptr) {
        effect->SetTexture(effect->GetParameter(nullptr, i), texture);
        texture->Release();
      }
      continue;
    }
    if (!a.hasFunction) continue;

    std::string path;
    ResolvePath(folder, file, nullptr, &path);
    ID3DXBuffer* buffer = nullptr;
    if (FAILED(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, a.function.c_str(), a.target.c_str(), 0,
                                          &buffer, nullptr, nullptr)) ||
        buffer == nullptr) {
      continue;
    }
    ID3DXTextureShader* shader = nullptr;
    if (FAILED(D3DXCreateTextureShader(static_cast<const DWORD*>(buffer->GetBufferPointer()), &shader)) ||
        shader == nullptr) {
      buffer->Release();
      continue;
    }
    shader->SetDefaults();
    const INT width = a.width == -1 ? kDefaultComputedSide : a.width;
    const INT height = a.height == -1 ? kDefaultComputedSide : a.height;
    const INT depth = a.depth == -1 ? kDefaultComputedSide : a.depth;
    const bool volume = a.hasType && a.type == "volume";
    const INT limit = volume ? kMaxComputedVolumeSide : kMaxComputedSide;
    const bool cube = a.hasType && a.type == "cube";
    if (width < 1 || width > limit || (!cube && (height < 1 || height > limit)) ||
        (volume && (depth < 1 || depth > limit))) {
      plat::DebugOutput(plat::Format("Effect texture %s of %s: size %d x %d x %d is beyond %d; left as it was\n",
                                     pd.Name != nullptr ? pd.Name : "", path.c_str(), width, height, depth, limit)
                            .c_str());
    } else {
      IDirect3DBaseTexture9* texture = MakeComputedTexture(device, shader, a, width, height, depth);
      effect->SetTexture(effect->GetParameter(nullptr, i), texture);
      if (texture != nullptr) texture->Release();
    }
    shader->Release();
    buffer->Release();
  }
  if (device != nullptr) device->Release();
  return S_OK;
}

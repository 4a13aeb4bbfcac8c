// Effect parameter textures: each texture parameter's annotations name a
// file texture (from the caches) or a texture function of the effect's own
// file (computed fresh, the effect's alone).
#include <string>

#include "core/core_unknown.h"
#include "platform/debug_output.h"
#include "platform/format.h"
#include "platform/text.h"
#include "scene3d/resource_manager.h"
#include "platform/safeguards.h"

namespace {

// Sizes come from the file: a side beyond these (or below 1) would ask
// the device for an absurd texture, so the parameter is left alone.
constexpr INT kMaxComputedSide = 4096;
// Volume memory grows with the cube of the side: 256 × 256 × 256 texels of four bytes take 64 MiB,
// as much as a flat 4096 × 4096 level.
constexpr INT kMaxComputedVolumeSide = 256;
constexpr INT kDefaultComputedSide = 64;

// What one parameter's annotations asked for. A size of −1 means none was given, and target keeps
// its default unless an annotation replaces it. The has flags record that a string was really
// read, so an absent type differs from an unknown one.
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
    // An annotation that cannot be described is skipped, and the others still count.
    if (annotation == nullptr || FAILED(effect->GetParameterDesc(annotation, &desc)) || desc.Name == nullptr) continue;
    auto text = [&](std::string* out) {
      LPCSTR value = nullptr;
      // On failure the output keeps its value, which is how target holds on to its default.
      if (SUCCEEDED(effect->GetString(annotation, &value)) && value != nullptr) {
        *out = value;
        return true;
      }
      return false;
    };
    auto integer = [&](INT* out) {
      INT value = 0;
      // An unreadable number leaves the size as it was, −1 if none came before.
      if (SUCCEEDED(effect->GetInt(annotation, &value))) *out = value;
    };
    if (plat::StrICmp(desc.Name, "name") == 0 || plat::StrICmp(desc.Name, "resourcename") == 0) {
      // The read stands first so that it runs even when an earlier annotation succeeded: the later
      // string wins, and a failed read does not clear the flag. Swapping the operands would skip
      // the second read.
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
  // The type must match exactly, case included. A volume gets a single mip level, while cube and
  // flat textures get a full chain.
  if (a.hasType && a.type == "volume") {
    CCoreRef<IDirect3DVolumeTexture9> volume;
    if (FAILED(D3DXCreateVolumeTexture(device, w, h, d, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       volume.Receive())))
      return nullptr;
    if (FAILED(D3DXFillVolumeTextureTX(volume.Get(), shader))) return nullptr;
    // Detach passes the reference to the caller, which adopts it.
    return volume.Detach();
  }
  if (a.hasType && a.type == "cube") {
    CCoreRef<IDirect3DCubeTexture9> cube;
    // A cube's faces are square, so the width alone sets its size.
    if (FAILED(D3DXCreateCubeTexture(device, w, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     cube.Receive())))
      return nullptr;
    if (FAILED(D3DXFillCubeTextureTX(cube.Get(), shader))) return nullptr;
    return cube.Detach();
  }
  // Any other type ends here, so an unknown kind does not turn into a flat texture.
  if (a.hasType) return nullptr;
  CCoreRef<IDirect3DTexture9> texture;
  if (FAILED(D3DXCreateTexture(device, w, h, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                               texture.Receive())))
    return nullptr;
  if (FAILED(D3DXFillTextureTX(texture.Get(), shader))) return nullptr;
  return texture.Detach();
}

}  // namespace

// Each parameter is handled on its own: one that fails to load or compile is passed over, and the
// result is still S_OK. Failure codes come only from a null effect or an unreadable description.
HRESULT CResourceManager::ApplyEffectTextures(ID3DXEffect* effect, const char* folder, const char* file) {
  if (effect == nullptr) return E_POINTER;
  CCoreRef<IDirect3DDevice9> device;
  effect->GetDevice(device.Receive());
  D3DXEFFECT_DESC desc{};
  if (FAILED(effect->GetDesc(&desc))) return E_FAIL;
  for (UINT i = 0; i < desc.Parameters; ++i) {
    D3DXHANDLE parameter = effect->GetParameter(nullptr, i);
    D3DXPARAMETER_DESC pd{};
    if (parameter == nullptr || FAILED(effect->GetParameterDesc(parameter, &pd))) continue;
    // Only a texture parameter can take a texture: no load for the others.
    if (pd.Type != D3DXPT_TEXTURE) continue;
    const TextureAnnotations a = ReadAnnotations(effect, parameter, pd.Annotations);

    // A file name takes precedence over a function. The branch ends in continue, so a file that
    // fails to load does not fall back to computing.
    if (a.hasFile) {
      CCoreRef<IDirect3DBaseTexture9> texture;
      if (!a.hasType) {
        // Adopt takes over the reference the loader returned. The effect takes its own in
        // SetTexture, so this one can go at the end of the scope.
        texture = CCoreRef<IDirect3DBaseTexture9>::Adopt(
            GetTexture(device.Get(), folder, a.file.c_str(), "", true));
      } else if (a.type == "volume") {
        texture = CCoreRef<IDirect3DBaseTexture9>::Adopt(
            GetVolumeTexture(device.Get(), folder, a.file.c_str(), "", true));
      }
      // Without a loaded texture the parameter keeps what it had.
      if (texture) effect->SetTexture(effect->GetParameter(nullptr, i), texture.Get());
      continue;
    }
    if (!a.hasFunction) continue;

    std::string path;
    // The function is compiled from the effect's own source, found from the same folder and file
    // name.
    ResolvePath(folder, file, nullptr, &path);
    CCoreRef<ID3DXBuffer> buffer;
    if (FAILED(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, a.function.c_str(),
                                          a.target.c_str(), 0, buffer.Receive(), nullptr, nullptr)) ||
        !buffer) {
      continue;
    }
    CCoreRef<ID3DXTextureShader> shader;
    if (FAILED(D3DXCreateTextureShader(static_cast<const DWORD*>(buffer->GetBufferPointer()),
                                       shader.Receive())) ||
        !shader) {
      continue;
    }
    // Gives the shader's constants their declared defaults before the fill runs it for every
    // texel.
    shader->SetDefaults();
    // A missing size becomes 64, and an annotation of −1 counts as missing. Other values below 1
    // pass through and are refused below.
    const INT width = a.width == -1 ? kDefaultComputedSide : a.width;
    const INT height = a.height == -1 ? kDefaultComputedSide : a.height;
    const INT depth = a.depth == -1 ? kDefaultComputedSide : a.depth;
    const bool volume = a.hasType && a.type == "volume";
    const INT limit = volume ? kMaxComputedVolumeSide : kMaxComputedSide;
    const bool cube = a.hasType && a.type == "cube";
    // Only the sides the kind uses are tested: a cube's height is ignored, and depth matters for a
    // volume alone. A width of 512 passes for a flat texture but is refused for a volume, whose
    // limit is 256.
    if (width < 1 || width > limit || (!cube && (height < 1 || height > limit)) ||
        (volume && (depth < 1 || depth > limit))) {
      plat::DebugOutput(plat::Format("Effect texture %s of %s: size %d x %d x %d is beyond %d; left as it was\n",
                                     pd.Name != nullptr ? pd.Name : "", path.c_str(), width, height, depth, limit)
                            .c_str());
    } else {
      const auto texture = CCoreRef<IDirect3DBaseTexture9>::Adopt(
          MakeComputedTexture(device.Get(), shader.Get(), a, width, height, depth));
      // The result is set even when null, so a failed creation or fill clears the parameter,
      // unlike a file that fails to load.
      effect->SetTexture(effect->GetParameter(nullptr, i), texture.Get());
    }
  }
  return S_OK;
}

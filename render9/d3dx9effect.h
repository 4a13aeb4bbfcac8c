// Effects: a text file of parameters, GLSL programs, texture functions and
// techniques of passes, and the object that binds them to a device.
//
// The file format (our own; "//" comments anywhere outside a program body):
//   param TYPE NAME [: SEMANTIC] [< TYPE NAME = VALUE; ... >] [= VALUE];
//       TYPE is bool, int, float, float2..4, float4x4, string or texture;
//       values are numbers, true/false, "text" or { n, n, ... }.
//   program NAME { vertex { GLSL } fragment { GLSL } }
//       The two stages' bodies after "#version 330 core"; the vertex
//       inputs are at the fixed-function locations (0 position, 1 normal,
//       2 diffuse, 3 specular, 5 + n texture set n). Uniforms named as
//       parameters receive them (a float4x4 M arrives so that M * v in
//       GLSL is v x M with row vectors); a sampler named as a texture
//       parameter reads the stage the pass binds it to (Texture[n] = NAME).
//       Values set inside a pass reach the program at CommitChanges.
//   texfunc NAME { GLSL }
//       Defines vec4 NAME(vec3 position, vec3 texelSize), the colour of the
//       texel whose centre is at position (u, v, w in 0..1; on a cube map,
//       the direction through the texel).
//   technique NAME { pass NAME { program = NAME | ffp; STATE = VALUE; ... } }
//       STATE is a render state (AlphaBlendEnable), a stage state
//       (ColorOp[0]), a sampler state (MinFilter[0]) or Texture[n] = NAME of
//       a texture parameter; VALUE is a number, true/false or a value name
//       (One, SrcAlpha, Less, None, Modulate, Linear...).
//
// A technique is valid when every pass's program compiles and links on the
// GL device; on the recording device, when the file parsed. "program = ffp"
// draws the pass with the device's fixed-function emulation.
//
// Effect files are outside input: a file that does not parse is
// D3DXERR_INVALIDDATA with the reason in the error buffer. Calls run on the
// device's thread.
#pragma once

#include <string>
#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

struct ID3DXBuffer;
struct ID3DXEffectPool;
struct ID3DXInclude;

using D3DXHANDLE = const char*;

enum D3DXPARAMETER_CLASS : std::uint32_t {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : std::uint32_t {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_STRING = 4,
  D3DXPT_TEXTURE = 5,
};

struct D3DXEFFECT_DESC {
  LPCSTR Creator;
  UINT Parameters;
  UINT Techniques;
  UINT Functions;
};

struct D3DXPARAMETER_DESC {
  LPCSTR Name;
  LPCSTR Semantic;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;
  UINT Annotations;
  UINT StructMembers;
  DWORD Flags;
  UINT Bytes;
};

struct D3DXTECHNIQUE_DESC {
  LPCSTR Name;
  UINT Passes;
  UINT Annotations;
};

// Begin flags: what Begin need not save (End then restores nothing of it).
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 4;


struct ID3DXEffect : IUnknown {
  virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
  virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
  virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
  // Parents other than null (top-level parameters) have no members here.
  virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
  // Semantics match without regard to case.
  virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, LPCSTR semantic) = 0;
  virtual D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) = 0;
  virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) = 0;
  virtual D3DXHANDLE GetTechnique(UINT index) = 0;
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;

  // Handles are those given out above, or names of top-level parameters.
  virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
  virtual HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) = 0;
  virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
  virtual HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) = 0;
  virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
  virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
  virtual HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
  virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
  virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetString(D3DXHANDLE parameter, LPCSTR text) = 0;
  // The text lives as long as the effect or until the parameter is set.
  virtual HRESULT GetString(D3DXHANDLE parameter, LPCSTR* text) = 0;
  // The parameter holds a reference to its texture; GetTexture adds one.
  virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;

  virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
  // The first valid technique after `after` (null: from the first).
  virtual HRESULT FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE* next) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  // Saves every state the technique's passes set (unless flags say not to);
  // End puts it back.
  virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
  virtual HRESULT BeginPass(UINT pass) = 0;
  // Hands parameters set inside a pass to the device.
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;

  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXEffect() = default;
};

// A compiled texture function and its parameters' defaults.
struct ID3DXTextureShader : IUnknown {
  virtual HRESULT SetDefaults() = 0;
  // The function's name and its GLSL.
  virtual HRESULT GetFunction(std::string* name, std::string* source) = 0;

 protected:
  ~ID3DXTextureShader() = default;
};

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const void* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT bytes, const void* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);

// Texture functions: the target "tx_1_0" is the one accepted. The shader
// buffer holds the function's name and GLSL; constants are not offered.
HRESULT D3DXCompileShaderFromFileA(LPCSTR file, const void* defines, ID3DXInclude* include, LPCSTR function,
                                   LPCSTR target, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                                   void** constantTable);
HRESULT D3DXCreateTextureShader(const DWORD* function, ID3DXTextureShader** shader);
// Draw the function into every level (and face, and slice) of the texture
// on the GL device. The recording device records the call and leaves the
// texels as they are.
HRESULT D3DXFillTextureTX(IDirect3DTexture9* texture, ID3DXTextureShader* shader);
HRESULT D3DXFillCubeTextureTX(IDirect3DCubeTexture9* texture, ID3DXTextureShader* shader);
HRESULT D3DXFillVolumeTextureTX(IDirect3DVolumeTexture9* texture, ID3DXTextureShader* shader);

// The .x model file reader's object interface: a file object, an
// enumeration of a file's top-level objects and the data objects below it.
//
// Only the text form ("xof 0302txt") is read; a binary or compressed file is
// D3DXERR_INVALIDDATA. The standard templates are built in; template blocks
// in a file are skipped, and an object of a template that is not built in is
// skipped whole. Data members are separated by ',' or ';' alike.
//
// Lock gives an object's members packed in template order with no padding:
// WORD 2 bytes, DWORD and FLOAT 4, DOUBLE 8, CHAR/UCHAR/BYTE 1, STRING a
// const char* pointer, arrays inline. Every handle on one object locks the
// same address, so the address tells objects apart. A reference child
// ({Name}) answers with the referenced object's name, type, data and
// children, and IsReference TRUE.
//
// None of this needs a device: it is part of the readers library.
#pragma once

#include <cstddef>

#include "render9/d3d9types.h"

using SIZE_T = std::size_t;

// The standard templates' ids. Inline constants rather than globals: the
// readers are linked both into the device library and into programs that
// use them directly.
inline constexpr GUID TID_D3DRMHeader{0x51A7E001u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 1}};
inline constexpr GUID TID_D3DRMVector{0x51A7E002u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 2}};
inline constexpr GUID TID_D3DRMCoords2d{0x51A7E003u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 3}};
inline constexpr GUID TID_D3DRMMatrix4x4{0x51A7E004u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 4}};
inline constexpr GUID TID_D3DRMColorRGBA{0x51A7E005u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 5}};
inline constexpr GUID TID_D3DRMColorRGB{0x51A7E006u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 6}};
inline constexpr GUID TID_D3DRMIndexedColor{0x51A7E007u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 7}};
inline constexpr GUID TID_D3DRMBoolean{0x51A7E008u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 8}};
inline constexpr GUID TID_D3DRMBoolean2d{0x51A7E009u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 9}};
inline constexpr GUID TID_D3DRMMaterialWrap{0x51A7E00Au, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 10}};
inline constexpr GUID TID_D3DRMTextureFilename{0x51A7E00Bu, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 11}};
inline constexpr GUID TID_D3DRMMaterial{0x51A7E00Cu, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 12}};
inline constexpr GUID TID_D3DRMMeshFace{0x51A7E00Du, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 13}};
inline constexpr GUID TID_D3DRMMeshFaceWraps{0x51A7E00Eu, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 14}};
inline constexpr GUID TID_D3DRMMeshTextureCoords{0x51A7E00Fu, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 15}};
inline constexpr GUID TID_D3DRMMeshMaterialList{0x51A7E010u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 16}};
inline constexpr GUID TID_D3DRMMeshNormals{0x51A7E011u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 17}};
inline constexpr GUID TID_D3DRMMeshVertexColors{0x51A7E012u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 18}};
inline constexpr GUID TID_D3DRMMesh{0x51A7E013u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 19}};
inline constexpr GUID TID_D3DRMFrameTransformMatrix{0x51A7E014u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 20}};
inline constexpr GUID TID_D3DRMFrame{0x51A7E015u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 21}};
inline constexpr GUID TID_D3DRMFloatKeys{0x51A7E016u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 22}};
inline constexpr GUID TID_D3DRMTimedFloatKeys{0x51A7E017u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 23}};
inline constexpr GUID TID_D3DRMAnimationKey{0x51A7E018u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 24}};
inline constexpr GUID TID_D3DRMAnimationOptions{0x51A7E019u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 25}};
inline constexpr GUID TID_D3DRMAnimation{0x51A7E01Au, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 26}};
inline constexpr GUID TID_D3DRMAnimationSet{0x51A7E01Bu, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 27}};
inline constexpr GUID TID_D3DRMAnimTicksPerSecond{0x51A7E01Cu, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 28}};

inline constexpr GUID IID_ID3DXFile{0x51A7E041u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 0x41}};
inline constexpr GUID IID_ID3DXFileEnumObject{0x51A7E042u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 0x42}};
inline constexpr GUID IID_ID3DXFileData{0x51A7E043u, 0x2B1C, 0x4E5D, {0x9A, 0x11, 0x3C, 0x58, 0x0D, 0x72, 0x00, 0x43}};


using D3DXF_FILELOADOPTIONS = DWORD;
// The source is a file name (const char*).
constexpr D3DXF_FILELOADOPTIONS D3DXF_FILELOAD_FROMFILE = 0;
// The source is a D3DXF_FILELOADMEMORY.
constexpr D3DXF_FILELOADOPTIONS D3DXF_FILELOAD_FROMMEMORY = 2;

struct D3DXF_FILELOADMEMORY {
  LPCVOID lpMemory;
  SIZE_T dSize;
};

struct ID3DXFileEnumObject;
struct ID3DXFileData;

struct ID3DXFile : IUnknown {
  virtual HRESULT CreateEnumObject(LPCVOID source, D3DXF_FILELOADOPTIONS options,
                                   ID3DXFileEnumObject** enumObject) = 0;
  // The standard templates are built in: any block is accepted and ignored.
  virtual HRESULT RegisterTemplates(LPCVOID data, SIZE_T size) = 0;

 protected:
  ~ID3DXFile() = default;
};

struct ID3DXFileEnumObject : IUnknown {
  virtual HRESULT GetFile(ID3DXFile** file) = 0;
  virtual HRESULT GetChildren(SIZE_T* count) = 0;
  virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** child) = 0;
  virtual HRESULT GetDataObjectByName(LPCSTR name, ID3DXFileData** object) = 0;

 protected:
  ~ID3DXFileEnumObject() = default;
};

struct ID3DXFileData : IUnknown {
  virtual HRESULT GetEnum(ID3DXFileEnumObject** enumObject) = 0;
  // With a null name only the size (terminator included) is written; a
  // buffer too small is D3DERR_INVALIDCALL. An unnamed object gives "".
  virtual HRESULT GetName(char* name, SIZE_T* size) = 0;
  virtual HRESULT GetId(GUID* id) = 0;
  virtual HRESULT Lock(SIZE_T* size, LPCVOID* data) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetType(GUID* type) = 0;
  virtual BOOL IsReference() = 0;
  virtual HRESULT GetChildren(SIZE_T* count) = 0;
  virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** child) = 0;

 protected:
  ~ID3DXFileData() = default;
};

HRESULT D3DXFileCreate(ID3DXFile** file);

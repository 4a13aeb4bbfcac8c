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

// The standard templates' ids.
extern const GUID TID_D3DRMHeader;
extern const GUID TID_D3DRMVector;
extern const GUID TID_D3DRMCoords2d;
extern const GUID TID_D3DRMMatrix4x4;
extern const GUID TID_D3DRMColorRGBA;
extern const GUID TID_D3DRMColorRGB;
extern const GUID TID_D3DRMIndexedColor;
extern const GUID TID_D3DRMBoolean;
extern const GUID TID_D3DRMBoolean2d;
extern const GUID TID_D3DRMMaterialWrap;
extern const GUID TID_D3DRMTextureFilename;
extern const GUID TID_D3DRMMaterial;
extern const GUID TID_D3DRMMeshFace;
extern const GUID TID_D3DRMMeshFaceWraps;
extern const GUID TID_D3DRMMeshTextureCoords;
extern const GUID TID_D3DRMMeshMaterialList;
extern const GUID TID_D3DRMMeshNormals;
extern const GUID TID_D3DRMMeshVertexColors;
extern const GUID TID_D3DRMMesh;
extern const GUID TID_D3DRMFrameTransformMatrix;
extern const GUID TID_D3DRMFrame;
extern const GUID TID_D3DRMFloatKeys;
extern const GUID TID_D3DRMTimedFloatKeys;
extern const GUID TID_D3DRMAnimationKey;
extern const GUID TID_D3DRMAnimationOptions;
extern const GUID TID_D3DRMAnimation;
extern const GUID TID_D3DRMAnimationSet;
extern const GUID TID_D3DRMAnimTicksPerSecond;

extern const GUID IID_ID3DXFile;
extern const GUID IID_ID3DXFileEnumObject;
extern const GUID IID_ID3DXFileData;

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

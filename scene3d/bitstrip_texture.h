// A bitstrip: one image holding the square frames of an animation side by
// side. The whole strip is kept in a system-memory surface; one frame at a
// time is copied into a dynamic texture of the frame's size that the
// animated nodes draw with. Frames run left to right in a strip wider than
// tall and top to bottom in one taller than wide, so every frame lies inside
// the image. Plain interface, deleted by its owner; main thread only.
#pragma once

#include <string>

#include "render9/d3d9.h"
#include "render9/d3dx9tex.h"
#include "scene3d/scenelith.h"

class IBitstripTexture {
 public:
  virtual HRESULT InvalidateDeviceObjects() = 0;
  virtual HRESULT RestoreDeviceObjects(IDirect3DDevice9* device) = 0;
  // Reads the image's size; an image with a side of 0 is refused (E_FAIL)
  // and the frame counts stay as they were.
  virtual HRESULT SetFile(const char* path) = 0;
  // E_INVALIDARG outside 0 .. count − 1; E_FAIL without a strip surface.
  virtual HRESULT SetFrame(int index) = 0;
  virtual int GetFrame() = 0;
  virtual int GetFrameCount() = 0;
  // With a reference for the caller, or null.
  virtual IDirect3DTexture9* GetTexture() = 0;
  virtual ~IBitstripTexture() = default;
};

class CBitstripTexture final : public IBitstripTexture {
 public:
  CBitstripTexture() = default;
  ~CBitstripTexture() override;
  CBitstripTexture(const CBitstripTexture&) = delete;
  CBitstripTexture& operator=(const CBitstripTexture&) = delete;

  HRESULT InvalidateDeviceObjects() override;
  HRESULT RestoreDeviceObjects(IDirect3DDevice9* device) override;
  HRESULT SetFile(const char* path) override;
  HRESULT SetFrame(int index) override;
  int GetFrame() override { return m_frame; }
  int GetFrameCount() override { return m_frameCount; }
  IDirect3DTexture9* GetTexture() override;

  // Loads the strip and makes the frame texture on the device, showing
  // frame 0. E_FAIL before a strip was read.
  HRESULT Create(IDirect3DDevice9* device);

  const std::string& GetPath() const { return m_path; }
  UINT GetFrameSize() const { return m_frameSize; }

 private:
  IDirect3DSurface9* m_strip = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  D3DXIMAGE_INFO m_info{};
  int m_frameCount = 0;
  int m_frame = 0;
  UINT m_frameSize = 0;
  std::string m_path;
};

// held gives back its reference and takes the strip's frame texture (a new
// reference, or null): the animated nodes draw with it.
void HoldFrameTexture(IDirect3DTexture9*& held, IBitstripTexture& strip);

// The strip's path: the folder's drive and directory with the file's name
// and extension, within the path splitter's limits. A folder without a
// final separator loses its last part ("A\B" with "C.dds" is "A\C.dds").
std::string BitstripPath(const char* folder, const char* file);

// Made with SetFile(path) and Create(device), whatever they return; the
// caller deletes it.
SCENELITH_API IBitstripTexture* CreateBitstripTexture(IDirect3DDevice9* device, const char* path);

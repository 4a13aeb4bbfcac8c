// Tags that name Direct3D resources while they live, for the leak report at
// shutdown. A tag is a small object attached to the resource as private
// data: the resource holds the one reference, so the tag dies with it and
// leaves the list of tracked resources then. Whatever is still listed when
// the report runs was never destroyed.
//
// Main thread only: the list has no lock.
#pragma once

#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "scene3d/scenelith.h"

// The platform interface's count calls under other names, so that one
// class can carry both IUnknown and CCoreRefCount on one shared count.
class CTrackerUnknown : public IUnknown {
 public:
  ULONG AddRef() final { return UnknownAddRef(); }
  ULONG Release() final { return UnknownRelease(); }

 protected:
  ~CTrackerUnknown() = default;
  virtual ULONG UnknownAddRef() = 0;
  virtual ULONG UnknownRelease() = 0;
};

class CResourceTracker final : public CTrackerUnknown, public CCoreRefCount {
 public:
  // Appended to g_TrackedResources with the list's length as its serial.
  CResourceTracker();
  ~CResourceTracker() override;

  // Answers IID_CResourceTracker and IID_IUnknown with a reference, else
  // E_NOINTERFACE with a null out pointer.
  HRESULT QueryInterface(REFIID riid, void** object) override;

  std::string m_name;
  D3DRESOURCETYPE m_resourceType = static_cast<D3DRESOURCETYPE>(0);
  UINT m_serial = 0;

 protected:
  ULONG UnknownAddRef() override { return static_cast<ULONG>(CCoreRefCount::AddRef()); }
  ULONG UnknownRelease() override { return static_cast<ULONG>(CCoreRefCount::Release()); }
};

// Every live tracker in the order made (the report's order).
extern std::vector<CResourceTracker*> g_TrackedResources;

// Forgets every listed tracker; those alive find nothing to remove later.
SCENELITH_API void InitResourceTracking();
// Tags the resource with the name (null: an empty name); the result of its
// SetPrivateData, or E_INVALIDARG for a null resource.
SCENELITH_API LONG TrackResource(IDirect3DResource9* resource, const char* name);
// Flushes the global resource manager, then writes the leak report.
SCENELITH_API void DumpTrackedResources();

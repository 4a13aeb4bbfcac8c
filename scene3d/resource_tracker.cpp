#include "scene3d/resource_tracker.h"

#include <algorithm>

#include "platform/debug_output.h"
#include "platform/format.h"
#include "scene3d/resource_manager.h"

#include "platform/safeguards.h"

std::vector<CResourceTracker*> g_TrackedResources;

namespace {

// Each report line is formatted into this many characters; a longer name
// is cut.
constexpr std::size_t kReportLine = 260;

}  // namespace

CResourceTracker::CResourceTracker() : m_serial(static_cast<UINT>(g_TrackedResources.size())) {
  g_TrackedResources.push_back(this);
}

CResourceTracker::~CResourceTracker() {
  g_TrackedResources.erase(std::remove(g_TrackedResources.begin(), g_TrackedResources.end(), this),
                           g_TrackedResources.end());
}

HRESULT CResourceTracker::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!(riid == IID_CResourceTracker) && !(riid == IID_IUnknown)) return E_NOINTERFACE;
  *object = static_cast<IUnknown*>(this);
  CCoreRefCount::AddRef();
  return S_OK;
}

void InitResourceTracking() { g_TrackedResources.clear(); }

LONG TrackResource(IDirect3DResource9* resource, const char* name) {
  if (resource == nullptr) return E_INVALIDARG;
  auto* tracker = new CResourceTracker;
  IUnknown* unknown = tracker;
  unknown->AddRef();
  if (name != nullptr) tracker->m_name = name;
  tracker->m_resourceType = resource->GetType();
  // The resource takes its own reference; ours goes, so the resource holds
  // the only one (and a failed attach destroys the tracker again).
  const HRESULT hr = resource->SetPrivateData(IID_CResourceTracker, &unknown, sizeof unknown, D3DSPD_IUNKNOWN);
  unknown->Release();
  return hr;
}

void DumpTrackedResources() {
  FlushGlobalResourceManager();
  plat::DebugOutput("LeakedResources:\n");
  for (const CResourceTracker* tracker : g_TrackedResources) {
    char line[kReportLine];
    const int length = plat::FormatTo(line, sizeof line, "\t#%u %s, %d\n", tracker->m_serial,
                                      tracker->m_name.c_str(), static_cast<int>(tracker->m_resourceType));
    // A cut line still ends its line.
    if (length >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
    plat::DebugOutput(line);
  }
}

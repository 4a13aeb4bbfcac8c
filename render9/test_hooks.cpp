/*
 * Gives tests and tools a way to read and change the inner state of a device they hold through its
 * public interface. A hook that takes a device first passes it through Ours and refuses the call
 * when that gives null; otherwise it forwards to the DeviceBase behind the interface. The two
 * hooks without a device work on a trigger file and on a shared flag.
 */
#include "render9/test_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "render9/device_internal.h"
#include "platform/safeguards.h"

namespace r9::test {

namespace {

// A null device needs no test of its own, since dynamic_cast of null gives null.
DeviceBase* Ours(IDirect3DDevice9* device) {
  auto* base = dynamic_cast<DeviceBase*>(device);
  return base != nullptr && base->OnOwnerThread() ? base : nullptr;
}

}  // namespace

HRESULT ReadBackBuffer(IDirect3DDevice9* device, std::vector<DWORD>* argb, UINT* width, UINT* height) {
  DeviceBase* d = Ours(device);
  return d != nullptr ? d->ReadBack(argb, width, height) : D3DERR_INVALIDCALL;
}

HRESULT SetMerging(IDirect3DDevice9* device, bool on) {
  DeviceBase* d = Ours(device);
  if (d == nullptr) return D3DERR_INVALIDCALL;
  d->SetMerging(on);
  return S_OK;
}

HRESULT GetFrameStats(IDirect3DDevice9* device, FrameStats* stats) {
  DeviceBase* d = Ours(device);
  if (d == nullptr || stats == nullptr) return D3DERR_INVALIDCALL;
  stats->draws = d->FrameDraws();
  stats->batches = d->FrameBatches();
  stats->liveResources = d->LiveResources();
  return S_OK;
}

HRESULT SetModuleResourceLoads(IDirect3DDevice9* device, bool on) {
  DeviceBase* d = Ours(device);
  if (d == nullptr || !d->DrawsNothing()) return D3DERR_INVALIDCALL;
  d->moduleResourceLoads = on;
  return S_OK;
}

HRESULT SimulateDeviceLost(IDirect3DDevice9* device) {
  DeviceBase* d = Ours(device);
  if (d == nullptr) return D3DERR_INVALIDCALL;
  d->SimulateLost();
  return S_OK;
}

bool TakeForcedDeviceLoss() {
  const char* trigger = std::getenv("QV_FORCE_DEVICE_LOST_FILE");
  if (trigger == nullptr || trigger[0] == '\0') return false;
  // Only the caller that removed the file takes the loss.
  return std::remove(trigger) == 0;
}

HRESULT GetCursorState(IDirect3DDevice9* device, CursorState* state) {
  DeviceBase* d = Ours(device);
  if (d == nullptr || state == nullptr) return D3DERR_INVALIDCALL;
  const DeviceBase::CursorRecord& c = d->Cursor();
  *state = CursorState{c.hotSpotX, c.hotSpotY, c.width, c.height, c.x, c.y, c.shown, c.argb, d->WindowCursorImages()};
  return S_OK;
}

void SetAssertOnForeignThread(bool on) { g_assertOnForeignThread = on; }

}  // namespace r9::test

/*
 * Keeps one stack of saved values per render state, shared by all callers: PushRenderState stores
 * the device's current value before setting the new one, and PopRenderState takes the latest one
 * back.
 */
#include "ui/framework/render_state_stack.h"

#include <deque>
#include <map>

#include "render9/d3d9.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/main_thread.h"

#include "platform/safeguards.h"

namespace {

std::map<D3DRENDERSTATETYPE, std::deque<DWORD>>& SavedValues() {
  static std::map<D3DRENDERSTATETYPE, std::deque<DWORD>> saved;
  return saved;
}

}  // namespace

void PushRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  QV_ASSERT_WINDOW_THREAD();
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  if (device == nullptr) return;
  DWORD current = 0;
  if (FAILED(device->GetRenderState(state, &current))) return;
  SavedValues()[state].push_back(current);
  device->SetRenderState(state, value);
}

HRESULT PopRenderState(D3DRENDERSTATETYPE state) {
  QV_ASSERT_WINDOW_THREAD();
  auto found = SavedValues().find(state);
  if (found == SavedValues().end() || found->second.empty()) return E_INVALIDARG;
  const DWORD value = found->second.back();
  // Removed before the device is asked for, so the stack stays in step with the pushes even when
  // there is no device to take the value.
  found->second.pop_back();
  // A device swapped out between push and pop takes nothing back.
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  if (device == nullptr) return E_FAIL;
  return device->SetRenderState(state, value);
}

// Stand-ins until the configuration files and the model caches are built
// (ship_config.cpp, ship_model_cache.cpp replace this file): configurations
// are not read or written yet, and a device reset rebuilds every ship from
// its own hull.
#include "core/debug_log.h"
#include "graphics/ship_graphic.h"
#include "platform/safeguards.h"

HRESULT CShipGraphic::LoadDesign(const char* path, const char*, bool) {
  DebugError("CShipGraphic::LoadDesign: ship configurations are not read yet (%s)",
             path != nullptr ? path : "");
  return E_NOTIMPL;
}

HRESULT CShipGraphic::SaveDesign(const char* path, DWORD, DWORD) {
  DebugError("CShipGraphic::SaveDesign: ship configurations are not written yet (%s)",
             path != nullptr ? path : "");
  return E_NOTIMPL;
}

HRESULT CShipGraphic::RestoreDeviceObjects(IScene* scene) {
  if (!m_bOwnsHullFrame) {
    m_pHullFrame = nullptr;
    m_sharedHull.reset();
    m_bOwnsHullFrame = true;
  }
  Init(scene);
  RemountPlacements();
  if (GetShipGraphicSwitches().enhancedRendering) RebuildMergedMesh();
  return CSceneNode::RestoreDeviceObjects(scene);
}

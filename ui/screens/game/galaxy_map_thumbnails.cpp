// The galaxy map's thumbnails: models of ship types that belong to no map
// object, their pictures, the pictures of the map's own ships and of ship
// components, all in the named-texture cache; and the screens' helpers over
// them (galaxy_map_thumbnails.h).
#include "ui/screens/game/galaxy_map_thumbnails.h"

#include <cstdio>
#include <string>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/damage_indicator.h"
#include "graphics/image_gen.h"
#include "graphics/map_object_factory.h"
#include "graphics/marker_graphics.h"
#include "graphics/offscreen_scene.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "objects/anomaly.h"
#include "objects/object_types.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "ports/ui_port.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/galaxy_map.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kTemplateFolder = "./Data/ShipTemplates/";
// Components are drawn in these two neutral hull colours (ARGB).
constexpr D3DCOLOR kComponentColour0 = 0xFFE7E7CDu;
constexpr D3DCOLOR kComponentColour1 = 0xFF8B8B71u;
constexpr DWORD kFadeMs = 250;
constexpr UINT kThumbnailSize = 64;
// Pictures look at the model from above, behind and to its left.
const D3DXVECTOR3 kPictureDirection(-1.0f, 1.0f, 1.0f);
// The fade value that tells the icon look (above) from the 3D look.
constexpr float kFadeMiddle = 0.2f;

// The overlay fade at 0 (the 3D look, no icons) for the scope: a picture
// is drawn as the model, whatever the map shows.
class FadeAtZero {
 public:
  FadeAtZero() : m_saved(g_fOverlayFade) { g_fOverlayFade = 0.0f; }
  ~FadeAtZero() { g_fOverlayFade = m_saved; }
  FadeAtZero(const FadeAtZero&) = delete;
  FadeAtZero& operator=(const FadeAtZero&) = delete;

 private:
  float m_saved;
};

classCivilization* CivilizationOf(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The word a starbase's key ends in, by its kind; "" for any other kind.
const char* StarbaseKindWord(LONG kind) {
  switch (kind) {
    case STARBASE_TYPE_MILITARY:
      return "Military";
    case STARBASE_TYPE_ECONOMIC:
      return "Economy";
    case STARBASE_TYPE_CULTURE:
      return "Culture";
    case STARBASE_TYPE_RESOURCE:
      return "Mining";
    default:
      return "";
  }
}

// The ship's style prefix as its thumbnail names it (the galaxy's own
// naming at the ship's creation): its style, else its owner's.
std::string ShipStylePrefix(const classStarShip* ship, const classCivilization* owner) {
  if (ship->m_pStyle != nullptr) return ship->m_pStyle->GetPrefix();
  return owner != nullptr && owner->Ships().GetShipStyle() != nullptr
             ? owner->Ships().GetShipStyle()->GetPrefix()
             : "";
}

// A wrapper's model, else the node itself.
ISceneNode* ModelOf(ISceneNode* node) {
  CCoreRef<IOverlayWrapper> wrapper = CoreQueryInterface<IOverlayWrapper>(node, IID_IOverlayWrapper);
  if (wrapper && wrapper->GetWrappedNode() != nullptr) return wrapper->GetWrappedNode();
  return node;
}

bool HasHull(ISceneNode* model) {
  CCoreRef<IShipGraphic> ship = CoreQueryInterface<IShipGraphic>(model, IID_IShipGraphic);
  return ship && ship->GetHullFrame() != nullptr;
}

}  // namespace

// ---- The map's members ------------------------------------------------------

ISceneNode* CGalaxyMapWnd::BuildShipTypeModel(const classShipTypes* type, const char* style, LONG,
                                              const classCivilization* civ) {
  if (type == nullptr || civ == nullptr || m_pScene == nullptr) return nullptr;
  const char* prefix = OrEmpty(style);
  ISceneNode* model = nullptr;
  if (type->IsAIDesigned() != 0) {
    // Through the template cache, as the map's own ships of the type.
    model = CreateShipGraphicForDesign(m_pScene, 0, 0, 0, 0, type->GetModel(), prefix, kTemplateFolder, type, 0,
                                       static_cast<DWORD>(type->GetIdentifier()), false, true);
  } else {
    const std::string folder =
        g_pGalaxy != nullptr ? g_pGalaxy->Ships().GetShipConfigDir(type) : std::string();
    model = CreateShipNodeFromDesignInCell(0, 0, 0, 0, type->GetModel(), prefix, folder.c_str(), false, false,
                                           true);
  }
  // The component list is the last way; a list that mounts no hull made
  // nothing to draw.
  if (model == nullptr) {
    model = CreateShipNodeInCell(0, 0, 0, 0, type, prefix, civ->m_PlayerID, false, false, true);
    if (model != nullptr && !HasHull(model)) {
      model->Release();
      model = nullptr;
    }
  }
  if (model == nullptr) return nullptr;
  // The empire record keeps no race ship texture of its own, so the model
  // keeps its style's textures (as the map's ships do).
  SetEmpireShipColours(model, civ);
  return model;
}

ISceneNode* CGalaxyMapWnd::BuildShipTypeModelFor(const classShipTypes* type, const char* style,
                                                 LONG modelSettings, LONG playerSlot) {
  const classCivilization* civ = CivilizationOf(playerSlot);
  return civ != nullptr ? BuildShipTypeModel(type, style, modelSettings, civ) : nullptr;
}

bool CGalaxyMapWnd::RenderThumbnail(ISceneNode* node, const std::string& key) {
  IDirect3DDevice9* device = m_pScene != nullptr ? m_pScene->GetDevice() : nullptr;
  if (node == nullptr || device == nullptr) return false;
  IDirect3DTexture9* texture = nullptr;
  {
    FadeAtZero fade;
    RenderLockGuard lock;
    COffscreenScene renderer(device, 0);
    CBoundBox bounds;
    ICamera* camera = renderer.Scene() != nullptr ? renderer.Scene()->GetCamera() : nullptr;
    if (node->GetBounds(&bounds) == nullptr || bounds.IsEmpty() || camera == nullptr) {
      RenderNodeImage(&renderer, node, &texture);
    } else {
      // Far enough back for the whole box: a long hull seen along its
      // diagonal from the box's length runs out of the view.
      const float distance =
          QV2ImageGen::ShipPictureDistance(bounds.Lo(), bounds.Hi(), kPictureDirection, camera->GetFieldOfView());
      renderer.RenderNodeToTexture(node, kThumbnailSize, &texture, D3DPOOL_MANAGED, distance, kPictureDirection,
                                   bounds.Mid());
    }
  }
  ++m_thumbnailRenders;
  if (texture == nullptr) return false;
  RemoveNamedTexture(key.c_str());
  AddNamedTexture(key.c_str(), texture);
  texture->Release();  // the cache holds it
  m_thumbnailKeys.push_back(key);
  return true;
}

void CGalaxyMapWnd::ReleaseThumbnails() {
  for (const std::string& key : m_thumbnailKeys) RemoveNamedTexture(key.c_str());
  m_thumbnailKeys.clear();
}

bool CGalaxyMapWnd::EnsureShipTypeThumbnail(const classShipTypes* type, const char* style, LONG modelSettings,
                                            const classCivilization* civ, std::string* key) {
  if (type == nullptr || civ == nullptr || key == nullptr) return false;
  type->GetThumbnailPath(OrEmpty(style), civ->Banner().m_RaceID, *key);
  if (IsNamedTexture(key->c_str())) return true;
  ISceneNode* model = nullptr;
  {
    // The model is built in the 3D look too: its parts read the fade.
    FadeAtZero fade;
    model = BuildShipTypeModel(type, style, modelSettings, civ);
  }
  if (model == nullptr) return false;
  const bool made = RenderThumbnail(model, *key);
  if (made) DebugMessage("Thumbnail Created for: %s ( %s )", type->GetName(), key->c_str());
  model->Release();
  return made;
}

bool CGalaxyMapWnd::EnsureShipTypeThumbnailFor(const classShipTypes* type, const char* style,
                                               LONG modelSettings, LONG playerSlot, std::string* key) {
  return EnsureShipTypeThumbnail(type, style, modelSettings, CivilizationOf(playerSlot), key);
}

void CGalaxyMapWnd::EnsureShipThumbnailTexture(classStarShip* ship, ISceneNode* node) {
  if (ship == nullptr || node == nullptr) return;
  const classShipTypes* type = ship->GetDesign();
  const classCivilization* owner = CivilizationOf(ship->GetOwner());
  if (type == nullptr || owner == nullptr) return;
  std::string key;
  type->GetThumbnailPath(ShipStylePrefix(ship, owner).c_str(), owner->Banner().m_RaceID, key);
  if (ship->IsStarbase() && ship->GetStarbase() != nullptr) key += StarbaseKindWord(ship->GetStarbase()->m_lType);
  ship->SetImagePath(key.c_str());
  if (IsNamedTexture(key.c_str())) return;
  RenderThumbnail(ModelOf(node), key);
}

bool CGalaxyMapWnd::RenderComponentThumbnail(const CComponentDef* component, const char* style, LONG,
                                             std::string* key, LONG renderFlag) {
  if (component == nullptr || key == nullptr) return false;
  char name[MAX_PATH];
  std::snprintf(name, sizeof name, "/Gfx/Thumbnails/%s_%s.png", OrEmpty(style),
                component->GetThumbnailName());
  *key = name;
  if (IsNamedTexture(name)) return true;
  if (m_pScene == nullptr) return false;
  // The empire's logo goes on a component that carries it.
  char drive[plat::MAX_DRIVE] = "", folder[plat::MAX_DIR] = "", file[plat::MAX_FNAME] = "",
                               extension[plat::MAX_EXT] = "";
  const classCivilization* local = CivilizationOf(static_cast<LONG>(g_ulLocalPlayerID));
  const bool logo = component->GetApplyCivLogo() != 0 && local != nullptr;
  if (logo) plat::SplitPath(local->Banner().m_Logo.c_str(), drive, folder, file, extension);
  const std::string logoFolder = std::string(drive) + folder;
  CShipGraphic* model = nullptr;
  {
    FadeAtZero fade;
    model = CreateShipGraphicFromModel(m_pScene, component->GetModelName(), OrEmpty(style), 0,
                                       logo ? logoFolder.c_str() : nullptr, logo ? file : nullptr,
                                       logo ? extension : nullptr);
  }
  if (model == nullptr) return false;
  for (int i = 0; i < 2; ++i) {
    const D3DXCOLOR colour(i == 0 ? kComponentColour0 : kComponentColour1);
    model->SetColor(i, &colour);
  }
  if (logo) model->ApplyLogoToAllFrames();
  // The flag's display mode: the component's hull alone.
  if (renderFlag == 1) model->SetHullOnly(true);
  const bool made = RenderThumbnail(model, name);
  model->Release();
  return made;
}

// ---- The screens' helpers ---------------------------------------------------

void EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix, LONG renderValue,
                         LONG playerSlot, std::string* path) {
  if (design == nullptr || path == nullptr) return;
  path->clear();
  const classCivilization* civ = CivilizationOf(playerSlot);
  if (civ == nullptr) {
    design->GetThumbnailPath(OrEmpty(stylePrefix), playerSlot, *path);
    return;
  }
  if (CGalaxyMapWnd* map = GetGalaxyMap())
    map->EnsureShipTypeThumbnail(design, stylePrefix, renderValue, civ, path);
  else
    design->GetThumbnailPath(OrEmpty(stylePrefix), civ->Banner().m_RaceID, *path);
}

void EnsureCustomStyleThumbnail(const classShipTypes* design, const char* stylePrefix, LONG renderValue,
                                const CShipStyle* style, std::string* path) {
  if (design == nullptr || path == nullptr || style == nullptr) return;
  path->clear();
  design->GetThumbnailPath(OrEmpty(stylePrefix), style->GetStyleNumber(), *path);
  CGalaxyMapWnd* map = GetGalaxyMap();
  const classCivilization* local = CivilizationOf(static_cast<LONG>(g_ulLocalPlayerID));
  if (map == nullptr || local == nullptr || IsNamedTexture(path->c_str())) return;
  ISceneNode* model = nullptr;
  {
    FadeAtZero fade;
    model = map->BuildShipTypeModel(design, stylePrefix, renderValue, local);
  }
  if (model == nullptr) return;
  map->RenderThumbnail(model, *path);
  model->Release();
}

void EnsureComponentThumbnail(const CComponentDef* component, const char* prefix, LONG renderValue,
                              std::string* path, LONG renderFlag) {
  if (component == nullptr || path == nullptr) return;
  char name[MAX_PATH];
  std::snprintf(name, sizeof name, "./Gfx/Thumbnails/%s_%s.png", OrEmpty(prefix),
                component->GetThumbnailName());
  *path = name;
  // A picture shipped with the data set or a mod wins.
  const char* found = ResourceManagerFindFile(name);
  if (found != nullptr && found[0] != '\0') return;
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->RenderComponentThumbnail(component, prefix, renderValue, path, renderFlag);
}

void UpdateResourceGlows() {
  CGalaxyMapWnd* map = GetGalaxyMap();
  if (map == nullptr || map->m_pCamera == nullptr || g_pGalaxy == nullptr) return;
  const float z = map->m_pCamera->GetZoomFraction();
  const float a = 2.576f - 2.4f * z;
  float b = a - 0.2f;
  if (b < 0.00001f) b = 0.0f;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetResourceCount(); ++i) {
    classResource* resource = g_pGalaxy->Objects().GetResource(i);
    ISceneNode* node = nullptr;
    ISceneNode* container = nullptr;
    if (resource == nullptr || !map->FindObjectGraphic(resource, &node, &container)) continue;
    // The wrapper answers for its model's interfaces.
    ISceneNode* glow = nullptr;
    if (!node->QueryInterface(IID_IResourceGraphic, reinterpret_cast<void**>(&glow)) || glow == nullptr) continue;
    static_cast<CResourceGraphic*>(glow)->SetBurstScale(b, a);
    glow->Release();
  }
}

void UIApplyOverlayThreshold() {
  CGalaxyMapWnd* map = GetGalaxyMap();
  if (map == nullptr || map->m_pCamera == nullptr || g_pProcessManager == nullptr) return;
  const float zoom = map->m_pCamera->GetZoomFraction();
  const float threshold = COverlayWrapper::OverlayZoomThreshold();
  if (zoom >= threshold && g_fOverlayFade > kFadeMiddle)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new COverlayFadeProcess(kFadeMs, 0)));
  else if (zoom < threshold && g_fOverlayFade < kFadeMiddle)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new COverlayFadeProcess(kFadeMs, 1)));
}

void UIRefreshShipDamageEffects() {
  if (g_pGalaxy == nullptr) return;
  const bool show = GetDamageEffectSettings().showShipDamage;
  CGalaxyMapWnd* map = GetGalaxyMap();
  std::vector<classStarShip*> fleets;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (!ship->IsActive() || ship->m_lHitPoints <= 0 || !ship->m_pDamageIndicator) continue;
    if (ship->IsFleet()) {
      // A fleet's graphic is rebuilt with or without its members' effects.
      fleets.push_back(ship);
      continue;
    }
    // Only the program's graphics port makes indicators with nodes.
    auto* indicator = dynamic_cast<CShipDamageIndicator*>(ship->m_pDamageIndicator.get());
    if (indicator == nullptr) continue;
    if (!show) {
      indicator->ClearEffects(false);
      continue;
    }
    ISceneNode* node = nullptr;
    ISceneNode* container = nullptr;
    if (map != nullptr && map->FindObjectGraphic(ship, &node, &container)) indicator->AttachEffects(node);
  }
  for (classStarShip* fleet : fleets) UIUpdateObjectOnMap(MAP_MSG_REBUILD, fleet);
}

void UIClearShipGraphicCaches() { ClearShipModelCaches(); }

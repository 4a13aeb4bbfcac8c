// The galaxy view's ship graphics: the cell operations that place a ship or
// fleet node from the ship factories, the previews of stations and modules,
// and the graphics of the map's ships and fleets.
#include <cstdio>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/fleet_graphic.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "scene3d/scene.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kPreviewStyle = "S0";
// FinishShipNode fits a model to one of these two sizes, the smaller for ships that IsSmallOnMap
// picks out.
constexpr float kMapShipSize = 100.0f;
constexpr float kSmallShipSize = 25.0f;
constexpr float kPreviewScale = 0.175f;
// Matches the three ship arguments of CreateFleetNodeInCell; a larger number would build models
// that are not handed on.
constexpr int kFleetModels = 3;

// Null without a galaxy or for a negative owner, which is tested before the cast to unsigned.
classCivilization* ShipOwner(const classStarShip* ship) {
  const LONG owner = ship->GetOwner();
  return g_pGalaxy != nullptr && owner >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)) : nullptr;
}

// The ship's own style, else its owner's, as its files are named ("S" and
// the style's number in the base game); empty without either.
std::string ShipStylePrefix(const classStarShip* ship) {
  // A style set on the ship itself wins over the empire's, so ships of one empire can differ in
  // style.
  if (ship->m_pStyle != nullptr) return ship->m_pStyle->GetFilePrefix();
  const classCivilization* owner = ShipOwner(ship);
  return owner != nullptr && owner->Ships().GetShipStyle() != nullptr
             ? owner->Ships().GetShipStyle()->GetFilePrefix()
             : "";
}

// Freighters on their routes and trucks at work are drawn small.
bool IsSmallOnMap(const classStarShip* ship) {
  // A ship counts as at work while it has turns left on a mining base; at 0 it returns to full
  // size.
  return ship->IsOnTradeRoute() || ship->GetMiningBaseBuildTurns() > 0;
}

}  // namespace

// False means no colour was set, because the empire or node is null or the node takes no colours.
// The node then keeps the colours it had.
bool SetEmpireShipColours(ISceneNode* node, const classCivilization* empire) {
  if (empire == nullptr || node == nullptr) return false;
  CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(node, IID_IColoredNode);
  if (!coloured) return false;
  // The order is part of the contract: 0 is the base, 1 the trim and 2 the engine colour.
  // CreateModuleShipGraphic fills the same places by hand.
  const DWORD colours[3] = {empire->Banner().m_BaseColor, empire->Banner().m_TrimColor,
                            empire->Banner().m_EngineColor};
  for (int i = 0; i < 3; ++i) {
    const D3DXCOLOR c(colours[i]);
    coloured->SetColor(i, &c);
  }
  return true;
}

// ---- Cell operations ------------------------------------------------------

ISceneNode* C3DWindow::FinishShipNode(ISceneNode* cell, ISceneNode* node, bool smallModel, bool fit,
                                      bool skip) {
  // The common end of the ship operations. A factory's null passes through, so they can hand over
  // the result unchecked.
  if (node == nullptr) return nullptr;
  // Only nodes that offer IShipGraphic are resized and centred; others go on unchanged.
  if (fit) {
    if (CCoreRef<IShipGraphic> ship = CoreQueryInterface<IShipGraphic>(node, IID_IShipGraphic)) {
      ship->FitToSize(smallModel ? kSmallShipSize : kMapShipSize, true);
      ship->SetCentered(true);
    }
  }
  // Must come before the cell is used, since callers that skip pass a null cell. The node then
  // leaves with its creation reference, which the caller owns.
  if (skip) return node;
  cell->AddChild(node);
  node->Release();
  return node;
}

// With skip no cell is looked up, so a place off the map is accepted; without it such a place
// gives null. The other ship and fleet operations follow the same rule.
ISceneNode* C3DWindow::CreateShipNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                            const classShipTypes* type, const char* stylePrefix,
                                            LONG playerValue, bool smallModel, bool fit, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = skip ? nullptr : CellNode(row, column, tileX, tileY);
  if ((!skip && cell == nullptr) || m_pScene == nullptr) return nullptr;
  return FinishShipNode(
      cell, CreateShipGraphicFromDesign(m_pScene, column, row, tileX, tileY, type, stylePrefix, playerValue),
      smallModel, fit, skip);
}

// The small flag is used twice: the factory receives it, and FinishShipNode picks the target size
// by it when fitting is asked for.
ISceneNode* C3DWindow::CreateShipNodeFromDesignInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                                      const char* designModel, const char* stylePrefix,
                                                      const char* folder, bool smallModel, bool fit,
                                                      bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = skip ? nullptr : CellNode(row, column, tileX, tileY);
  if ((!skip && cell == nullptr) || m_pScene == nullptr) return nullptr;
  return FinishShipNode(cell,
                        CreateShipGraphicFromConfig(m_pScene, column, row, tileX, tileY, designModel,
                                                    stylePrefix, folder, smallModel, true),
                        smallModel, fit, skip);
}

ISceneNode* C3DWindow::CreateShipNodeFromFilesInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                                     const char* fileName, const char* folder,
                                                     bool smallModel, bool fit, bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = skip ? nullptr : CellNode(row, column, tileX, tileY);
  if ((!skip && cell == nullptr) || m_pScene == nullptr) return nullptr;
  return FinishShipNode(
      cell,
      CreateShipGraphicFromFile(m_pScene, column, row, tileX, tileY, fileName, folder, smallModel, true),
      smallModel, fit, skip);
}

ISceneNode* C3DWindow::CreateFleetNodeInCell(LONG row, LONG column, LONG tileX, LONG tileY, ISceneNode* ship1,
                                             ISceneNode* ship2, ISceneNode* ship3, const char* name,
                                             bool skip) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = skip ? nullptr : CellNode(row, column, tileX, tileY);
  if ((!skip && cell == nullptr) || m_pScene == nullptr) return nullptr;
  ISceneNode* node = ::CreateFleetGraphic(m_pScene, column, row, tileX, tileY, ship1, ship2, ship3, name);
  // A bare fleet node goes to the caller with its reference. The references to the member ships
  // are untouched here and remain the caller's to release.
  if (node == nullptr || skip) return node;
  cell->AddChild(node);
  node->Release();
  return node;
}

ISceneNode* C3DWindow::CreateShipNodeFromConfigInCell(LONG row, LONG column, LONG tileX, LONG tileY,
                                                      const char* configName, const char* stylePrefix,
                                                      bool smallModel, bool fit, bool skip) {
  // Kept in a local because the call below receives a pointer into this string.
  const std::string folder = InstallShipConfigFolder();
  return CreateShipNodeFromDesignInCell(row, column, tileX, tileY, configName, stylePrefix, folder.c_str(),
                                        smallModel, fit, skip);
}

// The matrix is both input and output: it comes back scaled, when the node joins the map, and
// moved by the node's own offset. Pass a fresh matrix for each preview, or these changes add up.
ISceneNode* C3DWindow::CreateShipPreviewNode(LONG row, LONG column, LONG tileX, LONG tileY, LONG lightTileX,
                                             LONG lightTileY, const char* configName, D3DXMATRIX* matrix,
                                             LONG, bool skip, bool interfaceFlag) {
  QV_ASSERT_WINDOW_THREAD();
  ISceneNode* cell = skip ? nullptr : CellNode(row, column, tileX, tileY);
  if ((!skip && cell == nullptr) || m_pScene == nullptr || matrix == nullptr) return nullptr;
  const std::string folder = InstallShipConfigFolder();
  ISceneNode* node = CreateShipGraphicFromConfig(m_pScene, column, row, tileX, tileY, configName,
                                                 kPreviewStyle, folder.c_str(), false, interfaceFlag);
  if (node == nullptr) return nullptr;
  if (interfaceFlag)
    if (CCoreRef<IShipGraphic> ship = CoreQueryInterface<IShipGraphic>(node, IID_IShipGraphic))
      ship->SetCentered(true);
  D3DXMATRIX local;
  // Read before it is replaced below. Of the factory's matrix only the translation survives, added
  // to the caller's.
  node->GetLocalMatrix(&local);
  if (!skip) {
    D3DXMATRIX scale;
    // not used
    D3DXMatrixScaling(&scale, kPreviewScale, kPreviewScale, kPreviewScale);
    *matrix = scale * *matrix;
  }
  // Added after the scaling, so the node's offset keeps its full length: an offset of 2 on a
  // caller's 10 gives 12.
  matrix->_41 += local._41;
  matrix->_42 += local._42;
  matrix->_43 += local._43;
  node->SetLocalMatrix(matrix);
  if (CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(node, IID_ILitNode)) {
    D3DXVECTOR3 direction(static_cast<float>(tileX - lightTileX), 0.0f,
                          static_cast<float>(tileY - lightTileY));
    // On the light's own tile the node keeps its default direction.
    if (D3DXVec3Length(&direction) > 0.0f) {
      D3DXVec3Normalize(&direction, &direction);
      lit->SetLightDirection(&direction);
    }
  }
  if (skip) return node;
  cell->AddChild(node);
  node->Release();
  return node;
}

// Uses the preview with skip set, so no sector is touched and the identity matrix is not scaled.
// Both tiles are 0, so the node keeps its default light direction.
ISceneNode* C3DWindow::CreateModuleShipGraphic(const char* configName, LONG kind, classCivilization* empire) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  ISceneNode* node = CreateShipPreviewNode(0, 0, 0, 0, 0, 0, configName, &identity, 0, true, true);
  if (node == nullptr) return nullptr;
  if (CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(node, IID_IColoredNode)) {
    // Without an empire the first two colours stay as the factory left them; the third is set in
    // either case.
    if (empire != nullptr) {
      const D3DXCOLOR first = D3DXCOLOR(empire->Banner().m_BaseColor);
      const D3DXCOLOR second = D3DXCOLOR(empire->Banner().m_TrimColor);
      coloured->SetColor(0, &first);
      coloured->SetColor(1, &second);
    }
    // The third colour shows the kind instead of the engine colour: 1 is cyan, 2 and 4 are yellow,
    // 3 is green and the rest are white.
    const D3DXCOLOR third = kind == 1                ? D3DXCOLOR(0, 1, 1, 1)
                            : kind == 2 || kind == 4 ? D3DXCOLOR(1, 1, 0, 1)
                            : kind == 3              ? D3DXCOLOR(0, 1, 0, 1)
                                                     : D3DXCOLOR(1, 1, 1, 1);
    coloured->SetColor(2, &third);
  }
  // A node with a parent is held there, so the reference is given up; otherwise the caller owns
  // it.
  if (node->GetParent() != nullptr) node->Release();
  return node;
}

// ---- Ships and fleets of the map ------------------------------------------

ISceneNode* C3DWindow::CreateShipModel(classStarShip* ship, const classShipTypes* design, bool smallModel) {
  // Tries the design's model file first and its component list second. The result is in no sector,
  // and the caller owns its reference.
  if (design == nullptr || m_pScene == nullptr) return nullptr;
  const std::string prefix = ShipStylePrefix(ship);
  const LONG row = ship->GetSectorY(), column = ship->GetSectorX();
  const LONG tileX = ship->GetTileInSectorX(), tileY = ship->GetTileInSectorY();
  ISceneNode* model = nullptr;
  // Designs made by the AI are read from the template folder through the factory itself; the rest
  // go through the cell operation with skip set.
  if (design->IsAIDesigned() != 0) {
    model = CreateShipGraphicForDesign(m_pScene, column, row, tileX, tileY, design->GetModel(),
                                       prefix.c_str(), InstallShipTemplateFolder().c_str(), design, 0,
                                       static_cast<DWORD>(design->GetIdentifier()), smallModel, true);
  } else {
    const std::string folder =
        g_pGalaxy != nullptr ? g_pGalaxy->Ships().GetShipConfigDir(design) : InstallShipConfigFolder();
    // Fitting is turned off in these calls because the last line does it once for whichever way
    // succeeded.
    model = CreateShipNodeFromDesignInCell(row, column, tileX, tileY, design->GetModel(), prefix.c_str(),
                                           folder.c_str(), smallModel, false, true);
  }
  // The component list is the last way: every design has one.
  if (model == nullptr)
    model = CreateShipNodeInCell(row, column, tileX, tileY, design, prefix.c_str(), ship->GetOwner(),
                                 smallModel, false, true);
  // The null cell is allowed because skip is true, and a null model passes through as failure.
  return FinishShipNode(nullptr, model, smallModel, true, true);
}

// The model takes the ship's internal name, unlike stars and planets, which take theirs from the
// node. A ship without an empire keeps the model's own colours.
void C3DWindow::DressShipModel(ISceneNode* model, classStarShip* ship) {
  model->SetName(ship->GetInternalName().c_str());
  SetEmpireShipColours(model, ShipOwner(ship));
}

// Takes over the caller's reference to the model, which must not be released again afterwards.
ISceneNode* C3DWindow::WrapShipModel(ISceneNode* model, classStarShip* ship) {
  auto* wrapper = new COverlayWrapper();
  wrapper->AddRef();
  wrapper->Init(m_pScene);
  wrapper->Wrap(model);
  model->Release();  // the wrapper holds it
  // If the ship cannot be placed, the wrapper is still returned, but no sector holds it and its
  // reference passes to the caller.
  if (!PlaceObjectGraphic(wrapper, ship)) {
    DebugMessage("Object with bad sector coordinates: %s at %ld, %ld", ship->GetName().c_str(),
                 static_cast<long>(ship->GetTileX()), static_cast<long>(ship->GetTileY()));
    return wrapper;
  }
  wrapper->Release();  // the sector holds it
  return wrapper;
}

ISceneNode* C3DWindow::CreateShipGraphic(classStarShip* ship, bool skip) {
  if (ship == nullptr || m_pScene == nullptr) return nullptr;
  // A fleet is a kind of ship, so it can arrive here; the cast relies on IsFleet being true only
  // for CFleet objects.
  if (ship->IsFleet()) return CreateFleetGraphic(static_cast<CFleet*>(ship), skip);
  ISceneNode* model = CreateShipModel(ship, ship->GetDesign(), IsSmallOnMap(ship));
  if (model == nullptr) return nullptr;
  DressShipModel(model, ship);
  return skip ? model : WrapShipModel(model, ship);
}

ISceneNode* C3DWindow::CreateFleetGraphic(CFleet* fleet, bool skip) {
  if (fleet == nullptr || m_pScene == nullptr) return nullptr;
  const std::vector<classStarShip*>& members = fleet->GetMembers();
  // Starts as all null, so empty places can be passed on and skipped at release.
  ISceneNode* models[kFleetModels] = {};
  bool failed = false;
  // At most the first three members are shown: a fleet of five gets three models, a fleet of two
  // gets two.
  for (int i = 0; i < kFleetModels && static_cast<std::size_t>(i) < members.size(); ++i) {
    classStarShip* member = members[static_cast<std::size_t>(i)];
    if (member == nullptr) continue;
    models[i] = CreateShipModel(member, member->GetDesign(), false);
    if (models[i] == nullptr) {
      failed = true;
      continue;
    }
    char name[160];
    const classShipTypes* design = member->GetDesign();
    // The first member with a design named "X" becomes "FleetChild01X"; longer names are cut to
    // the buffer.
    std::snprintf(name, sizeof name, "FleetChild%02d%s", i + 1, design != nullptr ? design->GetName() : "");
    models[i]->SetName(name);
    SetEmpireShipColours(models[i], ShipOwner(member));
  }
  // A failure is only logged; the fleet is still built from the models that succeeded.
  if (failed) {
    auto memberName = [&](std::size_t i) { return i < members.size() ? members[i]->GetName().c_str() : ""; };
    DebugMessage(
        "Ship graphics for fleet unit (%s) could not be created:  "
        "Ship 0:%s  Ship1:%s  Ship2:%s",
        fleet->GetName().c_str(), memberName(0), memberName(1), memberName(2));
  }
  ISceneNode* model = nullptr;
  if (models[0] != nullptr || models[1] != nullptr || models[2] != nullptr)
    model = CreateFleetNodeInCell(fleet->GetSectorY(), fleet->GetSectorX(), fleet->GetTileInSectorX(),
                                  fleet->GetTileInSectorY(), models[0], models[1], models[2],
                                  fleet->GetName().c_str(), true);
  // These are the references from CreateShipModel. They are released whether or not the fleet node
  // was made, and only after it had its chance to take the models.
  for (ISceneNode* member : models)
    if (member != nullptr) member->Release();
  // Without members' models, a single ship of the fleet's kind.
  if (model == nullptr) {
    // The fleet itself is passed as the ship, so place and style come from it, while the design is
    // the first member's if there is one.
    classStarShip* lead = fleet->GetFirstMember();
    model = CreateShipModel(fleet, lead != nullptr ? lead->GetDesign() : fleet->GetDesign(), false);
  }
  if (model == nullptr) return nullptr;
  DressShipModel(model, fleet);
  return skip ? model : WrapShipModel(model, fleet);
}

/*
 * Shows the news of a completed improvement as a popup with texts, a picture and a small 3D scene.
 * The popup opener takes the record out of the request and hands it with the planet to SetData,
 * then shows the window. UpdateFields turns the two into texts and colours and calls BuildScene
 * while no scene stands. BuildScene places the star first, because its side also decides how the
 * planet is lit. Done empties the scene and resets m_sceneBuilt, so the next news gets a scene of
 * its own.
 */
#include "ui/screens/game/achievement_wnd.h"

#include <string>

#include "control_ids/AchievementWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/random_range.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "graphics/starbox.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "ports/interface_color.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/scene_view.h"
#include "platform/safeguards.h"

CAchievementWnd* g_pAchievementWnd = nullptr;

namespace {

constexpr const char* kAchievementTable = "AchievementWnd";
// The scene: the planet at the origin drawn 10 units across, the star two
// units in radius beside it, the camera looking at it from (−50, 0, −50).
constexpr float kPlanetDiameter = 10.0f;
constexpr float kStarSunSize = 2.0f;
constexpr float kStarHeight = 7.5f;
constexpr float kStarDepth = 15.0f;
constexpr float kSceneExtent = 10000.0f;

// Falls back to the entry's own name when there is no string table or it returns null, so a
// missing text shows up as its key.
std::string AchievementText(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(kAchievementTable, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// The sign is tested before the cast: slot -1, the record's default, would otherwise become
// 4294967295 as a ULONG.
classCivilization* CivOfSlot(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

}  // namespace

// ---- CImprovementMessageData

CImprovementMessageData::~CImprovementMessageData() {
  if (m_pImprovement != nullptr) m_pImprovement->Release();
}

// The new reference is taken before the old one is released, so setting the improvement already
// held cannot destroy it in between. Null just empties the record.
void CImprovementMessageData::SetImprovement(IPlanetImprovement* improvement) {
  if (improvement != nullptr) improvement->AddRef();
  if (m_pImprovement != nullptr) m_pImprovement->Release();
  m_pImprovement = improvement;
}

// ---- CAchievementWnd

CAchievementWnd::CAchievementWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  RegisterSceneViewType(*controlGroup);
  SetName("AchievementWnd");
}

CAchievementWnd::~CAchievementWnd() = default;

WORD CAchievementWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

// m_created is set before loading, so a package that fails to load is not tried again. m_sceneView
// then stays null, and BuildScene returns at once.
void CAchievementWnd::Create() {
  if (m_created) return;
  m_created = true;
  if (!LoadScreenPackage(*this, "screens\\AchievementWnd.dxpack")) {
    classEditFieldWin::Create();
    return;
  }
  FitToBackControl(Field(ids::AchievementWnd::Achievement_Window_Back));
  SetFieldText(Field(ids::AchievementWnd::Achievement_Title), "");
  SetPictureFrame(Field(ids::AchievementWnd::Achievement_Icon), "");
  SetFieldFormattedText(Field(ids::AchievementWnd::Achievement_FText), "");
  SetFieldText(Field(ids::AchievementWnd::Achievement_Headline_Title), "");
  SetFieldText(Field(ids::AchievementWnd::Achievement_Done_Button), AchievementText("DoneBtn").c_str());
  m_sceneView = FieldAs<CSceneViewWnd>(Field(ids::AchievementWnd::Achievement_Model));
  if (m_sceneView != nullptr) {
    SetFieldHidden(Field(ids::AchievementWnd::Achievement_Model), false, false);
    m_sceneView->InitCamera();
    m_sceneView->SetAutoRotation(0.0f);
    if (CStarbox* box = CreateStarbox(m_sceneView->GetScene(), kBackgroundStars, kBackgroundNebulae, false)) {
      m_sceneView->SetBackground(box);
      box->Release();  // the view holds it
    }
  }
  classEditFieldWin::Create();
}

// Takes ownership of the record; reset deletes the one held before, so each call needs a new
// record. The planet is only a borrowed pointer.
void CAchievementWnd::SetData(CImprovementMessageData* record, classPlanet* planet) {
  m_record.reset(record);
  m_pPlanet = planet;
}

// Only compares the pointers. Afterwards UpdateFields leaves the planet's name out of the
// headline, and BuildScene does nothing; a scene that already stands is left as it is.
void CAchievementWnd::ForgetPlanet(const classPlanet* planet) {
  if (planet != nullptr && planet == m_pPlanet) m_pPlanet = nullptr;
}

void CAchievementWnd::UpdateFields() {
  std::string title, text, headline, icon;
  classCivilization* owner = nullptr;
  {
    // The texts are copied into local strings under this lock, so the controls below are filled
    // after it is released.
    GameStateGuard state;
    IPlanetImprovement* improvement = m_record != nullptr ? m_record->GetImprovement() : nullptr;
    if (improvement != nullptr) {
      const classCivilization* builder = CivOfSlot(m_record->m_lBuilderSlot);
      const std::string civName = builder != nullptr ? builder->Banner().m_DisplayName : std::string();
      const std::string name = improvement->GetNameText();
      // Any other type leaves title and text empty, while headline and icon are still set.
      switch (improvement->GetType()) {
        case 1:
          title = AchievementText("AchievementBuiltTitle");
          FormatTableText(text, AchievementText("AchievementBuilt").c_str(), "%s%s", civName.c_str(), name.c_str());
          break;
        case 2:
          title = AchievementText("WonderBuiltTitle");
          // The name is passed twice, and "%s%s%s" must keep matching the three arguments:
          // builder, name, name.
          FormatTableText(text, AchievementText("WonderBuilt").c_str(), "%s%s%s", civName.c_str(), name.c_str(),
                          name.c_str());
          break;
        case 3:
          title = AchievementText("TradeGoodBuiltTitle");
          FormatTableText(text, AchievementText("TradeGoodBuilt").c_str(), "%s%s", civName.c_str(), name.c_str());
          break;
        default:
          break;
      }
      FormatTableText(headline, AchievementText("BreakingNews").c_str(), "%s",
                      m_pPlanet != nullptr ? m_pPlanet->GetName() : "");
      icon = std::string(".\\gfx\\Improvements\\query\\") + improvement->GetIconName();
    }
    // The colours follow the planet's present owner, who need not be the builder named in the
    // text.
    if (m_pPlanet != nullptr) owner = CivOfSlot(m_pPlanet->GetOwner());
  }
  SetFieldText(Field(ids::AchievementWnd::Achievement_Title), title.c_str());
  SetPictureFrame(Field(ids::AchievementWnd::Achievement_Icon), icon.c_str());
  SetFieldFormattedText(Field(ids::AchievementWnd::Achievement_FText), text.c_str());
  SetFieldText(Field(ids::AchievementWnd::Achievement_Headline_Title), headline.c_str());
  // BuildScene leaves the flag at 0 when it lacks a planet, view or scene, so a later UpdateFields
  // tries again.
  if (m_sceneBuilt == 0) BuildScene();
  // The owner's colours; the local player's without a planet.
  if (m_pPlanet == nullptr) owner = CivOfSlot(static_cast<LONG>(g_ulLocalPlayerID));
  SetColourARGB(owner != nullptr ? owner->Banner().m_InterfaceColor : GetInterfaceColor());
}

// Clears the view, adds star and planet, then sets light, camera and bounds. The flag is set only
// at the end, but a star or planet graphic that could not be made does not prevent it.
void CAchievementWnd::BuildScene() {
  if (m_pPlanet == nullptr || m_sceneView == nullptr) return;
  IScene* scene = m_sceneView->GetScene();
  if (scene == nullptr) return;
  m_sceneView->ClearScene();
  // Where the star stands and how the planet is turned are the scene's
  // looks: they never move the rules' random stream.
  CrtStreamScope display(g_DisplayRandom);
  GameStateGuard state;
  classStar* star = m_pPlanet->GetStar();
  float starX = 0.0f;
  if (star != nullptr) {
    // The star stands 30 to 50 units to one side, or 7.5 to 12.5 to the
    // other.
    starX = RandomFloatInRange(15.0f, 25.0f);
    // A draw of 20 becomes 40 when the second draw is 50 or more, otherwise -10. Without a star,
    // starX stays 0.
    starX *= RandomFloatInRange(0.0f, 100.0f) >= 50.0f ? 2.0f : -0.5f;
    StarGraphicParams params;
    params.rotationSpeed = star->m_fSize;
    params.sunSize = kStarSunSize;
    params.textureName = star->GetTextureName();
    params.glowTextureName = star->GetHaloName();
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    star->GetStarColor(colour);
    params.red = colour[0];
    params.green = colour[1];
    params.blue = colour[2];
    params.alpha = colour[3];
    params.noiseSeed0 = star->m_Appearance[0];
    params.noiseSeed1 = star->m_Appearance[1];
    params.quality = star->m_Appearance[2];
    // Without both texture names no star is drawn, but starX keeps its value and still decides the
    // planet's lighting.
    if (params.textureName != nullptr && params.glowTextureName != nullptr) {
      // Taken while the game-state lock is held; code needing both locks must keep this order or
      // risk a deadlock.
      RenderLockGuard render;
      if (ISceneNode* node = ::CreateStarGraphic(scene, 0, 0, 0, 0, params)) {
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, starX, kStarHeight, kStarDepth);
        node->SetLocalMatrix(&place);
        m_sceneView->AddNode(node, nullptr);  // takes the reference
      }
    }
  }
  m_starX = starX;
  // The galaxy map's planet graphic, drawn at the scene's size: the size and
  // the spin go to the factory, the planet and the star keep their own.
  CGalaxyMapWnd* map = GetGalaxyMap();
  // Twice the star's own rotation speed: a size of 1.5 gives a spin of 3.
  const float spin = star != nullptr ? 2.0f * star->m_fSize : 0.0f;
  ISceneNode* planetNode = map != nullptr ? map->CreatePlanetGraphic(m_pPlanet, false, true, spin, kPlanetDiameter)
                                          : nullptr;
  if (planetNode != nullptr) {
    if (CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(planetNode, IID_ILitNode)) {
      // The vector from the star to the planet at the origin, the star's position negated: a star
      // at (40, 7.5, 15) gives (-40, -7.5, -15).
      const D3DXVECTOR3 fromStar(-starX, -kStarHeight, -kStarDepth);
      lit->SetLightDirection(&fromStar);
    }
    planetNode->SetName(m_pPlanet->GetName());
    m_planetTurn = RandomFloatInRange(-D3DX_PI, D3DX_PI);
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, m_planetTurn);
    planetNode->SetLocalMatrix(&turn);
    m_sceneView->AddNode(planetNode, nullptr);  // takes the reference
  }
  m_sceneView->SetLight(D3DXVECTOR3(-1.0f, 0.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
  if (ICamera* camera = scene->GetCamera()) {
    // From the eye at (-50, 0, -50) this line passes over the origin at height 3.75, half the
    // star's 7.5, so the view aims between planet and star.
    D3DXVECTOR3 direction(50.0f, 3.75f, 50.0f);
    D3DXVec3Normalize(&direction, &direction);
    // The scene stands on the x-z plane with y up: the star's height lifts
    // it above the planet.
    camera->SetYAxisUp(true);
    camera->SetFreeLook(true);
    camera->SetEyeAndDirection(D3DXVECTOR3(-50.0f, 0.0f, -50.0f), direction);
  }
  if (ISceneNode* root = scene->GetRoot()) {
    CBoundBox box;
    // Reaches far beyond the star, which stands at most 50 units to the side.
    box.Set(D3DXVECTOR3(-kSceneExtent, -kSceneExtent, -kSceneExtent),
            D3DXVECTOR3(kSceneExtent, kSceneExtent, kSceneExtent));
    root->SetBounds(&box);
  }
  m_sceneBuilt = 1;
}

LONG CAchievementWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_ACTIVATE) {
    // Field returns 0xFFFF for a missing control, so without this test a message carrying 0xFFFF
    // would count as Done when the package has no such button.
    if (field != 0xFFFF && field == Field(ids::AchievementWnd::Achievement_Done_Button)) {
      Hide(0);
      if (m_sceneView != nullptr) m_sceneView->ClearScene();
      // Without this reset the next news would keep the flag at 1 and get no scene. Record and
      // planet stay held until the next SetData.
      m_sceneBuilt = 0;
    }
    return 1;
  }
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CAchievementWnd* CreateAchievementWindow(MWin* parent) {
  auto* window = new CAchievementWnd(parent);
  window->registration.Register(window, g_pAchievementWnd)
      .PopupKind(CAchievementWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        // The record is the window's from here, shown or not.
        std::unique_ptr<CMessageData> record(request.pMessage);
        request.pMessage = nullptr;
        CAchievementWnd* dialog = g_pAchievementWnd;
        // A record of another type gives null here, and the unique_ptr deletes it on return.
        auto* news = dynamic_cast<CImprovementMessageData*>(record.get());
        if (dialog == nullptr || news == nullptr) return nullptr;
        // Ownership moves on to SetData; without the release both owners would delete the record.
        record.release();
        dialog->Create();
        // A target that is not a planet arrives as null: the news is still shown, without a planet
        // scene and in the local player's colours.
        dialog->SetData(news, dynamic_cast<classPlanet*>(request.pTarget));
        dialog->Show();
        dialog->SetPopup(1);
        return dialog;
      });
  window->Create();
  window->Hide(0);
  return window;
}

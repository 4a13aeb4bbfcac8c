// The achievement window ("screens\AchievementWnd.dxpack"): the news that an
// empire completed a super project, a galaxy-wide achievement or a trade
// good on a planet, with a title and a text naming the builder and the
// improvement, the improvement's picture, a headline naming the planet and
// a 3D scene of the planet beside its star in front of a star field.
//
// CImprovementMessageData is its record: the builder's slot and one
// reference on the improvement. Popup kind 38 (UIShowImprovementCompleted)
// hands the record and the planet to the one window for the run,
// g_pAchievementWnd, made by CreateMainWindows.
//
// The scene is display only: the sizes it draws the planet and the star at
// go to the graphic factories, never onto the planet or the star, and the
// star's side and the planet's turn come from the display stream.
//
// Threads: main thread only. Ownership: the window owns the shown record;
// the planet is borrowed from the galaxy (ForgetPlanet drops it).
#pragma once

#include <memory>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/window_registration.h"

class CSceneViewWnd;
class IPlanetImprovement;
class classPlanet;

class CImprovementMessageData : public CMessageData {
 public:
  CImprovementMessageData() = default;
  ~CImprovementMessageData() override;

  // Takes a reference on the new improvement and gives back the old one's.
  void SetImprovement(IPlanetImprovement* improvement);
  IPlanetImprovement* GetImprovement() const { return m_pImprovement; }

  // The builder's player slot.
  LONG m_lBuilderSlot = -1;

 private:
  IPlanetImprovement* m_pImprovement = nullptr;
};

class CAchievementWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 38;
  // The star field behind the scene.
  static constexpr int kBackgroundStars = 2000;
  static constexpr int kBackgroundNebulae = 50;

  explicit CAchievementWnd(MWin* parent);
  ~CAchievementWnd() override;
  CAchievementWnd(const CAchievementWnd&) = delete;
  CAchievementWnd& operator=(const CAchievementWnd&) = delete;

  void Create() override;
  // Deletes the record shown before; keeps the new one and the planet.
  void SetData(CImprovementMessageData* record, classPlanet* planet);
  // The texts by the improvement's type, the picture, the headline, the
  // scene when it is not built yet, and the owner's interface colour.
  void UpdateFields() override;
  // Done hides the window and clears the scene; pointer input is taken.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // The planet is about to be deleted: the window lets it go.
  void ForgetPlanet(const classPlanet* planet);

  // The planet beside its star (only with a planet and a scene view).
  void BuildScene();

  CSceneViewWnd* GetSceneView() const { return m_sceneView; }
  bool IsSceneBuilt() const { return m_sceneBuilt != 0; }
  const CImprovementMessageData* GetRecord() const { return m_record.get(); }
  // The star's x in the scene and the planet's turn of the last BuildScene.
  float StarX() const { return m_starX; }
  float PlanetTurn() const { return m_planetTurn; }
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;

 private:
  std::unique_ptr<CImprovementMessageData> m_record;
  classPlanet* m_pPlanet = nullptr;
  CSceneViewWnd* m_sceneView = nullptr;
  DWORD m_sceneBuilt = 0;
  bool m_created = false;
  float m_starX = 0.0f;
  float m_planetTurn = 0.0f;

 public:
  WindowRegistration<CAchievementWnd> registration;
};

extern CAchievementWnd* g_pAchievementWnd;

// The window, kept in g_pAchievementWnd and hidden, with the opener of kind
// 38 in the installed popup queue.
CAchievementWnd* CreateAchievementWindow(MWin* parent);

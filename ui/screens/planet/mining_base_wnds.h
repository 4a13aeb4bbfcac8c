// The mining-base windows:
//  - CMiningBaseContextWnd, the game screen's side panel of a mining base
//    (base mode: its model, name, type, owner, the planet that receives its
//    bonus, the bonus and distance, its level in its module chain, the next
//    module with its cost, time and description, and a warning when the
//    zone of control at the base is not its owner's) or of an asteroid
//    field a construction ship is building on (field mode: the field and
//    the first module of the type being built, its cost and progress);
//  - CMiningBaseWnd, the popup in which the player chooses the type of a
//    new base for a construction ship at a field (the four types with their
//    first module, a 3D preview of the field with the chosen base, the build
//    time, Accept and Cancel), opened through popup kind 46;
//  - CMiningBaseEntryWnd, one row of the chooser's list.
//
// One panel and one chooser for the run (g_pMiningBaseContextWnd made by
// the game screen's panel set-up, g_pMiningBaseWnd by the full-screen
// builder); the base edition has neither.
//
// Shown windows change no game state: every figure is a stored value or a
// const query of the base, its modules and the galaxy. The panel's buttons
// go through the prompts and the map's move-asteroid pointer mode; the
// chooser's Accept orders the ship to build under the game-state lock.
//
// Threads: main thread only. Ownership: the windows borrow the base, the
// field and the ship (the galaxy's tables outlive them); the chooser holds
// one reference on the field graphic and one on the preview model while its
// preview is up; the list owns its rows.
#pragma once

#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/window_registration.h"

class CAsteroidField;
class CAsteroidFieldMiningBase;
class CAsteroidFieldMiningBaseModule;
class CGameScreen;
class CModelViewWindow;
class CSceneViewWnd;
class ISceneNode;
class QVObject;
class classStarShip;
struct EFDXObjectDef;

// A base's place in its type's chain of modules: the 1-based position of
// its current module and the chain's length; both 0 without a current
// module. The walk ends where a next-module name finds no module, and after
// as many steps as the galaxy has modules (a mod's chain that names itself
// again is cut there, with a log line).
struct MiningBaseLevel {
  LONG position = 0;
  LONG count = 0;
};
MiningBaseLevel CountMiningBaseLevel(LONG type, const CAsteroidFieldMiningBaseModule* current);

// A row of the chooser: one base type with its first module.
class CMiningBaseEntryWnd : public CCustomListBoxEntry {
 public:
  // Builds the row from "screens\MiningBaseEntryWnd.dxpack" (the converted
  // records shared through rowDefinitions; null: read the package).
  CMiningBaseEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions);

  void SetTexts(const char* name, const char* description, const char* bonus, const char* cost,
                const char* thumbnail);

  LONG baseType = 0;
  LONG turnsToComplete = 0;

  // ---- What the row shows, for tests
  std::string FieldText(const char* objId) const;
};

// It is the game screen's mining-base side panel (IContextPanel).
class CMiningBaseContextWnd : public classEditFieldWin, public IContextPanel {
 public:
  MWin* PanelWindow() override { return this; }
  // A base, or a field for the ship building on it.
  void ShowInPanel(QVObject* object) override;
  QVObject* ObjectInPanel() override { return GetShownObject(); }
  void RefreshPanel() override { UpdateFields(); }
  // Registers "ModelViewWindow" (12348) for its package; names the window
  // "MiningBaseContextWnd".
  explicit CMiningBaseContextWnd(MWin* parent);
  ~CMiningBaseContextWnd() override;
  CMiningBaseContextWnd(const CMiningBaseContextWnd&) = delete;
  CMiningBaseContextWnd& operator=(const CMiningBaseContextWnd&) = delete;

  // Loads "screens\MiningBaseContextWnd.dxpack" (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Base mode: shows the base.
  void SetMiningBase(CAsteroidFieldMiningBase* base);
  // Field mode: shows the field the ship builds a base on.
  void SetAsteroidField(CAsteroidField* field, classStarShip* ship);
  // The base on the shown field; null without field or galaxy.
  CAsteroidFieldMiningBase* GetFieldMiningBase() const;
  CAsteroidFieldMiningBase* GetMiningBase() const { return m_miningBase; }
  CAsteroidField* GetAsteroidField() const { return m_asteroidField; }
  classStarShip* GetShip() const { return m_ship; }
  // What the game screen's panel shows: the base, else the field.
  QVObject* GetShownObject() const;

  // ---- What the panel shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  std::string FieldTip(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldShown(const char* objId) const;
  CModelViewWindow* GetModelView() const { return m_modelView; }

 private:
  void LoadScreen();
  // The graphic (the caller's reference, taken over) becomes the model
  // view's model; null leaves the view empty.
  void ShowModel(ISceneNode* graphic);
  void ShowBase(CAsteroidFieldMiningBase& base);
  void ShowField(CAsteroidField& field);
  void ShowNextModule(const CAsteroidFieldMiningBaseModule& module, LONG turnsLeft);
  void ShowInfluence(CAsteroidFieldMiningBase& base);

  classStarShip* m_ship = nullptr;
  CAsteroidField* m_asteroidField = nullptr;
  CAsteroidFieldMiningBase* m_miningBase = nullptr;
  CModelViewWindow* m_modelView = nullptr;
  bool m_created = false;

 public:
  WindowRegistration<CMiningBaseContextWnd> registration;
};

class CMiningBaseWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 46;

  // Registers "SceneViewWindow" (12348) for its package; names the window
  // "MiningBaseWnd".
  explicit CMiningBaseWnd(MWin* parent);
  ~CMiningBaseWnd() override;
  CMiningBaseWnd(const CMiningBaseWnd&) = delete;
  CMiningBaseWnd& operator=(const CMiningBaseWnd&) = delete;

  // Loads "screens\MiningBaseWnd.dxpack" (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // A new choice for the ship at the field: no type chosen, the preview
  // to be built on the next update.
  void Setup(classStarShip* ship, CAsteroidField* field);
  // The chosen type's first module on the field in the preview.
  void PreviewMiningBase(LONG type);
  // The preview scene and its nodes go.
  void ReleasePreview();

  LONG GetChosenType() const { return m_chosenType; }
  CustomListBox* GetTypeList() const { return m_typeList; }

  // ---- What the window shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  CSceneViewWnd* GetSceneView() const { return m_sceneView; }
  ISceneNode* GetFieldGraphic() const { return m_fieldGraphic; }
  ISceneNode* GetPreviewModel() const { return m_previewModel; }

 private:
  // Where the preview's camera stands and looks: down on the field's core
  // rock from above, towards the point where a base sits on it.
  struct PreviewView {
    D3DXMATRIX placement;  // of the rock's first attachment point
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
  };
  static bool PreviewViewOf(ISceneNode* fieldGraphic, PreviewView& view);

  void LoadScreen();
  // The four types' rows, made again when the galaxy's modules changed
  // since they were made.
  void FillTypeList();
  void SetupPreviewScene();
  void LookAt(const PreviewView& view);
  // The ship is ordered to build the chosen type under the game-state
  // lock; the preview goes and the window hides.
  void Accept();

  BYTE m_sceneReady = 0;
  CAsteroidField* m_asteroidField = nullptr;
  classStarShip* m_ship = nullptr;
  std::vector<EFDXObjectDef> m_rowDefinitions;
  LONG m_chosenType = 0;
  ISceneNode* m_fieldGraphic = nullptr;
  ISceneNode* m_previewModel = nullptr;
  CustomListBox* m_typeList = nullptr;
  CSceneViewWnd* m_sceneView = nullptr;
  bool m_created = false;
  bool m_listFilled = false;
  ULONG m_listedSerial = 0;
  D3DXVECTOR3 m_eye{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_direction{0.0f, 0.0f, 1.0f};

 public:
  WindowRegistration<CMiningBaseWnd> registration;
};

extern CMiningBaseContextWnd* g_pMiningBaseContextWnd;
extern CMiningBaseWnd* g_pMiningBaseWnd;

// Makes the chooser under the parent, hidden, keeps it in g_pMiningBaseWnd
// and registers it as the opener of popup kind 46.
CMiningBaseWnd* CreateMiningBaseWindow(MWin* parent);

// Makes the panel in the game screen's side-panel area ("MainDisplay"),
// keeps it in g_pMiningBaseContextWnd and registers it as the screen's
// mining-base panel; null when the screen has no such area.
CMiningBaseContextWnd* RegisterMiningBaseContextPanel(CGameScreen& screen);

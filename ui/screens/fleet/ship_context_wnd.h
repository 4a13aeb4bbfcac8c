// CShipContextWnd: the game screen's side panel of a single selected ship
// (not a fleet, not a stack): its name, owner's emblem, a turning model (or
// a rendered icon when the package gives no model view), level or cargo,
// hit points, attack and defence per weapon type with their breakdowns,
// destination and an information text; for the local player's ship the
// commands rename, details, the build action (starbase or mining-base work,
// automatic improvement), sentry, guard, scrap, rally point and upgrade.
//
// One panel for the run (g_pShipContextWnd), made by the game screen's
// panel set-up and registered as its ship panel.
//
// Showing the panel changes no game state: every figure is a stored value or
// a const query of the ship. The buttons act through the game model's own
// orders under the game-state lock, the shared build command
// (shell/ship_build_orders.h) and the prompts and windows of the screens.
//
// Threads: main thread only. The ship is held by its identifier and looked
// up at each use, so a ship gone between messages is simply not shown. The
// icon texture is the panel's own (released on device loss).
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/window_registration.h"

class CGameScreen;
class CModelViewWindow;
class classStarShip;
struct IDirect3DTexture9;

// It is the game screen's ship side panel (IContextPanel).
class CShipContextWnd : public classEditFieldWin, public IContextPanel {
 public:
  MWin* PanelWindow() override { return this; }
  void ShowInPanel(QVObject* object) override;
  QVObject* ObjectInPanel() override;
  void RefreshPanel() override { UpdateFields(); }
  void RefreshPanelMovement() override { RefreshMovementInfo(); }
  // The icon's size and the name its texture is shown under.
  static constexpr int kIconSize = 128;
  static constexpr const char* kIconName = "ShipContext_HighResIcon";

  // Registers "ModelViewWindow" (12348) for its package; names the window
  // "ShipContextWnd".
  explicit CShipContextWnd(MWin* parent);
  ~CShipContextWnd() override;
  CShipContextWnd(const CShipContextWnd&) = delete;
  CShipContextWnd& operator=(const CShipContextWnd&) = delete;

  // Loads "screens\ShipContextWnd.dxpack" (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Shows the ship (null: none); force renders its icon again.
  void SetShip(classStarShip* ship, bool force = false);
  classStarShip* GetShip() const;
  bool IsShowing(const classStarShip* ship) const;
  // A ship is shown, it is not removed and it is active.
  bool HasLiveShip() const;
  // Hit points, information text and destination only (the ship moved).
  void RefreshMovementInfo();

  // ---- What the panel shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  std::string FieldTip(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldShown(const char* objId) const;
  CModelViewWindow* GetModelView() const { return m_modelView; }
  IDirect3DTexture9* GetIconTexture() const { return m_iconTexture; }

 private:
  void LoadScreen();
  void ShowModel(classStarShip& ship);
  void ShowIcon(classStarShip& ship, bool force);
  void ShowOrders(classStarShip& ship);
  void ShowLevel(classStarShip& ship);
  void ShowCombatValues(classStarShip& ship);
  void ShowInformation(classStarShip& ship);
  void ShowDestination(classStarShip& ship);
  void RunCommand(classStarShip& ship, WORD field);

  LONG m_shipId = -1;
  LONG m_iconShipId = -1;
  std::string m_shipName;
  CModelViewWindow* m_modelView = nullptr;
  IDirect3DTexture9* m_iconTexture = nullptr;
  bool m_created = false;

 public:
  WindowRegistration<CShipContextWnd> registration;
};

extern CShipContextWnd* g_pShipContextWnd;

// Makes the panel in the game screen's side-panel area ("MainDisplay"),
// keeps it in g_pShipContextWnd and registers it as the screen's ship
// panel; null when the screen has no such area.
CShipContextWnd* RegisterShipContextPanel(CGameScreen& screen);

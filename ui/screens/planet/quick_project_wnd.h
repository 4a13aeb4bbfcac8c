// CQuickProjectWnd: a small popup that changes what one of the local
// player's colonies builds without opening the planet screen. In the
// improvement mode it lists the colony's build queue and puts the chosen
// entry at the head; in the ship mode it lists the designs the colony's
// empire can build (all, predefined only or user-defined only: the filter
// the galaxy keeps) and makes the chosen one the colony's ship project,
// with its picture, attack and defence values, description and build time.
// In both modes the current project can be bought (the purchase window).
//
// Choices take effect at once; Cancel in the ship mode gives the colony
// back the design it built when the dialog was shown.
//
// One window for the run, kept in g_pQuickProjectWnd; popup kind 21 opens
// it. It owns a 128 x 128 picture of the design shown, drawn once per
// design and released when the device is lost.
//
// Threads: main thread only; the commands that change the game hold the
// game-state lock.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"

struct IDirect3DTexture9;
class ListBox;
class classPlanet;
class classShipTypes;

// It owns UIShowQuickProject's update in place (IQuickProjectCommands).
class CQuickProjectWnd : public classEditFieldWin, public IQuickProjectCommands {
 public:
  static constexpr int kPopupKind = 21;
  // The modes; the third shows the window with buying disabled.
  static constexpr LONG kImprovementMode = 0;
  static constexpr LONG kShipMode = 1;
  static constexpr LONG kNoBuyMode = 2;
  // Ship filters: every design, the predefined ones, the player's own.
  static constexpr LONG kFilterAll = 0;
  static constexpr LONG kFilterPredefined = 1;
  static constexpr LONG kFilterUserDefined = 2;
  static constexpr int kPictureSize = 128;

  explicit CQuickProjectWnd(MWin* parent);
  ~CQuickProjectWnd() override;
  CQuickProjectWnd(const CQuickProjectWnd&) = delete;
  CQuickProjectWnd& operator=(const CQuickProjectWnd&) = delete;

  // Loads "screens\QuickProjectWnd.dxpack" (once).
  void Create() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetMode(LONG mode) { m_mode = mode; }
  LONG GetMode() const { return m_mode; }
  void SetPlanet(classPlanet* planet) { m_planet = planet; }
  // The new mode and planet (the command updates the fields).
  void ShowProjectsFor(classPlanet* planet, LONG mode) override {
    SetMode(mode);
    SetPlanet(planet);
  }
  classPlanet* GetPlanet() const { return m_planet; }
  LONG GetFilter() const { return m_filter; }
  void SetFilter(LONG filter, bool rebuild);
  // 0..2 for the three filter buttons, -1 for any other control.
  int FilterOfButton(WORD field) const;

  void FillQueueList();
  void FillShipList();
  void ShowShipType(LONG typeId);
  void ShowQueueEntry(LONG itemId);
  void ApplyChange();
  void UpdateBuyButton();
  void Buy();
  void Finish();

  // ---- What the window shows (tests and the screens that read it)
  LONG ProjectAtShow() const { return m_projectAtShow; }
  const classShipTypes* DrawnShipType() const { return m_drawnShipType; }
  IDirect3DTexture9* Picture() const { return m_iconTexture; }
  ListBox* GetList() const { return m_list; }
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldShown(const char* objId) const;

 private:
  void LoadScreen();
  void ReleasePicture();

  bool m_created = false;
  LONG m_mode = kImprovementMode;
  ListBox* m_list = nullptr;
  classPlanet* m_planet = nullptr;
  LONG m_filter = kFilterAll;
  LONG m_projectAtShow = -1;
  IDirect3DTexture9* m_iconTexture = nullptr;
  const classShipTypes* m_drawnShipType = nullptr;

 public:
  WindowRegistration<CQuickProjectWnd> registration;
};

extern CQuickProjectWnd* g_pQuickProjectWnd;

// Makes the dialog under the parent, keeps it in g_pQuickProjectWnd and
// registers it as the opener of popup kind 21 and with the interface
// commands (UIShowQuickProject, UIRefreshQuickProject).
CQuickProjectWnd* CreateQuickProjectWindow(MWin* parent);

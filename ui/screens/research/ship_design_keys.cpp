/*
 * Turns the ship designer's key presses into part actions or camera commands. The binding table
 * gives each key an action number, and the handler runs part actions straight on the designer. It
 * translates the rest through CameraCommand and posts the result to a model view. The two
 * registered views serve as fallbacks for the design view, so a screen must register its view
 * before the camera keys can reach it.
 */
#include "ui/screens/research/ship_design_keys.h"

#include "ui/framework/mwin.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"
#include "platform/safeguards.h"

namespace {

// The actions of the table.
enum : DWORD {
  // The values jump from 265 to 272, so they cannot serve as offsets; CameraCommand maps them one
  // by one.
  kToggleHardPoints = 256,
  kRemovePart = 257,
  kDefaultView = 258,
  kSideView = 259,
  kTopView = 260,
  kFrontView = 261,
  kMovePart = 262,
  kZoomIn = 263,
  kZoomOut = 264,
  kTurnUp = 265,
  kTurnDown = 272,
  kTurnRight = 273,
  kTurnLeft = 274,
};

// The camera panel's command of each camera action (1074 "Camera_Rotate_Left"
// and on, in the panel's order).
DWORD CameraCommand(DWORD action) {
  // Results are offsets from the panel's first command. Offset 8 has no action here, so zooming
  // starts at 9.
  constexpr DWORD kFirst = CCameraControlWnd::kFirstCommand;
  switch (action) {
    case kTurnRight:
      return kFirst;  // "Camera_Rotate_Left"
    case kTurnLeft:
      return kFirst + 1;  // "Camera_Rotate_Right"
    case kTurnUp:
      return kFirst + 2;
    case kTopView:
      return kFirst + 3;
    case kSideView:
      return kFirst + 4;
    case kFrontView:
      return kFirst + 5;
    case kTurnDown:
      return kFirst + 6;
    case kDefaultView:
      return kFirst + 7;
    case kZoomIn:
      return kFirst + 9;
    case kZoomOut:
      return kFirst + 10;
    default:
      // Zero tells the handler that the action is no camera command.
      return 0;
  }
}

// Indexed by rank and not owned. The handler calls whatever pointer is stored, so a rank must be
// set to null before its view is destroyed.
MWin* g_keyViews[2] = {nullptr, nullptr};

}  // namespace

// Both zoom actions are bound twice, for the main keys and the numeric pad. kEnd closes the table,
// so new bindings go above it.
const KeyBindingRecord kShipDesignKeys[] = {keymaps::Bind('H', 0, kToggleHardPoints),
                                            keymaps::Bind(kKeyDelete, 0, kRemovePart),
                                            keymaps::Bind('1', 0, kDefaultView),
                                            keymaps::Bind('3', 0, kSideView),
                                            keymaps::Bind('4', 0, kTopView),
                                            keymaps::Bind('2', 0, kFrontView),
                                            keymaps::Bind('M', 0, kMovePart),
                                            keymaps::Bind(0xBD, 0, kZoomIn),
                                            keymaps::Bind(0x6D, 0, kZoomIn),
                                            keymaps::Bind(0xBB, 0, kZoomOut),
                                            keymaps::Bind(0x6B, 0, kZoomOut),
                                            keymaps::Bind(kKeyUp, kModCtrl, kTurnUp),
                                            keymaps::Bind(kKeyDown, kModCtrl, kTurnDown),
                                            keymaps::Bind(kKeyRight, kModCtrl, kTurnRight),
                                            keymaps::Bind(kKeyLeft, kModCtrl, kTurnLeft),
                                            keymaps::kEnd};

void SetShipDesignKeyView(int rank, MWin* modelView) {
  if (rank >= 0 && rank < 2) g_keyViews[rank] = modelView;
}

void ShipDesignKeyHandler(MWin*, DWORD action, std::uintptr_t value) {
  CShipDesignScreen* designer = g_pShipDesignScreen;
  // Key presses only, and only once the designer and its view exist.
  if (value != 1 || designer == nullptr || designer->DesignView() == nullptr) return;
  // Tested for the part actions alone: camera keys must still work when the designer is hidden and
  // another screen's view is shown.
  const bool designerShown = !designer->IsHidden();
  switch (action) {
    case kToggleHardPoints:
      if (designerShown) designer->ToggleHardPoints();
      return;
    case kRemovePart:
      if (designerShown) designer->RemovePart();
      return;
    case kMovePart:
      if (designerShown) designer->MovePart();
      return;
    default:
      break;
  }
  const DWORD command = CameraCommand(action);
  if (command == 0) return;
  MWin* view = designer->DesignView();
  if (view->IsHidden()) view = g_keyViews[0];
  if (view == nullptr || view->IsHidden()) view = g_keyViews[1];
  // With no view shown the key press is dropped.
  if (view == nullptr || view->IsHidden()) return;
  view->Notify(MWinMessage(command, view->id), 0, 0);
}

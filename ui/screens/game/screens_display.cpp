// The screens' side of the game model's port calls.
#include "ui/screens/game/screens_display.h"

#include "core/debug_log.h"
#include "objects/qv_object.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_map.h"
#include "platform/safeguards.h"

namespace {

// A window command whose window is not built yet: nothing opens.
void NoWindowYet(const char* call) { DebugMessage("%s: no window shows this yet", call); }

}  // namespace

void CScreensDisplay::UpdateObjectOnMap(DWORD message, QVObject* object) {
  if (object == nullptr || g_bSuppressMapNotify) return;
  // The game screen's map takes the object itself (a destroyed one may no
  // longer be found by its identifier); another map reads it by (kind in
  // lparam, identifier in wparam).
  if (CGalaxyMapWnd* map = GetGalaxyMap()) {
    map->OnObjectNotification(message, object);
    return;
  }
  UISendMapMessage(message, static_cast<WPARAM>(object->GetIndex()), static_cast<LPARAM>(object->GetKind()));
}

void CScreensDisplay::RemoveDeletedObjectGraphic(const char* internalName) {
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->RemoveGraphicNamed(internalName);
}

void CScreensDisplay::SelectShip(classStarShip* ship, bool playSound, bool force) {
  UIMapSelectShip(ship, playSound, force);
}

void CScreensDisplay::SelectStar(classStar* star) { UIMapSelectStar(star); }

void CScreensDisplay::DeselectObject(QVObject* object) { UIMapDeselectObject(object); }

void CScreensDisplay::SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  UISendMapMessage(message, wparam, lparam);
}

void CScreensDisplay::SetTurnButtonHidden(bool hidden) { UISetTurnButtonHidden(hidden ? 1 : 0); }

void CScreensDisplay::PurgeDeadPopupRequests() {
  if (g_pPopupManager != nullptr) g_pPopupManager->PurgeDeadRequests();
}

void CScreensDisplay::ClearPopupQueue() {
  if (g_pPopupManager != nullptr) g_pPopupManager->Clear(1);
}

void CScreensDisplay::ForgetObject(const QVObject* object) {
  if (g_pPopupManager != nullptr) g_pPopupManager->ForgetObject(object);
  if (CGalaxyMapWnd* map = GetGalaxyMap()) map->ForgetObject(object);
}

bool CScreensDisplay::IsPopupShowingAnyThread() {
  return g_pPopupManager != nullptr && g_pPopupManager->IsShowingAnyThread();
}

void CScreensDisplay::ShowEventScreen(const char*, const char*) { NoWindowYet("ShowEventScreen"); }
void CScreensDisplay::ShowMessageAt(const char*, const char*, const char*, LONG, LONG) {
  NoWindowYet("ShowMessageAt");
}
void CScreensDisplay::QueuePictureMessage(const char*, const char*, const char*, LONG, LONG, LONG) {
  NoWindowYet("QueuePictureMessage");
}
void CScreensDisplay::ShowEventMessage(const char*, const char*, const char*) {
  NoWindowYet("ShowEventMessage");
}
void CScreensDisplay::ShowRandomEventPopup(classRandomEventType*, classPlanet*) {
  NoWindowYet("ShowRandomEventPopup");
}
void CScreensDisplay::ShowYearlyStatusDialog(LONG, const char*, const char*, const char*) {
  NoWindowYet("ShowYearlyStatusDialog");
}
void CScreensDisplay::OpenPlanet(classPlanet*, bool, LONG) { NoWindowYet("OpenPlanet"); }
void CScreensDisplay::ShowTechResearched(classTech*) { NoWindowYet("ShowTechResearched"); }
void CScreensDisplay::ShowEthicsChoice() { NoWindowYet("ShowEthicsChoice"); }
void CScreensDisplay::ShowRovereZavozuzWindow() { NoWindowYet("ShowRovereZavozuzWindow"); }
void CScreensDisplay::OpenSenateWarVote(LONG, LONG) { NoWindowYet("OpenSenateWarVote"); }
void CScreensDisplay::OpenDiplomacy(LONG, LONG) { NoWindowYet("OpenDiplomacy"); }

/*
 * Free functions through which the race set-up screens reach other windows, the popup queue, the
 * sound system and the process manager without holding pointers to them. Those that go through a
 * global manager, the game session or the root window test it for null first and then do nothing
 * or report failure, so callers need no such check of their own.
 */
#include "ui/screens/shell/race_screen_links.h"

#include <cstring>
#include <string>

#include "core/sound_system.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/game_setup.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

MWin* FindShellScreen(const char* windowName) {
  if (g_pRootWindow == nullptr || windowName == nullptr) return nullptr;
  for (int i = 0; i < g_pRootWindow->ChildCount(); ++i)
    if (MWin* child = g_pRootWindow->GetChildAt(i))
      if (std::strcmp(child->name, windowName) == 0) return child;
  return nullptr;
}

std::string RacePicture(const char* name) {
  std::string picture = name != nullptr ? name : "";
  const size_t slash = picture.find_last_of("\\/");
  // The dot is looked for only from the last slash on, so one in a folder is no extension: for
  // "./gfx/Logo" the search starts at index 5 and ".png" is added. An empty name stays empty.
  if (!picture.empty() && picture.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
    picture += ".png";
  return picture;
}

bool ShowShellScreen(const char* windowName) {
  MWin* screen = FindShellScreen(windowName);
  if (screen == nullptr) return false;
  // Create runs on every call, so a screen's Create must bear being repeated, as CRaceWnd's does
  // through CreateOnce.
  screen->Create();
  screen->Show();
  return true;
}

void QueueShellPopup(int kind) {
  if (g_pPopupManager != nullptr) g_pPopupManager->Push(kind, PopupRequest());
}

void ShowRaceMessage(const char* text, bool robot) {
  const std::string picture =
      robot ? GetPlayerRobotImagePath() : std::string("gfx\\Message_RobotNeutral.png");
  UIShowMessageBox(picture.c_str(), text, nullptr, nullptr);
}

void ShowRaceMessageTitled(const char* text, const char* title) {
  UIShowMessageBox("gfx\\Message_RobotNeutral.png", text, title, nullptr);
}

bool IsRankedGame() {
  return g_pGameSession != nullptr && g_pGameSession->GetGameMode() == GAME_MODE_ONLINE_RANKED;
}

bool RankedRaceFails(const char* raceName) { return CheckRaceCustomizationPointsByName(raceName) != 0; }

void FadeOutEventMusic() {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutEventMusic(true);
}

void StartNewGameProcess() {
  if (g_pProcessManager != nullptr)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CCreateNewGameProcess()));
}

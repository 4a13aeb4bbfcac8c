/*
 * Records each game-screen mode and popup kind a window takes, and on clearing gives back only
 * those that still belong to it.
 */
#include "ui/screens/game/window_registration.h"

#include "ui/screens/game/game_screen.h"
#include "platform/safeguards.h"

WindowRegistrationBase& WindowRegistrationBase::GameScreenMode(int mode) {
  m_modes.push_back(mode);
  m_screen = g_pGameScreen;
  if (g_pGameScreen != nullptr) g_pGameScreen->RegisterSubScreen(mode, m_window);
  return *this;
}

WindowRegistrationBase& WindowRegistrationBase::PopupKind(int kind, PopupOpener opener) {
  m_kinds.push_back(kind);
  m_manager = g_pPopupManager;
  if (g_pPopupManager != nullptr) g_pPopupManager->RegisterKind(kind, std::move(opener));
  return *this;
}

void WindowRegistrationBase::ClearSlots(bool current) {
  // Each slot is compared with this window first, so one that a later window has taken over stays.
  // Kinds have no such owner to compare, so `current` decides for them.
  for (const CommandDoor& door : m_commandSlots)
    if (door.holder(*door.seam) == door.owner) door.seam->Uninstall();
  if (g_pGameScreen != nullptr && g_pGameScreen == m_screen)
    for (int mode : m_modes)
      if (g_pGameScreen->SubScreen(mode) == m_window) g_pGameScreen->RegisterSubScreen(mode, nullptr);
  if (current && g_pPopupManager != nullptr && g_pPopupManager == m_manager)
    for (int kind : m_kinds) g_pPopupManager->RegisterKind(kind, nullptr);
}

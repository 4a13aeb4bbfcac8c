/*
 * Turns the planet screens' key commands into calls on whichever of the two pages shows. The
 * callback drops key calls that are not key-down, finds the visible pages, gives up when another
 * window has claim to the keys, and then passes the command on. It keeps no state of its own: the
 * planet acted on is the one each page holds.
 */
#include "ui/screens/planet/planet_keys.h"

#include "data/game_types.h"
#include "objects/planet.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_details_wnd.h"
#include "ui/screens/planet/planet_wnd.h"
#include "platform/safeguards.h"

const KeyBindingRecord kPlanetManagerKeys[] = {
    keymaps::Bind('X', 0, kPlanetKeyNext), keymaps::Bind('Z', 0, kPlanetKeyPrevious),
    keymaps::Bind(kKeyDelete, 0, kPlanetKeyDemolish), keymaps::Bind('T', 0, kPlanetKeyRallyPoint), keymaps::kEnd};

namespace {

bool Visible(const MWin* window) { return window != nullptr && !window->IsHidden(); }

// A window that takes the keys while it shows, found by its name in the
// planet screens' window tree.
bool NamedWindowShows(const MWin* screen, const char* name) {
  // Climb to the topmost window first, so that the search by name also finds windows that are not
  // below the given screen.
  const MWin* root = screen;
  while (root != nullptr && root->parent != nullptr) root = root->parent;
  return root != nullptr && Visible(const_cast<MWin*>(root)->FindWindowByName(name));
}

bool KeysTakenElsewhere(const MWin* screen) {
  return Visible(g_pMessageBoxWnd) || NamedWindowShows(screen, "ImprovementSummaryWnd") ||
         NamedWindowShows(screen, "GovernorWnd");
}

void ShowRallyPointsFor(classPlanet* planet) {
  // The sign is tested before the cast: an owner of -1 would become 4294967295 as a ULONG and be
  // compared as if it were a player's number.
  if (planet != nullptr && planet->GetOwner() >= 0 && static_cast<ULONG>(planet->GetOwner()) == g_ulLocalPlayerID)
    UIShowRallyPoints(nullptr, planet, nullptr, 0);
}

}  // namespace

void PlanetManagerKeyCallback(void*, DWORD command, DWORD state) {
  if (state != 1) return;
  CPlanetWnd* screen = Visible(g_pPlanetWnd) ? g_pPlanetWnd : nullptr;
  CPlanetDetailsWnd* details = Visible(g_pPlanetDetailsWnd) ? g_pPlanetDetailsWnd : nullptr;
  if (screen == nullptr && details == nullptr) return;
  // One page is enough as a starting point, since the search climbs to the root of its tree.
  if (KeysTakenElsewhere(screen != nullptr ? static_cast<MWin*>(screen) : details)) return;
  switch (command) {
    case kPlanetKeyNext:
      if (screen != nullptr) screen->ShowNextPlanet();
      if (details != nullptr) details->ShowNextPlanet();
      return;
    case kPlanetKeyPrevious:
      if (screen != nullptr) screen->ShowPreviousPlanet();
      if (details != nullptr) details->ShowPreviousPlanet();
      return;
    case kPlanetKeyDemolish:
      // The details page has no selected tile, so this key does nothing there.
      if (screen != nullptr) screen->DemolishSelectedTile();
      return;
    case kPlanetKeyRallyPoint:
      if (screen != nullptr) ShowRallyPointsFor(screen->GetPlanet());
      if (details != nullptr) ShowRallyPointsFor(details->GetPlanet());
      return;
    default:
      return;
  }
}

void PlanetManagerKeyHandler(MWin* target, DWORD action, std::uintptr_t value) {
  PlanetManagerKeyCallback(target, action, static_cast<DWORD>(value));
}

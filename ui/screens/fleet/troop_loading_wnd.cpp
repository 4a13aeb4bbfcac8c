#include "ui/screens/fleet/troop_loading_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/TroopLoadWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CTroopLoadingWnd* g_pTroopLoadingWnd = nullptr;

namespace {

constexpr const char* kTroopTable = "TroopLoadingWnd";
constexpr const char* kTroopMoreButton = "TroopLoad_More_Button";
constexpr const char* kTroopLessButton = "TroopLoad_Less_Button";
constexpr const char* kTroopDoneButton = "TroopLoad_Done_Button";
constexpr const char* kTroopCancelButton = "TroopLoad_Cancel_Button";
constexpr const char* kTroopSlider = "TroopLoad_Slider";
constexpr LONG kTroopStep = 100;
constexpr DWORD kTroopClickSound = 2;

std::string TroopText(const char* entry) { return PlanetTableText(kTroopTable, entry); }

// The room the ship has left: a ship that already carries people keeps
// them, so only the rest of its capacity can be filled.
LONG RoomLeft(classStarShip& ship) { return std::max<LONG>(ship.GetMaxCapacity() - ship.m_lCargoCount, 0); }

}  // namespace

CTroopLoadingWnd::CTroopLoadingWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("TroopLoadingWnd");
}

CTroopLoadingWnd::~CTroopLoadingWnd() = default;

void CTroopLoadingWnd::Create() {
  if (m_created) return;
  m_created = true;
  m_step = kTroopStep;
  LoadScreenPackage(*this, "screens\\TroopLoadWnd.dxpack");
  FitToBackControl(Field(ids::TroopLoadWnd::TroopLoad_Window_Back));
  static constexpr struct {
    const char* objId;
    const char* entry;
  } kFixed[] = {{kTroopCancelButton, "Cancel"},
                {kTroopDoneButton, "Done"},
                {"TroopLoad_Troops_Tile", "MaxTroops"},
                {"TroopLoad_Title", "Title"}};
  for (const auto& fixed : kFixed) SetFieldText(Field(fixed.objId), TroopText(fixed.entry).c_str());
  SetFieldText(Field(kTroopMoreButton), PlanetFormat("+%ld", static_cast<long>(m_step)).c_str());
  SetFieldText(Field(kTroopLessButton), PlanetFormat("%ld", static_cast<long>(-m_step)).c_str());
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  classEditFieldWin::Create();
}

LONG CTroopLoadingWnd::MaximumFor(LONG room, LONG population) {
  return std::max<LONG>(std::min(room, population), 0);
}

LONG CTroopLoadingWnd::StartingAmount(LONG maximum, LONG population) {
  // A ship that cannot take everyone is filled; one that could take the
  // whole planet starts at four fifths of it, so a colony is never emptied
  // by a click on Done. In 64 bits: four times a large population would
  // not fit in 32.
  if (maximum < population) return maximum;
  return static_cast<LONG>(4LL * maximum / 5);
}

Slider* CTroopLoadingWnd::AmountSlider() const { return FieldAs<Slider>(Field(kTroopSlider)); }

classPlanet* CTroopLoadingWnd::Planet() const { return dynamic_cast<classPlanet*>(m_planet.Find()); }
classStarShip* CTroopLoadingWnd::Ship() const { return m_ship.FindShip(); }

void CTroopLoadingWnd::SetAmount(LONG n) {
  m_amount = std::clamp<LONG>(n, 0, m_maximum);
  if (Slider* slider = AmountSlider()) slider->SetPosition(m_amount);
  // The amount itself is shown, not read back from the slider: a slider of
  // fewer than two steps holds no position but 0, and one million people
  // must still be loadable.
  SetFieldText(Field(ids::TroopLoadWnd::TroopLoad_Value),
               PlanetFormat("%ld", static_cast<long>(m_amount)).c_str());
}

void CTroopLoadingWnd::SetUp(classPlanet* planet, classStarShip* ship) {
  Create();
  m_planet = PromptObject::Of(planet);
  m_ship = PromptObject::Of(ship);
  LONG population = 0;
  LONG room = 0;
  if (planet != nullptr && ship != nullptr) {
    GameStateGuard lock;
    population = planet->GetPopulation();
    room = RoomLeft(*ship);
  }
  m_maximum = MaximumFor(room, population);
  SetFieldText(Field(ids::TroopLoadWnd::TroopLoad_Troops_Value),
               PlanetFormat("%ld", static_cast<long>(m_maximum)).c_str());
  // No fixed steps: the slider moves by single people.
  if (Slider* slider = AmountSlider()) slider->SetRange(m_maximum, 0);
  SetAmount(StartingAmount(m_maximum, population));
}

void CTroopLoadingWnd::Load() {
  if (m_amount <= 0) return;
  GameStateGuard lock;
  classPlanet* planet = Planet();
  classStarShip* ship = Ship();
  // A ship that has left this planet's orbit since the window opened takes
  // nobody from it.
  if (planet == nullptr || ship == nullptr || ship->m_pOrbitedPlanet != planet) return;
  // The planet or the ship may have changed while the window stood open:
  // never more than fits now, never more than live there now.
  const LONG load = std::min(m_amount, MaximumFor(RoomLeft(*ship), planet->GetPopulation()));
  if (load <= 0) return;
  // Added to what the ship carries: people already aboard stay aboard.
  ship->m_lCargoCount += load;
  planet->RemoveOrbitingShip(ship);
  planet->RemovePopulation(load, -1);
}

LONG CTroopLoadingWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (field == Field(kTroopMoreButton)) {
        SetAmount(m_amount + m_step);
      } else if (field == Field(kTroopLessButton)) {
        SetAmount(m_amount - m_step);
      } else if (field == Field(kTroopDoneButton)) {
        UIPlayClickSound(kTroopClickSound);
        Load();
        // Closed whatever was loaded; the starport shows its orbit again.
        Hide(1);
        SendMainWindowMessage(kOrbitChangedMessage, 0, 0);
      } else if (field == Field(kTroopCancelButton)) {
        UIPlayClickSound(kTroopClickSound);
        Hide(1);
      }
      return 1;
    case 0x8301:
      if (field == Field(kTroopSlider)) {
        if (Slider* slider = AmountSlider()) SetAmount(slider->value);
        return 1;
      }
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CTroopLoadingWnd* CreateTroopLoadingWindow(MWin* parent) {
  auto* window = new CTroopLoadingWnd(parent);
  window->registration.Register(window, g_pTroopLoadingWnd)
      .PopupKind(CTroopLoadingWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   CTroopLoadingWnd* loading = g_pTroopLoadingWnd;
                   auto* planet = dynamic_cast<classPlanet*>(request.pTarget);
                   auto* ship = dynamic_cast<classStarShip*>(request.pObject);
                   if (loading == nullptr || planet == nullptr || ship == nullptr) return nullptr;
                   loading->SetUp(planet, ship);
                   loading->SetPopup(1);
                   loading->Show();
                   return loading;
                 })
      .CommandSlot(g_TroopLoadingCommands);
  window->Create();
  window->Hide(0);
  return window;
}

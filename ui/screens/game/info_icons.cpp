/*
 * Builds the info icons for a turn's news and runs the column they stand in at the right edge of
 * the game screen. MakeTurnIcon picks the icon class, AddIcon loads its controls and starts its
 * drop, and SlideFrom restarts the movement of the icons behind a gap. A click arrives in
 * CInfoIcon::OnMessage, which runs the icon's own virtual action and then hands the icon back
 * through g_pInfoIconBar. Since that icon's handler is still running, Detach only parks the window
 * on m_waiting, and DeleteWaiting, called first by each operation that changes the bar, disposes
 * of it later.
 */
#include "ui/screens/game/info_icons.h"

#include <algorithm>

#include "control_ids/InfoIcon.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/audio_port.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/turn_start.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CInfoIconBar* g_pInfoIconBar = nullptr;

namespace {

constexpr const char* kIconPackage = "screens\\InfoIcon.dxpack";
constexpr const char* kPlanetPicture = "./gfx/InfoIcons/Planet.png";
constexpr const char* kShipPicture = "./gfx/InfoIcons/Ship.png";
constexpr const char* kDiplomacyPicture = "./gfx/InfoIcons/Diplomacy.png";
constexpr const char* kAgentPicture = "./gfx/InfoIcons/Spy_Dropdown_Logo.png";
// The game screen's espionage page.
constexpr int kIconEspionageMode = 11;
// Agent icons name planets by index; a saved index past the table names none.
constexpr LONG kAgentPlanetLimit = 5000;

// Alpha is fixed at 1, the value AddIcon fades up to and FadeStep replaces; 24, 234, 236 becomes
// about 0.094, 0.918, 0.925.
CInfoIcon::Colour IconRgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          1.0f};
}

// Gives null without a galaxy or for an index outside the table, so callers need only test the
// result. It takes no lock itself; the callers here hold GameStateGuard around it.
classPlanet* IconPlanetAt(LONG index) {
  if (g_pGalaxy == nullptr || index < 0 || index >= g_pGalaxy->Objects().GetPlanetCount()) return nullptr;
  return g_pGalaxy->Objects().GetPlanet(index);
}

D3DXVECTOR3 IconMapPoint(const QVObject& object) {
  const WorldPoint& at = object.GetPosition();
  return D3DXVECTOR3(at.x, at.y, at.z);
}

// The position is copied out under the lock, and the map is centred after the guard's scope has
// ended.
void CentreOnIconPlanet(LONG index) {
  D3DXVECTOR3 point;
  {
    GameStateGuard state;
    const classPlanet* planet = IconPlanetAt(index);
    if (planet == nullptr) return;
    point = IconMapPoint(*planet);
  }
  UICenterMapOn(point, true);
}

int IconScreenWidth() { return GetAppHooks()->GetScreenWidth(); }
int IconScreenHeight() { return GetAppHooks()->GetScreenHeight(); }

}  // namespace

// ---- CInfoIcon

CInfoIcon::CInfoIcon(const char* text)
    : classEditFieldWin(g_pGameScreen), m_text(text != nullptr ? text : "") {
  // A null text has already become an empty string, since building a std::string from a null
  // pointer is undefined.
  SetName("InfoIcon");
}

CInfoIcon::~CInfoIcon() = default;

void CInfoIcon::Create() {
  if (!CreateOnce(m_created)) return;
  // Without the package both field ids stay 0 and the window keeps the size it had.
  if (!LoadScreenPackage(*this, kIconPackage)) return;
  m_iconField = GetFieldId(ids::InfoIcon::Info_Icon);
  m_textField = GetFieldId(ids::InfoIcon::Info_Text);
  // GetImage is virtual, so it is asked here and not in the constructor, where the call would
  // reach the base version and show the question mark.
  SetPictureFrame(m_iconField, GetImage());
  SetFieldText(m_textField, m_text.c_str());
  SetFieldHidden(m_textField, true, false);
  if (MWin* picture = GetFieldWindow(m_iconField)) {
    // The window is the picture: its panel moves so the picture sits at the
    // window's corner and the text lies to its left.
    const RECT r = picture->GetRect();
    // For example, with the panel at 0, 0 and the picture spanning 200, 10 to 248, 58, the panel
    // moves to -200, -10 and the window becomes 48 by 48.
    if (MWin* back = GetFieldWindow(GetFieldId(ids::InfoIcon::Info_Back)))
      back->SetPosition(back->x - r.left, back->y - r.top);
    SetSize(r.right - r.left, r.bottom - r.top);
    picture->EnableColourize(1);
  }
}

// Only a click whose action agrees breaks out of the switch to the common exit, which takes the
// icon off the bar; the other paths return from inside it.
LONG CInfoIcon::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_ENTER:
      SetFieldHidden(m_textField, false, false);
      return 1;
    case MWIN_MSG_MOUSE_LEAVE:
      SetFieldHidden(m_textField, true, false);
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      return 1;
    case MWIN_MSG_LCLICK:
      // False from the action keeps the icon on the bar and plays no sound.
      if (!OnClick()) return 1;
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(3);
      break;
    case MWIN_MSG_RCLICK:
      // The action runs before AllowsRightClick is asked, so a refusal there keeps the icon but
      // does not prevent the action.
      if (!OnRightClick() || !AllowsRightClick()) return 1;
      GetAudioPort().Play("Click1");
      break;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
  Hide(0);
  // RemoveIcon empties the waiting list before it parks this icon there, so this call does not
  // hand over the window whose handler is running.
  if (g_pInfoIconBar != nullptr) g_pInfoIconBar->RemoveIcon(this, true);
  return 1;
}

CInfoIcon::Colour CInfoIcon::GetColour() const { return Colour{}; }
const char* CInfoIcon::GetImage() const { return "./screens/question.png"; }
bool CInfoIcon::OnClick() { return true; }
bool CInfoIcon::OnRightClick() { return true; }

// Starts again from GetColour, not from m_colour, so each step is a share of the full alpha. The
// third step computes 63, but FadeIcons takes the icon off the bar at that step.
LONG CInfoIcon::FadeStep() {
  ++m_fadeStep;
  Colour colour = GetColour();
  // Whole steps of the byte: 191, 127, 63.
  const LONG alpha = std::max<LONG>(0, 255 * (4 - m_fadeStep) / 4);
  colour.a = static_cast<float>(alpha) / 255.0f;
  SetCurrentColour(colour);
  return m_fadeStep;
}

void CInfoIcon::SetCurrentColour(const Colour& colour) {
  m_colour = colour;
  SetColourARGB(PackWindowColour(colour.r, colour.g, colour.b, colour.a));
}

// ---- The eight icons

CPlanetIcon::CPlanetIcon(const char* text, LONG planetIndex) : CInfoIcon(text), m_planet(planetIndex) {}
CInfoIcon::Colour CPlanetIcon::GetColour() const { return IconRgb(0, 255, 0); }
const char* CPlanetIcon::GetImage() const { return kPlanetPicture; }

// True is returned even when the planet or the game screen is missing, so an icon that leads
// nowhere still leaves the bar.
bool CPlanetIcon::OnClick() {
  classPlanet* planet = nullptr;
  {
    GameStateGuard state;
    planet = IconPlanetAt(m_planet);
  }
  if (planet == nullptr || g_pGameScreen == nullptr) return true;
  SetPlanetScreenReturnMode(0);
  g_pGameScreen->OpenPlanetScreen(planet);
  return true;
}

bool CPlanetIcon::OnRightClick() {
  CentreOnIconPlanet(m_planet);
  return true;
}

CShipBuiltIcon::CShipBuiltIcon(const char* text, LONG planetIndex, LONG shipId)
    : CInfoIcon(text), m_planet(planetIndex), m_shipId(shipId) {}
CInfoIcon::Colour CShipBuiltIcon::GetColour() const { return IconRgb(0, 0, 255); }
const char* CShipBuiltIcon::GetImage() const { return kShipPicture; }

bool CShipBuiltIcon::OnClick() {
  CentreOnIconPlanet(m_planet);
  classPlanet* planet = nullptr;
  {
    GameStateGuard state;
    planet = IconPlanetAt(m_planet);
  }
  if (planet != nullptr) UISelectPlanet(planet);
  return true;
}

// The ship is looked up by its identifier each time: it may have been
// destroyed or merged since it was built.
bool CShipBuiltIcon::HasAlternateAction() const {
  // These are the same conditions DoAlternateAction checks, so keep the two in step: otherwise the
  // bar would report an action that then refuses to run.
  GameStateGuard state;
  if (g_pGalaxy == nullptr || IconPlanetAt(m_planet) == nullptr) return false;
  const classStarShip* ship = g_pGalaxy->Objects().FindShipById(m_shipId);
  return ship != nullptr && !ship->HasOrders() && ship->m_pOrbitedPlanet != nullptr;
}

// False leaves the icon on the bar when LaunchAlternates runs it.
bool CShipBuiltIcon::DoAlternateAction() {
  GameStateGuard state;
  if (g_pGalaxy == nullptr) return false;
  classStarShip* ship = g_pGalaxy->Objects().FindShipById(m_shipId);
  if (ship == nullptr || ship->HasOrders() || ship->m_pOrbitedPlanet == nullptr ||
      IconPlanetAt(m_planet) == nullptr)
    return false;
  // The ship is not selected here, unlike in OnRightClick, so running many icons at once does not
  // move the selection from ship to ship.
  ship->m_pOrbitedPlanet->RemoveOrbitingShip(ship);
  return true;
}

bool CShipBuiltIcon::OnRightClick() {
  classStarShip* ship = nullptr;
  {
    GameStateGuard state;
    if (g_pGalaxy == nullptr) return true;
    ship = g_pGalaxy->Objects().FindShipById(m_shipId);
    // A ship that is gone, has orders or is out of orbit is left alone, yet the icon still goes,
    // as the result is true.
    if (ship == nullptr || ship->HasOrders() || ship->m_pOrbitedPlanet == nullptr) return true;
    ship->m_pOrbitedPlanet->RemoveOrbitingShip(ship);
  }
  UIMapSelectShip(ship, true, true);
  return true;
}

CRelationIcon::CRelationIcon(const char* text, LONG slot) : CInfoIcon(text), m_slot(slot) {}
const char* CRelationIcon::GetImage() const { return kDiplomacyPicture; }

bool CRelationIcon::OnClick() {
  GameStateGuard state;
  if (g_pGalaxy == nullptr) return true;
  // The local empire makes the request; m_slot names the other party.
  if (classCivilization* local = g_pGalaxy->GetCivilization(g_ulLocalPlayerID))
    local->Contact().RequestDiplomacy(m_slot);
  return true;
}

bool CRelationIcon::OnRightClick() {
  D3DXVECTOR3 point;
  {
    GameStateGuard state;
    const classCivilization* civ = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(m_slot) : nullptr;
    // The capital as the empire last stored it: looking it up again would
    // pick and store a new one.
    const classPlanet* capital = civ != nullptr ? civ->Planets().m_CapitalPlanet : nullptr;
    // The stored capital may have changed hands, so its owner is compared with the empire before
    // the map goes there. A non-null capital also proves civ non-null.
    if (capital == nullptr || capital->GetOwner() != civ->m_PlayerID || capital->IsHidden()) return true;
    point = IconMapPoint(*capital);
  }
  UICenterMapOn(point, true);
  return true;
}

// The three relation icons share one picture and both click actions; the tint tells them apart:
// red for war, cyan for peace, yellow for surrender.
CInfoIcon::Colour CDeclareWarIcon::GetColour() const { return IconRgb(255, 0, 0); }
CInfoIcon::Colour CMakePeaceIcon::GetColour() const { return IconRgb(24, 234, 236); }
CInfoIcon::Colour CSurrenderIcon::GetColour() const { return IconRgb(236, 229, 24); }

CAgentAvailableIcon::CAgentAvailableIcon(const char* text) : CInfoIcon(text) {}
CInfoIcon::Colour CAgentAvailableIcon::GetColour() const { return IconRgb(24, 255, 24); }
const char* CAgentAvailableIcon::GetImage() const { return kAgentPicture; }

bool CAgentAvailableIcon::OnClick() {
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kIconEspionageMode, true);
  return true;
}

bool CAgentAvailableIcon::OnRightClick() {
  // Removal is switched off first, so placement mode does not start with it still on.
  UISetRemovingAgent(false);
  UISetAgentPlacementMode(true);
  return true;
}

CAgentDetectedIcon::CAgentDetectedIcon(const char* text, LONG planetIndex)
    : CInfoIcon(text), m_planet(planetIndex) {}
CInfoIcon::Colour CAgentDetectedIcon::GetColour() const { return IconRgb(255, 24, 24); }
const char* CAgentDetectedIcon::GetImage() const { return kAgentPicture; }

bool CAgentDetectedIcon::OnClick() {
  // The fixed limit is only a first filter: in a galaxy of 200 planets, index 300 passes here and
  // is stopped by IconPlanetAt.
  if (m_planet < 0 || m_planet >= kAgentPlanetLimit || g_PlaceAgentCommands.Get() == nullptr) return true;
  classPlanet* planet = nullptr;
  {
    GameStateGuard state;
    planet = IconPlanetAt(m_planet);
  }
  if (planet != nullptr) UIOpenAgentPlacement(planet);
  return true;
}

bool CAgentDetectedIcon::OnRightClick() {
  CentreOnIconPlanet(m_planet);
  return true;
}

// Yellow instead of red is the sole difference from the detected icon; picture and clicks are
// inherited.
CInfoIcon::Colour CAgentRemovedIcon::GetColour() const { return IconRgb(255, 255, 24); }

// ---- CInfoIconBar

CInfoIconBar::~CInfoIconBar() {
  // This only parks the icons, so DeleteWaiting must follow; in the other order they would stay on
  // a list that dies with the bar.
  RemoveAllIcons();
  DeleteWaiting();
}

void CInfoIconBar::KillProcess(Entry& entry) {
  // Killed, not only let go: a process still in the manager's list would
  // otherwise keep moving a window that is about to be deleted.
  if (entry.process) entry.process->Kill();
  // With the pointer cleared, a second call on the same entry does nothing.
  entry.process = SmartPtr<CProcess>();
}

// Also drops entries whose window no longer exists, which is why callers run it before they touch
// any entry's icon pointer.
void CInfoIconBar::DeleteWaiting() {
  // With its controls: a window does not delete its children.
  for (CInfoIcon* icon : m_waiting) MWin::DeleteWhenIdle(icon);
  m_waiting.clear();
  // An icon deleted with the game screen's window tree leaves the bar.
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](Entry& entry) {
                                   // Asks by serial and does not read entry.icon, which may
                                   // already point to a deleted window.
                                   if (MWin::FindBySerial(entry.serial) != nullptr) return false;
                                   if (entry.process) entry.process->Kill();
                                   return true;
                                 }),
                  m_entries.end());
}

// Leaves the entry itself in m_entries; each caller drops it afterwards. Once out of the parent's
// tree, the icon belongs to the waiting list alone.
void CInfoIconBar::Detach(Entry& entry) {
  KillProcess(entry);
  if (entry.icon->parent != nullptr) {
    entry.icon->parent->RemoveChild(entry.icon);
    entry.icon->parent = nullptr;
  }
  m_waiting.push_back(entry.icon);
}

void CInfoIconBar::AddIcon(CInfoIcon* icon) {
  DeleteWaiting();
  if (icon == nullptr) return;
  if (icon->parent == nullptr) {
    MWin::DeleteWhenIdle(icon);  // no game screen to show it on
    return;
  }
  const int x = IconScreenWidth() - kRightInset;
  // The new icon is not in m_entries yet, so the present size is its slot index.
  const int y = SlotY(static_cast<int>(m_entries.size()));
  const CInfoIcon::Colour colour = icon->GetColour();
  icon->BringToFront(1);
  icon->Create();
  icon->SetPosition(x, 0);
  icon->SetCurrentColour({colour.r, colour.g, colour.b, 0.0f});
  icon->Show();
  // On a screen 1080 high, slot 15 lies at y 54 and shows, while slot 16 lies at 6 and is hidden.
  if (y < kTopY) icon->Hide(1);

  Entry entry;
  entry.icon = icon;
  entry.serial = icon->Serial();
  entry.x = static_cast<float>(x);
  entry.y = static_cast<float>(y);
  auto* move = new CWindowXFormProcess(icon);
  // A slot above the bar's top has no drop: the icon waits hidden.
  const DWORD duration = y > 0 ? static_cast<DWORD>(y) * 2 : 0;
  // Two milliseconds a pixel give each drop the same average speed: y 774 takes 1548 ms, y 726
  // takes 1452.
  move->SetMove(x, 0, x, y, duration);
  // The fade shares the drop's duration, so the icon reaches its full alpha as it lands.
  move->SetColorFade(colour.r, colour.g, colour.b, 0.0f, colour.r, colour.g, colour.b, colour.a, duration);
  // The drop starts above the shown area: hiding must not end it.
  move->SetEndWhenHidden(false);
  entry.process = SmartPtr<CProcess>(move);
  if (g_pProcessManager != nullptr)
    g_pProcessManager->Attach(entry.process);
  else
    KillProcess(entry);  // nothing runs processes: the icon goes to its slot
  m_entries.push_back(std::move(entry));
}

// Icons before first keep their slots and their running processes.
void CInfoIconBar::SlideFrom(size_t first) {
  const int x = IconScreenWidth() - kRightInset;
  for (size_t k = first; k < m_entries.size(); ++k) {
    Entry& entry = m_entries[k];
    // The old process must end first, or two would move the same window.
    KillProcess(entry);
    const int y = SlotY(static_cast<int>(k));
    auto* slide = new CWindowXFormProcess(entry.icon);
    // Starts from the slot recorded in the entry, not from the window's present place, so an icon
    // still dropping is treated as landed. The old values must be read before they are overwritten
    // below.
    slide->SetMove(static_cast<int>(entry.x), static_cast<int>(entry.y), x, y, kSlideMs);
    slide->SetEndWhenHidden(false);
    entry.process = SmartPtr<CProcess>(slide);
    entry.x = static_cast<float>(x);
    entry.y = static_cast<float>(y);
    if (g_pProcessManager != nullptr)
      g_pProcessManager->Attach(entry.process);
    else
      KillProcess(entry);
  }
}

void CInfoIconBar::RemoveIcon(CInfoIcon* icon, bool deleteLater) {
  // Must precede the search: it can erase entries, which would invalidate the iterator.
  DeleteWaiting();
  auto found =
      std::find_if(m_entries.begin(), m_entries.end(), [icon](const Entry& e) { return e.icon == icon; });
  if (found == m_entries.end()) return;
  const size_t position = static_cast<size_t>(found - m_entries.begin());
  if (deleteLater) {
    Detach(*found);
  } else {
    // The window stays on its parent and is not parked; the bar merely forgets it.
    KillProcess(*found);
  }
  m_entries.erase(found);
  // After the erase, position names the icon that stood above. Removing index 2 of five moves old
  // 3 and 4 into slots 2 and 3.
  SlideFrom(position);
  if (g_pGameScreen != nullptr) g_pGameScreen->UpdateIconDropdown();
}

void CInfoIconBar::FadeIcons() {
  DeleteWaiting();
  size_t first = m_entries.size();
  std::vector<Entry> kept;
  for (size_t k = 0; k < m_entries.size(); ++k) {
    Entry& entry = m_entries[k];
    if (entry.icon->FadeStep() >= CInfoIcon::kGoneStep) {
      Detach(entry);
      // kept.size() is the slot the next survivor will take. If B and D of A to E go, first
      // becomes 1 at B and stays 1 at D, so C and E slide.
      first = std::min(first, kept.size());
    } else {
      kept.push_back(std::move(entry));
    }
  }
  // Compared before the move below, after which the two sizes could no longer show a loss.
  const bool someLeft = kept.size() != m_entries.size();
  m_entries = std::move(kept);
  if (someLeft) SlideFrom(first);
}

void CInfoIconBar::RemoveAllIcons() {
  DeleteWaiting();
  for (Entry& entry : m_entries) Detach(entry);
  m_entries.clear();
}

void CInfoIconBar::LaunchAlternates() {
  DeleteWaiting();
  std::vector<CInfoIcon*> icons;
  // Works on a copy of the pointers because RemoveIcon erases from m_entries during the loop. Each
  // icon is visited once, so one already parked is not touched again.
  for (const Entry& entry : m_entries) icons.push_back(entry.icon);
  for (CInfoIcon* icon : icons)
    if (icon->DoAlternateAction()) RemoveIcon(icon, true);
}

bool CInfoIconBar::HasAlternateActions() const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [](const Entry& entry) { return entry.icon->HasAlternateAction(); });
}

// At height 1080, index 0 gives 774, index 1 gives 726 and index 2 gives 678.
int CInfoIconBar::SlotY(int index) { return IconScreenHeight() - kBottom - kSpacing * index; }

// iconValue changes meaning with the kind: a ship's identifier, the other empire's slot, or a
// planet index for the agent icons. AddIcon accepts the null returned for an entry without an
// icon.
CInfoIcon* MakeTurnIcon(const TurnNewsEntry& entry) {
  // The icon copies this text into its own string, so it does not depend on the entry afterwards.
  const char* text = entry.message.m_Headline;
  switch (entry.icon) {
    case TurnIcon::kPlanet:
      return new CPlanetIcon(text, entry.planet);
    case TurnIcon::kShipBuilt:
      return new CShipBuiltIcon(text, entry.planet, entry.iconValue);
    case TurnIcon::kDeclareWar:
      return new CDeclareWarIcon(text, entry.iconValue);
    case TurnIcon::kMakePeace:
      return new CMakePeaceIcon(text, entry.iconValue);
    case TurnIcon::kSurrender:
      return new CSurrenderIcon(text, entry.iconValue);
    case TurnIcon::kAgentAvailable:
      return new CAgentAvailableIcon(text);
    case TurnIcon::kAgentDetected:
      return new CAgentDetectedIcon(text, entry.iconValue);
    case TurnIcon::kAgentRemoved:
      return new CAgentRemovedIcon(text, entry.iconValue);
    case TurnIcon::kNone:
      break;
  }
  return nullptr;
}

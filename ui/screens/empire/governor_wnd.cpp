/*
 * Runs a dialog whose two boxes mirror two flags of one colony. Only the planet's index is kept
 * between calls; Colony() turns it into an object whenever a flag is read or changed. A press
 * flips the flag in the colony first, then UpdateFields copies both flags back to the boxes, so
 * the boxes never decide anything themselves. The controls must exist before they are set, so
 * UpdateFields builds them when they are missing.
 */
#include "ui/screens/empire/governor_wnd.h"

#include "control_ids/GovernorWnd.h"
#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CGovernorWnd* g_pGovernorWnd = nullptr;

namespace {

constexpr const char* kGovernorDialogPackage = "screens\\GovernorWnd.dxpack";
constexpr const char* kGovernorDialogTable = "GovernorWnd";
// The planet table holds at most this many planets.
constexpr LONG kGovernorMaxPlanets = 5000;

}  // namespace

CGovernorWnd::CGovernorWnd(MWin* parent) : classEditFieldWin(parent) { SetName("GovernorWnd"); }

CGovernorWnd::~CGovernorWnd() = default;

// The planet is stored first because UpdateFields reads the flags through it; in the other order
// the boxes would show the previous planet's colony.
void CGovernorWnd::ShowForPlanet(classPlanet* planet) {
  SetPlanet(planet);
  Show();
  UpdateFields();
}

void CGovernorWnd::SetPlanet(classPlanet* planet) {
  m_planetIndex = planet != nullptr ? planet->GetIndex() : -1;
}

classPlanet* CGovernorWnd::GetPlanet() const {
  // Indexes outside 0 to 4999 never reach the table: -1, which SetPlanet stores for null, gives
  // null here.
  if (g_pGalaxy == nullptr || m_planetIndex < 0 || m_planetIndex >= kGovernorMaxPlanets) return nullptr;
  return g_pGalaxy->Objects().GetPlanet(m_planetIndex);
}

classColony* CGovernorWnd::Colony() const {
  classPlanet* planet = GetPlanet();
  return planet != nullptr ? planet->GetColony() : nullptr;
}

void CGovernorWnd::Create() {
  if (!CreateOnce(m_created)) return;
  CreateControls();
}

void CGovernorWnd::CreateControls() {
  // When the load fails the three ids keep their initial 0xFFFF, a value OnMessage refuses to
  // match.
  if (!LoadScreenPackage(*this, kGovernorDialogPackage)) return;
  m_doneButton = GetFieldId(ids::GovernorWnd::Governor_Diologue_Done_Button);
  m_upgradeBox = GetFieldId(ids::GovernorWnd::Governor_Auto_Upgrade_Checkbox);
  m_terraformBox = GetFieldId(ids::GovernorWnd::Governor_Auto_Taraform_Checkbox);
  SetFieldText(GetFieldId(ids::GovernorWnd::Governor_Diologue_Title),
               ReportText(kGovernorDialogTable, "DialogTitle"));
  SetFieldText(GetFieldId(ids::GovernorWnd::Governor_Auto_Upgrade_Title),
               ReportText(kGovernorDialogTable, "AutoUpgradeImprovements"));
  SetFieldText(GetFieldId(ids::GovernorWnd::Governor_Auto_Taraform_Title),
               ReportText(kGovernorDialogTable, "AutoTerraform"));
  SetFieldText(m_doneButton, ReportText(kGovernorDialogTable, "DoneBtn"));
}

void CGovernorWnd::UpdateFields() {
  if (!m_created) Create();
  bool upgrade = false, terraform = false;
  {
    // The flags are copied to locals under the lock, and the boxes are set after it is released.
    // Without a colony both locals stay false.
    GameStateGuard state;
    if (const classColony* colony = Colony()) {
      upgrade = colony->m_lUnlockNoticeA != 0;
      terraform = colony->m_lSurfaceNotice != 0;
    }
  }
  SetFieldChecked(m_upgradeBox, upgrade);
  SetFieldChecked(m_terraformBox, terraform);
}

void CGovernorWnd::Refresh() {
  {
    GameStateGuard state;
    const classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
    // Opaque red stands in when there is no galaxy or no local empire to take a colour from.
    SetColourARGB(local != nullptr ? local->Banner().m_InterfaceColor : 0xFFFF0000);
  }
  classEditFieldWin::Refresh();
}

bool CGovernorWnd::IsUpgradeChecked() const { return IsFieldChecked(m_upgradeBox); }
bool CGovernorWnd::IsTerraformChecked() const { return IsFieldChecked(m_terraformBox); }

LONG CGovernorWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const auto field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // The low word of the message is the control's id. The 0xFFFF test keeps a message with that
      // id from matching a button that was not found.
      if (field == m_doneButton && field != 0xFFFF) {
        Hide(1);
      } else if ((field == m_upgradeBox || field == m_terraformBox) && field != 0xFFFF) {
        {
          // A player command: the AI worker may be planning.
          GameStateGuard state;
          if (classColony* colony = Colony()) {
            // Any nonzero flag counts as on: 3 becomes 0, and 0 becomes 1.
            LONG& flag = field == m_upgradeBox ? colony->m_lUnlockNoticeA : colony->m_lSurfaceNotice;
            flag = flag != 0 ? 0 : 1;
          }
        }
        UpdateFields();
      }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      break;
  }
  (void)window, (void)wparam, (void)lparam;
  return 0;
}

CGovernorWnd* CreateGovernorWindow(MWin* parent) {
  auto* dialog = new CGovernorWnd(parent);
  dialog->registration.Register(dialog, g_pGovernorWnd).CommandSlot(g_GovernorDialog);
  dialog->Hide(0);
  return dialog;
}

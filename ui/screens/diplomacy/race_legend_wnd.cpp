/*
 * Fills and runs a popup list of the major empires, with one coloured row of name and logo for
 * each. A request from the popup queue reaches the lambda in CreateRaceLegendWindow, which marks
 * the window for a refresh and shows it. Refresh then loads the package if needed, drops m_built
 * and lets UpdateFields fill the list, while m_built keeps other UpdateFields calls from filling
 * it a second time. The rows share m_rowCache, and the Done button hides the window.
 */
#include "ui/screens/diplomacy/race_legend_wnd.h"

#include <string>

#include "control_ids/RaceLegendEntryWnd.h"
#include "control_ids/RaceLegendWnd.h"
#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_settings.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CRaceLegendWnd* g_pRaceLegendWnd = nullptr;

namespace {

constexpr const char* kLegendPackage = "screens\\RaceLegendWnd.dxpack";
constexpr const char* kLegendRowPackage = "screens\\RaceLegendEntryWnd.dxpack";

}  // namespace

CRaceLegendEntryWnd::CRaceLegendEntryWnd(MWin* list, RaceLegendRowCache* cache) : CCustomListBoxEntry(list) {
  SetName("RaceLegendEntryWnd");
  // A failed load leaves m_name and m_logo at 0.
  if (!LoadRowPackage(*this, kLegendRowPackage, cache, "Ledgend_Listbox_Entry_Back")) return;
  m_name = ReportField(*this, ids::RaceLegendEntryWnd::Ledgend_Listbox_Name_Title);
  m_logo = ReportField(*this, ids::RaceLegendEntryWnd::Ledgend_Listbox_Entry_Logo);
}

CRaceLegendEntryWnd::~CRaceLegendEntryWnd() = default;

void CRaceLegendEntryWnd::SetCivilization(const classCivilization* civ) {
  if (civ == nullptr) {
    SetFieldText(m_name, "");
    SetPictureFrame(m_logo, nullptr);
    return;
  }
  SetColourARGB(civ->Banner().m_RaceColor);
  SetFieldText(m_name, civ->Banner().m_DisplayName.c_str());
  // An empire without a logo passes null, as a null empire does, so a row filled again does not
  // keep the earlier picture.
  SetPictureFrame(m_logo, civ->Banner().m_Logo.empty() ? nullptr : civ->Banner().m_Logo.c_str());
}

const char* CRaceLegendEntryWnd::GetName() const { return GetFieldText(m_name); }

CRaceLegendWnd::CRaceLegendWnd(MWin* parent) : classEditFieldWin(parent) { SetName("RaceLegendWnd"); }

CRaceLegendWnd::~CRaceLegendWnd() = default;

void CRaceLegendWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kLegendPackage)) return;
  FitReportToBack(*this, ReportField(*this, ids::RaceLegendWnd::Ledgend_Diologue_Back));
  SetFieldText(ReportField(*this, ids::RaceLegendWnd::Ledgend_Diologue_Title),
               ReportText("RaceLegendWnd", "Title"));
  m_done = ReportField(*this, ids::RaceLegendWnd::Ledgend_Diologue_Done_Button);
  SetFieldText(m_done, ReportText("RaceLegendWnd", "Done"));
  m_list = FieldAs<CustomListBox>(ReportField(*this, ids::RaceLegendWnd::Ledgend_Listbox_Back));
  UpdateFields();
}

void CRaceLegendWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (m_list == nullptr || m_built) return;
  m_list->ClearEntries();
  // Held through the whole loop, since SetCivilization reads each empire's banner while its row is
  // being filled.
  GameStateGuard state;
  const classCivilization* local = g_pGalaxy != nullptr && g_ulLocalPlayerID != CIV_SLOT_NONE
                                       ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID)
                                       : nullptr;
  // The list is already empty here and m_built stays false, so the next UpdateFields tries again.
  if (local == nullptr) return;
  const bool blind = g_pGalaxy->Settings().GetGameOption(classGalaxy::OPTION_BLIND_EXPLORATION) != 0;
  for (ULONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = g_pGalaxy->GetCivilization(slot);
    if (civ == nullptr) continue;
    if (blind && local->Relations().GetRelation(slot) == 0) continue;
    auto* row = new CRaceLegendEntryWnd(m_list, &m_rowCache);
    row->SetCivilization(civ);
    m_list->AddEntry(row, 0, true);
  }
  m_built = true;
}

void CRaceLegendWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  // Without this reset UpdateFields would keep the old rows, and an empire met since then would be
  // missing.
  m_built = false;
  UpdateFields();
  classEditFieldWin::Refresh();
}

LONG CRaceLegendWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE:
      // The low 16 bits carry the number of the activated field. Other activations are swallowed
      // too, so the base class sees none of them.
      if ((message & 0xFFFF) == m_done) Hide(1);
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CRaceLegendWnd* CreateRaceLegendWindow(MWin* parent) {
  auto* window = new CRaceLegendWnd(parent);
  // The opener captures nothing and reads g_pRaceLegendWnd when the request arrives, so a null
  // global yields no window.
  window->registration.Register(window, g_pRaceLegendWnd)
      .PopupKind(CRaceLegendWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        CRaceLegendWnd* legend = g_pRaceLegendWnd;
        if (legend == nullptr) return nullptr;
        // Every showing builds the legend again: an empire met since the last
        // one joins it.
        classEditFieldWin::SetRefreshOnShow(legend, 1);
        legend->Show();
        return legend;
      });
  window->Hide(0);
  return window;
}

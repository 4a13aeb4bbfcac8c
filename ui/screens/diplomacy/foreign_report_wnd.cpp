/*
 * Shows the espionage report on one empire, chosen with race buttons or the previous and next
 * controls. UpdateFields first lets FillRaceButtons settle both the button map and m_shown, then
 * fills the details or clears them when that empire is missing, dead or not met. OnMessage passes
 * input to RacePageMessage together with that same map, and a choice comes back through a callback
 * that stores the slot, notifies the owner and updates the page. Create has to run before
 * UpdateFields shows anything, and Refresh sees to that.
 */
#include "ui/screens/diplomacy/foreign_report_wnd.h"

#include <string>

#include "control_ids/ForeignReportWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/foreign_description.h"
#include "platform/safeguards.h"

CForeignReportWnd* g_pForeignReportWnd = nullptr;

namespace foreignreport {

constexpr const char kTable[] = "ForeignReportWnd";
// Both names end in an underscore because a number from 1 to 13 is appended: map index 0 belongs
// to Foreign_Report_Race_Button_1.
constexpr const char kButton[] = "Foreign_Report_Race_Button_";
constexpr const char kImage[] = "Foreign_Report_Race_Image_";
constexpr foreign::RacePageControls kControls = {"Foreign_Report_Speek_Button", "Foreign_Report_Race_Prev",
                                                 "Foreign_Report_Race_Next", kButton};

const char* Text(const char* entry) { return foreign::Text(kTable, entry); }

}  // namespace foreignreport

CForeignReportWnd::CForeignReportWnd(MWin* parent) : classEditFieldWin(parent) { SetName("ForeignReportWnd"); }

CForeignReportWnd::~CForeignReportWnd() {
  if (g_pForeignReportWnd == this) g_pForeignReportWnd = nullptr;
}

void CForeignReportWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\ForeignReportWnd.dxpack")) return;
  FitToBackControl(Field(ids::ForeignReportWnd::Foreign_Report_Page_Back));
  using foreignreport::Text;
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Page_Title), Text("ScreenTitle"));
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_FText_Title), Text("DescriptionTitle"));
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Current_Title), Text("EventTitle"));
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Speek_Button), Text("SpeakTo"));
  // Counts from 1 because the control names do; a button the package lacks is skipped.
  for (int k = 1; k <= foreign::kMajorSlots; ++k)
    if (MWin* button = GetFieldWindow(Field((foreignreport::kButton + std::to_string(k)).c_str())))
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
}

void CForeignReportWnd::Refresh() {
  Create();
  {
    GameStateGuard state;
    if (const classCivilization* local = foreign::LocalCiv())
      SetColourARGB(local->Banner().m_InterfaceColor);
  }
  classEditFieldWin::Refresh();
}

void CForeignReportWnd::SetSelectedCivilization(classEditFieldWin& page, LONG& shown, LONG slot) {
  // The slot is stored before the notification, so an owner that looks at the page while handling
  // the message already finds the new one.
  shown = slot;
  foreign::NotifyCivSelected(&page, slot);
}

void CForeignReportWnd::ClearDetails() {
  SetPictureFrame(Field(ids::ForeignReportWnd::Foreign_Report_Logo), nullptr);
  SetPictureFrame(Field(ids::ForeignReportWnd::Foreign_Report_Picture), nullptr);
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Name_Title), "");
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Leader_Title), "");
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_FText_Title), "");
  SetFieldFormattedText(Field(ids::ForeignReportWnd::Foreign_Report_FText_Back), "");
  SetFieldFormattedText(Field(ids::ForeignReportWnd::Foreign_Description_Current), "");
  // Speak is disabled with the rest, as there is no empire to talk to; UpdateFields enables it
  // again once one is shown.
  SetFieldDisabled(Field(ids::ForeignReportWnd::Foreign_Report_Speek_Button), 1, 1);
}

void CForeignReportWnd::UpdateFields() {
  if (!m_created) return;
  {
    GameStateGuard state;
    // The report lists major empires only (previous and next do not ask).
    LONG shown = m_shown;
    // This must come before the empire is looked up, since it may replace an out-of-range
    // selection: with m_shown at -1 and slots 3 and 7 listed, the page shows 3. With none listed
    // it stays -1 and the details are cleared.
    foreign::FillRaceButtons(*this, foreignreport::kButton, foreignreport::kImage, true, shown, m_buttons);
    m_shown = shown;
    const classCivilization* civ = foreign::CivAt(m_shown);
    // A slot that is in range is kept by FillRaceButtons even when its empire has died, so life
    // and contact are tested again here.
    if (m_shown < 0 || !foreign::IsAlive(civ) || !foreign::IsMet(m_shown)) {
      ClearDetails();
    } else {
      foreign::SetPicture(*this, "Foreign_Report_Logo", civ->Banner().m_Logo);
      foreign::SetPicture(*this, "Foreign_Report_Picture", civ->Banner().m_Portrait);
      SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Name_Title),
                   civ->Banner().m_DisplayName.c_str());
      SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_Leader_Title),
                   civ->Banner().m_RaceLeader.c_str());
      ShowEspionageReport();
      SetFieldFormattedText(Field(ids::ForeignReportWnd::Foreign_Description_Current), "");
      SetFieldDisabled(Field(ids::ForeignReportWnd::Foreign_Report_Speek_Button), 0, 1);
    }
  }
  classEditFieldWin::UpdateFields();
}

void CForeignReportWnd::ShowEspionageReport() {
  // UpdateFields already holds the guard when it calls this; taking it again lets the method also
  // be called on its own.
  GameStateGuard state;
  classCivilization* local = foreign::LocalCiv();
  classCivilization* civ = foreign::CivAt(m_shown);
  if (local == nullptr || civ == nullptr) return;
  // The level is the local player's toward the shown empire, and it picks the title's wording:
  // level 2 uses the entry Esp_Level2.
  const LONG level = local->Espionage().GetEspionageLevel(m_shown);
  std::string title;
  // The level's text is inserted into the table's title format, with a bare "%s" passed as the
  // alternative format.
  FormatTableText(title, foreign::Text("ForeignPolicy", "Esp_ReportTitle"), "%s",
                  foreign::NumberedText("ForeignPolicy", "Esp_Level", static_cast<ULONG>(level)));
  SetFieldText(Field(ids::ForeignReportWnd::Foreign_Report_FText_Title), title.c_str());
  std::string report;
  ComposeForeignDescription(civ, local, report);
  SetFieldFormattedText(Field(ids::ForeignReportWnd::Foreign_Report_FText_Back), report.c_str());
}

LONG CForeignReportWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // RacePageMessage calls this after releasing its lock. The selection must be stored first,
  // because UpdateFields draws whatever m_shown holds and moves the checked button to it.
  const auto choose = [this](LONG slot) {
    SetSelectedCivilization(slot);
    UpdateFields();
  };
  // A button press is looked up in m_buttons as the last UpdateFields left it, so the map and the
  // visible buttons have to be changed together.
  if (foreign::RacePageMessage(*this, foreignreport::kControls, m_shown, m_buttons, message, lparam, choose)) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

/*
 * Fills the Rovere Zavozuz page from the galaxy and turns its buttons into a leave prompt or a new
 * selection. Refresh runs Create, which loads the package and writes the fixed texts; UpdateFields
 * returns until that has happened, then writes whatever depends on the game under a
 * GameStateGuard. It calls UpdateRacesAndVotes, which settles m_shown and m_buttons before it
 * builds the detail block, the vote rows and the pie slices. OnMessage works from the same two
 * members and runs UpdateFields again after a choice. The foreignrz helpers turn a law's number
 * and parameters into the sentence that BuildLawsText lists.
 */
#include "ui/screens/diplomacy/foreign_rz_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/ForeignRZEntrywnd.h"
#include "control_ids/ForeignUPwnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_senate.h"
#include "objects/planet.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_rows.h"
#include "platform/safeguards.h"

CForeignRovereZavozuzWnd* g_pForeignRovereZavozuzWnd = nullptr;

namespace foreignrz {

constexpr const char kTable[] = "ForeignRZ";
constexpr const char kButton[] = "Foreign_RZ_Race_Button_";
constexpr const char kImage[] = "Foreign_RZ_Race_Image_";
constexpr foreign::RacePageControls kControls = {"Foreign_RZ_Speek_Button", "Foreign_RZ_Race_Prev",
                                                 "Foreign_RZ_Race_Next", kButton};
// The planet table's size: a law's planet parameter outside it names none.
constexpr LONG kPlanetLimit = 5000;

const char* Text(const char* entry) { return foreign::Text(kTable, entry); }

// The cast to ULONG makes a negative value print as a huge figure, -1 as 4294967295, so callers
// have to pass zero or more.
std::string Number(LONG value) {
  std::string out;
  FormatTableText(out, "%lu", "%lu", static_cast<unsigned long>(static_cast<ULONG>(value)));
  return out;
}

// The name of the first empire the law flags; empty for none.
std::string FlaggedName(const classGalaxy& galaxy, LONG law) {
  // The lowest flagged slot wins, and a flagged slot without an empire does not end the search:
  // with flags on 3 and 7 and slot 3 empty, the name comes from 7.
  for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot)
    if (galaxy.Senate().GetRZLawFlag(law, slot) != 0)
      if (const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot)))
        return civ->Banner().m_DisplayName;
  return std::string();
}

// The planet a law names by its index; empty outside the table (a negative
// parameter too) and for an empty entry.
std::string PlanetName(const classGalaxy& galaxy, LONG index) {
  if (index < 0 || index >= kPlanetLimit) return std::string();
  classPlanet* planet = galaxy.Objects().GetPlanet(index);
  const char* name = planet != nullptr ? planet->GetName() : nullptr;
  return name != nullptr ? name : std::string();
}

// The law's own sentence, its arguments filled in.
std::string Description(const classGalaxy& galaxy, LONG law) {
  // The sentence comes from the text table, so its conversions are not known here; each case
  // passes the pattern its arguments fit, and their order must match the table text.
  const char* format = foreign::NumberedText("RZLaws", "Description", static_cast<ULONG>(law));
  const LONG value = galaxy.Senate().GetRZLawValue(law);
  std::string out;
  switch (law) {
    case 6:
      FormatTableText(out, format, "%lu %s",
                      static_cast<unsigned long>(static_cast<ULONG>(galaxy.Senate().GetRZLawExpiryYear(law))),
                      FlaggedName(galaxy, law).c_str());
      break;
    case 31:
      FormatTableText(out, format, "%s %ld", FlaggedName(galaxy, law).c_str(), static_cast<long>(value));
      break;
    case 13:
    case 20:
    case 21:
      FormatTableText(out, format, "%s", PlanetName(galaxy, value).c_str());
      break;
    // The value is used as the number of a GovernmentLevel entry. It is tested before the cast, as
    // -1 would otherwise ask for entry 4294967295.
    case 18:
      FormatTableText(out, format, "%s",
                      value >= 0 ? foreign::NumberedText("DomesticStatsWnd", "GovernmentLevel", static_cast<ULONG>(value))
                                 : "");
      break;
    default:
      // A sentence without a figure takes none: the value is ignored.
      FormatTableText(out, format, "%ld", static_cast<long>(value));
      break;
  }
  return out;
}

}  // namespace foreignrz

// ---------------------------------------------------------------- rows

CForeignRZEntryWnd::CForeignRZEntryWnd(MWin* list) : CCustomListBoxEntry(list) {
  // One parsed package for every vote row of the run.
  static PlanetRowTemplate rowTemplate;
  LoadPlanetRow(*this, "RovereZavozuzEntry", "screens\\ForeignRZEntrywnd.dxpack", "Foreign_RZ_Votes_Entry_Back",
                &rowTemplate);
}

CForeignRZEntryWnd::~CForeignRZEntryWnd() = default;

// Writes the texts once and does not follow later changes; UpdateRacesAndVotes makes new rows
// instead. For an empty slot m_civ and the texts stay as they were.
void CForeignRZEntryWnd::SetCivilization(LONG slot) {
  const classCivilization* civ = foreign::CivAt(slot);
  if (civ == nullptr) return;
  m_civ = slot;
  const WORD title = GetFieldId(ids::ForeignRZEntrywnd::Foreign_RZ_Votes_Entry_Title);
  const WORD value = GetFieldId(ids::ForeignRZEntrywnd::Foreign_RZ_Votes_Entry_Value);
  SetFieldText(title, civ->Banner().m_DisplayName.c_str());
  SetFieldText(value, foreignrz::Number(CForeignRovereZavozuzWnd::Votes(civ)).c_str());
  SetFieldTextColour(title, civ->Banner().m_RaceColor);
  SetFieldTextColour(value, civ->Banner().m_RaceColor);
}

// ---------------------------------------------------------------- the page

CForeignRovereZavozuzWnd::CForeignRovereZavozuzWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("ForeignRovereZavozuzWnd");
}

CForeignRovereZavozuzWnd::~CForeignRovereZavozuzWnd() {
  if (g_pForeignRovereZavozuzWnd == this) g_pForeignRovereZavozuzWnd = nullptr;
}

LONG CForeignRovereZavozuzWnd::Votes(const classCivilization* civ) {
  // A negative influence total counts as no votes: -5 gives 0. Number and the pie chart both take
  // the result as unsigned, where -5 would become a huge share. A null empire gives 0 too, which
  // UpdateFields relies on when there is no local player.
  return civ != nullptr ? std::max<LONG>(civ->Influence().m_InfluenceTotal, 0) : 0;
}

CustomListBox* CForeignRovereZavozuzWnd::VoteList() const {
  return FieldAs<CustomListBox>(Field(ids::ForeignUPwnd::Foreign_RZ_Votes_List));
}

void CForeignRovereZavozuzWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\ForeignUPwnd.dxpack")) return;
  FitToBackControl(Field(ids::ForeignUPwnd::Foreign_Report_Page_Back));
  using foreignrz::Text;
  SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Page_Title), Text("ScreenTitle"));
  SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Speek_Button), Text("SpeakTo"));
  SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Leave_Title), Text("LeaveTitle"));
  SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Leave_Button), Text("Leave"));
  SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Votes_Title), Text("VoteDistribution"));
  SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Weeks_Title), Text("WeeksLeft"));
  if (auto* chart = FieldAs<PieGraph>(Field(ids::ForeignUPwnd::Foreign_RZ_Votes_Chart)))
    chart->SetShaded(true);
  // Control names count from 1 while m_buttons counts from 0. A button that is not found is passed
  // over, and clearing one bit keeps the other window flags.
  for (int k = 1; k <= foreign::kMajorSlots; ++k)
    if (MWin* button = GetFieldWindow(Field((foreignrz::kButton + std::to_string(k)).c_str())))
      button->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
}

void CForeignRovereZavozuzWnd::Refresh() {
  Create();
  {
    GameStateGuard state;
    if (const classCivilization* local = foreign::LocalCiv())
      SetColourARGB(local->Banner().m_InterfaceColor);
  }
  classEditFieldWin::Refresh();
}

void CForeignRovereZavozuzWnd::SetSelectedCivilization(LONG slot) {
  // Stored before the notice goes out, so a listener that asks Shown() gets the new slot. The
  // fields keep the old empire until UpdateFields runs.
  m_shown = slot;
  foreign::NotifyCivSelected(this, slot);
}

void CForeignRovereZavozuzWnd::UpdateFields() {
  if (!m_created || g_pGalaxy == nullptr) return;
  {
    GameStateGuard state;
    const classCivilization* local = foreign::LocalCiv();
    // Without a local empire this is false, so the page takes the non-member branch: Leave is
    // disabled and the weeks give way to the Never text.
    const bool member = local != nullptr && local->TradeRoutes().m_RZMember != 0;
    SetFieldDisabled(Field(ids::ForeignUPwnd::Foreign_RZ_Leave_Button), member ? 0 : 1, 1);
    const WORD title = Field(ids::ForeignUPwnd::Foreign_RZ_Your_Votes_Title);
    const WORD value = Field(ids::ForeignUPwnd::Foreign_RZ_Your_Votes_Value);
    SetFieldText(title, local != nullptr ? local->Banner().m_DisplayName.c_str() : "");
    SetFieldText(value, foreignrz::Number(Votes(local)).c_str());
    if (local != nullptr) {
      SetFieldTextColour(title, local->Banner().m_RaceColor);
      SetFieldTextColour(value, local->Banner().m_RaceColor);
    }
    // UpdateRacesAndVotes takes its own guard while this one is held, so the lock must allow
    // nesting on the same thread.
    UpdateRacesAndVotes();
    SetFieldFormattedText(Field(ids::ForeignUPwnd::Foreign_RZ_Laws_Text), BuildLawsText(*g_pGalaxy).c_str());
    const WORD weeks = Field(ids::ForeignUPwnd::Foreign_RZ_Weeks_Value);
    if (member) {
      SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Description_Title),
                   foreignrz::Text("RZDescription_Normal"));
      bool metMajor = false;
      // One met major empire is enough and ends the loop. IsListedOther has to come first, because
      // CivAt is dereferenced without a null test of its own.
      for (LONG slot = 0; slot < foreign::kMajorSlots && !metMajor; ++slot)
        metMajor =
            foreign::IsListedOther(slot) && foreign::CivAt(slot)->Banner().m_CivType == CIV_TYPE_MAJOR;
      if (metMajor) {
        // With weeks and months counted from 1, week 1 of month 1 gives 48 - (1 + 4 - 5) = 48 and
        // week 4 of month 12 gives 48 - (4 + 48 - 5) = 1.
        SetFieldText(weeks, foreignrz::Number(WeeksLeft(g_pGalaxy->Calendar().m_lWeekOfMonth,
                                                        g_pGalaxy->Calendar().m_lMonth))
                                .c_str());
        SetFieldToolTip(weeks, foreignrz::Text("MeetsFirstOfYear"));
      } else {
        SetFieldText(weeks, foreign::Text("Common", "NotApplicable"));
        SetFieldToolTip(weeks, foreignrz::Text("NeedToMeetRaces"));
      }
    } else {
      SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Description_Title),
                   foreignrz::Text("RZDescription_NotInRZ"));
      SetFieldText(weeks, foreignrz::Text("Never"));
      // Clears the hint a member was given, which would otherwise stay on the field after the
      // empire has left.
      SetFieldToolTip(weeks, "");
    }
  }
  classEditFieldWin::UpdateFields();
}

void CForeignRovereZavozuzWnd::UpdateRacesAndVotes() {
  GameStateGuard state;
  LONG shown = m_shown;
  // FillRaceButtons may settle on another slot than the one passed in. The result goes straight
  // into m_shown, without the notice SetSelectedCivilization would send, and the detail block
  // below must use it rather than the old slot.
  foreign::FillRaceButtons(*this, foreignrz::kButton, foreignrz::kImage, false, shown, m_buttons);
  m_shown = shown;
  const classCivilization* civ = foreign::CivAt(m_shown);
  if (foreign::IsAlive(civ) && foreign::IsMet(m_shown)) {
    foreign::SetPicture(*this, "Foreign_RZ_Logo", civ->Banner().m_Logo);
    foreign::SetPicture(*this, "Foreign_RZ_Picture", civ->Banner().m_Portrait);
    SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Leader_Title), civ->Banner().m_RaceLeader.c_str());
    SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Name_Title), civ->Banner().m_DisplayName.c_str());
    SetFieldDisabled(Field(ids::ForeignUPwnd::Foreign_RZ_Speek_Button), 0, 1);
  } else {
    SetPictureFrame(Field(ids::ForeignUPwnd::Foreign_RZ_Logo), nullptr);
    SetPictureFrame(Field(ids::ForeignUPwnd::Foreign_RZ_Picture), nullptr);
    SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Leader_Title), "");
    SetFieldText(Field(ids::ForeignUPwnd::Foreign_RZ_Name_Title), "");
    SetFieldDisabled(Field(ids::ForeignUPwnd::Foreign_RZ_Speek_Button), 1, 1);
  }
  CustomListBox* list = VoteList();
  auto* chart = FieldAs<PieGraph>(Field(ids::ForeignUPwnd::Foreign_RZ_Votes_Chart));
  // List and chart are emptied first, as each update adds all entries again and would otherwise
  // double them.
  if (list != nullptr) list->ClearEntries();
  if (chart != nullptr) chart->Clear();
  const auto addSlice = [chart](const classCivilization* voter) {
    if (chart == nullptr || voter == nullptr) return;
    // The colour is packed as alpha, red, green, blue from the top byte down, while AddSlice is
    // given red, green, blue, alpha from 0 to 1. For 0xFF804000 that is 128/255 = 0.50, 64/255 =
    // 0.25, 0 and 1.
    const D3DCOLOR c = voter->Banner().m_RaceColor;
    chart->AddSlice(static_cast<DWORD>(Votes(voter)), static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f,
                    static_cast<float>((c >> 24) & 0xFF) / 255.0f, true);
  };
  for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot) {
    if (!foreign::IsListedOther(slot)) continue;
    if (list != nullptr) {
      auto* row = new CForeignRZEntryWnd(list);
      row->SetCivilization(slot);
      row->key = static_cast<DWORD>(slot);
      list->AddEntry(row, 0, true);
    }
    addSlice(foreign::CivAt(slot));
  }
  // The loop covers only the other empires, so the local one gets its slice here and no row; its
  // votes stand in their own fields.
  addSlice(foreign::LocalCiv());
}

std::string CForeignRovereZavozuzWnd::BuildLawsText(const classGalaxy& galaxy) {
  std::string text;
  bool any = false;
  // Both ends are included, laws 1 to 109 in number order. A law whose end year is 0 is listed as
  // its bare sentence; one ending in 2230 gets the EffectiveThrough text, 2230 and a comma in
  // front, law 6 excepted.
  for (LONG law = kFirstLaw; law <= kLastLaw; ++law) {
    if (!galaxy.Senate().IsRZLawActive(law)) continue;
    any = true;
    std::string description = foreignrz::Description(galaxy, law);
    const LONG end = galaxy.Senate().GetRZLawExpiryYear(law);
    // The treaty-ban law names its end inside its own sentence.
    if (end != 0 && law != 6) {
      std::string dated;
      FormatTableText(dated, "%s %lu, %s", "%s %lu, %s", foreignrz::Text("EffectiveThrough"),
                      static_cast<unsigned long>(static_cast<ULONG>(end)), description.c_str());
      description = dated;
    }
    text += " -";
    text += description;
    text += "\n\n ";
  }
  if (!any) return foreignrz::Text("NoLaws");
  return text;
}

LONG CForeignRovereZavozuzWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (MWinKind(message) == MWIN_MSG_ACTIVATE &&
      static_cast<WORD>(message & 0xFFFF) == Field(ids::ForeignUPwnd::Foreign_RZ_Leave_Button)) {
    UIPromptLeaveRovereZavozuz();
    return 1;
  }
  const auto choose = [this](LONG slot) {
    SetSelectedCivilization(slot);
    UpdateFields();
  };
  // The shared helper gets the page's control names and calls choose with the picked slot. A
  // message it does not take goes on to the base class.
  if (foreign::RacePageMessage(*this, foreignrz::kControls, m_shown, m_buttons, message, lparam, choose)) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

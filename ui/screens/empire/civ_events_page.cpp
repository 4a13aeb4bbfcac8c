/*
 * Turns the local empire's queued messages into list rows. UpdateFields is the centre: it decides
 * whether to append or start over, hands records to rows, regroups the rows by the filter flags
 * and recolours the filter images. Refresh feeds it by zeroing m_eventsAdded, and the two filter
 * actions change flags and then call it. Create has to find the list first, as UpdateFields does
 * nothing without one. IconOfKind and TintOfKind give a row its look, and the icon pointer is also
 * the key by which old rows are matched to records.
 */
#include "ui/screens/empire/civ_events_page.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "control_ids/CivEventEntryWnd.h"
#include "control_ids/CivEventWnd.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/empire/empire_page_support.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kEventsPagePackage = "screens\\CivEventWnd.dxpack";
constexpr const char* kEventsPageRowPackage = "screens\\CivEventEntryWnd.dxpack";
constexpr const char* kEventsPageTable = "CivManagerEventWnd";

// The kinds each filter group hides while it is off; a kind in no group
// is always shown.
const std::vector<LONG> kEventFilterKinds[CCivManagerEventWnd::kFilterGroups] = {
    {8, 24, 36, 38}, {7}, {4, 32, 34}, {29}, {3, 18, 19, 20}, {5}, {21, 22, 23}, {25, 26}};

constexpr D3DCOLOR kFilterOnColour = 0xFF00FF00;
constexpr D3DCOLOR kFilterOffColour = 0xFFFF0000;

// Splits the colour into red, green and blue bytes; the alpha byte is dropped. 0xFF00FFFF, for
// instance, arrives as 0, 255, 255.
void SetRgb(MWin* window, D3DCOLOR colour) {
  window->SetColour(static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour));
}

// The rows of a list made again, by the icon each shows, oldest first: a
// record takes the next row that shows its kind's icon, which is the row
// that showed it when the records are those of the last fill, else any row
// left. Changing a row's picture costs more than the rest of its fill.
class SpareEventRows {
 public:
  // Rows must be added oldest first, since Pop takes from the front and the records are walked
  // oldest first too. A row that was never filled goes under the null icon.
  void Add(CCivManagerEventEntryWnd* row) {
    const char* icon = row->IconShown();
    // Icons are compared by pointer, not by text. That works because the pointers come from
    // IconOfKind, where each picture has a single return statement; a second literal with the same
    // path could count as a different icon.
    auto at =
        std::find_if(m_rows.begin(), m_rows.end(), [icon](const auto& kind) { return kind.first == icon; });
    if (at == m_rows.end()) at = m_rows.insert(m_rows.end(), {icon, {}});
    at->second.push_back(row);
  }
  // A row showing the icon, else any row (null: none left).
  CCivManagerEventEntryWnd* Take(const char* icon) {
    for (auto& kind : m_rows)
      if (kind.first == icon && !kind.second.empty()) return Pop(kind.second);
    // No row with this icon is left, so one showing another picture is reused; SetEvent will then
    // change its picture. Emptied queues stay in m_rows and are skipped.
    for (auto& kind : m_rows)
      if (!kind.second.empty()) return Pop(kind.second);
    return nullptr;
  }

 private:
  // The queue must not be empty; both loops in Take test that before they call.
  static CCivManagerEventEntryWnd* Pop(std::deque<CCivManagerEventEntryWnd*>& rows) {
    CCivManagerEventEntryWnd* row = rows.front();
    rows.pop_front();
    return row;
  }
  std::vector<std::pair<const char*, std::deque<CCivManagerEventEntryWnd*>>> m_rows;
};

}  // namespace

// ---- Rows

CCivManagerEventEntryWnd::CCivManagerEventEntryWnd(MWin* list, CivEventRowCache* cache) : CCustomListBoxEntry(list) {
  SetName("CivManagerEventEntryWnd");
  // The cache belongs to the page and is passed to every row it makes, so it must outlive the
  // row's construction.
  LoadRowPackage(*this, kEventsPageRowPackage, cache, "CivManager_Event_Entry_Back");
  m_date = GetFieldWindow(ReportField(*this, ids::CivEventEntryWnd::CivManager_Event_Date_Title));
  m_headline = GetFieldWindow(ReportField(*this, ids::CivEventEntryWnd::CivManager_Event_Discription_Title));
  m_iconField = ReportField(*this, ids::CivEventEntryWnd::CivManager_Event_Entry_Image);
  m_icon = GetFieldWindow(m_iconField);
  // The row is coloured here only when there is a local empire; without one it keeps the colours
  // it was loaded with.
  if (EmpirePageLocal() != nullptr) SetColourARGB(GetInterfaceColor());
  // A row only shows news: it takes no clicks, and keeps its look.
  SetDisabled(1, 0);
}

CCivManagerEventEntryWnd::~CCivManagerEventEntryWnd() = default;

// The returned reference stays good while this object lives, even as further weeks are added,
// because an unordered_map does not move its elements when it grows.
const std::string& CivEventDates::Of(LONG week) {
  // try_emplace makes an empty text for a new week and leaves a known one alone, so one lookup
  // both finds and reserves the entry.
  const auto [at, added] = m_texts.try_emplace(week);
  if (!added) return at->second;
  // Records queued before any turn was stamped carry -1: they read as the
  // first week rather than as a date four billion weeks on.
  const auto t = static_cast<ULONG>(std::max<LONG>(week, 0));
  // A year has 48 weeks, 12 months of 4. Week 53 gives 53 % 48 = 5, so month 5 / 4 = 1, day 7 *
  // (53 % 4) + 1 = 8 and year 53 / 48 + 2226 = 2227. Days are therefore 1, 8, 15 or 22.
  const ULONG month = (t % 48) / 4;
  const char*& name = m_months[month];
  // Months count from zero in the text keys as well: the first is Month0, the last Month11.
  if (name == nullptr) name = ReportText("Months", EmpirePageNumbered("Month%lu", month).c_str());
  FormatString(at->second, "%s %lu, %lu", name, static_cast<unsigned long>(7 * (t % 4) + 1),
               static_cast<unsigned long>(t / 48 + 2226));
  return at->second;
}

// For a single row: the date cache lasts for this call only. A fill of many rows should pass one
// shared cache to the other overload.
void CCivManagerEventEntryWnd::SetEvent(const ONNMessage& record) {
  CivEventDates dates;
  SetEvent(record, dates);
}

void CCivManagerEventEntryWnd::SetEvent(const ONNMessage& record, CivEventDates& dates) {
  // m_filled is tested first because a fresh row's m_event already holds values (kind 40, week 0,
  // no headline), and a record equal to those would otherwise never be drawn.
  if (m_filled && m_event.kind == record.m_Kind && m_event.week == record.m_Turn &&
      m_event.headline == record.m_Headline)
    return;
  m_filled = true;
  m_event.headline = record.m_Headline;
  m_event.kind = record.m_Kind;
  m_event.week = record.m_Turn;
  if (m_date != nullptr) m_date->SetText(dates.Of(m_event.week).c_str());
  if (m_headline != nullptr) m_headline->SetText(m_event.headline.c_str());
  // The icon and its tint follow the kind: a row that shows the kind's
  // picture already keeps it.
  const char* icon = CCivManagerEventWnd::IconOfKind(m_event.kind);
  // A pointer comparison again, as in SpareEventRows. m_iconShown must change together with the
  // picture, or later fills would match the row to the wrong icon.
  if (icon != m_iconShown) {
    SetPictureFrame(m_iconField, icon);
    m_iconShown = icon;
  }
  // The tint is set even when the picture stays, because kinds that share an icon can differ in
  // colour: 8 and 36 both show Diplomacy.png, but 8 is red and 36 is cyan.
  if (m_icon != nullptr) SetRgb(m_icon, CCivManagerEventWnd::TintOfKind(m_event.kind));
}

// ---- The page

CCivManagerEventWnd::CCivManagerEventWnd(MWin* parent) : classEditFieldWin(parent) { SetName("CivManagerEventWnd"); }

CCivManagerEventWnd::~CCivManagerEventWnd() = default;

classEditFieldWin* MakeCivEventsPage(MWin* container) { return new CCivManagerEventWnd(container); }

// Returns a copy, since the text inside the local cache is gone when the call ends.
std::string CCivManagerEventWnd::FormatEventDate(LONG week) {
  CivEventDates dates;
  return dates.Of(week);
}

// Returns string literals, so the pointers stay valid for the whole run and rows may keep them.
// Keep one return per picture: rows are matched by the pointer. Kinds without a case get the flag.
const char* CCivManagerEventWnd::IconOfKind(LONG kind) {
  switch (kind) {
    case 4:
    case 32:
    case 34:
      return "/gfx/InfoIcons/Ship.png";
    case 5:
      return "/gfx/InfoIcons/Skull_Dropdown_Logo.png";
    case 7:
      return "/gfx/InfoIcons/Research.png";
    case 8:
    case 36:
    case 37:
    case 38:
      return "/gfx/InfoIcons/Diplomacy.png";
    case 24:
    case 35:
      return "/gfx/InfoIcons/Planet.png";
    case 25:
      return "/gfx/InfoIcons/Trade_Dropdown_Logo.png";
    case 29:
    case 30:
    case 31:
      return "/gfx/InfoIcons/Dialog_Dropdown_Logo.png";
    default:
      return "/gfx/InfoIcons/Flag_Dropdown_Logo.png";
  }
}

// Chosen apart from the icon, so the two switches group kinds differently. A kind without a case
// is blue.
D3DCOLOR CCivManagerEventWnd::TintOfKind(LONG kind) {
  switch (kind) {
    case 3:
    case 19:
    case 34:
    case 35:
    case 36:
      return 0xFF00FFFF;
    case 4:
    case 5:
    case 8:
    case 18:
    case 30:
    case 31:
      return 0xFFFF0000;
    case 6:
      return 0xFF000000;
    case 24:
    case 25:
    case 32:
    case 37:
      return 0xFF00FF00;
    case 29:
    case 38:
      return 0xFFFFFF00;
    default:
      return 0xFF0000FF;
  }
}

void CCivManagerEventWnd::Create() {
  if (!CreateOnce(m_created)) return;
  // If the package fails to load, m_list stays null and the filter fields stay zero; UpdateFields
  // and OnMessage both check for that.
  if (!LoadScreenPackage(*this, kEventsPagePackage)) return;
  if (MWin* back = GetFieldWindow(ReportField(*this, ids::CivEventWnd::CivManager_Event_Back))) {
    SetSize(back->width, back->height);
    SetPosition(0, 0);
    back->SetPosition(0, 0);
  }
  m_list = FieldAs<CustomListBox>(ReportField(*this, ids::CivEventWnd::CivManager_Event_List_Back));
  const char* const headings[] = {"CivManager_Event_Date_Filter", "CivManager_Event_Type_Filter",
                                  "CivManager_Event_Discription_Filter"};
  for (ULONG i = 0; i < std::size(headings); ++i)
    SetFieldText(ReportField(*this, headings[i]),
                 ReportText(kEventsPageTable, EmpirePageNumbered("CivManager_Button_Filter_%lu", i).c_str()));
  for (int g = 0; g < kFilterGroups; ++g) {
    const auto index = static_cast<size_t>(g);
    // Controls are numbered from 1 but their texts from 0: group 0 uses Filter_Image_1 and
    // Filter_Title_1 with the text MainEventFilter0.
    const auto n = static_cast<ULONG>(g + 1);
    m_filterImageFields[index] =
        ReportField(*this, EmpirePageNumbered("CivManager_Event_Filter_Image_%lu", n).c_str());
    SetFieldText(ReportField(*this, EmpirePageNumbered("CivManager_Event_Filter_Title_%lu", n).c_str()),
                 ReportText(kEventsPageTable, EmpirePageNumbered("MainEventFilter%lu", static_cast<ULONG>(g)).c_str()));
    m_filterImages[index] = GetFieldWindow(m_filterImageFields[index]);
    // Turned on here so that ColourFilterImage can later tint the image green or red.
    if (m_filterImages[index] != nullptr) m_filterImages[index]->EnableColourize(1);
  }
}

void CCivManagerEventWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  {
    // The lock covers the banner's logo string, whose characters are read through a plain pointer.
    // With no local empire or an empty logo the picture is set to null.
    GameStateGuard state;
    const classCivilization* local = EmpirePageLocal();
    SetPictureFrame(
        ReportField(*this, ids::CivEventWnd::CivManager_Event_Logo),
        local != nullptr && !local->Banner().m_Logo.empty() ? local->Banner().m_Logo.c_str() : nullptr);
  }
  classEditFieldWin::Refresh();
  // Zero makes the next UpdateFields go through the whole queue again instead of only adding what
  // is new.
  m_eventsAdded = 0;
}

void CCivManagerEventWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (m_list == nullptr) return;
  // Held to the end of the method, because local and the record pointers lead into game state.
  GameStateGuard state;
  const classCivilization* local = EmpirePageLocal();
  if (local == nullptr) return;
  const DWORD n = local->Messages().GetQueuedMessageCount();
  // Rows made from another game's empire, or from more records than the
  // queue holds, belong to a game that is gone: start again.
  if (local != m_filledFrom || n < m_eventsAdded) m_eventsAdded = 0;
  m_filledFrom = local;
  // Made again: the list is cleared as a list made anew is, but its rows
  // are kept out of it to show the records again.
  SpareEventRows spare;
  if (m_eventsAdded == 0) {
    // New records are added at the front, so the list runs newest to oldest; walking it backwards
    // hands the rows over oldest first, as SpareEventRows needs.
    for (auto it = m_list->rows.rbegin(); it != m_list->rows.rend(); ++it)
      spare.Add(static_cast<CCivManagerEventEntryWnd*>(*it));
    const DWORD owns = m_list->ownsRows;
    // While ownsRows is 0, clearing lets go of the rows without destroying them, as spare still
    // points to them. The old value is put back straight after, so the list's ownership is as
    // before.
    m_list->ownsRows = 0;
    m_list->ClearEntries();
    m_list->ownsRows = owns;
  }
  CivEventDates dates;
  for (DWORD i = m_eventsAdded; i < n; ++i) {
    const ONNMessage* record = local->Messages().GetQueuedMessage(i);
    if (record == nullptr) continue;
    // When records are only being appended, spare is empty, Take returns null and a new row is
    // made.
    CCivManagerEventEntryWnd* row = spare.Take(IconOfKind(record->m_Kind));
    if (row == nullptr) row = new CCivManagerEventEntryWnd(m_list, &m_rowCache);
    row->SetEvent(*record, dates);
    // One layout after the loop: laying the list out per row would make a
    // long log's first fill quadratic.
    m_list->AddEntryAtFront(row, 0, false);
  }
  // Rows left over when the new fill needs fewer than the last one are in no list any more, so
  // they are disposed of here. Asking for the null icon falls through to any remaining row, which
  // empties spare completely.
  for (CCivManagerEventEntryWnd* row = spare.Take(nullptr); row != nullptr; row = spare.Take(nullptr))
    MWin::DeleteWhenIdle(row);
  const size_t count = std::min<size_t>(n, m_list->rows.size());
  // Every counted row is tested again, not just new ones, since a filter may have changed. The
  // test reads the row's own copy, so a skipped null record cannot shift rows against records.
  for (size_t k = 0; k < count; ++k) {
    CCustomListBoxEntry* entry = m_list->rows[k];
    const auto* row = static_cast<const CCivManagerEventEntryWnd*>(entry);
    // The groups map is rebuilt once from these below.
    entry->group = PassesFilters(&row->Event()) ? kShownGroup : kHiddenGroup;
  }
  // Counts queue positions rather than rows, so a null record that was skipped is not looked at
  // again on the next append.
  m_eventsAdded = n;
  m_list->SetGroupFilter(kShownGroup, true);
  for (int g = 0; g < kFilterGroups; ++g) ColourFilterImage(g);
}

bool CCivManagerEventWnd::PassesFilters(const CivEventRecord* record) const {
  if (record == nullptr) return false;
  for (int g = 0; g < kFilterGroups; ++g) {
    // Only groups that are off can hide a record. With group 0 off, kind 36 is hidden, but 37
    // stays although it shows the same icon, because 37 is in no group.
    if (m_filters[static_cast<size_t>(g)] != 0) continue;
    const std::vector<LONG>& kinds = kEventFilterKinds[g];
    if (std::find(kinds.begin(), kinds.end(), record->kind) != kinds.end()) return false;
  }
  return true;
}

void CCivManagerEventWnd::ColourFilterImage(int group) {
  MWin* image = m_filterImages[static_cast<size_t>(group)];
  if (image != nullptr) SetRgb(image, FilterOn(group) ? kFilterOnColour : kFilterOffColour);
}

void CCivManagerEventWnd::ToggleFilter(int group) {
  if (group < 0 || group >= kFilterGroups) return;
  auto& flag = m_filters[static_cast<size_t>(group)];
  flag = flag != 0 ? 0 : 1;
  // Coloured here as well as in UpdateFields, which returns early without a list or a local empire
  // and would leave the old colour on the button.
  ColourFilterImage(group);
  UpdateFields();
}

void CCivManagerEventWnd::SoloFilter(int group) {
  if (group < 0 || group >= kFilterGroups) return;
  // All flags are cleared before the one is set, so the result does not depend on what was on
  // before. Kinds in no group remain visible.
  m_filters.fill(0);
  m_filters[static_cast<size_t>(group)] = 1;
  for (int g = 0; g < kFilterGroups; ++g) ColourFilterImage(g);
  UpdateFields();
}

LONG CCivManagerEventWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The low word of the message is the control's id, and MWinKind gives the kind of message.
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE:
    case MWIN_MSG_RACTIVATE:
      for (int g = 0; g < kFilterGroups; ++g)
        if (control != 0 && control == m_filterImageFields[static_cast<size_t>(g)]) {
          if (MWinKind(message) == MWIN_MSG_ACTIVATE)
            ToggleFilter(g);
          else
            SoloFilter(g);
        }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_ROW_DOUBLECLICK:
    case MWIN_MSG_LIST_SELECT:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

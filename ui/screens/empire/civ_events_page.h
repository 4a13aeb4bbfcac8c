// The civilization manager's events page: the news the local empire has
// received, newest first, one row per queued record with its date, an icon
// by its kind and its headline. Eight filter buttons hide or show groups of
// kinds; a right click on a filter shows its group alone.
//
// Rows keep copies of their record's headline, kind and week, never a
// pointer: a new game or a load deletes the empires whose queues the rows
// were made from. The list grows by the records queued since the last
// fill, and is made again after the page's refresh, when the local empire
// is another object than the one it was filled from, or when its queue
// holds fewer records than the list. Made again, the list keeps its row
// windows: each shows the record of its place again, and formats nothing
// when that is the record it shows.
//
// Filters change only the rows' groups (2 shown, 1 hidden); their flags
// live as long as the page, through new games.
//
// Threads: main thread only; the game is read under the game-state lock.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"

class ONNMessage;
class classCivilization;

using CivEventRowCache = std::vector<EFDXObjectDef>;

// What a row shows of a record, copied from it.
struct CivEventRecord {
  std::string headline;
  LONG kind = 40;
  LONG week = 0;
};

// The date texts of weeks for a fill of many rows: the month names are
// looked up once and each week's date is formatted once.
class CivEventDates {
 public:
  const std::string& Of(LONG week);

 private:
  static constexpr int kMonths = 12;
  const char* m_months[kMonths] = {};
  std::unordered_map<LONG, std::string> m_texts;
};

// An event row ("screens\CivEventEntryWnd.dxpack"); a disabled window.
class CCivManagerEventEntryWnd : public CCustomListBoxEntry {
 public:
  CCivManagerEventEntryWnd(MWin* list, CivEventRowCache* cache);
  ~CCivManagerEventEntryWnd() override;
  // Shows the record; a row that shows it already is left as it is.
  void SetEvent(const ONNMessage& record);
  void SetEvent(const ONNMessage& record, CivEventDates& dates);
  const CivEventRecord& Event() const { return m_event; }
  MWin* Icon() const { return m_icon; }
  // The icon picture the row shows (one of IconOfKind's), null before its
  // first record.
  const char* IconShown() const { return m_iconShown; }

 private:
  CivEventRecord m_event;
  bool m_filled = false;
  // The row's controls, found once.
  MWin* m_date = nullptr;
  MWin* m_headline = nullptr;
  WORD m_iconField = 0;
  MWin* m_icon = nullptr;
  const char* m_iconShown = nullptr;
};

class CCivManagerEventWnd : public classEditFieldWin {
 public:
  static constexpr int kFilterGroups = 8;
  // Row groups: shown and hidden by the filters.
  static constexpr DWORD kShownGroup = 2;
  static constexpr DWORD kHiddenGroup = 1;

  explicit CCivManagerEventWnd(MWin* parent);
  ~CCivManagerEventWnd() override;

  // Loads "screens\CivEventWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void ToggleFilter(int group);
  void SoloFilter(int group);
  bool PassesFilters(const CivEventRecord* record) const;
  bool FilterOn(int group) const { return m_filters[static_cast<size_t>(group)] != 0; }

  // "Month d, yyyy" of a week by the game's calendar.
  static std::string FormatEventDate(LONG week);
  // The icon picture and its tint of a kind.
  static const char* IconOfKind(LONG kind);
  static D3DCOLOR TintOfKind(LONG kind);

  CustomListBox* List() const { return m_list; }
  DWORD EventsAdded() const { return m_eventsAdded; }
  WORD FilterImage(int group) const { return m_filterImageFields[static_cast<size_t>(group)]; }

 private:
  void ColourFilterImage(int group);

  bool m_created = false;
  CustomListBox* m_list = nullptr;
  CivEventRowCache m_rowCache;
  DWORD m_eventsAdded = 0;
  // The empire the rows were made from; compared, never read through.
  const classCivilization* m_filledFrom = nullptr;
  std::array<MWin*, kFilterGroups> m_filterImages{};
  std::array<WORD, kFilterGroups> m_filterImageFields{};
  std::array<DWORD, kFilterGroups> m_filters{1, 1, 1, 1, 1, 1, 1, 1};
};

// The events page for the civilization manager's page container.
classEditFieldWin* MakeCivEventsPage(MWin* container);

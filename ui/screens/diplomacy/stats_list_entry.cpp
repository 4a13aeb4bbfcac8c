/*
 * Builds a title/value row from the shared package and keeps both texts in the row itself, so that
 * one can be changed while the other is shown again as it was.
 */
#include "ui/screens/diplomacy/stats_list_entry.h"

#include "control_ids/DStatsListEntry.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CStatsListEntryWnd::CStatsListEntryWnd(MWin* list, StatsRowCache* cache, const char* name)
    : CCustomListBoxEntry(list) {
  SetName(name);
  if (!LoadRowPackage(*this, "screens\\DStatsListEntry.dxpack", cache,
                      ids::DStatsListEntry::DStatsListEntry_BG))
    return;
  m_titleField = ReportField(*this, ids::DStatsListEntry::Entry_Title);
  m_valueField = ReportField(*this, ids::DStatsListEntry::Entry_Value);
}

CStatsListEntryWnd::~CStatsListEntryWnd() = default;

void CStatsListEntryWnd::SetTexts(const char* title, const char* value) {
  // Null means keep: after SetTexts("Ships", "3"), a call with (nullptr, "4") shows Ships and 4.
  if (title != nullptr) m_title = title;
  if (value != nullptr) m_value = value;
  SetFieldText(m_titleField, m_title.c_str());
  SetFieldText(m_valueField, m_value.c_str());
}

// A title/value row of the statistics lists ("screens\DStatsListEntry.dxpack"),
// shared by the foreign-relations statistics page and the civilization
// manager's stats page: one package, one row class.
//
// Threads: main thread only.
// Ownership: the list owns its rows; the package cache is the page's and
// outlives every row built from it.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"

using StatsRowCache = std::vector<EFDXObjectDef>;

class CStatsListEntryWnd : public CCustomListBoxEntry {
 public:
  // name: the row window's name, the page's own ("ForeignStatsEntryWnd",
  // "DomesticStatsEntryWnd").
  CStatsListEntryWnd(MWin* list, StatsRowCache* cache, const char* name);
  ~CStatsListEntryWnd() override;
  // Each non-null text replaces the stored one; both stored texts are then
  // shown.
  void SetTexts(const char* title, const char* value);
  const std::string& Title() const { return m_title; }
  const std::string& Value() const { return m_value; }

 private:
  std::string m_title;
  std::string m_value;
  WORD m_titleField = 0;
  WORD m_valueField = 0;
};

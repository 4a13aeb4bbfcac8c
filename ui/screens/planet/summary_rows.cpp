#include "ui/screens/planet/summary_rows.h"

#include "platform/safeguards.h"

CSummaryEntryWnd::CSummaryEntryWnd(MWin* list, PlanetRowTemplate* /*rowTemplate*/) : CCustomListBoxEntry(list) {}

CSummaryEntryWnd::~CSummaryEntryWnd() = default;

void CSummaryEntryWnd::SetSlot(int /*index*/, const std::string& /*picture*/, const std::string& /*text*/,
                               const std::string& /*tooltip*/, bool /*bracketed*/) {}

void CSummaryEntryWnd::SetName(const std::string& /*text*/, const std::string& /*picture*/) {}

void CSummaryEntryWnd::SetIcon6(const std::string& /*picture*/, const std::string& /*tooltip*/) {}

const char* CSummaryEntryWnd::GetName() const { return nullptr; }

CSummaryTotalsEntryWnd::CSummaryTotalsEntryWnd(MWin* list, PlanetRowTemplate* /*rowTemplate*/)
    : CCustomListBoxEntry(list) {}

CSummaryTotalsEntryWnd::~CSummaryTotalsEntryWnd() = default;

void CSummaryTotalsEntryWnd::SetTexts(const std::string& /*text*/, const std::string& /*picture*/) {}

#include "ui/screens/research/ship_design_screen.h"

// The component browser: filled by the browser owner's next commit.

void CShipDesignScreen::SelectCategory(WORD) {}
void CShipDesignScreen::ApplyFilter(WORD, bool) {}
void CShipDesignScreen::FillPartsList(CustomListBox*, LONG, std::vector<CComponentEntryWnd*>*, const char*, LONG, bool,
                                      LONG) {}
void CShipDesignScreen::FillPartsListLogged(LONG, const char*, LONG, bool) {}
CComponentEntryWnd* CShipDesignScreen::FindPartEntry(CComponentDef*, const char*, LONG) { return nullptr; }
CComponentEntryWnd* CShipDesignScreen::EnsurePartEntry(const char*, const char*, LONG) { return nullptr; }
void CShipDesignScreen::BuildStyleEntries(LONG, const char*, LONG) {}
void CShipDesignScreen::PrebuildEntries(classCivilization*) {}
void CShipDesignScreen::UpdateEntrySizes() {}
std::string CShipDesignScreen::GetPartDescription(CComponentEntryWnd*) { return {}; }
void CShipDesignScreen::ShowPartDetails(CComponentDef*, const char*) {}
void CShipDesignScreen::SetFilterButton(int, const char*) {}
void CShipDesignScreen::HideFilterButtons() {}
bool CShipDesignScreen::IsCategoryButton(WORD) const { return false; }
bool CShipDesignScreen::IsFilterButton(WORD) const { return false; }
CComponentDef* CShipDesignScreen::GetDesignHull() const { return nullptr; }

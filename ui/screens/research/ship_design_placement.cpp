#include "ui/screens/research/ship_design_screen.h"

// Part placement and the slot list: filled by the placement owner's next
// commit.

bool CShipDesignScreen::PlacePartAt(POINT) { return false; }
void CShipDesignScreen::PlaceSelectedPart() {}
void CShipDesignScreen::RemovePart() {}
void CShipDesignScreen::MovePart() {}
void CShipDesignScreen::SelectPlacedPart(const char*) {}
void CShipDesignScreen::SelectSlotRow(int) {}
void CShipDesignScreen::RebuildSlotList() {}
void CShipDesignScreen::RebuildPlacements() {}
void CShipDesignScreen::ResetView() {}
void CShipDesignScreen::ToggleHardPoints() {}
void CShipDesignScreen::SetButtonLatched(WORD, bool) {}

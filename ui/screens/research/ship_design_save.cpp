#include "ui/screens/research/ship_design_screen.h"

// Saving designs and the hooks of removed designs: filled by the saving
// owner's next commit.

void CShipDesignScreen::BeginSave() {}
void CShipDesignScreen::SaveChecked(bool) {}
void CShipDesignScreen::SaveDesign(bool) {}
void CShipDesignScreen::MakeTemplate(LONG) {}
void CShipDesignScreen::OnDesignDeleted(classShipTypes*) {}
void CShipDesignScreen::OnDesignRemoved(classShipTypes*) {}
void CShipDesignScreen::ForgetEntries() {}
void CShipDesignScreen::ClearPartsList() {}

void NotifyDesignScreenDesignRemoved(classShipTypes* design) {
  if (g_pShipDesignScreen != nullptr && g_pShipDesignScreen->IsCreated()) g_pShipDesignScreen->OnDesignRemoved(design);
}

void NotifyDesignScreenDefsCleared() {
  if (g_pShipDesignScreen != nullptr && g_pShipDesignScreen->IsCreated()) g_pShipDesignScreen->ForgetEntries();
}

// Tells the device layer which SDL window stands behind the main window's
// handle (SDL backend only; headless devices draw off-screen).
#pragma once

void InstallWindowResolver();
void RemoveWindowResolver();

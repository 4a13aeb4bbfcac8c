// The civilization manager's pages that other screens build (stats, graphs,
// events, government) installed into its table, and the domestic screen's
// tabs that open the manager. The start-up calls it once before the
// windows are made.
//
// Main thread.
#pragma once

void InstallCivManagerPages();

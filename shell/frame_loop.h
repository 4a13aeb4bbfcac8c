// One frame at a time: the first frame creates the long-lived objects of the
// run, every frame advances timers, windows, processes and popups (and in a
// game the game screen, the galaxy map and the turn driver), then draws and
// presents under the render lock. GameUninitialize is the orderly shutdown
// on WM_CLOSE.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/win_types.h"

class FontManager;

void RunFrame();
void RenderFrame();
void GameLoopInitialize();
void GameInitialize();
void GameUninitialize();
void DestroyLoopObjects();
void DrawFrameStatistics();
void CreateFonts(struct IDirect3DDevice9* device);
void LoadStringTablesAndKeyMaps();
// With mods on (GameInitialize): the mod folder's "Data/*.str" over the
// game's texts, and its "Gfx" pictures, models and effects over the game's
// in the resource manager. A mod folder is outside input: a file that leads
// out of it is logged and left out.
void LoadModStringTables(const std::string& modFolder);
void RegisterModGraphics(const std::string& modFolder);

// The frame's share of the device-loss steps (the shell's sprite).
void LoseFrameDeviceObjects();
void RestoreFrameDeviceObjects();
// The frame tick counter's catch-up (the loop runs it once the game windows
// exist).
void AdvanceFrameTickCounter();

// What the last frame measured: its seconds and whole milliseconds, and
// whether it slept.
struct ShellFrameRecord {
  float seconds = 0;
  LONG milliseconds = 0;
  bool slept = false;
  int frames = 0;
};
const ShellFrameRecord& GetLastFrame();
bool IsGameLoopInitialized();
FontManager* GetShellFontManager();
// Forgets every object of the loop (after GameUninitialize): tests and a
// second start in one process.
void ResetFrameLoopState();

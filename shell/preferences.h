// The player's settings ("Prefs.ini" in the user data folder), the command
// line, the program's registry values and the folders the shell names.
//
// LoadPreferences runs first at start-up, before the window exists, and
// ApplyCommandLine right after it; both fill g_ShellSettings, from which the
// device, the frame loop and the screens take what they need. The settings
// file is g_pPreferences (core/ini_file.h) from LoadPreferences to
// UnloadPreferences. Main thread.
#pragma once

#include <string>
#include <vector>

#include "core/edition.h"
#include "platform/win_types.h"

// What start-up takes from the preferences and the command line.
struct ShellSettings {
  // Preferences, read by LoadPreferences (clamped where they have limits).
  int forceTextureUpdate = 0;  // Initialization/ForceTextureUpdate, written back as 0
  int preloadModels = 1;
  int fullscreen = 0;  // Video/Fullscreen (read default 0), then the command line's W
  int displayWidth = 1024;
  int displayHeight = 768;
  int multisample = 4;
  int allowMixedVP = 1;
  int gfxForceTnL = 0;
  // Video/GfxForceNoTex... for ships, planets, anomalies, resources, stars,
  // damage, weapons and defences, rally points (kNoTextureKeys' order).
  int gfxForceNoTex[8] = {};
  int gfxForceNoBump = 0;
  int gfxForceNoPointSprites = 0;
  int gfxThrottleFrameRate = 1;
  // Video/FlushResourceManager as the options screen puts it in force when
  // it builds its table; on until then. The frame's 30-tick flush reads it.
  int flushResourceManager = 1;
  int transformCoordArrayFix = 0;
  int backgroundStars = 1500;
  int backgroundNebulas = 40;
  int enableToolTips = 1;
  int forceEnglish = 0;
  std::string language = "English";
  bool languageIsEnglish = true;

  // The command line's choices (ApplyCommandLine), each with its preference.
  int hardwareMouseCursor = 0;
  int playIntro = 1;
  int frameRate = 0;
  int debug = 0;
  int cheat = 0;
  int quickStart = 0;
  int noPointSprites = 0;
  int modsEnabled = 0;
  int noVertexShaderCheck = 0;
  int noPixelShaderCheck = 0;
  int vertexProcessing = 0;  // 0 the device's choice, 1 hardware, 2 mixed, 3 software
  // An AI test run option out of its range or malformed (logged): the
  // program does not start.
  int badRunOptions = 0;
  // -SEED: the galaxy seed of a game begun from the setup screens, so that
  // it can be played again; -1 without it (the clock's seed).
  LONG setupSeed = -1;
};
extern ShellSettings g_ShellSettings;

// The Video/GfxForceNoTex... key names in gfxForceNoTex's order.
extern const char* const kNoTextureKeys[8];

// Opens the settings file (creating it with every default when it does not
// exist; an existing file is never rewritten with defaults), reads the
// start-up values into g_ShellSettings and returns the language name.
std::string LoadPreferences();
// Closes the settings file (g_pPreferences null again).
void UnloadPreferences();

// Whether the display is drawn without a graphics card, by the software
// rasteriser (the system probe tells, before the preferences load). There a
// new settings file holds Video/Multisample 0 and a file without the key
// reads 0: four samples on the rasteriser cost about half the frame rate.
// A value the file holds, a player's choice, always stands. False until
// set.
void SetDrawnInSoftware(bool software);
bool IsDrawnInSoftware();

// The default file of the edition as one text, in writing order, with
// Interface/UseSmallerFontsForForeignLanguage last. The base program's file
// is smaller; LoadPreferences writes the running program's (GetEdition()).
std::string BuildDefaultPreferences(Edition edition, int smallForeignFonts);

// Parses the shell's options ("-" or "/", any letter case) and applies them
// in order: cursor, window mode, intro, debug, cheat, quick start, AI test,
// point sprites, mods, vertex- and pixel-shader checks. MOUSE, NOINTRO and
// MODS are remembered in the settings file. The programs' own options
// (shell/program_options.h) are in the list too, so they are known options.
// The AI test run's options go to ObserverRunOptions (shell/observer_run.h).
void ApplyCommandLine(const char* commandLine);

// A preference with limits: its default and range. Values read outside the
// range are clamped where they are read, with a log line naming the key.
struct PreferenceLimit {
  const char* section;
  const char* key;
  int defaultValue;
  int low;
  int high;
};
extern const PreferenceLimit kPreferenceLimits[];
extern const unsigned kPreferenceLimitCount;
// The preference clamped to its range (section and key must be one of
// kPreferenceLimits; any other reads as a plain integer preference).
int ReadClampedPreference(const char* section, const char* key);

struct DisplayMode {
  int width;
  int height;
};
// Fits the requested size to the window's display modes: kept when it is a
// mode, else the largest mode no larger in either direction (the smallest
// mode when none is), logged. Unchanged when modes is empty.
void FitDisplaySize(int& width, int& height, const std::vector<DisplayMode>& modes);

// The program's registry key path.
const char* GetRegistryKeyPath();
// The registry value SmallForeignFonts (1 when missing), written to
// Interface/UseSmallerFontsForForeignLanguage; returns it.
int ReadSmallForeignFonts();

// Remembers the game set-up of the game that starts (g_GameSetup) in the
// settings file's GalaxySetup, RaceSetup and OpponentSetup sections.
// Nothing while a campaign's set-up is in force.
void SaveGameSetupToPrefs();
// What the writer keeps of a custom map's or scenario's path: its file name
// without folder and extension ("" for none).
std::string RememberedFileName(const std::string& path);
// The galaxy setup screen's answer for one of its spinners (kind 0 size,
// 1 anomalies, 2 density, 3 technology rate, 4 stars, 5 planets, 6
// habitable planets, 7 asteroid fields): true, with the position, when the
// spinner stands on its random item, so the writer above remembers the
// random item rather than the value drawn. The screen installs it; null
// (the default) leaves every value to the record.
using SpinnerChoiceQuery = bool (*)(int kind, LONG& position);
void SetSpinnerChoiceQuery(SpinnerChoiceQuery query);

// The local player's robot picture in its alignment's variant, or
// "Gfx\Message_RobotNeutral.png" without a local player.
std::string GetPlayerRobotImagePath();

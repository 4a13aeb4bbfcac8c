// The player's settings, the command line and the registry (shell/preferences.h).
#include "shell/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/command_line.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/data_folders.h"
#include "data/game_types.h"
#include "data/mod_description.h"
#include "empire/civilization_identity.h"
#include "galaxy/galaxy_topics.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "shell/observer_run.h"
#include "shell/program_options.h"
#include "shell/shell_folders.h"
#include "platform/safeguards.h"

// Filled in two steps: LoadPreferences reads the file, then ApplyCommandLine puts the switches on
// top. In the other order the file's Fullscreen would undo the windowed switch.
ShellSettings g_ShellSettings;

// The position is the index into gfxForceNoTex, which LoadPreferences fills in a loop over these
// eight; reordering the names moves the flags.
const char* const kNoTextureKeys[8] = {
    "GfxForceNoTexShips", "GfxForceNoTexPlanets", "GfxForceNoTexAnomalies",       "GfxForceNoTexResources",
    "GfxForceNoTexStars", "GfxForceNoTexDamage",  "GfxForceNoTexWeaponsDefenses", "GfxForceNoTexRallyPoints",
};

// Columns: section, key, default, lowest and highest value. The default serves a file that lacks
// the key, apart from kDefaults, which is what a new file gets, so a changed default belongs in
// both. BackgroundNebulas has no row in kDefaults and starts from the 40 given here.
const PreferenceLimit kPreferenceLimits[] = {
    {"Video", "DisplayWidth", 1024, 640, 16384},
    {"Video", "DisplayHeight", 768, 480, 16384},
    {"Video", "Multisample", 4, 0, 16},
    {"Sound", "MusicVolume", 8000, 0, 10000},
    {"Sound", "EventMusicVolume", 8000, 0, 10000},
    {"Sound", "SFXVolume", 8000, 0, 10000},
    {"Video", "SpecularIntensity", 100, 0, 100},
    {"Video", "PlanetSurfaceVariety", 50, 0, 100},
    {"Display", "BackgroundStars", 1500, 0, 10000},
    {"Display", "BackgroundNebulas", 40, 0, 100},
    {"GameOptions", "TurnsBeforeAutoSaving", 12, 1, 100},
};
const unsigned kPreferenceLimitCount = sizeof(kPreferenceLimits) / sizeof(kPreferenceLimits[0]);

namespace {

// Owns the open settings file; g_pPreferences is the plain pointer to it that the rest of this
// code reads and writes through.
std::unique_ptr<IniFile> s_pPreferencesFile;
// Has to be set before LoadPreferences to count, since both the text of a new file and the reading
// of Multisample depend on it.
bool s_drawnInSoftware = false;

// One default of the settings file. Keys the base program does not write
// are marked.
struct DefaultKey {
  const char* section;
  const char* key;
  const char* value;  // as written: decimal text, or "%f" of the float
  bool expansionOnly;
};

// Writing order. SpecularIntensity is written twice: the second write finds
// the key and replaces its value in place, so the file holds it once.
constexpr DefaultKey kDefaults[] = {
    {"Initialization", "ForceTextureUpdate", "1", false},
    {"Initialization", "HyperthreadEnhancement", "0", false},
    {"Initialization", "ThreadedInitialLoading", "0", false},
    {"Initialization", "SkipIntro", "0", false},
    {"Initialization", "PreloadModels", "1", false},
    {"Video", "DisplayWidth", "1024", false},
    {"Video", "DisplayHeight", "768", false},
    {"Video", "ColorDepth", "32", false},
    {"Video", "Fullscreen", "1", false},
    {"Video", "HardwareMouseCursor", "0", false},
    {"Video", "Multisample", "4", false},
    {"Video", "Brightness", "50", false},
    {"Video", "Contrast", "50", false},
    {"Video", "AmbientLight", "25", false},
    {"Video", "SpecularIntensity", "100", true},
    {"Video", "GfxForceTnL", "0", false},
    {"Video", "GfxUseEnhancedRendering", "1", true},
    {"Video", "GfxForceNoTexShips", "0", false},
    {"Video", "GfxForceNoTexPlanets", "0", false},
    {"Video", "GfxForceNoTexAnomalies", "0", false},
    {"Video", "GfxForceNoTexResources", "0", false},
    {"Video", "GfxForceNoTexStars", "0", false},
    {"Video", "GfxForceNoTexDamage", "0", false},
    {"Video", "GfxForceNoTexWeaponsDefenses", "0", false},
    {"Video", "GfxForceNoTexRallyPoints", "0", false},
    {"Video", "GfxForceNoBump", "0", false},
    {"Video", "GfxForceNoPointSprites", "0", false},
    {"Video", "GfxThrottleFrameRate", "1", false},
    {"Video", "SpecularIntensity", "100", true},
    {"Video", "PlanetSurfaceVariety", "50", true},
    {"Video", "TransformCoordArrayFix", "0", true},
    {"Video", "AllowMixedVPMode", "1", true},
    {"Sound", "MusicVolume", "8000", false},
    {"Sound", "EventMusicVolume", "8000", false},
    {"Sound", "SFXVolume", "8000", false},
    {"Sound", "UserDefinedPlayList", "0", false},
    {"Sound", "Sfx", "1", false},
    {"Sound", "Music", "1", false},
    {"Sound", "EventMusic", "1", false},
    {"Sound", "CurrPlayListDir", "PlayList", false},
    {"Sound", "CurrentPlayList", "", false},
    {"Sound", "CurrPlayListPos", "0", false},
    {"Prompts", "PromptToBuildStarbase", "1", false},
    {"Prompts", "PromptToUpgradeStarbase", "1", false},
    {"Prompts", "PromptToHarvestResource", "1", false},
    {"Prompts", "ImpDonePopup", "1", false},
    {"Prompts", "ShowAnomalyPopup", "1", false},
    {"Display", "DrawGrid", "0", false},
    {"Display", "ShipBattleSpeed", nullptr, false},  // floats: kFloatDefaults
    {"Display", "ShipTurnSpeed", nullptr, false},
    {"Display", "ShipMoveSpeed", nullptr, false},
    {"Display", "BackgroundStars", nullptr, false},
    {"Display", "SnapBack", nullptr, false},
    {"Display", "ShowAutoPilotLines", "1", true},
    {"Display", "ShowAsteroidFieldBonusLines", "1", true},
    {"Display", "ShowTradeRouteLines", "1", true},
    {"Display", "LevelOfDetailZoomLevel", "4", true},
    {"Display", "ShowPlanetLaunchDir", "0", true},
    {"Display", "TacticalMapZoom", "25", true},
    {"Interface", "RotateParts", "1", true},
    {"Interface", "StripComponentsWhenUpgrading", "1", true},
    {"Interface", "HideNebulasAndStars", "0", true},
    {"GameOptions", "TutorialMode", "0", false},
    {"GameOptions", "AutoTurn", "0", false},
    {"GameOptions", "ViewAttacks", "1", false},
    {"GameOptions", "WatchEnemyShips", "0", false},
    {"GameOptions", "WatchAutoPilot", "0", false},
    {"GameOptions", "ShowShipBattles", "1", false},
    {"GameOptions", "ShowShipDamage", "1", false},
    {"GameOptions", "ShowExplosions", "1", false},
    {"GameOptions", "LoseRemainingMoves", "1", false},
    {"GameOptions", "CancelDestinationOnClick", "0", true},
    {"GameOptions", "ShowAIShipBattles", "1", false},
    {"GameOptions", "AutoSave", "1", false},
    {"GameOptions", "TurnsBeforeAutoSaving", "12", false},
    {"GameOptions", "AutoBuild", "1", false},
    {"GameOptions", "ONN", "1", false},
    {"GameOptions", "ShowQuarterlyReport", "1", false},
    {"GameOptions", "EnableMods", "0", false},
    {"GameOptions", "ScrollToSelectedPlanetInColonyManager", "1", true},
    {"GameOptions", "ShowOrbitingShipInPlanetWhenFighting", "1", true},
    {"GameOptions", "ScreenShotFormat", "0", true},
};

// The five floats of the Display section, written as the settings object
// writes a float ("%f" of the single-precision value).
struct FloatDefault {
  const char* key;
  float value;
};
constexpr FloatDefault kFloatDefaults[] = {
    {"ShipBattleSpeed", 1.2f},    {"ShipTurnSpeed", 7.853982f}, {"ShipMoveSpeed", 800.0f},
    {"BackgroundStars", 1500.0f}, {"SnapBack", 1.0f},
};

// The six decimals come from "%f": 1.2f becomes "1.200000" and 800.0f becomes "800.000000". Only
// rows of kDefaults with a null value get here, and such a row needs its entry in kFloatDefaults
// or it is written as "0".
std::string FloatText(const char* key) {
  for (const FloatDefault& f : kFloatDefaults)
    if (std::strcmp(f.key, key) == 0) return plat::Format("%f", static_cast<double>(f.value));
  return "0";
}

// Compares with the exact case, so a key has to be spelled as in the table to get its bounds.
const PreferenceLimit* FindLimit(const char* section, const char* key) {
  for (const PreferenceLimit& limit : kPreferenceLimits)
    if (std::strcmp(limit.section, section) == 0 && std::strcmp(limit.key, key) == 0) return &limit;
  return nullptr;
}

int Read(const char* section, const char* key, int defaultValue) {
  return GetPreferenceInt(section, key, defaultValue);
}

// A failed write is logged and nothing more: callers carry on with the value they have in memory,
// and the file keeps what it had.
void Write(const char* section, const char* key, int value) {
  if (g_pPreferences == nullptr || g_pPreferences->SetInt(section, key, value) == 0)
    DebugMessage("Preferences: %s/%s could not be written", section, key);
}

}  // namespace

// Builds the text in memory and touches no file; the caller decides where it goes. The edition
// picks the rows of kDefaults, and the two puts after the table add what depends on the machine.
std::string BuildDefaultPreferences(Edition edition, int smallForeignFonts) {
  // Sections in the order they are first written; keys in writing order,
  // a key written again keeping its first place.
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  // Vectors rather than a map, because the order of first writing is the order in the file.
  std::vector<Section> sections;
  auto put = [&sections](const std::string& section, const std::string& key, const std::string& value) {
    auto s =
        std::find_if(sections.begin(), sections.end(), [&](const Section& x) { return x.name == section; });
    // Takes the iterator that insert returns, since growing the vector invalidates the old one.
    if (s == sections.end()) s = sections.insert(sections.end(), Section{section, {}});
    for (auto& entry : s->keys) {
      if (entry.first == key) {
        // A repeated key changes its value and keeps its line, so the file does not get the key
        // twice.
        entry.second = value;
        return;
      }
    }
    s->keys.emplace_back(key, value);
  };
  for (const DefaultKey& d : kDefaults) {
    if (d.expansionOnly && edition == Edition::Base) continue;
    // A null value marks one of the floats, whose text FloatText makes.
    put(d.section, d.key, d.value != nullptr ? d.value : FloatText(d.key));
  }
  // Comes after the table on purpose: it replaces the "4" written there.
  if (s_drawnInSoftware) put("Video", "Multisample", "0");
  // In the base edition the rows of Interface are skipped, so this put creates the section at the
  // end of the file. Otherwise the key joins the section that already stands before GameOptions.
  put("Interface", "UseSmallerFontsForForeignLanguage", plat::Format("%d", smallForeignFonts));

  // The text the profile functions would leave: a blank line before every
  // section but the first.
  std::string text;
  for (const Section& s : sections) {
    if (!text.empty()) text += "\n";
    text += "[" + s.name + "]\n";
    // An empty value still gets its line, as in "CurrentPlayList=".
    for (const auto& entry : s.keys) text += entry.first + "=" + entry.second + "\n";
  }
  return text;
}

namespace {

// Yields 1 when the registry value cannot be read; it is set again after a failed read so that
// nothing the read left behind counts.
int ReadSmallForeignFontsValue() {
  DWORD value = 1;
  if (!plat::RegistryReadDword(plat::RegistryRoot::LocalMachine, kProgramRegistryKey, "SmallForeignFonts",
                               &value))
    value = 1;
  return static_cast<int>(value);
}

// Why a settings file's text cannot be settings at all (a file cut to
// nothing, binary bytes, no section), or empty when it can. A hand-edited
// file with a stray line is still settings: the profile functions skip what
// they do not understand.
std::string DamageOfPreferences(const std::string& text) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "it is empty";
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because a plain char may be signed: an accented letter in a name would then be
    // negative, pass as smaller than 0x20 and condemn a good file.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
      return plat::Format("it holds the control byte 0x%02x at byte %zu", c, i);
  }
  // Walks the lines until one has '[' as its first character after blanks. One such line is
  // enough, and a bracket further along a line does not count.
  size_t line = 0;
  while (line < text.size()) {
    const size_t start = text.find_first_not_of(" \t", line);
    if (start != std::string::npos && text[start] == '[') return std::string();
    const size_t end = text.find('\n', line);
    // The last line has no line break after it, so the search ends here.
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return "it holds no section";
}

// Creates the settings file with every default when there is none. A path
// that exists but is no readable file is left alone: every read then takes
// its default. A damaged file is kept beside as "<name>.damaged" (the
// player's bytes are never lost) and a file of defaults takes its place.
void CreateMissingPreferences(const std::string& path) {
  if (plat::FileExists(path)) {
    std::string text;
    if (!plat::ReadWholeFile(path, text)) {
      DebugError("Preferences: %s cannot be read; every setting takes its default", path.c_str());
      return;
    }
    const std::string damage = DamageOfPreferences(text);
    // A sound file is left as it is, even when keys are missing from it; those take the default
    // given where they are read.
    if (damage.empty()) return;
    const std::string kept = path + ".damaged";
    // The copy comes first. If it fails, the damaged file stays where it is, as overwriting it
    // would lose the player's bytes.
    if (!plat::ReplaceFile(kept, text.data(), text.size())) {
      DebugError("Preferences: %s is damaged (%s) and cannot be kept aside; every setting takes its default",
                 path.c_str(), damage.c_str());
      return;
    }
    DebugError("Preferences: %s is damaged (%s); it is kept as %s and every setting takes its default",
               path.c_str(), damage.c_str(), kept.c_str());
    const std::string defaults = BuildDefaultPreferences(GetEdition(), ReadSmallForeignFontsValue());
    if (!plat::ReplaceFile(path, defaults.data(), defaults.size()))
      DebugError("Preferences: %s could not be written with the defaults", path.c_str());
    return;
  }
  // Something other than a file, such as a folder, has the name; writing the defaults over it is
  // not tried.
  if (plat::PathExists(path)) {
    DebugError("Preferences: %s is not a file; every setting takes its default", path.c_str());
    return;
  }
  const std::string text = BuildDefaultPreferences(GetEdition(), ReadSmallForeignFontsValue());
  if (!plat::ReplaceFile(path, text.data(), text.size()))
    DebugError("Preferences: %s could not be created; every setting takes its default", path.c_str());
}

}  // namespace

int ReadClampedPreference(const char* section, const char* key) {
  const PreferenceLimit* limit = FindLimit(section, key);
  // A key without a row in the table is read with 0 as its default and without bounds.
  if (limit == nullptr) return Read(section, key, 0);
  // On the software rasteriser a missing Multisample is one sample.
  const bool oneSample =
      s_drawnInSoftware && plat::EqualsNoCase(section, "Video") && plat::EqualsNoCase(key, "Multisample");
  // Just the default changes for the software rasteriser: a Multisample of 4 that stands in the
  // file is still returned as 4.
  const int value = Read(section, key, oneSample ? 0 : limit->defaultValue);
  // A DisplayWidth of 500 is used as 640 and one of 20000 as 16384. The file keeps the number the
  // player wrote, so the message comes again with the next read.
  const int clamped = std::clamp(value, limit->low, limit->high);
  if (clamped != value)
    DebugMessage("Preferences: %s/%s = %d lies outside %d..%d; using %d", section, key, value, limit->low,
                 limit->high, clamped);
  return clamped;
}

// Keeps a size that is a display mode, otherwise takes the largest mode that fits inside it in
// both directions, otherwise the smallest of the list. With 800 x 600, 1280 x 720 and 1920 x 1080
// on offer, 1900 x 1000 becomes 1280 x 720 and 500 x 400 becomes 800 x 600. An empty list leaves
// the size alone.
void FitDisplaySize(int& width, int& height, const std::vector<DisplayMode>& modes) {
  if (modes.empty()) return;
  for (const DisplayMode& m : modes)
    if (m.width == width && m.height == height) return;
  const DisplayMode* best = nullptr;
  for (const DisplayMode& m : modes) {
    if (m.width > width || m.height > height) continue;
    // Modes are compared by area, and the strict comparison keeps the first of two equal ones.
    if (best == nullptr || m.width * m.height > best->width * best->height) best = &m;
  }
  // No mode fits inside the wanted size. The list is not empty at this point, so this loop is sure
  // to set best before it is used below.
  if (best == nullptr) {
    for (const DisplayMode& m : modes)
      if (best == nullptr || m.width * m.height < best->width * best->height) best = &m;
  }
  DebugMessage("Preferences: Video/DisplayWidth x DisplayHeight %d x %d is no display mode; using %d x %d",
               width, height, best->width, best->height);
  width = best->width;
  height = best->height;
}

void SetDrawnInSoftware(bool software) { s_drawnInSoftware = software; }
bool IsDrawnInSoftware() { return s_drawnInSoftware; }

std::string LoadPreferences() {
  const std::string path = GetPrefsPath();
  // Lets go of a file from an earlier load before the one on disk is checked and perhaps replaced.
  UnloadPreferences();
  CreateMissingPreferences(path);
  s_pPreferencesFile = std::make_unique<IniFile>(path);
  // Set before the settings are read, because Write below does nothing but log a failure while
  // this pointer is null.
  g_pPreferences = s_pPreferencesFile.get();

  ShellSettings& s = g_ShellSettings;
  s.forceTextureUpdate = Read("Initialization", "ForceTextureUpdate", 0);
  // Works once: a new file holds 1, the first load takes it into the settings and puts 0 in the
  // file, so the next run finds it off.
  if (s.forceTextureUpdate != 0) Write("Initialization", "ForceTextureUpdate", 0);
  // The file stores the opposite of the setting: SkipIntro 0 means playIntro 1.
  s.playIntro = Read("Initialization", "SkipIntro", 0) == 0 ? 1 : 0;
  s.preloadModels = Read("Initialization", "PreloadModels", 1);
  // Written as 1 in a new file, but a file without the key runs windowed.
  s.fullscreen = Read("Video", "Fullscreen", 0);
  s.displayWidth = ReadClampedPreference("Video", "DisplayWidth");
  s.displayHeight = ReadClampedPreference("Video", "DisplayHeight");
  s.multisample = ReadClampedPreference("Video", "Multisample");
  s.allowMixedVP = Read("Video", "AllowMixedVPMode", 1);
  s.gfxForceTnL = Read("Video", "GfxForceTnL", 0);
  for (int i = 0; i < 8; ++i) s.gfxForceNoTex[i] = Read("Video", kNoTextureKeys[i], 0);
  s.gfxForceNoBump = Read("Video", "GfxForceNoBump", 0);
  s.gfxForceNoPointSprites = Read("Video", "GfxForceNoPointSprites", 0);
  s.gfxThrottleFrameRate = Read("Video", "GfxThrottleFrameRate", 1);
  s.transformCoordArrayFix = Read("Video", "TransformCoordArrayFix", 0);
  s.backgroundStars = ReadClampedPreference("Display", "BackgroundStars");
  s.backgroundNebulas = ReadClampedPreference("Display", "BackgroundNebulas");
  // A new file does not contain this key, so tooltips are on until something writes it.
  s.enableToolTips = Read("GameOptions", "EnableToolTips", 1);
  s.forceEnglish = Read("Setup", "ForceUsingEnglishFiles", 0);

  s.language = GetLanguageName();
  s.languageIsEnglish = s.language == "English";
  if (!s.languageIsEnglish) DebugMessage("Language: %s", s.language.c_str());
  return s.language;
}

void UnloadPreferences() {
  // Compared before the reset, while the address still belongs to the file; a g_pPreferences that
  // points at some other file is left in place.
  if (g_pPreferences == s_pPreferencesFile.get()) g_pPreferences = nullptr;
  s_pPreferencesFile.reset();
}

// Parses the switches into a local record and merges them with the file. The mouse, intro and mods
// switches are also written to the file and so hold for later runs; the others here change this
// run only. For most flags either the switch or the file's key is enough.
void ApplyCommandLine(const char* commandLine) {
  CommandLineSwitches o;
  KXLinkedList* head = nullptr;
  AddShellCommandLineOptions(o, head);
  AddProgramCommandLineOptions(head, g_ProgramOptions);
  ParseCommandLine(static_cast<CommandLineOption*>(head), commandLine, 0);
  // The option list served the parser alone; its results are in o and g_ProgramOptions, so the
  // chain can go.
  if (head != nullptr) head->DeleteChain();

  ShellSettings& s = g_ShellSettings;
  if (o.m_dwMouse != 0) {
    s.hardwareMouseCursor = 1;
    Write("Video", "HardwareMouseCursor", 1);
  } else {
    s.hardwareMouseCursor = Read("Video", "HardwareMouseCursor", 0) != 0 ? 1 : 0;
  }
  // Not written to the file, so a run without the switch follows the Fullscreen key again.
  if (o.m_dwWindowed != 0) s.fullscreen = 0;
  if (o.m_dwNoIntro != 0) {
    s.playIntro = 0;
    Write("Initialization", "SkipIntro", 1);
  } else {
    s.playIntro = Read("Initialization", "SkipIntro", 0) == 0 ? 1 : 0;
  }
  s.debug = o.m_dwDebug != 0 ? 1 : 0;
  // The || binds tighter than the ?:, so either side gives 1. The Cheat key has to be exactly 1,
  // whereas QuickStart below accepts whatever is not 0.
  s.cheat = o.m_dwCheat != 0 || Read("Initialization", "Cheat", 0) == 1 ? 1 : 0;
  s.quickStart = o.m_dwQuickStart != 0 || Read("Initialization", "QuickStart", 0) != 0 ? 1 : 0;
  g_bAITestMode = o.m_dwAITest != 0 || Read("Initialization", "AITestMode", 0) != 0;
  s.noPointSprites = o.m_dwNoPointSprites != 0 || Read("Video", "NoPointSprites", 0) != 0 ? 1 : 0;
  if (s.noPointSprites != 0) DebugMessage("Ignore caps check for point sprites.");
  // Stored before AreModsEnabled is asked, whose answer decides whether the mods folder is
  // prepared.
  if (o.m_dwMods != 0) Write("GameOptions", "EnableMods", 1);
  s.modsEnabled = AreModsEnabled() ? 1 : 0;
  if (s.modsEnabled != 0) PrepareModsDirectory();
  s.noVertexShaderCheck = o.m_dwNoVS != 0 || Read("Video", "NoVertexShaderVersionCheck", 0) != 0 ? 1 : 0;
  if (s.noVertexShaderCheck != 0) DebugMessage("Ignore Vertex Shader Version Check");
  s.noPixelShaderCheck = o.m_dwNoPS != 0 || Read("Video", "NoPixelShaderVersionCheck", 0) != 0 ? 1 : 0;
  if (s.noPixelShaderCheck != 0) DebugMessage("Ignore Pixel Shader Version Check");
  s.vertexProcessing = static_cast<int>(o.m_dwVertexProcessing);
  s.frameRate = o.m_dwFrameRate != 0 ? 1 : 0;
  std::string runError;
  // Turns success into 0 and failure into 1. The error text goes to the log and to stderr, and the
  // rest of this function still runs.
  s.badRunOptions = ReadObserverRunOptions(o, ObserverRunOptions(), runError) ? 0 : 1;
  if (s.badRunOptions != 0) {
    DebugMessage("%s", runError.c_str());
    std::fprintf(stderr, "%s\n", runError.c_str());
  }
  // Counts only when the switch was seen and the run options are good. Otherwise -1 stands for no
  // seed, which keeps a given seed of 0 distinct.
  s.setupSeed = o.m_bRunSeen[CommandLineSwitches::RUN_SEED] != 0 && s.badRunOptions == 0
                    ? ObserverRunOptions().seed
                    : -1;
}

const char* GetRegistryKeyPath() { return kProgramRegistryKey; }

int ReadSmallForeignFonts() {
  // The registry decides: its value replaces the one in the settings file at this call, and it is
  // returned even if that write fails.
  const int value = ReadSmallForeignFontsValue();
  Write("Interface", "UseSmallerFontsForForeignLanguage", value);
  return value;
}

namespace {
// Null until a query is installed; SaveGameSetupToPrefs then stores the recorded values as they
// are.
SpinnerChoiceQuery g_SpinnerChoiceQuery = nullptr;
}  // namespace

void SetSpinnerChoiceQuery(SpinnerChoiceQuery query) { g_SpinnerChoiceQuery = query; }

// Drops the folder and the extension, so "Ring.map" in some folder is remembered as "Ring".
std::string RememberedFileName(const std::string& path) {
  char name[plat::MAX_FNAME];
  plat::SplitPath(path.c_str(), nullptr, nullptr, name, nullptr);
  return name;
}

void SaveGameSetupToPrefs() {
  const GameSetupRecord& setup = g_GameSetup;
  // A campaign's setup is not remembered; the file keeps that of the last other game. Both early
  // returns stand before BeginWrites, so a batch that was begun also reaches EndWrites.
  if (setup.pCampaign) return;
  if (g_pPreferences == nullptr) return;
  IniFile& prefs = *g_pPreferences;
  // One record: the file is written once, not once a key.
  prefs.BeginWrites();
  const char* galaxy = "GalaxySetup";
  // Each spinner's random item is remembered as the item, not as its draw.
  // The minor races' kind (8) has no answer: their random item is stored
  // as such in the record.
  const struct {
    const char* key;
    // The number the query knows the spinner by; it does not follow the order of this list.
    int kind;
    LONG value;
  } kSpinnerKeys[] = {{"HabitablePlanets", 6, setup.HabitablePlanets},
                      {"GalaxySize", 0, setup.GalaxySize},
                      {"StarDensity", 2, setup.StarDensity},
                      {"NumAnomalies", 1, setup.NumAnomalies},
                      {"NumAsteroidFields", 7, setup.NumAsteroids},
                      {"NumMinorRaces", 8, setup.NumMinorRaces},
                      {"TechnologyRate", 3, setup.TechnologyRate},
                      {"NumStars", 4, setup.NumStars},
                      {"NumPlanets", 5, setup.NumPlanets}};
  for (const auto& spinner : kSpinnerKeys) {
    LONG position = spinner.value;
    // The query may have changed position even when it has no answer, so the recorded value is put
    // back.
    if (g_SpinnerChoiceQuery == nullptr || !g_SpinnerChoiceQuery(spinner.kind, position))
      position = spinner.value;
    prefs.SetInt(galaxy, spinner.key, position);
  }
  // In the order of setup.Options, since the loop below pairs name and value by index.
  static const char* const kOptionKeys[GameSetupRecord::NUM_OPTIONS] = {
      "DisableTechTrading", "BlindExploration", "MegaEvents",
      "SuperAbilities",     "AllowSurrenders",  "ConqueredShipsSurvive"};
  for (int i = 0; i < GameSetupRecord::NUM_OPTIONS; ++i)
    prefs.SetInt(galaxy, kOptionKeys[i], setup.Options[i]);
  // The setup screen finds a remembered map or scenario by its title, and
  // the file name stands for the title: the name is stored, not the path.
  prefs.SetString(galaxy, "CustomMap", RememberedFileName(setup.CustomMap));
  prefs.SetString(galaxy, "Scenario", RememberedFileName(setup.Scenario));
  prefs.SetInt(galaxy, "CulturalVictory", setup.VictoryRules[0]);
  prefs.SetInt(galaxy, "TechVictory", setup.VictoryRules[1]);
  prefs.SetInt(galaxy, "AlliedVictory", setup.VictoryRules[2]);
  prefs.SetInt(galaxy, "AITechVictory", setup.VictoryRules[3]);

  // Either sign is enough, the flag or a scenario's name. Relations are then not written, so those
  // of an earlier setup stay in the file.
  const bool scenario = setup.pScenario || !setup.Scenario.empty();
  const char* opponents = "OpponentSetup";
  int opponent = 0;
  int enabled = 0;
  for (int slot = 0; slot < GameSetupRecord::NUM_RACES; ++slot) {
    // The player's slot goes to RaceSetup and takes no opponent number. With PlayerRace 2, slots
    // 0, 1 and 3 are written as Race0, Race1 and Race2.
    if (slot == setup.PlayerRace) {
      prefs.SetString("RaceSetup", "PlayerEmpire", setup.RaceName[slot]);
      prefs.SetInt("RaceSetup", "PlayerRace", slot);
      prefs.SetInt("RaceSetup", "PoliticalParty", setup.PoliticalParty);
      continue;
    }
    prefs.SetString(opponents, plat::Format("Race%dName", opponent), setup.RaceName[slot]);
    prefs.SetInt(opponents, plat::Format("Race%dEnabled", opponent), setup.RaceEnabled[slot]);
    prefs.SetInt(opponents, plat::Format("Race%dIntelligence", opponent), setup.RaceIntelligence[slot]);
    if (!scenario)
      prefs.SetInt(opponents, plat::Format("Race%dRelations", opponent), setup.RaceRelations[slot]);
    // A disabled opponent still takes a number below but is left out of NumOpponents.
    if (setup.RaceEnabled[slot] != 0) ++enabled;
    ++opponent;
  }
  prefs.SetInt(opponents, "NumOpponents", enabled);
  prefs.SetInt(opponents, "Difficulty", setup.Difficulty);
  prefs.SetInt(opponents, "DifficultyIndex", setup.DifficultyIndex);
  // Ends the batch begun above; 0 means the file could not be written, which is logged while the
  // game goes on.
  if (prefs.EndWrites() == 0) DebugError("The game's setup could not be written to %s", prefs.Path().c_str());
}

std::string GetPlayerRobotImagePath() {
  // The galaxy pointer and the player's slot are tested first, so GetCivilization is not called
  // before a game exists.
  classCivilization* player = g_pGalaxy != nullptr && g_ulLocalPlayerID != CIV_SLOT_NONE
                                  ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID)
                                  : nullptr;
  if (player == nullptr) return "Gfx\\Message_RobotNeutral.png";
  const char* image = player->Identity().GetRobotImage(true);
  // The neutral picture also serves a civilization that has no image of its own, so the path is
  // never empty for want of one.
  return image != nullptr ? image : "Gfx\\Message_RobotNeutral.png";
}

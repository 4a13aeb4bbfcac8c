/*
 * Builds one constant list of option rows and answers questions about it. MakeOptionsTable fills
 * the list through the small Table helpers. GetOptionsTable keeps it for the life of the program,
 * and the two Find functions scan it by option id or by section and key. ReadOptionValue takes a
 * row, reads the stored number from the settings file and passes it through HoldOptionValue, which
 * clamps it to the row's range. OptionTextEntries gives the string-table entry names that text
 * rows show, and an entry's position in that list is the number the setting stores.
 */
#include "ui/screens/shell/options_table.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

using OptKind = OptionRowKind;
using OptDefault = OptionDefault;
using OptTexts = OptionTexts;

// A header keeps its string-table entry in key and leaves section null. The null section is what
// keeps FindOptionRowByKey from ever matching a header, and the id of 0 keeps FindOptionRow from
// doing so.
OptionRow TableHeader(BYTE tab, const char* entry) {
  return {tab, OptKind::kHeader, nullptr, entry, 0, 0, 0, 0, false};
}
// Takes no height of its own; the screen reacts to it by marking the column as full, so the tab's
// next row moves on.
OptionRow TableBreak(BYTE tab) { return {tab, OptKind::kColumnBreak, nullptr, nullptr, 0, 0, 0, 0, false}; }
OptionRow TableDivider(BYTE tab) { return {tab, OptKind::kDivider, nullptr, nullptr, 0, 0, 0, 0, false}; }
// A check box is a number held to 0 to 1, so a stored 5 reads as 1 and a stored -3 as 0. With
// restart set, a change is listed for the next start.
OptionRow TableCheck(BYTE tab, const char* section, const char* key, LONG def, WORD id, bool restart = false,
                     OptDefault defaultKind = OptDefault::kFixed) {
  return {tab, OptKind::kCheckbox, section, key, def, 0, 1, id, restart, defaultKind};
}
// Sliders start at 0; only the upper end is chosen per row.
OptionRow TableSlider(BYTE tab, const char* section, const char* key, LONG def, LONG maximum, WORD id,
                      bool restart = false, OptDefault defaultKind = OptDefault::kFixed) {
  return {tab, OptKind::kSlider, section, key, def, 0, maximum, id, restart, defaultKind};
}
// The stored number is the index of the chosen text, so last is the number of texts less one. It
// must agree with what OptionTextEntries returns for the same texts value: ReadOptionValue holds
// to last, while the screen holds to the texts it really added.
OptionRow TableTexts(BYTE tab, const char* section, const char* key, LONG def, LONG last, WORD id,
                     OptTexts texts, bool restart = false) {
  return {tab, OptKind::kTextSpinner, section, key, def, 0, last, id, restart, OptDefault::kFixed, texts};
}

// The order of rows within one tab is the order on screen, and it also decides which column a row
// lands in. The order of the tabs among themselves does not matter, since the screen counts used
// height for each tab apart. Ids other than 0 and pairs of section and key must stay unique,
// because both Find functions return the first match.
std::vector<OptionRow> MakeOptionsTable() {
  constexpr bool kRestart = true;
  std::vector<OptionRow> t;
  // Tab 3: video.
  t.push_back(TableHeader(3, "VideoPresets"));
  // Positions 0 to 4 stand for the five preset texts. The screen passes the maximum of 4 as the
  // number of steps too, so both change together when a preset is added.
  t.push_back({3, OptKind::kNotchSlider, "Video", "Preset", 4, 0, 4, 88, false, OptDefault::kFixed,
               OptTexts::kVideoPresets});
  t.push_back(TableHeader(3, "Video"));
  // The resolution's range is its list of display modes; it is held to
  // the list the screen makes.
  t.push_back(TableTexts(3, "Video", "Resolution", 0, 0x7FFF, 3, OptTexts::kResolutions, kRestart));
  // The 16 limits only the stored number. The upper end of the spinner itself comes from the
  // display when the screen builds the row.
  t.push_back(
      {3, OptKind::kSpinner, "Video", "Multisample", 0, 0, 16, 1, kRestart, OptDefault::kMultisample});
  // The 0 is replaced while the screen is built: a missing key then reads as the mode the program
  // runs in at that moment.
  t.push_back(TableCheck(3, "Video", "Fullscreen", 0, 2, kRestart, OptDefault::kFullscreenMode));
  t.push_back(TableCheck(3, "Video", "HardwareMouseCursor", 0, 5));
  t.push_back(TableSlider(3, "Video", "Brightness", 50, 100, 6));
  t.push_back(TableSlider(3, "Video", "Contrast", 50, 100, 7));
  t.push_back(TableSlider(3, "Video", "AmbientLight", 25, 100, 8));
  t.push_back(TableSlider(3, "Video", "SpecularIntensity", 100, 100, 9));
  t.push_back(TableBreak(3));
  t.push_back(TableHeader(3, "PerformanceOptions"));
  t.push_back(TableCheck(3, "Video", "GfxForceTnL", 0, 60, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexShips", 0, 61, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexPlanets", 0, 62, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoCityLights", 0, 80, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexAnomalies", 0, 63, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexResources", 0, 64, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexStars", 0, 65, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexDamage", 0, 66, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexWeaponsDefenses", 0, 67, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexRallyPoints", 0, 68, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoTexAsteroidFields", 0, 81, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoBump", 0, 69, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxForceNoPointSprites", 0, 75, kRestart));
  t.push_back(TableCheck(3, "Video", "AllowMixedVPMode", 1, 76, kRestart));
  t.push_back(TableCheck(3, "Video", "GfxThrottleFrameRate", 1, 70));
  t.push_back(TableCheck(3, "Video", "GfxUseEnhancedRendering", 0, 91, kRestart));
  t.push_back(TableSlider(3, "Video", "PlanetSurfaceVariety", 100, 100, 86, kRestart));
  t.push_back(TableCheck(3, "Video", "FlushResourceManager", 1, 93));
  // Tab 2: sound, in the middle column.
  t.push_back(TableBreak(2));
  t.push_back(TableHeader(2, "Sound"));
  // The default equals the maximum, so a volume missing from the settings file reads as 10000, the
  // top of the slider.
  t.push_back(TableSlider(2, "Sound", "MusicVolume", 10000, 10000, 10, false, OptDefault::kVolumeInForce));
  t.push_back(
      TableSlider(2, "Sound", "EventMusicVolume", 10000, 10000, 11, false, OptDefault::kVolumeInForce));
  t.push_back(TableSlider(2, "Sound", "SFXVolume", 10000, 10000, 12, false, OptDefault::kVolumeInForce));
  t.push_back(TableCheck(2, "Sound", "Sfx", 1, 14));
  t.push_back(TableCheck(2, "Sound", "Music", 1, 15));
  t.push_back(TableCheck(2, "Sound", "EventMusic", 1, 16));
  // Tab 0: game.
  t.push_back(TableHeader(0, "Prompts"));
  t.push_back(TableCheck(0, "Prompts", "PromptToUpgradeStarbase", 1, 19));
  t.push_back(TableCheck(0, "Prompts", "PromptToPayForUpgrade", 1, 20));
  t.push_back(TableCheck(0, "Prompts", "PromptToHarvestResource", 1, 21));
  t.push_back(TableCheck(0, "Prompts", "ImpDonePopup", 1, 22));
  t.push_back(TableCheck(0, "Prompts", "ShowAnomalyPopup", 1, 23));
  t.push_back(TableBreak(0));
  t.push_back(TableHeader(0, "GameOptions"));
  t.push_back(TableCheck(0, "GameOptions", "EnableMods", 0, 26, kRestart));
  // The value here is a folder, not a number, so the range of 0 to 0 has no use. Do not call
  // ReadOptionValue on this row: it would hold a nonzero number to 0 and write that back.
  t.push_back({0, OptKind::kModsFolder, "GameOptions", "ModsDir", 0, 0, 0, 27, kRestart});
  t.push_back(TableCheck(0, "GameOptions", "SaveShipDesignsToDisk", 1, 28));
  t.push_back(TableCheck(0, "GameOptions", "SkipInternetAvailableTest", 0, 29));
  t.push_back(TableCheck(0, "GameOptions", "AutoTurn", 0, 31));
  t.push_back(TableCheck(0, "GameOptions", "LoseRemainingMoves", 1, 35));
  t.push_back(TableCheck(0, "GameOptions", "CancelDestinationOnClick", 0, 34));
  t.push_back(TableCheck(0, "GameOptions", "AutoFocus", 1, 32));
  t.push_back(TableCheck(0, "GameOptions", "AutoSelectShip", 1, 33));
  t.push_back(TableCheck(0, "GameOptions", "AutoSave", 1, 45));
  t.push_back(TableSlider(0, "GameOptions", "TurnsBeforeAutoSaving", 12, 24, 46));
  t.push_back(TableCheck(0, "GameOptions", "AutoBuild", 1, 47));
  t.push_back(TableCheck(0, "GameOptions", "ONN", 1, 48));
  t.push_back(TableCheck(0, "GameOptions", "EmptyQueue", 0, 49));
  t.push_back(TableCheck(0, "GameOptions", "ShowQuarterlyReport", 1, 53));
  t.push_back(TableCheck(0, "GameOptions", "ScrollToSelectedPlanetInColonyManager", 0, 78));
  t.push_back(TableCheck(0, "GameOptions", "AIMaxCPU", 0, 89));
  t.push_back(TableTexts(0, "GameOptions", "ScreenShotFormat", 0, 4, 92, OptTexts::kScreenShotFormats));
  // Tab 1: display and battles.
  t.push_back(TableHeader(1, "Display"));
  // The section says where the value is stored, not which heading it stands under. This row shows
  // below Display but is read and written under GameOptions, and several rows of this tab do the
  // same.
  t.push_back(TableCheck(1, "GameOptions", "EnableToolTips", 1, 25));
  t.push_back(TableCheck(1, "Display", "DrawGrid", 0, 24));
  t.push_back(TableCheck(1, "Display", "ShowTradeRouteLines", 1, 71));
  t.push_back(TableCheck(1, "Display", "ShowAutoPilotLines", 1, 73));
  t.push_back(TableCheck(1, "Display", "ShowAsteroidFieldBonusLines", 1, 83));
  t.push_back(TableCheck(1, "Display", "ShowShipsInOrbit", 1, 87));
  t.push_back(TableCheck(1, "Display", "ShowPlanetLaunchDir", 1, 90));
  t.push_back(TableCheck(1, "Display", "SnapBack", 0, 54));
  t.push_back(TableSlider(1, "Display", "BackgroundStars", 1500, 5000, 50, kRestart));
  t.push_back(TableSlider(1, "Display", "BackgroundNebulas", 40, 200, 51, kRestart));
  t.push_back(TableSlider(1, "Display", "TacticalMapZoom", 25, 100, 59));
  t.push_back(TableSlider(1, "Display", "LevelOfDetailZoomLevel", 4, 100, 82));
  t.push_back(TableSlider(1, "Display", "EdgeScrollSpeed", 50, 100, 52));
  t.push_back(TableCheck(1, "Interface", "HideNebulasAndStars", 0, 77));
  t.push_back(TableDivider(1));
  // The screen compares this entry name while it adds the header and resets a value in force on a
  // match, so renaming it here needs the same change there.
  t.push_back(TableHeader(1, "ShipMovement"));
  t.push_back(TableCheck(1, "GameOptions", "WatchAutoPilot", 0, 58));
  t.push_back(TableBreak(1));
  t.push_back(TableHeader(1, "BattleOptions"));
  t.push_back(TableCheck(1, "GameOptions", "ViewAttacks", 1, 55));
  t.push_back(TableCheck(1, "GameOptions", "ShowShipBattles", 1, 36));
  t.push_back(TableCheck(1, "GameOptions", "ShowAIShipBattles", 0, 37));
  t.push_back(TableCheck(1, "GameOptions", "ShowShipDamage", 1, 38));
  t.push_back(TableCheck(1, "GameOptions", "ShowExplosions", 1, 39));
  t.push_back(TableCheck(1, "GameOptions", "SimpleExplosions", 0, 79));
  t.push_back(TableCheck(1, "GameOptions", "NoEngineTrails", 0, 40));
  t.push_back(TableCheck(1, "GameOptions", "AlwaysWatchPlayerShips", 0, 56));
  // Four texts, so indexes 0 to 3; a missing key reads 2, which shows "BattleType2".
  t.push_back(TableTexts(1, "GameOptions", "BattleType", 2, 3, 41, OptTexts::kBattleTypes));
  t.push_back(TableCheck(1, "GameOptions", "FullFleetBattles", 1, 42));
  t.push_back(TableCheck(1, "GameOptions", "FullFleetBattlesBothFleets", 1, 43));
  t.push_back(TableCheck(1, "GameOptions", "AutoPlayFullBattles", 1, 44));
  t.push_back(TableCheck(1, "GameOptions", "ShowOrbitingShipInPlanetWhenFighting", 1, 84));
  t.push_back(TableHeader(1, "ShipDesigner"));
  // Seven texts, "RotatePartsOption0" to "RotatePartsOption6", so the last index is 6.
  t.push_back(TableTexts(1, "Interface", "RotateParts", 1, 6, 72, OptTexts::kRotateParts));
  t.push_back(TableCheck(1, "Interface", "StripComponentsWhenUpgrading", 1, 74));
  return t;
}

}  // namespace

// Built at the first call and not changed afterwards, so row pointers handed out by the Find
// functions stay valid until the program ends.
const std::vector<OptionRow>& GetOptionsTable() {
  static const std::vector<OptionRow> table = MakeOptionsTable();
  return table;
}

// Id 0 is refused first because headers, breaks and dividers all carry it; without the test the
// first header would be returned.
const OptionRow* FindOptionRow(WORD id) {
  if (id == 0) return nullptr;
  for (const OptionRow& row : GetOptionsTable())
    if (row.id == id) return &row;
  return nullptr;
}

// The test for a null section comes before the comparisons, so rows without a setting are skipped
// and their null keys are never compared.
const OptionRow* FindOptionRowByKey(const char* section, const char* key) {
  if (section == nullptr || key == nullptr) return nullptr;
  for (const OptionRow& row : GetOptionsTable())
    if (row.section != nullptr && plat::EqualsNoCase(row.section, section) &&
        plat::EqualsNoCase(row.key, key))
      return &row;
  return nullptr;
}

// Returns entry names, not the texts themselves; the caller looks them up. Order matters, since
// the position is the stored index: inserting a name in the middle would change the meaning of
// settings already saved.
std::vector<std::string> OptionTextEntries(OptionTexts texts) {
  std::vector<std::string> entries;
  // Counts from 0, so the prefix "BattleType" with 4 gives "BattleType0" to "BattleType3".
  auto numbered = [&](const char* prefix, unsigned count) {
    for (unsigned i = 0; i < count; ++i) entries.push_back(plat::Format("%s%u", prefix, i));
  };
  switch (texts) {
    case OptionTexts::kVideoPresets:
      numbered("VidPreset", 5);
      break;
    case OptionTexts::kScreenShotFormats:
      entries = {"ScreenShotFormatJPG", "ScreenShotFormatBMP", "ScreenShotFormatTGA", "ScreenShotFormatPNG",
                 "ScreenShotFormatDIB"};
      break;
    case OptionTexts::kBattleTypes:
      numbered("BattleType", 4);
      break;
    case OptionTexts::kRotateParts:
      numbered("RotatePartsOption", 7);
      break;
    case OptionTexts::kNone:
    // The list stays empty: the screen makes the resolution texts from the display modes.
    case OptionTexts::kResolutions:
      break;
  }
  return entries;
}

// The row's minimum must not exceed its maximum, as std::clamp requires. For
// TurnsBeforeAutoSaving, with a range of 0 to 24, a value of 30 is logged and comes back as 24,
// while 12 comes back unchanged and without a log line.
LONG HoldOptionValue(const OptionRow& row, LONG value) {
  const LONG held = std::clamp(value, row.minimum, row.maximum);
  if (held != value)
    DebugMessage("OptionsWnd: %s/%s holds %d, outside %d to %d; %d is used",
                 row.section != nullptr ? row.section : "", row.key != nullptr ? row.key : "",
                 static_cast<int>(value), static_cast<int>(row.minimum), static_cast<int>(row.maximum),
                 static_cast<int>(held));
  return held;
}

// A row without a section or key gives the fallback back untouched. Otherwise the fallback stands
// in for a missing key and is held to the range like a stored number. A stored Brightness of 150
// is returned as 100 and the file then holds 100 as well; a number already in range causes no
// write.
LONG ReadOptionValue(const OptionRow& row, LONG fallback) {
  if (row.section == nullptr || row.key == nullptr) return fallback;
  if (g_pPreferences == nullptr) return HoldOptionValue(row, fallback);
  const LONG stored = g_pPreferences->GetInt(row.section, row.key, static_cast<int>(fallback));
  const LONG held = HoldOptionValue(row, stored);
  // Written back, so code that reads the settings file itself agrees.
  if (held != stored) g_pPreferences->SetInt(row.section, row.key, static_cast<int>(held));
  return held;
}

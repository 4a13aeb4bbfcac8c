// The options screen's table: every "Prefs.ini" setting the player can
// change while the program runs, in the order the screen shows them, with
// its section, key, default, range, tab and option id, and whether a change
// waits for the next start. Also the reading of one option's stored value,
// held to its row's range.
//
// The table is constant data; OptionValueRead and ReadOptionValue read the
// settings file (g_pPreferences) and may write a held value back. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

enum class OptionRowKind : BYTE {
  kHeader,
  kColumnBreak,  // the rest of the tab starts in the next column
  kDivider,
  kCheckbox,
  kSlider,
  kNotchSlider,
  kSpinner,
  kTextSpinner,
  kModsFolder,
};

// Defaults that the running program supplies rather than the table.
enum class OptionDefault : BYTE {
  kFixed,           // defaultValue
  kVolumeInForce,   // a volume slider (a missing key reads 10000)
  kMultisample,     // the multisample level in force
  kFullscreenMode,  // the display mode the program runs in
};

// Where a text spinner's or notched slider's texts come from.
enum class OptionTexts : BYTE {
  kNone,
  kVideoPresets,       // "VidPreset0" .. "VidPreset4"
  kResolutions,        // the display modes (the screen makes them)
  kScreenShotFormats,  // the five "ScreenShotFormat..." entries
  kBattleTypes,        // "BattleType0" .. "BattleType3"
  kRotateParts,        // "RotatePartsOption0" .. "RotatePartsOption6"
};

struct OptionRow {
  BYTE tab;
  OptionRowKind kind;
  const char* section;  // null for headers, breaks and dividers
  const char* key;      // the header's string-table entry for a header
  LONG defaultValue;
  LONG minimum;
  LONG maximum;  // for text spinners, one less than the number of texts
  WORD id;       // option id, 0 for rows without an option
  bool restart;  // a change is listed for the next start
  OptionDefault defaultKind = OptionDefault::kFixed;
  OptionTexts texts = OptionTexts::kNone;
};

// The whole table in display order.
const std::vector<OptionRow>& GetOptionsTable();
// The row of an option id, or null (ids without a row, 0 included).
const OptionRow* FindOptionRow(WORD id);
// The row of a section and key (letter case ignored, as in the settings
// file), or null.
const OptionRow* FindOptionRowByKey(const char* section, const char* key);

// The "OptionsWnd" entries that a text-spinner or notched-slider row shows,
// in order (texts that are empty in the table are left out).
std::vector<std::string> OptionTextEntries(OptionTexts texts);

// The stored value of a row: "Prefs.ini" (section, key, fallback) held to
// the row's range. A value outside the range is logged with its key and the
// held value is written back, so every reader of the settings file sees the
// same value. Without a settings file, the fallback (held as well).
LONG ReadOptionValue(const OptionRow& row, LONG fallback);
// A value held to [minimum, maximum] (log line naming section/key when it
// had to move).
LONG HoldOptionValue(const OptionRow& row, LONG value);

// Putting the options screen's settings into effect: the values in force,
// what each option does at once, the video preset, the refreshes that wait
// until the screen is left and the notice of settings that need a new start.
#include <algorithm>
#include <cstdio>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_music.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "graphics/damage_indicator.h"
#include "graphics/grid.h"
#include "graphics/lit_node.h"
#include "graphics/model_graphics.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/ship_graphic.h"
#include "objects/planet.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/options_in_force.h"
#include "ui/screens/shell/options_table.h"
#include "ui/screens/shell/options_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "platform/safeguards.h"

// Within this file only StoreValueInForce writes to it. Until an option has been stored, readers
// get the defaults of the struct, such as a tactical zoom threshold of 0.75, which is what a
// setting of 25 gives.
OptionsInForce g_OptionsInForce;

namespace {

constexpr const char* kApplyTable = "OptionsWnd";
constexpr const char* kVolumeSample = "battle_mini_attack";
constexpr const char* kTitleTheme = "UM_MainTheme";

const char* ApplyLabel(const char* entry) { return ShellScreenText(kApplyTable, entry); }

// Changes the channel's off flag and nothing else. Sound that already plays is not stopped here,
// which is why ApplyOption calls StopSound as well when one of the two music options goes off.
void SetChannelOff(DWORD type, bool off) {
  if (g_pSoundSystem == nullptr) return;
  if (type == SoundSystem::kTypeSfx) g_pSoundSystem->m_bSfxOff = off;
  if (type == SoundSystem::kTypeMusic) g_pSoundSystem->m_bMusicOff = off;
  if (type == SoundSystem::kTypeEventMusic) g_pSoundSystem->m_bEventMusicOff = off;
}

void PlaySound(const char* name) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Play(name);
}

void StopSound(DWORD type) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Stop(type);
}

// The shell's start-up record holds these settings; it follows them.
int* ShellRecordField(WORD id) {
  ShellSettings& s = g_ShellSettings;
  switch (id) {
    case 1:
      return &s.multisample;
    case 5:
      return &s.hardwareMouseCursor;
    case 25:
      return &s.enableToolTips;
    case 50:
      return &s.backgroundStars;
    case 51:
      return &s.backgroundNebulas;
    case 60:
      return &s.gfxForceTnL;
    // Ids 61 to 68 run in step with gfxForceNoTex: the index is the id minus 61, so 64 gives
    // element 3.
    case 61:
      return &s.gfxForceNoTex[0];
    case 62:
      return &s.gfxForceNoTex[1];
    case 63:
      return &s.gfxForceNoTex[2];
    case 64:
      return &s.gfxForceNoTex[3];
    case 65:
      return &s.gfxForceNoTex[4];
    case 66:
      return &s.gfxForceNoTex[5];
    case 67:
      return &s.gfxForceNoTex[6];
    case 68:
      return &s.gfxForceNoTex[7];
    case 69:
      return &s.gfxForceNoBump;
    case 70:
      return &s.gfxThrottleFrameRate;
    case 75:
      return &s.gfxForceNoPointSprites;
    case 76:
      return &s.allowMixedVP;
    case 93:
      return &s.flushResourceManager;
    default:
      // Null means that the record has no field for this option, and StoreValueInForce then leaves
      // the record alone.
      return nullptr;
  }
}

// The galaxy's option fields; the AI worker reads them while it plans.
void SetGalaxyOption(WORD id, LONG value) {
  // Without a galaxy nothing is set here, but the value has already been kept in g_OptionsInForce
  // by ApplyOption.
  if (g_pGalaxy == nullptr) return;
  // Held until the function returns, so that the write does not fall into the middle of the
  // worker's planning.
  GameStateGuard guard;
  switch (id) {
    case 31:
      g_pGalaxy->Turn().m_lAutoTurn = value;
      break;
    case 32:
      g_pGalaxy->Units().m_lAutoFocus = value;
      break;
    case 33:
      g_pGalaxy->Units().m_lAutoSelectShip = value;
      break;
    case 89:
      g_pGalaxy->Turn().m_lAIMaxCPU = value;
      break;
    default:
      break;
  }
}

// Options that go on the restart list whoever made the change. Options 1, 2 and 3 are not among
// them, because ApplyOption lists those only for a change by the player.
bool IsAlwaysRestartListed(WORD id) {
  switch (id) {
    case 26:
    case 27:
    case 50:
    case 51:
    case 80:
    case 81:
    case 75:
    case 76:
    case 86:
    case 91:
      return true;
    default:
      return id >= 60 && id <= 69;
  }
}

// "W X H" of a resolution entry; false unless two positive numbers.
bool ParseResolution(const char* text, LONG& width, LONG& height) {
  // %n stores the number of characters read and does not count in the result, so 2 means that both
  // numbers were found. The test of text[end] then refuses anything that follows: "1024 X 768"
  // ends at 10 and passes, "1024 X 768 wide" stops at the space and fails.
  int w = 0, h = 0, end = 0;
  if (text == nullptr || std::sscanf(text, "%d X %d%n", &w, &h, &end) != 2 || text[end] != '\0') return false;
  if (w <= 0 || h <= 0) return false;
  // The outputs are written only after every test has passed, so a refused text leaves the
  // caller's values as they were.
  width = w;
  height = h;
  return true;
}

}  // namespace

// Get() may give null, so each use tests it. Without a display the multisample maximum counts as 0
// and the cursor and gamma calls are left out.
Seam<IOptionsDisplay> g_OptionsDisplay("IOptionsDisplay");

// Keeps the raw integer, copies it to the shell's record where that has a field, and works out the
// scaled or yes/no form that readers use. It has no effect on sound, drawing or the settings file;
// ApplyOption does that part.
void COptionsWnd::StoreValueInForce(WORD id, LONG v) {
  // Guards the array index: 0 is not an option and 93 is the last id that fits.
  if (id == 0 || id >= OptionsInForce::kIdCount) return;
  OptionsInForce& f = g_OptionsInForce;
  f.value[id] = v;
  if (int* field = ShellRecordField(id)) *field = v;
  const auto fv = static_cast<float>(v);
  switch (id) {
    case 6:
      // The scale narrows the setting around its middle: 0 gives 10, 50 gives 50 and 100 gives 90.
      f.brightness = fv * 0.8f + 10.0f;
      break;
    case 7:
      f.contrast = fv;
      break;
    case 8:
      f.ambientLight = fv;
      break;
    case 9:
      f.specularIntensity = fv;
      break;
    case 10:
      // A setting of 10000 is full volume, 1.0; 2500 gives 0.25. The two other volumes use the
      // same scale.
      f.musicVolume = fv * 0.0001f;
      break;
    case 11:
      f.eventMusicVolume = fv * 0.0001f;
      break;
    case 12:
      f.sfxVolume = fv * 0.0001f;
      break;
    case 59:
      // The direction is turned round: a higher setting gives a lower threshold, so 25 gives 0.75
      // and 75 gives 0.25.
      f.tacticalZoomThreshold = (100.0f - fv) * 0.01f;
      break;
    case 82:
      // A setting of 4 gives 4 x 248 + 200 = 1192.
      f.levelOfDetailDistance = fv * 248.0f + 200.0f;
      break;
    case 24:
      f.drawGrid = v == 1;
      break;
    case 54:
      f.snapBack = v == 1;
      break;
    case 71:
      f.showTradeRouteLines = v == 1;
      break;
    case 73:
      f.showAutoPilotLines = v == 1;
      break;
    case 83:
      f.showAsteroidFieldBonusLines = v == 1;
      break;
    case 87:
      f.showShipsInOrbit = v == 1;
      break;
    case 90:
      f.showPlanetLaunchDir = v == 1;
      break;
    default:
      break;
  }
}

// Keeps each id once, in the order of the first change, so that an option changed several times
// takes one line in the notice.
void COptionsWnd::AddRestartOption(WORD id) {
  if (std::find(m_restartList.begin(), m_restartList.end(), id) == m_restartList.end())
    m_restartList.push_back(id);
}

// Puts one option into effect. The new value is not passed in but read through the option's row,
// so a caller must store it first. A userChange of 1 marks the player's own change; other values
// still apply the option but do not ask for a restart for options 1 to 3.
void COptionsWnd::ApplyOption(DWORD optionId, DWORD userChange) {
  const auto id = static_cast<WORD>(optionId & 0xFFFF);
  const OptionRow* row = FindOptionRow(id);
  if (row == nullptr) return;
  IOptionsDisplay* display = g_OptionsDisplay.Get();
  // The two belong together: the flag makes RunPendingRefreshes show the notice, the list supplies
  // the names in it.
  auto listForRestart = [&] {
    m_restartFlag = true;
    AddRestartOption(id);
  };
  if (id == 27) {
    // The folder is the browser's; only the restart notice learns of it.
    listForRestart();
    return;
  }
  // The value to use when none is stored: 10000 is full volume in the scale of StoreValueInForce,
  // and 4 is the level of detail that gives the struct's default distance.
  LONG fallback = 0;
  if (row->defaultKind == OptionDefault::kVolumeInForce) fallback = 10000;
  if (id == 82) fallback = 4;
  LONG value = ReadOptionValue(*row, fallback);
  // Must come before the switch, because the volume cases and ApplyVideoPreset take their values
  // from g_OptionsInForce and would otherwise work with the previous ones.
  StoreValueInForce(id, value);
  const bool on = value == 1;

  switch (id) {
    case 1: {
      const LONG maximum = display != nullptr ? display->MaxMultisample() : 0;
      // A count above what the display offers is lowered in the preferences and in force alike, so
      // that both agree. A stored 8 with a maximum of 4 becomes 4; without a display any positive
      // count becomes 0.
      if (maximum < value) {
        value = maximum;
        if (g_pPreferences != nullptr) g_pPreferences->SetInt("Video", "Multisample", value);
        StoreValueInForce(id, value);
      }
      // The title carries the count itself: 4 gives the label, a space, "4" and the MultisampleX
      // text, while 0 gives the label and the MultisampleOff text. If the row is not found, only
      // the title is left out.
      std::string title = std::string(ApplyLabel("Multisample")) + " ";
      title += value >= 1 ? plat::Format("%d", static_cast<int>(value)) + ApplyLabel("MultisampleX")
                          : ApplyLabel("MultisampleOff");
      if (auto* spinner = dynamic_cast<CSpinnerOptionsEntryWnd*>(FindRow("Video", "Multisample")))
        spinner->SetTitle(title.c_str());
      if (userChange == 1) listForRestart();
      break;
    }
    case 2:
      if (userChange == 1) listForRestart();
      break;
    case 3: {
      auto* resolution = dynamic_cast<CTextSpinnerOptionsEntryWnd*>(FindRow("Video", "Resolution"));
      const Spinner* spinner = resolution != nullptr ? resolution->SpinnerControl() : nullptr;
      // The last entry of the spinner is not read as a size; choosing it leaves DisplayWidth and
      // DisplayHeight as they are.
      if (spinner != nullptr && spinner->GetSelectedIndex() != spinner->GetCount() - 1) {
        const char* text = spinner->GetSelectedText();
        LONG width = 0, height = 0;
        if (text != nullptr && *text != '\0') {
          if (ParseResolution(text, width, height)) {
            // Both sizes are written together and only after the whole entry has been read, so a
            // bad entry cannot change one without the other.
            if (g_pPreferences != nullptr) {
              g_pPreferences->SetInt("Video", "DisplayWidth", width);
              g_pPreferences->SetInt("Video", "DisplayHeight", height);
            }
          } else {
            DebugMessage(
                "OptionsWnd: the resolution entry \"%s\" is not \"width X height\"; the display size stays",
                text);
          }
        }
      }
      if (userChange == 1) listForRestart();
      break;
    }
    case 5:
      // The option asks for the hardware cursor and the call for the software one, hence the test
      // for 0.
      if (display != nullptr) display->SetSoftwareCursor(value == 0);
      break;
    case 6:
    case 7: {
      // The display takes brightness and contrast in one call, so a change of either reads both.
      // The option table must hold rows 6 and 7, since the results of the lookup are used
      // directly.
      const LONG b = ReadOptionValue(*FindOptionRow(6), 0);
      const LONG c = ReadOptionValue(*FindOptionRow(7), 0);
      StoreValueInForce(6, b);
      StoreValueInForce(7, c);
      // Both are moved to a range around 0. Brightness passes through its narrower scale first, so
      // settings of 0, 50 and 100 give -0.8, 0 and 0.8, while contrast gives -1, 0 and 1.
      if (display != nullptr)
        display->SetDisplayGamma(g_OptionsInForce.brightness * 0.02f - 1.0f,
                                 static_cast<float>(c) * 0.02f - 1.0f, 1.0f);
      break;
    }
    case 8: {
      // The setting is a percentage that becomes an even grey: 25 gives 0.25 for red, green and
      // blue, with alpha kept at 1.
      const float a = static_cast<float>(value) * 0.01f;
      const D3DXCOLOR colour(a, a, a, 1.0f);
      SetGlobalAmbient(&colour);
      break;
    }
    case 9:
      // The two setters take different units: a setting of 40 goes to the ships as 0.4 and to the
      // asteroids as the whole number 40.
      SetShipSpecularIntensity(static_cast<float>(value) * 0.01f);
      SetAsteroidSpecularIntensity(static_cast<int>(static_cast<float>(value) + 0.5f));
      break;
    case 10:
      if (g_pSoundSystem != nullptr) g_pSoundSystem->SetMusicVolume(g_OptionsInForce.musicVolume);
      break;
    case 11:
      if (g_pSoundSystem != nullptr) g_pSoundSystem->SetEventMusicVolume(g_OptionsInForce.eventMusicVolume);
      break;
    case 12:
      if (g_pSoundSystem != nullptr) {
        g_pSoundSystem->SetSfxVolume(g_OptionsInForce.sfxVolume);
        // A sample at the new level, unless an effect already plays.
        if (!g_pSoundSystem->IsSfxPlaying()) g_pSoundSystem->Play(kVolumeSample);
      }
      break;
    case 14:
      SetChannelOff(SoundSystem::kTypeSfx, value == 0);
      break;
    case 15:
      SetChannelOff(SoundSystem::kTypeMusic, value == 0);
      // Switching off stops what plays now. Switching on starts the galaxy's music, so without a
      // galaxy only the flag changes.
      if (value == 0)
        StopSound(SoundSystem::kTypeMusic);
      else if (g_pGalaxy != nullptr)
        g_pGalaxy->Music().PlayMusic(true, false);
      break;
    case 16:
      SetChannelOff(SoundSystem::kTypeEventMusic, value == 0);
      // Switching on starts the title theme only outside a game; during a game just the flag
      // changes.
      if (value == 0)
        StopSound(SoundSystem::kTypeEventMusic);
      else if (!(g_pGameSession != nullptr && g_pGameSession->IsInGame()))
        PlaySound(kTitleTheme);
      break;
    case 24:
      CGrid::SetLineMode(on, true);
      break;
    case 31:
    case 32:
    case 33:
    case 89:
      SetGalaxyOption(id, value);
      break;
    case 38:
      // Only marked here, like the other pending entries. RunPendingRefreshes does the work with
      // the value in force at that time, so switching back and forth does not redraw the map each
      // time.
      m_pending[kPendingShipDamage] = true;
      break;
    case 46:
      if (g_pGalaxy != nullptr) {
        GameStateGuard guard;
        g_pGalaxy->Settings().SetAutosaveInterval(value);
      }
      break;
    case 59:
      m_pending[kPendingTacticalZoom] = true;
      break;
    case 71:
      m_pending[kPendingTradeRoutes] = true;
      break;
    case 73:
      m_pending[kPendingAutoPilot] = true;
      break;
    case 80:
      // At once for the planets drawn from now on; the restart notice
      // lists it for what the planets made before keep.
      CPlanetoidGraphic::SetForceNoCityLights(on);
      break;
    case 83:
      m_pending[kPendingAsteroidBonus] = true;
      break;
    case 87:
      m_pending[kPendingShipsInOrbit] = true;
      break;
    case 88:
      ApplyVideoPreset();
      break;
    case 90:
      m_pending[kPendingLaunchDir] = true;
      break;
    default:
      break;
  }
  // Stands after the switch so that it also covers options without a case of their own, such as 26
  // or 60 to 69, and option 80, which has already taken effect in part.
  if (IsAlwaysRestartListed(id)) listForRestart();
}

// Spreads one preset over the separate video options. It reads the preset from the values in
// force, so StoreValueInForce must have run for option 88 before.
void COptionsWnd::ApplyVideoPreset() {
  IOptionsDisplay* display = g_OptionsDisplay.Get();
  const LONG preset = g_OptionsInForce.value[88];
  const LONG maximum = std::max<LONG>(display != nullptr ? display->MaxMultisample() : 0, 0);
  // Preset 4 and above keep these values: the full range, with the highest level chosen.
  LONG range = maximum, level = maximum;
  if (preset <= 1) {
    // The two lowest presets leave 0 as the only multisample choice.
    range = 0;
    level = 0;
  } else if (preset == 2 || preset == 3) {
    // Preset 2 lands two below the maximum and preset 3 one below, never under 0. A maximum of 8
    // gives 6 and 7; a maximum of 1 gives 0 for both.
    level = std::max<LONG>(maximum + preset - 4, 0);
  }
  SetSpinnerOptionValue("Video", "Multisample", 0, range, 1, level);
  struct Switch {
    const char* key;
    bool on;
  };
  // Apart from the frame rate switch, which is on for all presets, each entry is on up to some
  // preset and off above it. Preset 4 thus has only GfxThrottleFrameRate on, preset 3 adds
  // GfxForceNoCityLights, preset 2 adds GfxForceNoBump, and preset 0 has all of them on.
  const Switch switches[] = {
      {"HardwareMouseCursor", preset == 0},
      {"GfxForceTnL", preset <= 1},
      {"GfxForceNoTexShips", preset == 0},
      {"GfxForceNoTexPlanets", preset == 0},
      {"GfxForceNoCityLights", preset <= 3},
      {"GfxForceNoTexAnomalies", preset <= 1},
      {"GfxForceNoTexResources", preset <= 1},
      {"GfxForceNoTexStars", preset == 0},
      {"GfxForceNoTexDamage", preset == 0},
      {"GfxForceNoTexWeaponsDefenses", preset == 0},
      {"GfxForceNoTexRallyPoints", preset <= 1},
      {"GfxForceNoTexAsteroidFields", preset == 0},
      {"GfxForceNoPointSprites", preset <= 1},
      {"GfxForceNoBump", preset <= 2},
      {"GfxThrottleFrameRate", true},
  };
  for (const Switch& s : switches) SetOptionValue("Video", s.key, s.on ? 1 : 0);
  static constexpr LONG kVariety[] = {10, 30, 50, 80, 100};
  // The range test protects the index; a preset outside 0 to 4 gives 0, preset 3 gives 80.
  const LONG variety = preset >= 0 && preset <= 4 ? kVariety[preset] : 0;
  SetSliderOptionValue("Video", "PlanetSurfaceVariety", variety, 100);
  UpdateFields();
}

// Carries out what ApplyOption only marked. Each refresh uses the value in force now, so an option
// changed several times goes out in its last state.
void COptionsWnd::RunPendingRefreshes() {
  const OptionsInForce& f = g_OptionsInForce;
  auto send = [](bool on, DWORD whenOn, DWORD whenOff) { UISendMapMessage(on ? whenOn : whenOff, 0, 0); };
  // The log tells when a change reached the drawing, not only the file.
  if (m_pending[kPendingShipDamage]) {
    // The setting must be in place before the refresh below, which would otherwise work with the
    // old one.
    GetDamageEffectSettings().showShipDamage = f.value[38] != 0;
    UIRefreshShipDamageEffects();
    DebugMessage("Options: ship damage effects %s.", f.value[38] != 0 ? "shown" : "hidden");
  }
  if (m_pending[kPendingTacticalZoom]) {
    // Set first, then applied to the overlays. The log line reads the threshold back from
    // COverlayWrapper and so tells what arrived there.
    COverlayWrapper::SetOverlayZoomThreshold(f.tacticalZoomThreshold);
    UIApplyOverlayThreshold();
    DebugMessage("Options: the map's overlays change their look at zoom %.2f.",
                 static_cast<double>(COverlayWrapper::OverlayZoomThreshold()));
  }
  if (m_pending[kPendingTradeRoutes]) send(f.showTradeRouteLines, 1041, 1040);
  if (m_pending[kPendingAutoPilot]) send(f.showAutoPilotLines, 1043, 1042);
  if (m_pending[kPendingAsteroidBonus]) send(f.showAsteroidFieldBonusLines, 1045, 1044);
  if (m_pending[kPendingLaunchDir]) send(f.showPlanetLaunchDir, 1053, 1052);
  if (m_pending[kPendingShipsInOrbit] && g_pGalaxy != nullptr) {
    // The lower number is the one for "on" here, the reverse of the four pairs above.
    const DWORD message = f.showShipsInOrbit ? 1049 : 1050;
    // The planets are collected under the lock and the map is told after its release, so the lock
    // is not held during the map's work. Planets hidden from the local player are left out.
    std::vector<classPlanet*> shown;
    {
      // The fog test keeps its answer in the planet's display cache.
      GameStateGuard guard;
      for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
        if (classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i))
          if (!planet->UpdateHidden(static_cast<LONG>(g_ulLocalPlayerID))) shown.push_back(planet);
    }
    for (classPlanet* planet : shown) UIUpdateObjectOnMap(message, planet);
  }
  if (m_restartFlag) ShowRestartNotice();
}

// Builds the notice: the general sentence, a blank line, the heading, another blank line, then one
// option per line in the order of the list.
std::string COptionsWnd::RestartNoticeText() const {
  std::string text = ApplyLabel("NeedsRestart");
  // With no option to name, the general sentence stands alone, without the heading.
  if (m_restartList.empty()) return text;
  text += "\n\n";
  text += ApplyLabel("OptionsNeedingRestart");
  text += "\n";
  for (WORD id : m_restartList) {
    const OptionRow* row = FindOptionRow(id);
    text += "\n";
    text += ApplyLabel(row != nullptr ? row->key : "");
  }
  return text;
}

void COptionsWnd::ShowRestartNotice() {
  // The text has to be built before the list is cleared below. Clearing list and flag together
  // keeps the same changes from being announced again the next time the screen is left.
  const std::string text = RestartNoticeText();
  UIShowMessageBox(GetPlayerRobotImagePath().c_str(), text.c_str(), ApplyLabel("NeedsRestartTitle"), nullptr);
  m_restartList.clear();
  m_restartFlag = false;
}

#include "shell/shell_sound.h"

#include <cmath>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/sound_system.h"
#include "media/movie_decoder.h"
#include "media/quick_sound.h"
#include "platform/app_window.h"
#include "shell/shell_folders.h"
#include "platform/safeguards.h"

namespace {

// Preference volumes run 0..10000; the sound system takes 0..1.
constexpr float kPreferenceVolumeScale = 0.0001f;
constexpr int kFullPreferenceVolume = 10000;

// Output frames the null output owes the frame clock (below one frame).
double g_nullOutputCarry = 0.0;

float PreferenceVolume(const char* key, int fallback) {
  return static_cast<float>(GetPreferenceInt("Sound", key, fallback)) * kPreferenceVolumeScale;
}

}  // namespace

void CreateShellSoundSystem() {
  DebugMessage("Initializing sound card.");
  if (g_pSoundSystem != nullptr) return;
  g_nullOutputCarry = 0.0;
  // Headless runs and tests hear nothing and may have no sound device at all.
  const bool headless = plat::GetWindowBackend() == plat::WindowBackend::Headless;
  media::SetOutputKind(headless ? media::OutputKind::Null : media::OutputKind::Device);
  g_pSoundSystem = new SoundSystem();
  g_pSoundSystem->SetRedistDirectory("Miles");
  if (g_pSoundSystem->Startup() == 0 && !headless) {
    // No sound card: the game plays on silently, its sounds timed as if heard.
    DebugMessage("No sound device; the game plays without sound.");
    media::SetOutputKind(media::OutputKind::Null);
    g_pSoundSystem->Startup();
  }
}

void ApplySoundPreferences(const std::string& modFolder) {
  SoundSystem* sound = g_pSoundSystem;
  if (sound == nullptr) return;
  const int music = GetPreferenceInt("Sound", "MusicVolume", kFullPreferenceVolume);
  sound->SetMusicVolume(static_cast<float>(music) * kPreferenceVolumeScale);
  sound->SetEventMusicVolume(PreferenceVolume("EventMusicVolume", music));
  sound->SetSfxVolume(PreferenceVolume("SFXVolume", kFullPreferenceVolume));
  sound->m_bMusicOff = GetPreferenceInt("Sound", "Music", 1) == 0;
  sound->m_bEventMusicOff = GetPreferenceInt("Sound", "EventMusic", 1) == 0;
  sound->m_bSfxOff = GetPreferenceInt("Sound", "Sfx", 1) == 0;
  sound->RegisterSoundFolders(GetInstallPath().c_str());
  sound->RegisterSoundFolders(nullptr);
  sound->RegisterSoundFolders(GetUserDataDirectory().c_str());
  if (!modFolder.empty()) {
    // The folders RegisterSoundFolders names, each file checked.
    FileRegistry& registry = sound->GetSoundRegistry();
    RegisterModFiles(registry, modFolder, "sfx", "*.wav", SoundSystem::kTypeSfx);
    RegisterModFiles(registry, modFolder, "Music", "*.mp3", SoundSystem::kTypeMusic);
    RegisterModFiles(registry, modFolder, "Event Music", "*.mp3", SoundSystem::kTypeEventMusic);
  }
}

void AdvanceShellSound(float seconds, bool tick, bool active) {
  if (g_pSoundSystem == nullptr) return;
  if (media::GetOutputKind() == media::OutputKind::Null && seconds > 0.0f) {
    const double owed = g_nullOutputCarry + static_cast<double>(seconds) * SoundSystem::kOutputRate;
    const double whole = std::floor(owed);
    g_nullOutputCarry = owed - whole;
    media::AdvanceNullOutput(static_cast<std::size_t>(whole));
  }
  if (tick && active) g_pSoundSystem->Update();
}

void DestroyShellSoundSystem() {
  if (g_pSoundSystem == nullptr) return;
  // Movies opened from now on play silent; the driver goes with the output.
  media::MovieSetSoundSystem(nullptr);
  g_pSoundSystem->Shutdown();
  delete g_pSoundSystem;
  g_pSoundSystem = nullptr;
}

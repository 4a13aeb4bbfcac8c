// The game's sound: effects, background music and event music, played by
// name from the registered sound folders.
//
// Three channels: one current effect (older effects that still play are
// kept until they end), one music track and one event-music track, both
// looping. Starting event music over music fades the music out while the
// event music fades in; fading the event music out brings the music back
// from where it stopped. A fade over the full range takes 100 updates (two
// seconds at 50 ticks per second).
//
// One instance, g_pSoundSystem, is created by the shell at start-up and shut
// down at exit; every screen plays through it. Output goes through the
// media layer's mixer (a sound card, or the null output in tests).
//
// Main thread only; no locking. Unknown names are ignored quietly; output
// failures are logged with the mixer's reason.
#pragma once

#include <string>
#include <vector>

#include "core/file_registry.h"
#include "media/mixer.h"
#include "platform/win_types.h"

namespace media {
struct DigitalDriver;
}

class SoundSystem {
 public:
  // Channel type codes, shared with the file registry's types.
  static constexpr DWORD kTypeSfx = 1;
  static constexpr DWORD kTypeMusic = 2;
  static constexpr DWORD kTypeEventMusic = 4;
  static constexpr DWORD kTypeAllMusic = 8;  // stop, pause and resume only
  static constexpr DWORD kTypeAll = kFileTypeAny;
  // Output rate the mixer runs at.
  static constexpr int kOutputRate = 44100;

  SoundSystem() = default;
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  void SetRedistDirectory(const char* folder);
  // Nonzero on success.
  int Startup();
  // The output a movie player shares; opened once, null on failure.
  media::DigitalDriver* OpenDigitalDriver();
  // Registers the effect, music and event-music files of a base folder, or
  // of the current folder when null; later registrations of a name win.
  void RegisterSoundFolders(const char* baseFolder);
  void Shutdown();

  // true when the sound starts or already plays; false for an unknown name,
  // a channel that is off or suspended, or a file that cannot be played.
  bool Play(const char* name);
  bool Stop(DWORD type);
  bool Pause(DWORD type);
  bool Resume(DWORD type);
  void ResumeAll() { Resume(kTypeAllMusic); }
  void ResumeMusic();
  void PauseMusic();
  bool HasSound(const char* name);

  bool SetSfxVolume(float volume);
  bool SetMusicVolume(float volume);
  bool SetEventMusicVolume(float volume);
  // Silences the music until unmuted, keeping the configured volume.
  void SetMuted(bool on);
  // While suspended, music and event music neither start nor resume.
  void SetSuspended(bool on);
  bool IsSuspended() const { return m_bSuspended; }

  void FadeOutMusic(bool on);
  void FadeInMusic(bool on);
  void FadeInEventMusic(bool on);
  void FadeOutEventMusic(bool on);
  // Once per tick: advances the fades and brings music back after event music.
  void UpdateFades();
  // Once per tick: UpdateFades, then unloads kept effects that have ended.
  void Update();

  // Bit 0 effect, bit 1 music, bit 2 event music playing.
  DWORD GetPlayingMask();
  bool IsSfxPlaying();
  bool IsMusicPlaying();
  bool IsEventMusicPlaying();

  // Read by tests and the options screen.
  float GetSfxVolume() const { return m_fSfxVolume; }
  float GetMusicVolume() const { return m_fMusicVolume; }
  float GetEventMusicVolume() const { return m_fEventMusicVolume; }
  float GetMusicFadeLevel() const { return m_fMusicLevel; }
  float GetEventMusicFadeLevel() const { return m_fEventMusicLevel; }
  bool IsMusicFading() const { return m_bMusicFadingIn || m_bMusicFadingOut; }
  bool IsEventMusicFading() const { return m_bEventMusicFadingIn || m_bEventMusicFadingOut; }
  LONG GetMusicPosition() const { return m_lMusicPosition; }
  LONG GetEventMusicPosition() const { return m_lEventMusicPosition; }
  media::SoundHandle GetMusicHandle() const { return m_hMusic; }
  media::SoundHandle GetEventMusicHandle() const { return m_hEventMusic; }
  std::size_t GetKeptSfxCount() const { return m_KeptSfx.size(); }
  FileRegistry& GetSoundRegistry() { return m_Registry; }

  // Channels the player switched off in the preferences; Play ignores them.
  bool m_bSfxOff = false;
  bool m_bMusicOff = false;
  bool m_bEventMusicOff = false;

 private:
  void LogOutputError();
  bool IsPlaying(media::SoundHandle handle);
  // Loads a file and plays it at the given volume (no blip at full volume
  // before the volume is set). 0 on failure, with the reason logged.
  media::SoundHandle LoadAndPlay(const std::string& path, int loopCount, float volume);
  void SetMusicHandleVolume(float volume);
  void StartMusicFadeIn();
  void HaltAndUnload(media::SoundHandle& handle);
  void StopSfx();

  FileRegistry m_Registry;
  media::SoundHandle m_hMusic = media::kNoSound;
  media::SoundHandle m_hEventMusic = media::kNoSound;
  media::SoundHandle m_hSfx = media::kNoSound;
  std::vector<media::SoundHandle> m_KeptSfx;
  std::string m_strMusicPath;
  std::string m_strEventMusicPath;
  LONG m_lMusicPosition = 0;
  LONG m_lEventMusicPosition = 0;
  float m_fMusicVolume = 1.0f;
  float m_fEventMusicVolume = 1.0f;
  float m_fSfxVolume = 1.0f;
  float m_fMusicLevel = 0.0f;
  float m_fEventMusicLevel = 0.0f;
  float m_fMusicTarget = 1.0f;
  float m_fEventMusicTarget = 1.0f;
  bool m_bMusicFadingOut = false;
  bool m_bMusicFadingIn = false;
  bool m_bEventMusicFadingOut = false;
  bool m_bEventMusicFadingIn = false;
  bool m_bMuted = false;
  bool m_bSuspended = false;
  media::DigitalDriver* m_pDigitalDriver = nullptr;
};

extern SoundSystem* g_pSoundSystem;

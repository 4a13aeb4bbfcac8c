/*
 * Plays sounds by name: the registry turns a name into a path and a type, and the type picks the
 * channel whose mixer handle is used. A handle may be loaded without playing, and halted tracks
 * keep theirs so that they can go on from a stored position. The fade calls only set flags, a
 * level and a target; the levels move in UpdateFades, so Update has to run every tick. Startup and
 * RegisterSoundFolders come before the first Play, and Shutdown comes last.
 */
#include "core/sound_system.h"

#include <algorithm>

#include "core/debug_log.h"
#include "media/quick_sound.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

SoundSystem* g_pSoundSystem = nullptr;

namespace {

// Every sound sits in the middle.
constexpr float kCentre = 0.5f;
// One fade step per update: the full range in 100 updates.
constexpr float kFadeStep = 0.01f;
// Float steps never land exactly on the target; closer than this is there,
// so a full fade takes exactly 100 updates.
constexpr float kFadeSlack = 0.001f;
// Loop counts of the mixer.
constexpr int kLoopForever = 0;
constexpr int kPlayOnce = 1;

std::string UpperAscii(const char* text) {
  std::string s = text;
  for (char& c : s) c = plat::ToUpperAscii(c);
  return s;
}

}  // namespace

SoundSystem::~SoundSystem() {
  // The shell shuts down explicitly; this only keeps a forgotten instance
  // from leaving voices in the mixer.
  if (m_hMusic || m_hEventMusic || m_hSfx || !m_KeptSfx.empty()) Stop(kTypeAll);
}

void SoundSystem::LogOutputError() { DebugError("%s", media::QuickLastError()); }

// False covers both an empty channel and a loaded track that is halted, so callers that must tell
// these apart also compare the handle with kNoSound.
bool SoundSystem::IsPlaying(media::SoundHandle handle) {
  return handle != media::kNoSound && media::QuickStatus(handle) == media::kSoundPlaying;
}

// The caller takes over the returned handle and has to unload it or store it in a channel that
// does.
media::SoundHandle SoundSystem::LoadAndPlay(const std::string& path, int loopCount, float volume) {
  media::SoundHandle handle = media::QuickLoad(path.c_str());
  if (handle == media::kNoSound) {
    LogOutputError();
    return media::kNoSound;
  }
  media::QuickSetVolume(handle, volume, kCentre);
  media::QuickPlay(handle, loopCount);
  return handle;
}

// Music volume changes from fades and settings pass through here, so they can go on with their
// normal levels while muted and the track still stays at 0.
void SoundSystem::SetMusicHandleVolume(float volume) {
  if (m_hMusic != media::kNoSound) media::QuickSetVolume(m_hMusic, m_bMuted ? 0.0f : volume, kCentre);
}

// Clears the caller's own variable, so a second call on the same channel does nothing and no
// handle is unloaded twice.
void SoundSystem::HaltAndUnload(media::SoundHandle& handle) {
  if (handle == media::kNoSound) return;
  if (IsPlaying(handle)) media::QuickHalt(handle);
  media::QuickUnload(handle);
  handle = media::kNoSound;
}

// ---------------------------------------------------------------------------
// Set-up and shutdown

void SoundSystem::SetRedistDirectory(const char* folder) {
  if (folder == nullptr) return;
  media::SetRedistDirectory(plat::Format("*%s", folder).c_str());
}

int SoundSystem::Startup() {
  if (!media::QuickStartup(kOutputRate)) {
    DebugError("Failed to startup Miles Sound System.");
    LogOutputError();
    return 0;
  }
  return 1;
}

media::DigitalDriver* SoundSystem::OpenDigitalDriver() {
  // Only a successful open is remembered; after a failure the pointer is still null and the next
  // call tries again.
  if (m_pDigitalDriver != nullptr) return m_pDigitalDriver;
  m_pDigitalDriver = media::OpenDigitalDriver(kOutputRate, 16, 2);
  if (m_pDigitalDriver == nullptr) {
    DebugError("Failed to open digitial sound driver for Bink.");
    LogOutputError();
  }
  return m_pDigitalDriver;
}

void SoundSystem::RegisterSoundFolders(const char* baseFolder) {
  if (baseFolder != nullptr) {
    m_Registry.RegisterFiles(plat::Format("%s\\sfx\\*.wav", baseFolder).c_str(), 1, kTypeSfx);
    m_Registry.RegisterFiles(plat::Format("%s\\Music\\*.mp3", baseFolder).c_str(), 1, kTypeMusic);
    m_Registry.RegisterFiles(plat::Format("%s\\Event Music\\*.mp3", baseFolder).c_str(), 1, kTypeEventMusic);
  } else {
    m_Registry.RegisterFiles("Music\\*.mp3", 1, kTypeMusic);
    m_Registry.RegisterFiles("Event Music\\*.mp3", 1, kTypeEventMusic);
    m_Registry.RegisterFiles("Sfx\\*.wav", 1, kTypeSfx);
  }
}

void SoundSystem::Shutdown() {
  DebugMessage("Shutting down sound system.");
  DebugMessage("Clearing sound and music handles.");
  // Voices are halted and unloaded while the mixer still runs; after QuickShutdown their handles
  // would no longer be usable.
  Stop(kTypeAll);
  if (m_pDigitalDriver != nullptr) media::CloseDigitalDriver(m_pDigitalDriver);
  m_pDigitalDriver = nullptr;
  media::QuickShutdown();
  // Starts over with a new registry, so the sound folders have to be registered again before Play
  // is used after another Startup.
  m_Registry = FileRegistry();
  m_KeptSfx.clear();
}

// ---------------------------------------------------------------------------
// Playing

bool SoundSystem::HasSound(const char* name) {
  if (name == nullptr) return false;
  DWORD type = 0;
  return m_Registry.FindFileAnyType(name, type) != nullptr;
}

bool SoundSystem::Play(const char* name) {
  if (name == nullptr) return false;
  DWORD type = 0;
  // The look-up also fills in type, which alone decides the channel below; the caller never names
  // one.
  const char* found = m_Registry.FindFileAnyType(UpperAscii(name), type);
  if (found == nullptr) return false;
  const std::string path = found;

  switch (type) {
    case kTypeSfx: {
      if (m_bSfxOff) return false;
      // m_hSfx holds only the newest effect. If A still sounds when B starts, A moves to m_KeptSfx
      // and both are heard; if A has ended, it is unloaded here.
      if (m_hSfx != media::kNoSound) {
        // An effect still sounding is kept until it ends (Update unloads it).
        if (IsPlaying(m_hSfx))
          m_KeptSfx.push_back(m_hSfx);
        else
          media::QuickUnload(m_hSfx);
        m_hSfx = media::kNoSound;
      }
      m_hSfx = LoadAndPlay(path, kPlayOnce, m_fSfxVolume);
      return m_hSfx != media::kNoSound;
    }

    case kTypeMusic: {
      if (m_bSuspended || m_bMusicOff) return false;
      // Cancels a fade-out that is still running; otherwise UpdateFades would go on lowering the
      // level and halt the track asked for here.
      m_bMusicFadingOut = false;
      if (m_hMusic != media::kNoSound) {
        bool playing = IsPlaying(m_hMusic);
        if (playing && m_strMusicPath == path) return true;
        if (playing) {
          media::QuickHalt(m_hMusic);
        } else if (m_strMusicPath == path) {
          // The same track is loaded but halted, so its handle is started again without reading
          // the file. If that fails, control falls through to the unload and a fresh load is
          // tried.
          if (media::QuickPlay(m_hMusic, kLoopForever) == 1) {
            m_lMusicPosition = media::QuickMsPosition(m_hMusic);
            SetMusicHandleVolume(m_fMusicVolume);
            return true;
          }
          LogOutputError();
        }
        media::QuickUnload(m_hMusic);
        m_hMusic = media::kNoSound;
        m_strMusicPath.clear();
      }
      // Over event music the new track starts silent and fades in.
      bool overEvent = IsEventMusicPlaying();
      m_hMusic = LoadAndPlay(path, kLoopForever, overEvent || m_bMuted ? 0.0f : m_fMusicVolume);
      if (m_hMusic == media::kNoSound) return false;
      m_lMusicPosition = media::QuickMsPosition(m_hMusic);
      m_strMusicPath = path;
      if (overEvent) {
        // FadeOutEventMusic also starts the music fade-in, which makes the next call a no-op. When
        // the event music was already fading out, though, it returns at once, and then FadeInMusic
        // does the work.
        FadeOutEventMusic(true);
        FadeInMusic(true);
      } else {
        // The event music is not sounding here, but a finished fade-out leaves its handle loaded,
        // so it is released now.
        HaltAndUnload(m_hEventMusic);
        m_strEventMusicPath.clear();
        m_lEventMusicPosition = 0;
        SetMusicHandleVolume(m_fMusicVolume);
      }
      return true;
    }

    case kTypeEventMusic: {
      if (m_bSuspended || m_bEventMusicOff) return false;
      m_bEventMusicFadingOut = false;
      if (m_hEventMusic != media::kNoSound) {
        // Unlike music, a halted event track is not started again from its handle, even for the
        // same path: it is unloaded and loaded anew.
        bool playing = IsPlaying(m_hEventMusic);
        if (playing && m_strEventMusicPath == path) return true;
        if (playing) media::QuickHalt(m_hEventMusic);
        media::QuickUnload(m_hEventMusic);
        m_hEventMusic = media::kNoSound;
        m_strEventMusicPath.clear();
      }
      bool overMusic = IsMusicPlaying();
      // The overlap test is made before loading, so that the track can start at volume 0 and no
      // full-volume moment is heard before the fade-in begins.
      m_hEventMusic = LoadAndPlay(path, kLoopForever, overMusic ? 0.0f : m_fEventMusicVolume);
      if (m_hEventMusic == media::kNoSound) return false;
      m_lEventMusicPosition = media::QuickMsPosition(m_hEventMusic);
      m_strEventMusicPath = path;
      if (overMusic) {
        // The two channels have separate levels and targets, so both fades run side by side. With
        // both volumes at 1.0, ten updates bring the event music to about 0.1 and the music to
        // about 0.9.
        FadeInEventMusic(true);
        FadeOutMusic(true);
      } else {
        media::QuickSetVolume(m_hEventMusic, m_fEventMusicVolume, kCentre);
      }
      return true;
    }

    default:
      DebugMessage("Attempted to play unknown format");
      return false;
  }
}

// Silences the kept effects too, not just the current one. The list is cleared afterwards because
// its handles are all kNoSound by then.
void SoundSystem::StopSfx() {
  HaltAndUnload(m_hSfx);
  for (media::SoundHandle& kept : m_KeptSfx) HaltAndUnload(kept);
  m_KeptSfx.clear();
}

bool SoundSystem::Stop(DWORD type) {
  switch (type) {
    case kTypeSfx:
      StopSfx();
      return true;
    case kTypeMusic:
      // Stopping a single track forgets its position as well, unlike the two combined types
      // further down.
      HaltAndUnload(m_hMusic);
      m_strMusicPath.clear();
      m_lMusicPosition = 0;
      return true;
    case kTypeEventMusic:
      HaltAndUnload(m_hEventMusic);
      m_strEventMusicPath.clear();
      m_lEventMusicPosition = 0;
      return true;
    case kTypeAll:
      StopSfx();
      [[fallthrough]];
    case kTypeAllMusic:
      // Both tracks go, but their positions stay for a later start.
      HaltAndUnload(m_hMusic);
      m_strMusicPath.clear();
      HaltAndUnload(m_hEventMusic);
      m_strEventMusicPath.clear();
      return true;
    default:
      DebugMessage("Attempted to stop unknown format");
      return false;
  }
}

bool SoundSystem::Pause(DWORD type) {
  switch (type) {
    case kTypeSfx:
      if (IsPlaying(m_hSfx)) media::QuickHalt(m_hSfx);
      return true;
    case kTypeMusic:
      // The position is taken only from a playing track and before the halt, so pausing twice
      // keeps the position of the first pause.
      if (IsPlaying(m_hMusic)) {
        m_lMusicPosition = media::QuickMsPosition(m_hMusic);
        media::QuickHalt(m_hMusic);
      }
      return true;
    case kTypeEventMusic:
      if (IsPlaying(m_hEventMusic)) {
        m_lEventMusicPosition = media::QuickMsPosition(m_hEventMusic);
        media::QuickHalt(m_hEventMusic);
      }
      return true;
    case kTypeAll:
      if (IsPlaying(m_hSfx)) media::QuickHalt(m_hSfx);
      [[fallthrough]];
    case kTypeAllMusic:
      // Positions are not taken here: a later Resume(8) goes back to the
      // positions remembered before.
      if (IsPlaying(m_hMusic)) media::QuickHalt(m_hMusic);
      if (IsPlaying(m_hEventMusic)) media::QuickHalt(m_hEventMusic);
      return true;
    default:
      DebugMessage("Attempted to stop unknown format");
      return false;
  }
}

// Handles the music types only: kTypeSfx and kTypeAll change nothing and give false. For a music
// type the result is true even when that channel is empty or already playing.
bool SoundSystem::Resume(DWORD type) {
  if (m_bSuspended) return false;
  bool music = type == kTypeMusic || type == kTypeAllMusic;
  bool eventMusic = type == kTypeEventMusic || type == kTypeAllMusic;
  if (music && m_hMusic != media::kNoSound && !IsPlaying(m_hMusic)) {
    media::QuickSetMsPosition(m_hMusic, m_lMusicPosition);
    if (media::QuickPlay(m_hMusic, kLoopForever) != 1) LogOutputError();
  }
  if (eventMusic && m_hEventMusic != media::kNoSound && !IsPlaying(m_hEventMusic)) {
    media::QuickSetMsPosition(m_hEventMusic, m_lEventMusicPosition);
    if (media::QuickPlay(m_hEventMusic, kLoopForever) != 1) LogOutputError();
  }
  return music || eventMusic;
}

// Differs from Resume(kTypeMusic) in that it also sets the configured volume. This is needed after
// a fade-out, which leaves the handle almost silent.
void SoundSystem::ResumeMusic() {
  if (m_bSuspended || m_hMusic == media::kNoSound || IsPlaying(m_hMusic)) return;
  media::QuickSetMsPosition(m_hMusic, m_lMusicPosition);
  SetMusicHandleVolume(m_fMusicVolume);
  if (media::QuickPlay(m_hMusic, kLoopForever) != 1) LogOutputError();
}

void SoundSystem::PauseMusic() {
  // Stores 0 for a track that is not playing, where Pause would keep the older position; such a
  // track later resumes from its beginning.
  m_lMusicPosition = IsPlaying(m_hMusic) ? media::QuickMsPosition(m_hMusic) : 0;
  m_lEventMusicPosition = IsPlaying(m_hEventMusic) ? media::QuickMsPosition(m_hEventMusic) : 0;
  if (m_hMusic != media::kNoSound) media::QuickHalt(m_hMusic);
  if (m_hEventMusic != media::kNoSound) media::QuickHalt(m_hEventMusic);
}

// ---------------------------------------------------------------------------
// Volumes and fades

bool SoundSystem::SetSfxVolume(float volume) {
  m_fSfxVolume = volume;
  // Only the current effect changes. Kept effects end at the volume they have, and later ones
  // start at the new value through LoadAndPlay.
  if (m_hSfx != media::kNoSound) media::QuickSetVolume(m_hSfx, volume, kCentre);
  return true;
}

bool SoundSystem::SetMusicVolume(float volume) {
  m_fMusicVolume = volume;
  SetMusicHandleVolume(volume);
  return true;
}

bool SoundSystem::SetEventMusicVolume(float volume) {
  m_fEventMusicVolume = volume;
  if (m_hEventMusic != media::kNoSound) media::QuickSetVolume(m_hEventMusic, volume, kCentre);
  return true;
}

// Acts on the music track alone; event music and effects keep their volumes. Music started while
// muted begins at 0 through Play.
void SoundSystem::SetMuted(bool on) {
  m_bMuted = on;
  if (m_hMusic == media::kNoSound) return;
  if (on)
    media::QuickSetVolume(m_hMusic, 0.0f, kCentre);
  else
    media::QuickSetVolume(m_hMusic, m_fMusicVolume, kCentre);
}

void SoundSystem::SetSuspended(bool on) {
  if (on == m_bSuspended) return;
  // The flag has to change before ResumeMusic is called, since that method returns at once while
  // it is set. Only music comes back here; event music stays halted until Resume or Play.
  m_bSuspended = on;
  if (on) {
    if (m_hMusic != media::kNoSound) media::QuickHalt(m_hMusic);
    if (m_hEventMusic != media::kNoSound) media::QuickHalt(m_hEventMusic);
  } else {
    ResumeMusic();
  }
}

void SoundSystem::FadeOutMusic(bool on) {
  // A repeated request is ignored, so calling this every tick does not throw a running fade back
  // to its start. Passing false just ends the fade and leaves the volume where it is.
  if (m_bMusicFadingOut == on) return;
  m_bMusicFadingOut = on;
  if (!on) return;
  m_fMusicLevel = m_fMusicVolume;
  m_fMusicTarget = 0.0f;
  if (IsPlaying(m_hMusic)) SetMusicHandleVolume(m_fMusicVolume);
}

// The target is the configured volume at this moment. The flag is set even when no music plays,
// and the level then rises unheard.
void SoundSystem::StartMusicFadeIn() {
  m_bMusicFadingIn = true;
  m_fMusicLevel = 0.0f;
  m_fMusicTarget = m_fMusicVolume;
  if (IsPlaying(m_hMusic)) SetMusicHandleVolume(0.0f);
}

void SoundSystem::FadeInMusic(bool on) {
  if (m_bMusicFadingIn == on) return;
  if (on)
    StartMusicFadeIn();
  else
    m_bMusicFadingIn = false;
}

void SoundSystem::FadeInEventMusic(bool on) {
  if (m_bEventMusicFadingIn == on) return;
  m_bEventMusicFadingIn = on;
  if (!on) return;
  m_fEventMusicLevel = 0.0f;
  m_fEventMusicTarget = m_fEventMusicVolume;
  if (IsPlaying(m_hEventMusic)) media::QuickSetVolume(m_hEventMusic, 0.0f, kCentre);
}

void SoundSystem::FadeOutEventMusic(bool on) {
  if (m_bEventMusicFadingOut == on) return;
  m_bEventMusicFadingOut = on;
  // The check keeps a music fade-in that is already under way from falling back to 0.
  if (!m_bMusicFadingIn) StartMusicFadeIn();
  if (!on) return;
  m_fEventMusicLevel = m_fEventMusicVolume;
  m_fEventMusicTarget = 0.0f;
  if (IsPlaying(m_hEventMusic)) media::QuickSetVolume(m_hEventMusic, m_fEventMusicVolume, kCentre);
}

void SoundSystem::UpdateFades() {
  // Fade-in is tested first, so if both flags are set the fade-out waits until the fade-in has
  // ended. With a target of 0.5 the fade-in ends after 50 updates.
  if (m_bEventMusicFadingIn) {
    m_fEventMusicLevel = std::min(m_fEventMusicLevel + kFadeStep, 1.0f);
    if (m_fEventMusicLevel >= m_fEventMusicTarget - kFadeSlack) {
      m_fEventMusicLevel = m_fEventMusicTarget;
      m_bEventMusicFadingIn = false;
    }
    if (m_hEventMusic != media::kNoSound) media::QuickSetVolume(m_hEventMusic, m_fEventMusicLevel, kCentre);
  } else if (m_bEventMusicFadingOut) {
    m_fEventMusicLevel = std::max(m_fEventMusicLevel - kFadeStep, 0.0f);
    if (m_fEventMusicLevel <= m_fEventMusicTarget + kFadeSlack || m_fEventMusicLevel == 0.0f) {
      m_fEventMusicLevel = std::min(m_fEventMusicLevel, m_fEventMusicTarget);
      if (IsPlaying(m_hEventMusic)) {
        // The position is read before the halt so that a later Resume can go on from there. The
        // handle stays loaded.
        m_lEventMusicPosition = media::QuickMsPosition(m_hEventMusic);
        media::QuickHalt(m_hEventMusic);
      }
      m_bEventMusicFadingOut = false;
      // Music that is not fading back in returns at its volume at once.
      if (!m_bMusicFadingIn && IsPlaying(m_hMusic)) SetMusicHandleVolume(m_fMusicVolume);
    } else if (m_hEventMusic != media::kNoSound) {
      media::QuickSetVolume(m_hEventMusic, m_fEventMusicLevel, kCentre);
    }
  }

  if (m_bMusicFadingIn) {
    m_fMusicLevel = std::min(m_fMusicLevel + kFadeStep, 1.0f);
    if (m_fMusicLevel >= m_fMusicTarget - kFadeSlack) {
      m_fMusicLevel = m_fMusicTarget;
      m_bMusicFadingIn = false;
    }
    SetMusicHandleVolume(m_fMusicLevel);
  } else if (m_bMusicFadingOut) {
    m_fMusicLevel = std::max(m_fMusicLevel - kFadeStep, 0.0f);
    if (m_fMusicLevel <= m_fMusicTarget + kFadeSlack || m_fMusicLevel == 0.0f) {
      m_fMusicLevel = std::min(m_fMusicLevel, m_fMusicTarget);
      if (m_hMusic != media::kNoSound) {
        // ResumeMusic returns to this position once the event music is over.
        m_lMusicPosition = media::QuickMsPosition(m_hMusic);
        if (IsPlaying(m_hMusic)) media::QuickHalt(m_hMusic);
      }
      m_bMusicFadingOut = false;
    } else {
      SetMusicHandleVolume(m_fMusicLevel);
    }
  }

  // Music that was faded out for event music comes back as soon as the
  // event music has stopped.
  if (IsEventMusicPlaying() || IsMusicPlaying()) return;
  // Loaded music that is halted is started again on the next tick, unless event music plays or the
  // system is suspended. Music that must stay silent therefore has to be stopped, which drops its
  // handle, or suspended.
  if (m_hMusic != media::kNoSound) ResumeMusic();
}

void SoundSystem::Update() {
  UpdateFades();
  // The predicate unloads as it tests. That works because remove_if calls it exactly once per
  // element, so each ended effect is unloaded once and then erased.
  auto ended = [this](media::SoundHandle handle) {
    if (IsPlaying(handle)) return false;
    media::QuickUnload(handle);
    return true;
  };
  m_KeptSfx.erase(std::remove_if(m_KeptSfx.begin(), m_KeptSfx.end(), ended), m_KeptSfx.end());
}

// ---------------------------------------------------------------------------
// State

DWORD SoundSystem::GetPlayingMask() {
  // The bits equal the channel type codes 1, 2 and 4: an effect over music gives 3.
  DWORD mask = 0;
  if (IsSfxPlaying()) mask |= 1;
  if (IsMusicPlaying()) mask |= 2;
  if (IsEventMusicPlaying()) mask |= 4;
  return mask;
}

// Looks at the current effect only; older ones still sounding in m_KeptSfx do not count.
bool SoundSystem::IsSfxPlaying() { return IsPlaying(m_hSfx); }
bool SoundSystem::IsMusicPlaying() { return IsPlaying(m_hMusic); }
bool SoundSystem::IsEventMusicPlaying() { return IsPlaying(m_hEventMusic); }

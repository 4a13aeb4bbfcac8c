// The game model's audio port over the sound system (g_pSoundSystem), and
// its installation behind the main thread's port-call queue.
//
// Main thread.
#pragma once

#include "ports/audio_port.h"

// Main thread only: every call goes straight to g_pSoundSystem (nothing
// without one).
class CSoundSystemAudioPort : public AudioPort {
 public:
  void Play(const char* name) override;
  void FadeOutMusic() override;
  void Pause(DWORD type) override;
  bool IsMusicPlaying() override;
  bool IsEventMusicPlaying() override;
  void SetSuspended(bool suspended) override;
  // The sound system's own flag: the movie window suspends it too.
  bool IsSuspended() override;
};

// GameInitialize, once the sound system exists: the queued port over the
// sound system's becomes the audio port.
void InstallShellAudioPort();
// GameUninitialize: the default port back, the queue emptied.
void RemoveShellAudioPort();
// Each tick: the queued port's answers follow the sound system.
void SnapshotShellAudioPort();

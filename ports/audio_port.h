// AudioPort: the sounds and music the game model asks for: click sounds,
// sound cues of events, and the music chosen for the situation.
//
// One implementation is installed at a time; the headless default, which
// does nothing and plays nothing, serves until the shell installs the sound
// system's. Threads: any thread may call the port; the default keeps no
// state. Ownership: InstallAudioPort borrows the port until it is replaced
// (null restores the default).
#pragma once

#include "platform/win_types.h"

class AudioPort {
 public:
  virtual ~AudioPort() = default;
  // A registered sound or music cue by name.
  virtual void Play(const char* name);
  virtual void FadeOutMusic();
  // Halts the channels of type (the sound system's codes: 1 effects, 2
  // music, 4 event music, 8 both musics).
  virtual void Pause(DWORD type);
  virtual bool IsMusicPlaying();
  virtual bool IsEventMusicPlaying();
  virtual void SetSuspended(bool suspended);
  // The sound system is suspended (the game plays nothing then).
  virtual bool IsSuspended();
};

AudioPort& GetAudioPort();
AudioPort* InstallAudioPort(AudioPort* port);

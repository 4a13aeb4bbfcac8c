/*
 * Forwards audio calls to g_pSoundSystem and installs a queued port in front of that forwarding.
 * InstallShellAudioPort comes first, SnapshotShellAudioPort refreshes the queued port, and
 * RemoveShellAudioPort undoes the installation; the last two do nothing while no port is
 * installed.
 */
#include "shell/audio_port_impl.h"

#include <memory>

#include "core/sound_system.h"
#include "shell/port_call_queue.h"
#include "platform/safeguards.h"

namespace {

struct ShellAudioPorts {
  CSoundSystemAudioPort sound;
  // Declared after sound, so it is destroyed first, while the port it was built over still exists.
  std::unique_ptr<CQueuedAudioPort> queued;
};

ShellAudioPorts& ShellAudioState() {
  static ShellAudioPorts audio;
  return audio;
}

}  // namespace

void CSoundSystemAudioPort::Play(const char* name) {
  if (g_pSoundSystem != nullptr && name != nullptr) g_pSoundSystem->Play(name);
}

void CSoundSystemAudioPort::FadeOutMusic() {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutMusic(true);
}

void CSoundSystemAudioPort::Pause(DWORD type) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Pause(type);
}

bool CSoundSystemAudioPort::IsMusicPlaying() {
  return g_pSoundSystem != nullptr && g_pSoundSystem->IsMusicPlaying();
}

bool CSoundSystemAudioPort::IsEventMusicPlaying() {
  return g_pSoundSystem != nullptr && g_pSoundSystem->IsEventMusicPlaying();
}

void CSoundSystemAudioPort::SetSuspended(bool suspended) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->SetSuspended(suspended);
}

bool CSoundSystemAudioPort::IsSuspended() {
  return g_pSoundSystem != nullptr && g_pSoundSystem->IsSuspended();
}

void InstallShellAudioPort() {
  // A second call keeps the port already installed.
  if (g_pSoundSystem == nullptr || ShellAudioState().queued) return;
  ShellAudioState().queued = std::make_unique<CQueuedAudioPort>(ShellAudioState().sound, GetPortCallQueue());
  // The snapshot is taken before the port goes live, so its answers are filled before the game can
  // ask.
  ShellAudioState().queued->TakeSnapshot();
  InstallAudioPort(ShellAudioState().queued.get());
}

void RemoveShellAudioPort() {
  if (!ShellAudioState().queued) return;
  // A port that someone else installed in the meantime is left in place.
  if (&GetAudioPort() == ShellAudioState().queued.get()) InstallAudioPort(nullptr);
  // Emptied before the port is destroyed, so no call queued through it is left behind.
  GetPortCallQueue().Clear();
  ShellAudioState().queued.reset();
}

void SnapshotShellAudioPort() {
  if (ShellAudioState().queued) ShellAudioState().queued->TakeSnapshot();
}

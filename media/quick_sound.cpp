#include "media/quick_sound.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/safeguards.h"

namespace media {

namespace {

// Samples per device callback: about 23 ms at 44.1 kHz.
constexpr Uint16 kDeviceBufferFrames = 1024;

struct Output {
  OutputKind kind = OutputKind::Device;
  std::unique_ptr<Mixer> mixer;
  SDL_AudioDeviceID device = 0;
  DigitalDriver driver;
  bool driverOpen = false;
};

OutputKind g_nextKind = OutputKind::Device;
Output g_output;
std::string g_redistDirectory;
std::string g_startError;  // failures before a mixer exists
// The plays started since the output started, and the game path of each
// loaded sound, so a test of the null output counts what was played.
std::uint64_t g_playsStarted = 0;
std::string g_lastPlayed;
std::map<SoundHandle, std::string> g_loadedPaths;

void NotePlay(SoundHandle handle) {
  ++g_playsStarted;
  const auto found = g_loadedPaths.find(handle);
  g_lastPlayed = found != g_loadedPaths.end() ? found->second : std::string();
}

void SDLCALL DeviceCallback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Mix(reinterpret_cast<std::int16_t*>(stream),
             static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

Mixer* Running() { return g_output.mixer.get(); }

}  // namespace

void SetOutputKind(OutputKind kind) { g_nextKind = kind; }
OutputKind GetOutputKind() { return g_nextKind; }

bool QuickStartup(int rate) {
  if (Running() != nullptr) return true;
  g_startError.clear();
  auto mixer = std::make_unique<Mixer>(rate);
  if (g_nextKind == OutputKind::Device) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      g_startError = std::string("Cannot start audio: ") + SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = mixer->OutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = &DeviceCallback;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // mixer always produces exactly this format.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      g_startError = std::string("Cannot open audio device: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    g_output.device = device;
  }
  g_output.kind = g_nextKind;
  g_output.mixer = std::move(mixer);
  if (g_output.device != 0) SDL_PauseAudioDevice(g_output.device, 0);
  return true;
}

void QuickShutdown() {
  if (Running() == nullptr) return;
  if (g_output.device != 0) {
    // Closing waits for a callback in progress, so the mixer is free after.
    SDL_CloseAudioDevice(g_output.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_output.device = 0;
  }
  g_output.mixer.reset();
  g_output.driverOpen = false;
  // The handles went with the mixer; the count of plays stays for the run.
  g_loadedPaths.clear();
}

bool QuickIsStarted() { return Running() != nullptr; }

SoundHandle QuickLoad(const char* gamePath) {
  Mixer* mixer = Running();
  const SoundHandle handle = mixer ? mixer->Load(gamePath) : kNoSound;
  if (handle != kNoSound) g_loadedPaths[handle] = gamePath != nullptr ? gamePath : "";
  return handle;
}

SoundHandle QuickLoadAndPlay(const char* gamePath, int loopCount) {
  const SoundHandle handle = QuickLoad(gamePath);
  if (handle != kNoSound && Running()->Play(handle, loopCount)) NotePlay(handle);
  return handle;
}

int QuickPlay(SoundHandle handle, int loopCount) {
  Mixer* mixer = Running();
  if (mixer == nullptr || !mixer->Play(handle, loopCount)) return 0;
  NotePlay(handle);
  return 1;
}

std::uint64_t QuickPlaysStarted() { return g_playsStarted; }
std::string QuickLastPlayedPath() { return g_lastPlayed; }

void QuickHalt(SoundHandle handle) {
  if (Mixer* mixer = Running()) mixer->Halt(handle);
}

void QuickUnload(SoundHandle handle) {
  if (Mixer* mixer = Running()) mixer->Unload(handle);
  g_loadedPaths.erase(handle);
}

int QuickStatus(SoundHandle handle) {
  Mixer* mixer = Running();
  return mixer ? mixer->Status(handle) : kSoundUnknown;
}

void QuickSetVolume(SoundHandle handle, float volume, float pan) {
  if (Mixer* mixer = Running()) mixer->SetVolume(handle, volume, pan);
}

LONG QuickMsPosition(SoundHandle handle) {
  Mixer* mixer = Running();
  return mixer ? mixer->MsPosition(handle) : 0;
}

void QuickSetMsPosition(SoundHandle handle, LONG ms) {
  if (Mixer* mixer = Running()) mixer->SetMsPosition(handle, ms);
}

LONG QuickMsLength(SoundHandle handle) {
  Mixer* mixer = Running();
  return mixer ? mixer->MsLength(handle) : 0;
}

const char* QuickLastError() {
  thread_local std::string text;
  Mixer* mixer = Running();
  text = mixer ? mixer->LastError() : g_startError;
  if (text.empty() && mixer == nullptr) text = "Sound output is not started";
  // Valid until this thread calls again; the analyser cannot see that rule.
  return text.c_str();  // NOLINT(clang-analyzer-cplusplus.InnerPointer)
}

std::uint64_t QuickFramesMixed() {
  Mixer* mixer = Running();
  return mixer ? mixer->FramesMixed() : 0;
}

std::size_t RenderNullOutput(std::int16_t* out, std::size_t frames) {
  Mixer* mixer = Running();
  if (mixer == nullptr || g_output.kind != OutputKind::Null) return 0;
  mixer->Mix(out, frames);
  return frames;
}

std::size_t AdvanceNullOutput(std::size_t frames) {
  Mixer* mixer = Running();
  if (mixer == nullptr || g_output.kind != OutputKind::Null) return 0;
  // In slices, so a long stall needs no buffer of its length.
  constexpr std::size_t kSliceFrames = 2048;
  std::int16_t dropped[kSliceFrames * 2];
  for (std::size_t done = 0; done < frames;) {
    const std::size_t slice = std::min(kSliceFrames, frames - done);
    mixer->Mix(dropped, slice);
    done += slice;
  }
  return frames;
}

DigitalDriver* OpenDigitalDriver(int rate, int bits, int channels) {
  Mixer* mixer = Running();
  if (mixer == nullptr) {
    g_startError = "Sound output is not started";
    return nullptr;
  }
  if (!g_output.driverOpen) {
    // Whatever the caller asks, the mixer takes its sound at its own rate in
    // 16-bit stereo; the driver tells the caller so.
    g_output.driver = DigitalDriver{mixer->OutputRate(), 16, 2};
    g_output.driverOpen = true;
  }
  return &g_output.driver;
}

void CloseDigitalDriver(DigitalDriver* driver) {
  if (driver == &g_output.driver) g_output.driverOpen = false;
}

SoundHandle DriverOpenStream(DigitalDriver* driver) {
  Mixer* mixer = Running();
  if (mixer == nullptr || driver != &g_output.driver || !g_output.driverOpen) return kNoSound;
  return mixer->OpenStream();
}

bool DriverWriteStream(SoundHandle stream, const std::int16_t* samples, std::size_t frames) {
  Mixer* mixer = Running();
  return mixer != nullptr && mixer->WriteStream(stream, samples, frames);
}

void DriverClearStream(SoundHandle stream) {
  if (Mixer* mixer = Running()) mixer->ClearStream(stream);
}

std::size_t DriverStreamQueued(SoundHandle stream) {
  Mixer* mixer = Running();
  return mixer != nullptr ? mixer->StreamQueued(stream) : 0;
}

void SetRedistDirectory(const char* folder) { g_redistDirectory = folder ? folder : ""; }
const char* GetRedistDirectory() { return g_redistDirectory.c_str(); }

}  // namespace media

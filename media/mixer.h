// The sound mixer: loaded sounds (voices) streamed from their files, each
// with its own loop count, volume, pan and millisecond position, summed into
// 16-bit interleaved stereo at the output rate.
//
// Threads: Mix runs on the output's thread (SDL's audio callback) or on the
// caller's (the null output); every other call comes from the game's main
// thread. One mutex guards the voices; files are opened and closed outside
// it, so a load never stalls the output. Handles are never reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win_types.h"

namespace media {

class SoundDecoder;

using SoundHandle = std::uint32_t;
constexpr SoundHandle kNoSound = 0;

// What QuickStatus answers for a handle.
constexpr int kSoundUnknown = 0;  // no such handle
constexpr int kSoundLoaded = 1;   // loaded, not yet played
constexpr int kSoundDone = 2;     // played all its loops
constexpr int kSoundPlaying = 3;
constexpr int kSoundHalted = 4;

class Mixer {
 public:
  explicit Mixer(int outputRate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int OutputRate() const { return m_outputRate; }

  // Opens the file; kNoSound (and the reason in LastError) on failure.
  SoundHandle Load(const char* gamePath);
  // loopCount: 0 loops for ever, n plays n times. Continues from the current
  // position; a sound that had played to its end starts again from the
  // beginning. false for an unknown handle.
  bool Play(SoundHandle handle, int loopCount);
  void Halt(SoundHandle handle);  // stops, keeping the position
  void Unload(SoundHandle handle);
  void UnloadAll();
  int Status(SoundHandle handle) const;
  // volume 0..1; pan 0 left, 0.5 centre, 1 right.
  void SetVolume(SoundHandle handle, float volume, float pan);
  LONG MsPosition(SoundHandle handle) const;
  void SetMsPosition(SoundHandle handle, LONG ms);
  LONG MsLength(SoundHandle handle) const;
  std::size_t VoiceCount() const;

  // A stream: 16-bit stereo frames at the output rate that its owner (a
  // movie) writes as it decodes them; they play in the order written, and
  // silence fills in while none are queued. Unload closes it.
  SoundHandle OpenStream();
  // Queues frames (2 x count samples); false for an unknown handle.
  bool WriteStream(SoundHandle handle, const std::int16_t* samples, std::size_t count);
  // Drops the frames not played yet (a movie that jumps).
  void ClearStream(SoundHandle handle);
  // Frames queued and not played yet.
  std::size_t StreamQueued(SoundHandle handle) const;

  std::string LastError() const;
  void SetLastError(std::string text);

  // Mixes the next frames of every playing voice into out (2 × frames
  // samples, overwritten).
  void Mix(std::int16_t* out, std::size_t frames);
  // Output frames mixed since construction.
  std::uint64_t FramesMixed() const;

 private:
  struct Voice;
  struct Stream {
    std::deque<std::int16_t> samples;
    float volume = 1.0f;
  };
  bool FetchFrame(Voice& voice, std::int64_t index, float& left, float& right);
  void RenderVoice(Voice& voice, float* sum, std::size_t frames);

  const int m_outputRate;
  mutable std::mutex m_mutex;
  std::map<SoundHandle, std::unique_ptr<Voice>> m_voices;
  std::map<SoundHandle, Stream> m_streams;
  SoundHandle m_nextHandle = 1;
  std::string m_lastError;
  std::uint64_t m_framesMixed = 0;
  std::unique_ptr<float[]> m_sum;
  std::size_t m_sumFrames = 0;
};

}  // namespace media

// Reads sound and music files frame by frame through libsndfile (WAV, Ogg
// Vorbis, FLAC, MP3 and whatever else it knows), as float samples in -1..1.
//
// One decoder belongs to one voice of the mixer; it is not shared and takes
// no lock. Paths are game paths (any letter case, "\" or "/"); they pass
// through the platform's path resolver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

class SoundDecoder {
 public:
  SoundDecoder() = default;
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  // false (with Error() set) when the file is missing or not a sound file.
  bool Open(const char* gamePath);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  int Rate() const { return m_rate; }
  int Channels() const { return m_channels; }
  // Length in frames; 0 for a stream whose length is unknown.
  std::int64_t Frames() const { return m_frames; }

  // Moves to a frame from the start; false when the file cannot seek there.
  bool Seek(std::int64_t frame);
  // Reads up to count frames as interleaved stereo (a mono file is copied to
  // both sides; channels beyond two are dropped). Returns frames read; fewer
  // than asked means the end of the file.
  std::int64_t ReadStereo(float* out, std::int64_t count);

  const std::string& Error() const { return m_error; }

 private:
  void* m_file = nullptr;  // SNDFILE*
  int m_rate = 0;
  int m_channels = 0;
  std::int64_t m_frames = 0;
  std::string m_error;
  std::vector<float> m_scratch;  // one block of interleaved source frames
};

}  // namespace media

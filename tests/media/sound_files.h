// Sound files the media tests write for themselves with libsndfile.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace mediatest {

// Writes (creating its folder) frames of a constant level on every channel (exact to check after
// mixing), or of a 440 Hz tone when tone is set. format is a libsndfile
// major|minor format. Returns false when the library cannot write it.
inline bool WriteSound(const std::string& path, int format, int rate, int channels, int frames, float level,
                       bool tone = false) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    float v = tone ? level * std::sin(2.0f * 3.14159265f * 440.0f * i / rate) : level;
    for (int c = 0; c < channels; ++c) samples[static_cast<std::size_t>(i) * channels + c] = v;
  }
  bool ok = sf_writef_float(file, samples.data(), frames) == frames;
  return sf_close(file) == 0 && ok;
}

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

}  // namespace mediatest

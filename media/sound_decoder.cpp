/*
 * Reads a sound file through libsndfile as stereo float frames. Open resolves the game path,
 * rejects files without a usable format and keeps the handle; ReadStereo and Seek then share its
 * read position, so successive reads continue from each other. Opening closes the previous file
 * first. With no file open, reads return 0 and seeks fail.
 */
#include "media/sound_decoder.h"

#include <sndfile.h>

#include "platform/files.h"
#include "platform/safeguards.h"

namespace media {

SoundDecoder::~SoundDecoder() { Close(); }

void SoundDecoder::Close() {
  if (m_file != nullptr) sf_close(static_cast<SNDFILE*>(m_file));
  m_file = nullptr;
  m_scratch.clear();
  m_rate = m_channels = 0;
  m_frames = 0;
}

bool SoundDecoder::Open(const char* gamePath) {
  Close();
  m_error.clear();
  if (gamePath == nullptr || *gamePath == '\0') {
    m_error = "No file name given";
    return false;
  }
  std::string path = plat::ResolvePath(gamePath);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    // With no handle to ask, libsndfile reports why the last open failed.
    m_error = std::string(gamePath) + ": " + sf_strerror(nullptr);
    return false;
  }
  // A file that claims no channels or no rate cannot be mixed.
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    m_error = std::string(gamePath) + ": not a playable sound";
    return false;
  }
  m_file = file;
  m_rate = info.samplerate;
  m_channels = info.channels;
  m_frames = info.frames > 0 ? info.frames : 0;
  return true;
}

bool SoundDecoder::Seek(std::int64_t frame) {
  if (m_file == nullptr) return false;
  return sf_seek(static_cast<SNDFILE*>(m_file), frame, SEEK_SET) >= 0;
}

// out must hold 2 * count floats. Mono goes to both sides; beyond two channels only the first two
// are kept, so 100 frames of 6 channels read 600 floats and write 200.
std::int64_t SoundDecoder::ReadStereo(float* out, std::int64_t count) {
  if (m_file == nullptr || count <= 0) return 0;
  SNDFILE* file = static_cast<SNDFILE*>(m_file);
  if (m_channels == 2) return sf_readf_float(file, out, count);
  std::size_t samples = static_cast<std::size_t>(count) * static_cast<std::size_t>(m_channels);
  if (m_scratch.size() < samples) m_scratch.resize(samples);
  std::int64_t got = sf_readf_float(file, m_scratch.data(), count);
  for (std::int64_t i = 0; i < got; ++i) {
    const float* frame = m_scratch.data() + i * m_channels;
    out[2 * i] = frame[0];
    out[2 * i + 1] = m_channels == 1 ? frame[0] : frame[1];
  }
  return got;
}

}  // namespace media

/*
 * Turns decoded files and queued stream samples into one clamped 16-bit stereo signal. Mix asks
 * RenderVoice for each playing voice; that steps a fractional position through the file and gets
 * its samples from FetchFrame, which keeps a small decoded window per voice. Streams skip this
 * path: their samples are added as they are and removed from the queue. Voices and streams draw
 * handles from one counter, so a handle can be looked up in both maps. The public calls take
 * m_mutex themselves, which is not recursive, so none may call another while holding it.
 */
#include "media/mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/sound_decoder.h"
#include "platform/safeguards.h"

namespace media {

namespace {
// Frames read from a file at a time: about 90 ms of CD-rate sound.
constexpr std::int64_t kWindowFrames = 4096;
}  // namespace

// Playback state of one loaded file. The position is fractional because the file's rate may differ
// from the output's, and the window moves along behind it independently.
struct Mixer::Voice {
  SoundDecoder decoder;
  int status = kSoundLoaded;
  int loopsLeft = 1;  // 0: for ever
  float volume = 1.0f;
  float pan = 0.5f;
  double position = 0.0;  // in source frames from the start of the file
  // Decoded frames [windowStart, windowStart + windowCount), stereo.
  std::vector<float> window;
  std::int64_t windowStart = 0;
  std::int64_t windowCount = 0;
  std::int64_t knownEnd = -1;  // first frame past the end, once a read found it

  // The end found by reading overrides the length the decoder reports.
  std::int64_t LengthFrames() const { return knownEnd >= 0 ? knownEnd : decoder.Frames(); }
};

// A rate of zero or less becomes 44100, so RenderVoice never divides by zero.
Mixer::Mixer(int outputRate) : m_outputRate(outputRate > 0 ? outputRate : 44100) {}

// Defined here because destroying the map needs the complete Voice type, which the header only
// declares.
Mixer::~Mixer() = default;

SoundHandle Mixer::Load(const char* gamePath) {
  auto voice = std::make_unique<Voice>();
  if (!voice->decoder.Open(gamePath)) {
    // SetLastError takes the mutex, so it has to be called before the lock below.
    SetLastError(voice->decoder.Error());
    return kNoSound;
  }
  voice->window.resize(static_cast<std::size_t>(kWindowFrames) * 2);
  std::lock_guard<std::mutex> lock(m_mutex);
  SoundHandle handle = m_nextHandle++;
  // The unsigned counter can wrap to 0, which means no sound, so that value is stepped over.
  if (m_nextHandle == kNoSound) m_nextHandle = 1;
  m_voices.emplace(handle, std::move(voice));
  return handle;
}

bool Mixer::Play(SoundHandle handle, int loopCount) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_voices.find(handle);
  if (it == m_voices.end()) {
    m_lastError = "Invalid sound handle";
    return false;
  }
  Voice& v = *it->second;
  // Only a finished sound rewinds; a halted one goes on from where it stopped. A negative loop
  // count plays once.
  if (v.status == kSoundDone) v.position = 0.0;
  v.loopsLeft = loopCount < 0 ? 1 : loopCount;
  v.status = kSoundPlaying;
  return true;
}

void Mixer::Halt(SoundHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_voices.find(handle);
  if (it != m_voices.end() && it->second->status == kSoundPlaying) it->second->status = kSoundHalted;
}

void Mixer::Unload(SoundHandle handle) {
  // Locals are destroyed in reverse order, so gone must be declared before the lock to outlive it.
  std::unique_ptr<Voice> gone;  // the file closes after the lock is released
  std::lock_guard<std::mutex> lock(m_mutex);
  m_streams.erase(handle);
  auto it = m_voices.find(handle);
  if (it == m_voices.end()) return;
  gone = std::move(it->second);
  m_voices.erase(it);
}

void Mixer::UnloadAll() {
  std::map<SoundHandle, std::unique_ptr<Voice>> gone;
  std::lock_guard<std::mutex> lock(m_mutex);
  gone.swap(m_voices);
  m_streams.clear();
}

SoundHandle Mixer::OpenStream() {
  std::lock_guard<std::mutex> lock(m_mutex);
  SoundHandle handle = m_nextHandle++;
  if (m_nextHandle == kNoSound) m_nextHandle = 1;
  m_streams.emplace(handle, Stream{});
  return handle;
}

bool Mixer::WriteStream(SoundHandle handle, const std::int16_t* samples, std::size_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_streams.find(handle);
  if (it == m_streams.end()) return false;
  // count is in frames, so twice as many samples are queued. Whole pairs keep left and right
  // aligned when Mix takes them off.
  it->second.samples.insert(it->second.samples.end(), samples, samples + count * 2);
  return true;
}

void Mixer::ClearStream(SoundHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_streams.find(handle);
  if (it != m_streams.end()) it->second.samples.clear();
}

std::size_t Mixer::StreamQueued(SoundHandle handle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_streams.find(handle);
  return it == m_streams.end() ? 0 : it->second.samples.size() / 2;
}

int Mixer::Status(SoundHandle handle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An open stream counts as playing even while its queue is empty.
  if (m_streams.count(handle) != 0) return kSoundPlaying;
  auto it = m_voices.find(handle);
  return it == m_voices.end() ? kSoundUnknown : it->second->status;
}

void Mixer::SetVolume(SoundHandle handle, float volume, float pan) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Streams take the volume but have no pan.
  if (auto stream = m_streams.find(handle); stream != m_streams.end())
    stream->second.volume = std::clamp(volume, 0.0f, 1.0f);
  auto it = m_voices.find(handle);
  if (it == m_voices.end()) return;
  it->second->volume = std::clamp(volume, 0.0f, 1.0f);
  it->second->pan = std::clamp(pan, 0.0f, 1.0f);
}

LONG Mixer::MsPosition(SoundHandle handle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_voices.find(handle);
  if (it == m_voices.end()) return 0;
  const Voice& v = *it->second;
  return static_cast<LONG>(std::floor(v.position * 1000.0 / v.decoder.Rate()));
}

void Mixer::SetMsPosition(SoundHandle handle, LONG ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_voices.find(handle);
  if (it == m_voices.end()) return;
  Voice& v = *it->second;
  // At 22050 Hz, 1500 ms is frame 33075. Negative times go to the start, and times past a known
  // length go to the end. The status is untouched, so Play still rewinds a finished sound to 0.
  double frame = std::max<LONG>(ms, 0) * static_cast<double>(v.decoder.Rate()) / 1000.0;
  std::int64_t length = v.LengthFrames();
  if (length > 0) frame = std::min(frame, static_cast<double>(length));
  v.position = frame;
}

LONG Mixer::MsLength(SoundHandle handle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_voices.find(handle);
  if (it == m_voices.end()) return 0;
  const Voice& v = *it->second;
  return static_cast<LONG>(v.LengthFrames() * 1000 / v.decoder.Rate());
}

std::size_t Mixer::VoiceCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_voices.size();
}

std::string Mixer::LastError() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastError;
}

void Mixer::SetLastError(std::string text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lastError = std::move(text);
}

std::uint64_t Mixer::FramesMixed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_framesMixed;
}

// Called with m_mutex held.
bool Mixer::FetchFrame(Voice& v, std::int64_t index, float& left, float& right) {
  if (index < 0 || (v.knownEnd >= 0 && index >= v.knownEnd)) return false;
  std::int64_t end = v.windowStart + v.windowCount;
  if (index < v.windowStart || index >= end) {
    float* dst = v.window.data();
    std::int64_t start = index;
    std::int64_t room = kWindowFrames;
    // With frames 0 to 4095 held and 4096 wanted, frame 4095 moves to slot 0 and 4095 more are
    // read, so the window then starts at 4095.
    if (index == end && v.windowCount > 0) {
      // Reading on: keep the last frame, which interpolation still needs,
      // and continue from where the file stands without a seek.
      dst[0] = v.window[static_cast<std::size_t>(v.windowCount - 1) * 2];
      dst[1] = v.window[static_cast<std::size_t>(v.windowCount - 1) * 2 + 1];
      dst += 2;
      start = index - 1;
      room = kWindowFrames - 1;
    } else if (!v.decoder.Seek(index)) {
      // A place that cannot be reached counts as the end of the file, so later calls stop at the
      // check above without seeking again.
      v.knownEnd = std::max<std::int64_t>(index, 0);
      v.windowCount = 0;
      return false;
    }
    std::int64_t got = v.decoder.ReadStereo(dst, room);
    // A short read marks the end. In the example above, 100 frames read instead of 4095 put it at
    // 4095 + 1 + 100 = 4196.
    if (got < room) v.knownEnd = (start + (kWindowFrames - room)) + got;
    v.windowStart = start;
    v.windowCount = (kWindowFrames - room) + got;
    if (index >= v.windowStart + v.windowCount) return false;
  }
  std::size_t at = static_cast<std::size_t>(index - v.windowStart) * 2;
  left = v.window[at];
  right = v.window[at + 1];
  return true;
}

// Called with m_mutex held.
void Mixer::RenderVoice(Voice& v, float* sum, std::size_t frames) {
  // Source frames per output frame: a 22050 Hz file on a 44100 Hz output advances by 0.5, so every
  // second output frame is interpolated halfway.
  const double step = static_cast<double>(v.decoder.Rate()) / m_outputRate;
  // Constant-power is not needed here: the game always pans to the centre,
  // where both sides get the full volume.
  const float gainLeft = v.volume * std::min(1.0f, 2.0f * (1.0f - v.pan));
  // Pan 0.25 leaves the left side at full volume and halves the right.
  const float gainRight = v.volume * std::min(1.0f, 2.0f * v.pan);
  for (std::size_t i = 0; i < frames; ++i) {
    std::int64_t index = static_cast<std::int64_t>(v.position);
    float l0, r0;
    if (!FetchFrame(v, index, l0, r0)) {
      // The end of one pass through the file.
      bool again = v.loopsLeft == 0 || v.loopsLeft > 1;
      if (again && v.knownEnd > 0) {
        if (v.loopsLeft > 1) --v.loopsLeft;
        // Subtracting the length instead of setting 0 keeps the overshoot: with an end at 1000,
        // position 1000.4 becomes 0.4, and the loop does not drift.
        v.position -= static_cast<double>(v.knownEnd);
        if (v.position < 0.0) v.position = 0.0;
        index = static_cast<std::int64_t>(v.position);
      }
      // The second fetch is tried only once, so an empty or unreadable file ends the voice instead
      // of looping here for ever.
      if (!again || v.knownEnd <= 0 || !FetchFrame(v, index, l0, r0)) {
        v.status = kSoundDone;
        return;
      }
    }
    float l1 = l0, r1 = r0;
    double t = v.position - static_cast<double>(index);
    // The last frame of a pass has no successor, so it is held.
    if (t > 0.0 && !FetchFrame(v, index + 1, l1, r1)) {
      l1 = l0;
      r1 = r0;
    }
    float ft = static_cast<float>(t);
    sum[2 * i] += (l0 + (l1 - l0) * ft) * gainLeft;
    sum[2 * i + 1] += (r0 + (r1 - r0) * ft) * gainRight;
    v.position += step;
  }
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The buffer only grows, so a steady request size allocates once.
  if (m_sumFrames < frames) {
    m_sum.reset(new float[frames * 2]);
    m_sumFrames = frames;
  }
  float* sum = m_sum.get();
  std::fill(sum, sum + frames * 2, 0.0f);
  for (auto& [handle, voice] : m_voices) {
    if (voice->status == kSoundPlaying) RenderVoice(*voice, sum, frames);
  }
  for (auto& [handle, stream] : m_streams) {
    const std::size_t count = std::min(frames * 2, stream.samples.size());
    for (std::size_t i = 0; i < count; ++i) sum[i] += stream.samples[i] * stream.volume / 32768.0f;
    stream.samples.erase(stream.samples.begin(), stream.samples.begin() + static_cast<std::ptrdiff_t>(count));
  }
  for (std::size_t i = 0; i < frames * 2; ++i) {
    // Clamping follows the summing, so voices adding up to 1.5 clip at 32767 instead of wrapping
    // round.
    float s = std::clamp(sum[i], -1.0f, 1.0f);
    out[i] = static_cast<std::int16_t>(std::lrint(s * 32767.0f));
  }
  m_framesMixed += frames;
}

}  // namespace media

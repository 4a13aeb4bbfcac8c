/*
 * Plays a movie one frame at a time against a millisecond clock, with the caller driving the
 * steps. MovieOpen wraps a MovieSource in a Movie; then, for each frame, MovieWait tells whether
 * it is still early, MovieDoFrame decodes it, MovieShouldSkip tells whether to leave out the copy,
 * MovieCopyToBufferRect delivers the pixels and MovieNextFrame moves on. The sound driver and the
 * frame rate override are globals read when a movie opens, so they must be set beforehand; the
 * clock is consulted at every query.
 */
#include "media/movie_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/quick_sound.h"
#include "platform/clock.h"
#include "platform/safeguards.h"

namespace media {

// State of one open movie. Frames count from 1. summary.currentFrame is the frame last decoded,
// while standing is the one to decode next; they differ between a move and the following
// MovieDoFrame.
struct Movie {
  std::unique_ptr<MovieSource> source;
  MovieSummary summary;
  std::vector<std::uint8_t> pixels;  // the decoded frame, X8R8G8B8
  bool decoded = false;
  UINT standing = 1;  // the frame MovieDoFrame decodes
  double msPerFrame = 1000.0 / 30.0;
  double dueMs = 0.0;  // when the frame the movie stands on is due
  std::uint64_t decodes = 0;        // frames decoded since the movie opened
  std::uint64_t skippedDecode = 0;  // the decode whose copy was last skipped (0: none)
  SoundHandle stream = kNoSound;
  bool soundOn = true;
};

namespace {

MovieSourceOpener g_movieOpener;
std::function<double()> g_movieClock;
DigitalDriver* g_movieDriver = nullptr;
UINT g_movieRateNumerator = 30;
UINT g_movieRateDenominator = 1;

// Each thread has its own text, so a failure on one does not overwrite another's message.
std::string& MovieErrorText() {
  thread_local std::string text;
  return text;
}

double MovieNowMs() {
  if (g_movieClock) return g_movieClock();
  return static_cast<double>(plat::PerformanceCounter()) * 1000.0 /
         static_cast<double>(plat::PerformanceFrequency());
}

// A jump: the sound queued for the old place goes, and a movie that fell
// behind starts its timing again rather than skipping to catch up.
void MovieJumped(Movie& movie) {
  // With a due time of 1000 and the clock at 1400, timing restarts at 1400. A due time still ahead
  // is kept, so the frame on show gets its full time.
  movie.dueMs = std::max(movie.dueMs, MovieNowMs());
  if (movie.stream != kNoSound) DriverClearStream(movie.stream);
}

// A source that computes its pictures from the frame number and pixel position, so the same
// request gives the same pixels. Rows are packed without padding, and the buffer must hold width x
// height x 4 bytes.
class GeneratedMovieSource : public MovieSource {
 public:
  GeneratedMovieSource(UINT width, UINT height, UINT frames)
      : m_width(width), m_height(height), m_frames(frames) {}
  UINT Width() const override { return m_width; }
  UINT Height() const override { return m_height; }
  UINT FrameCount() const override { return m_frames; }
  void Rate(UINT& numerator, UINT& denominator) const override {
    numerator = 30;
    denominator = 1;
  }
  bool DecodeFrame(UINT frame, std::uint8_t* pixels) override {
    if (frame < 1 || frame > m_frames) return false;
    for (UINT y = 0; y < m_height; ++y) {
      for (UINT x = 0; x < m_width; ++x) {
        const DWORD argb = GeneratedMoviePixel(frame, x, y, m_width, m_height);
        std::memcpy(pixels + (static_cast<std::size_t>(y) * m_width + x) * 4, &argb, 4);
      }
    }
    return true;
  }

 private:
  UINT m_width, m_height, m_frames;
};

}  // namespace

// Blue takes the low 5 bits, green sits above it and red above green. As 565, 0xFF8040 becomes 31,
// 32 and 8, packed as 0xFC08.
WORD PackMoviePixel16(DWORD argb, int redBits, int greenBits) {
  const DWORD r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return static_cast<WORD>(((r >> (8 - redBits)) << (greenBits + 5)) | ((g >> (8 - greenBits)) << 5) |
                           (b >> 3));
}

std::unique_ptr<MovieSource> MakeGeneratedMovieSource(UINT width, UINT height, UINT frames) {
  return std::make_unique<GeneratedMovieSource>(width, height, frames);
}

DWORD GeneratedMoviePixel(UINT frame, UINT x, UINT y, UINT width, UINT height) {
  // The white bar moves by a fifth of the width per frame and returns after five: at width 320,
  // frame 3 puts it at 320 x 2 / 5 = 128. The frame must be at least 1, since the subtraction is
  // unsigned.
  const UINT barLeft = width * ((frame - 1) % 5) / 5;
  if (x >= barLeft && x < barLeft + 8) return 0xFFFFFFFFu;
  const bool odd = ((x / 16) + (y / 16)) % 2 != 0;
  // The shade cycles through 0x70, 0xA0, 0xD0 and 0x40 over four frames. Against the bar's five,
  // the pair repeats only after 20 frames, so neighbouring frames are told apart.
  const DWORD shade = 0x40 + (frame * 0x30) % 0xC0;
  // A side of one pixel would make the divisor zero.
  const DWORD across = width > 1 ? x * 255 / (width - 1) : 0;
  const DWORD down = height > 1 ? y * 255 / (height - 1) : 0;
  return odd ? 0xFF000000u | (shade << 16) | (across << 8) | down
             : 0xFF000000u | (down << 16) | (shade << 8) | across;
}

void SetMovieSourceOpener(MovieSourceOpener opener) { g_movieOpener = std::move(opener); }
void SetMovieClock(std::function<double()> clock) { g_movieClock = std::move(clock); }

int MovieSetSoundSystem(DigitalDriver* driver) {
  g_movieDriver = driver;
  return 1;
}

void MovieSetFrameRate(UINT numerator, UINT denominator) {
  g_movieRateNumerator = numerator;
  g_movieRateDenominator = denominator;
}

Movie* MovieOpen(const char* path, DWORD flags) {
  MovieErrorText().clear();
  if (path == nullptr || *path == '\0') {
    MovieErrorText() = "No movie named";
    return nullptr;
  }
  std::unique_ptr<MovieSource> source =
      g_movieOpener ? g_movieOpener(path) : OpenMovieFile(path, &MovieErrorText());
  if (source == nullptr) {
    // A more exact message already set during opening is kept; this one only fills a gap.
    if (MovieErrorText().empty()) MovieErrorText() = std::string("Cannot open the movie ") + path;
    return nullptr;
  }
  const UINT width = source->Width(), height = source->Height(), frames = source->FrameCount();
  // Sizes come from the file: a frame of no pixels, no frames at all or a
  // side no texture could hold is refused before anything is made of it.
  if (width == 0 || height == 0 || frames == 0 || width > kMaxMovieSide || height > kMaxMovieSide) {
    MovieErrorText() = std::string("Refused the movie ") + path + ": frame " + std::to_string(width) + " x " +
                       std::to_string(height) + ", " + std::to_string(frames) + " frames";
    return nullptr;
  }
  auto* movie = new Movie();
  movie->source = std::move(source);
  movie->summary.width = width;
  movie->summary.height = height;
  movie->summary.frames = frames;
  // Widening before the multiplication keeps the byte count from overflowing 32 bits.
  movie->pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  UINT numerator = 0, denominator = 0;
  if ((flags & kMovieOpenUseFrameRate) != 0) {
    numerator = g_movieRateNumerator;
    denominator = g_movieRateDenominator;
  } else {
    movie->source->Rate(numerator, denominator);
  }
  // A rate with a zero in it leaves the default of 30 frames a second. 24000 over 1001 gives about
  // 41.7 ms.
  if (numerator > 0 && denominator > 0) movie->msPerFrame = 1000.0 * denominator / numerator;
  if (g_movieDriver != nullptr && movie->source->HasSound()) {
    movie->stream = DriverOpenStream(g_movieDriver);
    if (movie->stream != kNoSound) {
      const SoundHandle stream = movie->stream;
      // The sink keeps a plain pointer to the movie. That holds because the movie owns the source
      // that stores the sink and stays at one heap address until MovieClose.
      movie->source->SetSoundSink(
          [movie, stream](const std::int16_t* samples, std::size_t count) {
            if (movie->soundOn) DriverWriteStream(stream, samples, count);
          },
          g_movieDriver->rate);
    }
  }
  // The first frame is due at once.
  movie->dueMs = MovieNowMs();
  return movie;
}

void MovieClose(Movie* movie) {
  if (movie == nullptr) return;
  if (movie->stream != kNoSound) QuickUnload(movie->stream);
  delete movie;
}

void MovieGetSummary(const Movie* movie, MovieSummary* summary) {
  if (movie != nullptr && summary != nullptr) *summary = movie->summary;
}

void MovieSetSoundOnOff(Movie* movie, int on) {
  if (movie == nullptr) return;
  movie->soundOn = on != 0;
  // Dropping the queue silences the movie right away, not after the queued samples have played.
  // Sound switched on again resumes with what is written from then on.
  if (!movie->soundOn && movie->stream != kNoSound) DriverClearStream(movie->stream);
}

int MovieWait(Movie* movie) {
  if (movie == nullptr) return 0;
  return MovieNowMs() < movie->dueMs ? 1 : 0;
}

int MovieDoFrame(Movie* movie) {
  if (movie == nullptr) return -1;
  if (!movie->source->DecodeFrame(movie->standing, movie->pixels.data())) {
    // On failure currentFrame and the decode count stay put, so the movie still stands on the same
    // frame.
    MovieErrorText() = "Cannot decode frame " + std::to_string(movie->standing);
    return -1;
  }
  movie->decoded = true;
  ++movie->decodes;
  movie->summary.currentFrame = movie->standing;
  return 0;
}

int MovieShouldSkip(Movie* movie) {
  if (movie == nullptr) return 0;
  // The answer for a skipped decode stays the same if asked twice. The test against 0 keeps a
  // movie with nothing decoded from matching the initial value.
  if (movie->decodes != 0 && movie->skippedDecode == movie->decodes) return 1;  // asked again
  // Late means more than one frame behind: at 30 frames a second and due at 1000, from just past
  // 1033.3 ms. Ask before MovieNextFrame, which moves the due time.
  if (MovieNowMs() <= movie->dueMs + movie->msPerFrame) return 0;
  // Late, but never two copies skipped in a row: a screen drawn more slowly
  // than the movie runs is late for every frame, and would otherwise show
  // none of them.
  if (movie->skippedDecode != 0 && movie->skippedDecode + 1 == movie->decodes) return 0;
  movie->skippedDecode = movie->decodes;
  return 1;
}

int MovieCopyToBufferRect(Movie* movie, void* dest, int pitch, UINT destHeight, UINT destX, UINT destY,
                          UINT sourceX, UINT sourceY, UINT width, UINT height, DWORD flags) {
  if (movie == nullptr || dest == nullptr || !movie->decoded || pitch <= 0) return -1;
  const DWORD layout = flags & 0xFF;
  int redBits = 0, greenBits = 0, bytes = 2;
  switch (layout) {
    case kMovieCopy32:
      bytes = 4;
      break;
    case kMovieCopy555:
      redBits = 5, greenBits = 5;
      break;
    case kMovieCopy565:
      redBits = 5, greenBits = 6;
      break;
    case kMovieCopy655:
      redBits = 6, greenBits = 5;
      break;
    default:
      return -1;
  }
  const UINT frameW = movie->summary.width, frameH = movie->summary.height;
  // A rectangle wholly outside is not an error: nothing is copied and the result is 0.
  if (sourceX >= frameW || sourceY >= frameH || destY >= destHeight) return 0;
  // The row's capacity comes from the pitch: 1280 bytes at 2 per pixel hold 640 pixels, so destX
  // 600 leaves 40. Capping destX at that capacity gives 0 for 700, where an unsigned subtraction
  // would wrap to a huge width.
  width = std::min({width, frameW - sourceX,
                    static_cast<UINT>(pitch / bytes) - std::min(destX, static_cast<UINT>(pitch / bytes))});
  height = std::min({height, frameH - sourceY, destHeight - destY});
  auto* out = static_cast<std::uint8_t*>(dest);
  for (UINT row = 0; row < height; ++row) {
    const std::uint8_t* from =
        movie->pixels.data() + ((static_cast<std::size_t>(sourceY) + row) * frameW + sourceX) * 4;
    std::uint8_t* to =
        out + (static_cast<std::size_t>(destY) + row) * pitch + static_cast<std::size_t>(destX) * bytes;
    if (bytes == 4) {
      std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
      continue;
    }
    for (UINT x = 0; x < width; ++x) {
      DWORD argb;
      std::memcpy(&argb, from + static_cast<std::size_t>(x) * 4, 4);
      const WORD packed = PackMoviePixel16(argb, redBits, greenBits);
      // Copying bytes puts no alignment demand on the destination.
      std::memcpy(to + static_cast<std::size_t>(x) * 2, &packed, 2);
    }
  }
  return 0;
}

void MovieNextFrame(Movie* movie) {
  if (movie == nullptr) return;
  // The step counts from the frame last decoded, so calling this twice without MovieDoFrame moves
  // the due time twice but the frame only once.
  movie->standing =
      movie->summary.currentFrame >= movie->summary.frames ? 1 : movie->summary.currentFrame + 1;
  // Adding to the old due time, not to the present time, keeps small delays from piling up.
  movie->dueMs += movie->msPerFrame;
  // Playing on from the last frame to the first is a jump for the sound.
  if (movie->standing == 1 && movie->summary.frames > 1) MovieJumped(*movie);
}

void MovieGoto(Movie* movie, UINT frame) {
  if (movie == nullptr) return;
  // A number out of range goes to frame 1. The pixels still show the old frame until MovieDoFrame
  // runs.
  movie->standing = frame >= 1 && frame <= movie->summary.frames ? frame : 1;
  MovieJumped(*movie);
}

const char* MovieGetError() {
  // Valid until this thread's next movie call; the analyser cannot see that.
  return MovieErrorText().c_str();  // NOLINT(clang-analyzer-cplusplus.InnerPointer)
}

// Also kNoSound for a movie without sound or one opened while no driver was set.
std::uint32_t MovieSoundStream(const Movie* movie) { return movie != nullptr ? movie->stream : kNoSound; }

}  // namespace media

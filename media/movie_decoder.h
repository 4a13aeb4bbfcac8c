// Movie playback in the calls the movie window makes: open a movie, read its
// summary, pace its frames at a rate, decode the current frame, copy any
// rectangle of it into a locked texture in the window's pixel layout, step
// on, jump, close. Files are decoded by FFmpeg (libavformat, libavcodec,
// libswscale for the pictures; libswresample turns the sound into 16-bit
// stereo at the sound output's rate and it plays as a stream of that
// output's driver). A source installed with SetMovieSourceOpener replaces
// the files (tests, with a generated source).
//
// Frames are numbered from 1. MovieDoFrame decodes the frame the movie
// stands on; MovieNextFrame moves to the next one, from the last back to
// the first (so a movie that is not stopped plays again). The summary's
// current frame is the frame last decoded (0 before the first).
//
// Pacing: MovieWait answers 1 until the frame the movie stands on is due
// (one frame time after the one before it, the first at once); after a jump
// a movie that fell behind starts its timing again. MovieShouldSkip answers
// 1 when the frame just decoded is more than a frame late and the one before
// it was not skipped: the caller then skips its copy and catches up. A
// caller drawing more slowly than the movie runs still shows every other
// frame.
//
// Threads: main thread only (the movie window). The sound stream is mixed
// on the output's thread under the mixer's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win_types.h"

namespace media {

struct DigitalDriver;

// The pixel layouts of MovieCopyToBufferRect (the low byte of its flags):
// 32-bit X8R8G8B8, 16-bit 5-5-5 (X1R5G5B5), 5-6-5 and 6-5-5.
constexpr DWORD kMovieCopy32 = 3;
constexpr DWORD kMovieCopy555 = 9;
constexpr DWORD kMovieCopy565 = 10;
constexpr DWORD kMovieCopy655 = 11;
// Extra bits the movie window adds to every copy's layout; no meaning here.
constexpr DWORD kMovieCopyExtraBits = 0x80080000u;
// MovieOpen flags: play at the rate MovieSetFrameRate set rather than the
// file's own; the window always opens with kMovieOpenFlags.
constexpr DWORD kMovieOpenUseFrameRate = 0x80000u;
constexpr DWORD kMovieOpenFlags = 0x81000u;
// The largest frame side a movie may have (a frame is a texture per tile).
constexpr UINT kMaxMovieSide = 4096;

struct MovieSummary {
  UINT width = 0;
  UINT height = 0;
  UINT frames = 0;
  UINT currentFrame = 0;
};

// Where frames come from: a file, or a generated stand-in.
class MovieSource {
 public:
  virtual ~MovieSource() = default;
  virtual UINT Width() const = 0;
  virtual UINT Height() const = 0;
  virtual UINT FrameCount() const = 0;
  // The source's own rate in frames per second (numerator over denominator).
  virtual void Rate(UINT& numerator, UINT& denominator) const = 0;
  // Decodes frame n (1..FrameCount) as width x height pixels of 4 bytes,
  // blue, green, red, 255 in memory (X8R8G8B8). false when it cannot.
  virtual bool DecodeFrame(UINT frame, std::uint8_t* pixels) = 0;
  // Decoded sound goes to sink as 16-bit stereo frames at rate from now on
  // (a source without sound ignores it). The sink learns of a jump through
  // ClearSound, never from the source.
  using SoundSink = std::function<void(const std::int16_t* samples, std::size_t frames)>;
  virtual void SetSoundSink(SoundSink sink, int rate) {}
  virtual bool HasSound() const { return false; }
};

// A source drawn from numbers, for tests and benchmarks: every frame is
// GeneratedMoviePixel over the frame. No sound.
std::unique_ptr<MovieSource> MakeGeneratedMovieSource(UINT width, UINT height, UINT frames);
// X8R8G8B8 (alpha 255) of pixel (x, y) of frame n of a generated movie: a
// checker of 16-pixel cells whose colours turn with the frame, and a white
// bar 8 pixels wide that moves right by a fifth of the width each frame.
DWORD GeneratedMoviePixel(UINT frame, UINT x, UINT y, UINT width, UINT height);

// One pixel of X8R8G8B8 in a 16-bit layout: red bits, green bits, 5 blue.
WORD PackMoviePixel16(DWORD argb, int redBits, int greenBits);

// Opens a file by its path (null: open it with FFmpeg). Tests install one.
using MovieSourceOpener = std::function<std::unique_ptr<MovieSource>(const std::string& path)>;
void SetMovieSourceOpener(MovieSourceOpener opener);
// The FFmpeg source of a file (a game path); null (reason in *error) when
// it cannot be read or has no pictures.
std::unique_ptr<MovieSource> OpenMovieFile(const std::string& path, std::string* error);

// The clock that paces frames, in milliseconds (null: the platform's).
void SetMovieClock(std::function<double()> clock);

struct Movie;

// The sound output movies play their sound on (null: none). Nonzero.
int MovieSetSoundSystem(DigitalDriver* driver);
// The rate of the next MovieOpen with kMovieOpenUseFrameRate.
void MovieSetFrameRate(UINT numerator, UINT denominator);
// Null (reason in MovieGetError) when the source cannot be opened, has no
// frames, or a frame side is 0 or above kMaxMovieSide.
Movie* MovieOpen(const char* path, DWORD flags);
void MovieClose(Movie* movie);
void MovieGetSummary(const Movie* movie, MovieSummary* summary);
void MovieSetSoundOnOff(Movie* movie, int on);
int MovieWait(Movie* movie);
// 0 when the frame was decoded.
int MovieDoFrame(Movie* movie);
int MovieShouldSkip(Movie* movie);
// Copies the rectangle (sourceX, sourceY, width, height) of the decoded
// frame to (destX, destY) of a buffer of destHeight rows of pitch bytes, in
// the layout of flags' low byte. Parts outside the frame or the buffer are
// left alone. 0 on success, -1 for an unknown layout or no frame.
int MovieCopyToBufferRect(Movie* movie, void* dest, int pitch, UINT destHeight, UINT destX, UINT destY,
                          UINT sourceX, UINT sourceY, UINT width, UINT height, DWORD flags);
void MovieNextFrame(Movie* movie);
// Stands on frame (from 1; outside 1..frames it becomes 1).
void MovieGoto(Movie* movie, UINT frame);
// The reason of the last failure on this thread.
const char* MovieGetError();
// The movie's sound stream (kNoSound, 0, without one): for tests.
std::uint32_t MovieSoundStream(const Movie* movie);

}  // namespace media

// The movie window's per-frame work, printed as frames per second: the
// shipped intro (640 x 480, VP8) decoded by FFmpeg alone, and decoded plus
// copied into its 256 x 256 tiles as the window does each frame; then the
// copy alone for a 1024 x 768 frame (12 tiles), whose cost grows with the
// pixels while the decode's depends on the file. No time is asserted.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "media/movie_decoder.h"
#include "platform/safeguards.h"

namespace {

constexpr UINT kBenchTile = 256;

// Seconds per frame over rounds of every frame of the movie.
double SecondsPerFrame(media::Movie* movie, UINT frames, bool copy, int rounds) {
  media::MovieSummary summary;
  media::MovieGetSummary(movie, &summary);
  std::vector<std::uint8_t> tile(kBenchTile * kBenchTile * 4);
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    media::MovieGoto(movie, 1);
    for (UINT frame = 1; frame <= frames; ++frame) {
      media::MovieDoFrame(movie);
      if (copy) {
        for (UINT y = 0; y < summary.height; y += kBenchTile)
          for (UINT x = 0; x < summary.width; x += kBenchTile)
            media::MovieCopyToBufferRect(movie, tile.data(), kBenchTile * 4, kBenchTile, 0, 0, x, y,
                                         kBenchTile, kBenchTile, media::kMovieCopy32);
      }
      media::MovieNextFrame(movie);
    }
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / (static_cast<double>(frames) * rounds);
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  const std::string intro = std::string(QV_MOVIES_FOLDER) + "/QV2UM_intro.webm";
  media::Movie* movie = media::MovieOpen(intro.c_str(), 0);
  if (movie == nullptr) {
    std::printf("movie: cannot open %s: %s\n", intro.c_str(), media::MovieGetError());
    return 1;
  }
  media::MovieSummary summary;
  media::MovieGetSummary(movie, &summary);
  const double decode = SecondsPerFrame(movie, summary.frames, false, 3);
  const double both = SecondsPerFrame(movie, summary.frames, true, 3);
  media::MovieClose(movie);
  std::printf(
      "movie %u x %u: decode %.0f frames/s (%.2f ms), decode + tile copy %.0f frames/s (%.2f ms), "
      "copy share %.0f %%\n",
      summary.width, summary.height, 1.0 / decode, decode * 1000.0, 1.0 / both, both * 1000.0,
      100.0 * (both - decode) / both);
  media::SetMovieSourceOpener(
      [](const std::string&) { return media::MakeGeneratedMovieSource(1024, 768, 2); });
  movie = media::MovieOpen("generated", 0);
  media::MovieDoFrame(movie);
  std::vector<std::uint8_t> tile(kBenchTile * kBenchTile * 4);
  constexpr int kCopies = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCopies; ++i)
    for (UINT y = 0; y < 768; y += kBenchTile)
      for (UINT x = 0; x < 1024; x += kBenchTile)
        media::MovieCopyToBufferRect(movie, tile.data(), kBenchTile * 4, kBenchTile, 0, 0, x, y, kBenchTile,
                                     kBenchTile, media::kMovieCopy32);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::printf("movie 1024 x 768: tile copy alone %.0f frames/s (%.3f ms)\n", kCopies / spent.count(),
              spent.count() * 1000.0 / kCopies);
  media::MovieClose(movie);
  media::SetMovieSourceOpener(nullptr);
  return 0;
}

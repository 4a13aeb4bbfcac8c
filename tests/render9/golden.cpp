/*
 * Compares a drawn ARGB picture with a stored PNG, or stores it as the new one when the
 * environment asks for that. A comparison decodes the golden, checks its size, then judges each
 * pixel by its worst channel. The number of pixels over tolerance decides the result, and a
 * failure saves its pictures through the same writer that stores goldens.
 */
#include "golden.h"

#include <cstdlib>
#include <filesystem>

#include "render9/image_codec.h"
#include "support/test_support.h"

namespace qvtest {

namespace {

bool WritePng(const std::string& path, const std::vector<DWORD>& argb, UINT width, UINT height) {
  std::vector<BYTE> file;
  if (FAILED(r9::img::EncodeArgb(D3DXIFF_PNG, argb.data(), width, height, &file))) return false;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return SUCCEEDED(r9::img::WriteFileBytes(path.c_str(), file));
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& suite, const std::string& name,
                                         const std::vector<DWORD>& argb, UINT width, UINT height,
                                         GoldenTolerance tolerance) {
  const std::string path = FixturePath("golden/" + suite + "/" + name + ".png");
  const char* write = std::getenv("QV_GOLDEN_WRITE");
  // Only the exact value 1 selects writing, and this path returns before any pixel is compared.
  if (write != nullptr && std::string(write) == "1") {
    if (!WritePng(path, argb, width, height)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::vector<BYTE> file;
  if (FAILED(r9::img::ReadFileBytes(path.c_str(), &file)))
    return ::testing::AssertionFailure() << "no golden image " << path
                                         << "; look at the picture, then write it with tools/update_goldens.sh --write";
  r9::img::Image golden;
  // The loop below indexes the golden by argb's size, so the dimensions must match first.
  if (FAILED(r9::img::Decode(file.data(), file.size(), &golden)) || golden.info.Width != width ||
      golden.info.Height != height)
    return ::testing::AssertionFailure() << "golden image " << path << " does not decode at " << width << " x "
                                         << height;
  const auto* expected = reinterpret_cast<const DWORD*>(golden.levels[0].data());
  // Pixels that match stay black; those over tolerance turn red and smaller differences dark grey.
  std::vector<DWORD> diff(argb.size(), 0xFF000000u);
  std::size_t off = 0;
  int worst = 0;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((argb[i] >> shift) & 0xFF), e = static_cast<int>((expected[i] >> shift) & 0xFF);
      // 0xFF102030 against 0xFF102234 differs by 2 in green and 4 in blue: largest is 4, one pixel
      // off at the default tolerance of 3.
      largest = std::max(largest, std::abs(a - e));
    }
    worst = std::max(worst, largest);
    if (largest > tolerance.perChannel) {
      ++off;
      diff[i] = 0xFFFF0000u;
    } else if (largest > 0) {
      diff[i] = 0xFF404040u;
    }
  }
  // At 256 x 256 the default fraction allows 327.68 pixels, so 327 pass and 328 fail.
  if (static_cast<double>(off) <= tolerance.maxOffFraction * static_cast<double>(argb.size()))
    return ::testing::AssertionSuccess();
  const std::string base = std::filesystem::current_path().string() + "/golden-" + suite + "-" + name;
  WritePng(base + "-actual.png", argb, width, height);
  WritePng(base + "-diff.png", diff, width, height);
  return ::testing::AssertionFailure() << off << " pixels of " << argb.size() << " differ from " << path
                                       << " (largest channel difference " << worst << "); see " << base
                                       << "-actual.png and " << base << "-diff.png";
}

}  // namespace qvtest

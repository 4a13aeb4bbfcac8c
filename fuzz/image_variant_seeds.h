// Seeds of the image readers' targets from other tools: the pictures
// ImageMagick writes at build time in every variant the readers take
// (tests/render9/image_variants.py), in the build folder's "image_variants",
// listed in its manifest.txt ("NAME FILE FORMAT WIDTH HEIGHT TOLERANCE").
//
// A missing manifest means a build that skipped the step: the seeds would be
// gone without a word, so the program stops with a message instead. One
// thread.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace qvfuzz {

// The bytes of every variant file of the format named in the manifest
// ("BMP", "DDS", "JPEG", "PNG", "TGA"), or of every file for an empty name,
// in the manifest's order.
inline std::vector<Bytes> ImageVariantFiles(const std::string& format) {
  const std::string folder = std::string(BuildRoot()) + "/image_variants/";
  std::ifstream manifest(folder + "manifest.txt");
  if (!manifest) {
    std::fprintf(stderr, "fuzz: no %smanifest.txt; build the target qv_image_variants\n", folder.c_str());
    std::abort();
  }
  std::vector<Bytes> files;
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string name, file, fileFormat;
    if (!(fields >> name >> file >> fileFormat) || (!format.empty() && fileFormat != format)) continue;
    std::ifstream in(folder + file, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace qvfuzz

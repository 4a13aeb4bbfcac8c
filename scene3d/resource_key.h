// Resource keys and request paths of the global resource manager, without
// any device code, so the data check can compute the same keys.
//
// A key hashes a path from the base-directory word on ("GFX"), without
// separators, dots or letter case, and with ".png" and ".dds" made equal, so
// one texture name stands for a file in any of several folder trees.
#pragma once

#include <cstdint>
#include <string>

namespace scene3d {

// Keys are always below this.
constexpr std::uint32_t kResourceKeyModulus = 33554393u;
// What over-long names get: never a registered key.
constexpr std::uint32_t kNoResourceKey = 0xFFFFFFFFu;
// The working text's limit, without its terminator.
constexpr std::size_t kMaxResourcePath = 259;

// ".png" and ".dds" give 2, ".x" 4, ".fx" 32, anything else (or none) 1.
int GetExtensionClass(const char* extension);

// The key of path given the upper-cased base-directory word (may be empty).
// kNoResourceKey when the path or its working text exceeds the limit.
std::uint32_t ComputeResourceKey(const char* path, const std::string& baseWord);

// The path a (folder, file) request names: the folder's drive and directory
// (its last component is dropped unless it ends with a separator), the
// file's directory, name and extension; cut to the limit.
std::string ComposeRequestPath(const char* folder, const char* file);

}  // namespace scene3d

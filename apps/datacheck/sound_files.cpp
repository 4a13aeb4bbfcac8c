/*
 * Judges sound files by their headers and finds them by name. FindSoundFile turns a name into a
 * path relative to the install folder; SoundFileProblem takes that path, reads the file and picks
 * WavProblem or Mp3Problem by its extension. An empty string means no problem from the problem
 * functions, but no file from FindSoundFile.
 */
#include "apps/datacheck/sound_files.h"

#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace datacheck {

namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more does not reach a signed
// int's sign bit. The bytes 44 AC 00 00 give 0xAC44, or 44100.
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The sound system's folders and the extension it registers in each.
struct SoundFolder {
  const char* folder;
  const char* extension;
};
constexpr SoundFolder kSoundFolders[] = {{"Sfx", ".wav"}, {"Music", ".mp3"}, {"Event Music", ".mp3"}};

}  // namespace

std::string WavProblem(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return "not a RIFF WAVE file";
  bool format = false;
  std::size_t at = 12;
  while (bytes.size() - at >= 8) {
    const unsigned char* chunk = bytes.data() + at;
    const std::uint32_t size = Le32(chunk + 4);
    // Compared with what is left, so a huge size cannot wrap the position.
    if (size > bytes.size() - at - 8) return "a chunk runs past the end of the file";
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end with the bit depth in body bytes 14 and 15, so 16 bytes are the
      // least needed.
      if (size < 16) return "the format chunk is too short";
      const std::uint16_t tag = Le16(chunk + 8);
      const std::uint16_t channels = Le16(chunk + 10);
      const std::uint32_t rate = Le32(chunk + 12);
      const std::uint16_t bits = Le16(chunk + 22);
      if (tag != 1) return "not PCM";
      if (channels < 1 || channels > 2 || rate == 0 || (bits != 8 && bits != 16))
        return "an unusual sample format";
      format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The first data chunk settles the answer; later chunks are not looked at.
      return format ? std::string() : "the data chunk comes before the format chunk";
    }
    at += 8 + size + (size & 1);
  }
  return "no data chunk";
}

// A frame starting FF FB passes: FB has its top three bits set, version bits 0x18 and layer bits
// 0x02. After an ID3 tag the audio itself is not looked at.
std::string Mp3Problem(const std::vector<unsigned char>& bytes) {
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "ID3", 3) == 0) return std::string();
  // An MPEG audio frame: eleven sync bits, a version and a layer that exist.
  if (bytes.size() >= 4 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x18) != 0x08 &&
      (bytes[1] & 0x06) != 0)
    return std::string();
  return "not an MP3 stream";
}

std::string FindSoundFile(const std::string& installFolder, const std::string& name, bool musicOnly) {
  for (const SoundFolder& place : kSoundFolders) {
    if (musicOnly && std::strcmp(place.folder, "Music") != 0) continue;
    std::string shown = std::string(place.folder) + "/" + name + place.extension;
    if (plat::FileExists(installFolder + "/" + shown)) return shown;
  }
  return std::string();
}

std::string SoundFileProblem(const std::string& installFolder, const std::string& shown) {
  std::vector<unsigned char> bytes;
  if (!plat::ReadWholeFile(installFolder + "/" + shown, bytes)) return "cannot be read";
  // The length test comes first because substr would throw on a name shorter than four characters.
  // Every other extension is judged as MP3.
  const bool wav =
      shown.size() >= 4 && plat::EqualsNoCase(std::string_view(shown).substr(shown.size() - 4), ".wav");
  return wav ? WavProblem(bytes) : Mp3Problem(bytes);
}

}  // namespace datacheck

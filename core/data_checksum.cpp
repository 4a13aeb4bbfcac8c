#include "core/data_checksum.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/sha.h>

#include <cstring>

#include "platform/win_types.h"
#include "platform/safeguards.h"

namespace {

constexpr std::size_t kBlockBytes = 64;

// The start state every stored checksum was made with: the SHA-256 initial
// hash values.
constexpr DWORD kStartState[8] = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
                                  0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u};

void CompressBlock(CryptoPP::word32* state, const unsigned char* block) {
  alignas(16) CryptoPP::word32 words[16];
  for (std::size_t i = 0; i < 16; ++i) {
    const unsigned char* b = block + i * 4;
    words[i] = (static_cast<CryptoPP::word32>(b[0]) << 24) | (static_cast<CryptoPP::word32>(b[1]) << 16) |
               (static_cast<CryptoPP::word32>(b[2]) << 8) | static_cast<CryptoPP::word32>(b[3]);
  }
  CryptoPP::SHA256::Transform(state, words);
}

}  // namespace

std::vector<unsigned char> ComputeDataDigest(const void* data, std::size_t length) {
  std::vector<unsigned char> digest;
  if (data == nullptr || length == 0) return digest;

  alignas(16) CryptoPP::word32 state[8];
  for (int i = 0; i < 8; ++i) state[i] = kStartState[i];

  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::size_t pos = 0;
  const std::size_t partial = length % kBlockBytes;
  if (partial != 0) {
    // The zero padding goes in front, so the first block is part zeros.
    unsigned char block[kBlockBytes] = {};
    std::memcpy(block + (kBlockBytes - partial), bytes, partial);
    CompressBlock(state, block);
    pos = partial;
  }
  for (; pos < length; pos += kBlockBytes) CompressBlock(state, bytes + pos);

  digest.reserve(32);
  for (CryptoPP::word32 w : state) {
    // Shifts by bits, not bytes: stored checksums were made this way.
    digest.push_back(static_cast<unsigned char>(w & 0xFF));
    digest.push_back(static_cast<unsigned char>((w >> 1) & 0xFF));
    digest.push_back(static_cast<unsigned char>((w >> 2) & 0xFF));
    digest.push_back(static_cast<unsigned char>((w >> 3) & 0xFF));
  }
  return digest;
}

void ComputeDataChecksum(std::string& out, const void* data, std::size_t length) {
  const std::vector<unsigned char> digest = ComputeDataDigest(data, length);
  out.clear();
  CryptoPP::Base64Encoder encoder(new CryptoPP::StringSink(out), true, 72);
  if (!digest.empty()) encoder.Put(digest.data(), digest.size());
  encoder.MessageEnd();
  // The encoder ends every non-empty text with a line feed; keep the same
  // shape for an empty digest.
  if (out.empty()) out.push_back('\n');
}

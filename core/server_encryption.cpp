// Crypto++'s one-time set-ups use atomic fences, which GCC's
// ThreadSanitizer build cannot check and warns about.
#if defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif

#include "core/server_encryption.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>

#include <cstring>
#include <vector>

#include "core/base64.h"

#include "platform/safeguards.h"

namespace {

// The bounds set the piece size: a 1024-bit modulus is 128 bytes and leaves 117 for text, a
// 4096-bit one is 512 bytes and leaves 501.
constexpr unsigned kMinModulusBits = 1024;
constexpr unsigned kMaxModulusBits = 4096;

// Reads the decoded bytes as one unsigned number, most significant byte first. Without UNSIGNED a
// first byte of 0x80 or more would make it negative. Text that decodes to nothing is refused, and
// number stays untouched.
bool DecodeNumber(const std::string& text, CryptoPP::Integer& number) {
  std::vector<std::uint8_t> bytes;
  if (!Base64DecodeBytes(bytes, text) || bytes.empty()) return false;
  number.Decode(bytes.data(), bytes.size(), CryptoPP::Integer::UNSIGNED);
  return true;
}

bool IsBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

}  // namespace

std::size_t RsaServerEncryptor::MaxPlaintextLength() const {
  if (!valid) return 0;
  return modulus.ByteCount() - 11;
}

unsigned long ImportServerKey(RsaServerEncryptor& encryptor, const std::string& modulusText,
                              const std::string& exponentText) {
  // Resets first, so every early return below leaves an encryptor that EncryptForServer refuses.
  encryptor = RsaServerEncryptor{};
  CryptoPP::Integer n, e;
  if (!DecodeNumber(modulusText, n) || !DecodeNumber(exponentText, e)) return SERVER_KEY_MALFORMED;
  unsigned bits = n.BitCount();
  // A product of two odd primes is odd, so an even modulus cannot be a real key.
  if (bits < kMinModulusBits || bits > kMaxModulusBits || n.IsEven()) return SERVER_KEY_MALFORMED;
  if (e <= CryptoPP::Integer::One() || e.IsEven() || e >= n) return SERVER_KEY_MALFORMED;
  encryptor.modulus = n;
  encryptor.exponent = e;
  encryptor.valid = true;
  return 0;
}

bool EncryptForServer(const RsaServerEncryptor& encryptor, std::string& out, const char* plaintext,
                      char separator) {
  // A separator from the Base64 alphabet could not be told apart from the ciphertext around it.
  if (!encryptor.valid || IsBase64Character(separator) || plaintext == nullptr || *plaintext == '\0')
    return false;
  CryptoPP::RSA::PublicKey key;
  key.Initialize(encryptor.modulus, encryptor.exponent);
  CryptoPP::RSAES_PKCS1v15_Encryptor rsa(key);
  CryptoPP::AutoSeededRandomPool pool;  // seeded from the system for this call only

  const std::size_t pieceLength = rsa.FixedMaxPlaintextLength();
  const std::size_t length = std::strlen(plaintext);
  const auto* bytes = reinterpret_cast<const CryptoPP::byte*>(plaintext);
  std::string text;
  std::vector<CryptoPP::byte> cipher(rsa.FixedCiphertextLength());
  // With a 1024-bit key, 300 bytes go out as pieces of 117, 117 and 66, with two separators
  // between them and none at the end.
  for (std::size_t at = 0; at < length; at += pieceLength) {
    std::size_t piece = std::min(pieceLength, length - at);
    rsa.Encrypt(pool, bytes + at, piece, cipher.data());
    // The encoder and sink belong to the source and go with it; the sink appends, so text grows
    // piece by piece.
    CryptoPP::StringSource(cipher.data(), cipher.size(), true,
                           new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), true, 72));
    if (at + piece < length) text.push_back(separator);
  }
  out = std::move(text);
  return true;
}

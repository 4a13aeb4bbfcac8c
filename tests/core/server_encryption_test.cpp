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
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base64.h"

namespace {

// Writes the number big-endian in the fewest bytes, with no leading zero byte, then as Base64 with
// padding and no line breaks. The modulus of a 1024-bit key takes 128 bytes and so gives 172
// characters, the last of them "=".
std::string PaddedBase64(const CryptoPP::Integer& number) {
  std::vector<CryptoPP::byte> bytes(number.MinEncodedSize());
  number.Encode(bytes.data(), bytes.size());
  std::string text;
  // The true makes the source run to its end inside its constructor, so text is complete on the
  // next line. The source owns the encoder, which owns the sink, so nothing is left to delete.
  CryptoPP::StringSource(bytes.data(), bytes.size(), true,
                         new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false));
  return text;
}

// Keeps the private key next to the Base64 texts of its public half: a test imports the texts,
// encrypts, and uses Decrypt to prove the result.
struct TestKey {
  CryptoPP::RSA::PrivateKey priv;
  std::string modulusText, exponentText;
  explicit TestKey(unsigned bits) {
    CryptoPP::AutoSeededRandomPool pool;
    priv.GenerateRandomWithKeySize(pool, bits);
    modulusText = PaddedBase64(priv.GetModulus());
    exponentText = PaddedBase64(priv.GetPublicExponent());
  }
  // Undoes one piece of output: Base64 to bytes, then RSA with PKCS #1 v1.5 padding removed. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string Decrypt(const std::string& chunkText) const {
    std::vector<std::uint8_t> cipher;
    EXPECT_TRUE(Base64DecodeBytes(cipher, chunkText));
    CryptoPP::AutoSeededRandomPool pool;
    CryptoPP::RSAES_PKCS1v15_Decryptor rsa(priv);
    // The buffer has room for the longest plaintext the key allows; messageLength then says how
    // much of it is real.
    std::vector<CryptoPP::byte> plain(rsa.FixedMaxPlaintextLength());
    auto result = rsa.Decrypt(pool, cipher.data(), cipher.size(), plain.data());
    EXPECT_TRUE(result.isValidCoding);
    return std::string(plain.begin(), plain.begin() + static_cast<long>(result.messageLength));
  }
};

// Generating a key is slow, so each size is made at the first call and shared by the tests that
// follow.
const TestKey& Key1024() {
  static TestKey key(1024);
  return key;
}
const TestKey& Key2048() {
  static TestKey key(2048);
  return key;
}

// Starts with one empty part, so an empty text gives one part and a separator at the end gives an
// empty last part. The piece and line counts below rely on that.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == sep)
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

TEST(ImportServerKey, RefusesKeysThatCannotEncryptSafely) {
  CryptoPP::AutoSeededRandomPool pool;
  CryptoPP::RSA::PrivateKey small;
  small.GenerateRandomWithKeySize(pool, 512);
  struct Case {
    const char* what;
    std::string modulus, exponent;
    unsigned long result;
  } cases[] = {
      {"good 1024-bit key", Key1024().modulusText, Key1024().exponentText, 0},
      {"good 2048-bit key", Key2048().modulusText, Key2048().exponentText, 0},
      {"8-bit modulus", "+w==", "AQAB", SERVER_KEY_MALFORMED},
      {"512-bit modulus", PaddedBase64(small.GetModulus()), "AQAB", SERVER_KEY_MALFORMED},
      {"exponent 1", Key1024().modulusText, "AQ==", SERVER_KEY_MALFORMED},
      {"even exponent", Key1024().modulusText, "AAI=", SERVER_KEY_MALFORMED},
      {"no Base64 at all", "!!!!", "AQAB", SERVER_KEY_MALFORMED},
      {"empty exponent", Key1024().modulusText, "", SERVER_KEY_MALFORMED},
  };
  for (const Case& c : cases) {
    // A fresh encryptor for each row, so valid cannot be left over from the good keys at the top
    // of the table.
    RsaServerEncryptor enc;
    EXPECT_EQ(ImportServerKey(enc, c.modulus, c.exponent), c.result) << c.what;
    EXPECT_EQ(enc.valid, c.result == 0) << c.what;
  }
}

// The 100 characters kept carry 75 bytes, or 600 bits. The same encryptor must then still accept a
// good key: 128 bytes less 11 of padding leave 117.
TEST(ImportServerKey, UsesTheDecodedBytesNotTheTextLength) {
  // A modulus text cut short decodes to fewer bytes than its length
  // promises; the key is built from what was decoded (here too short).
  std::string cut = Key1024().modulusText.substr(0, 100) + "====================================";
  RsaServerEncryptor enc;
  EXPECT_EQ(ImportServerKey(enc, cut, Key1024().exponentText), SERVER_KEY_MALFORMED);
  ASSERT_EQ(ImportServerKey(enc, Key1024().modulusText, Key1024().exponentText), 0u);
  EXPECT_EQ(enc.MaxPlaintextLength(), 117u);
}

TEST(EncryptForServer, CutsIntoPiecesOfKMinus11BytesThatDecryptBack) {
  RsaServerEncryptor enc2048;
  ASSERT_EQ(ImportServerKey(enc2048, Key2048().modulusText, Key2048().exponentText), 0u);
  // A 2048-bit key has 256 bytes, so a piece holds 245. 246 needs a second piece for one byte, 490
  // fills exactly two, and 491 starts a third.
  struct Case {
    std::size_t length;
    std::size_t pieces;
  } cases[] = {{1, 1}, {245, 1}, {246, 2}, {490, 2}, {491, 3}};
  for (const Case& c : cases) {
    std::string plain;
    // 245 is not a multiple of 26, so the pieces start at different letters and a swapped pair
    // would show up in the comparison.
    for (std::size_t i = 0; i < c.length; ++i) plain.push_back(static_cast<char>('a' + i % 26));
    std::string out;
    ASSERT_TRUE(EncryptForServer(enc2048, out, plain.c_str(), '|'));
    auto parts = Split(out, '|');
    // Also proves that the separator stands only between pieces, since one at the end would add an
    // empty part.
    ASSERT_EQ(parts.size(), c.pieces) << c.length;
    std::string back;
    for (const auto& part : parts) back += Key2048().Decrypt(part);
    EXPECT_EQ(back, plain) << c.length;
  }
}

// The 128 cipher bytes become 172 characters, broken as 72 + 72 + 28. The two results differ
// because the padding is random.
TEST(EncryptForServer, PiecesOfA1024BitKeyAreThreeLinesAndNeverRepeat) {
  RsaServerEncryptor enc;
  ASSERT_EQ(ImportServerKey(enc, Key1024().modulusText, Key1024().exponentText), 0u);
  std::string first, second;
  ASSERT_TRUE(EncryptForServer(enc, first, "hello", '|'));
  ASSERT_TRUE(EncryptForServer(enc, second, "hello", '|'));
  EXPECT_NE(first, second);
  auto lines = Split(first, '\n');
  ASSERT_EQ(lines.size(), 4u);  // three lines and the empty rest after the last line feed
  EXPECT_EQ(lines[0].size(), 72u);
  EXPECT_EQ(lines[1].size(), 72u);
  EXPECT_EQ(lines[2].size(), 28u);
  EXPECT_TRUE(lines[3].empty());
}

TEST(EncryptForServer, RefusesBadSeparatorsEmptyTextAndNoKey) {
  RsaServerEncryptor enc;
  ASSERT_EQ(ImportServerKey(enc, Key1024().modulusText, Key1024().exponentText), 0u);
  // These characters can occur in Base64 text, so a piece could not be told from its separator.
  // Refused calls must leave out as it was.
  for (char sep : {'a', 'Z', '0', '+', '/', '='}) {
    std::string out = "kept";
    EXPECT_FALSE(EncryptForServer(enc, out, "text", sep)) << sep;
    EXPECT_EQ(out, "kept");
  }
  std::string out = "kept";
  EXPECT_FALSE(EncryptForServer(enc, out, "", '|'));
  EXPECT_FALSE(EncryptForServer(enc, out, nullptr, '|'));
  EXPECT_FALSE(EncryptForServer(RsaServerEncryptor{}, out, "text", '|'));
  EXPECT_EQ(out, "kept");
}

}  // namespace

// Encryption of the online ranking requests with the server's public key.
//
// The server hands out its RSA key as two Base64 numbers (modulus and public
// exponent). Every request after the one that fetches the key is encrypted
// with it, RSAES-PKCS1-v1_5, in pieces of at most k - 11 bytes (k the
// modulus length in bytes); each piece's ciphertext becomes standard padded
// Base64 with a line feed after every 72 characters and one at its end, and
// the pieces are joined by a separator character.
//
// The key comes from outside, so it is checked before use: a modulus of
// 1024 to 4096 bits and an odd exponent above 1. Anything else would give
// pieces of no bytes at all (an endless loop) or no encryption worth the
// name. The numbers are read from the bytes actually decoded, never from a
// count guessed from the text's length.
#pragma once

#include <crypto++/integer.h>

#include <string>

struct RsaServerEncryptor {
  CryptoPP::Integer modulus;
  CryptoPP::Integer exponent;
  bool valid = false;

  // Largest plaintext of one piece (k - 11), 0 without a valid key.
  std::size_t MaxPlaintextLength() const;
};

// Result of a key that fails the checks above (the client's "malformed
// server key").
constexpr unsigned long SERVER_KEY_MALFORMED = 13;

// Builds the encryptor from the two Base64 texts; 0, or SERVER_KEY_MALFORMED
// with the encryptor left invalid.
unsigned long ImportServerKey(RsaServerEncryptor& encryptor, const std::string& modulusText,
                              const std::string& exponentText);

// False, with out unchanged, when the key is not valid, the separator is one
// of the 64 Base64 characters or '=', or the plaintext is missing or empty.
// Else out is replaced by the encrypted request text. Every call pads with
// fresh random bytes, so the same text never encrypts the same way twice.
bool EncryptForServer(const RsaServerEncryptor& encryptor, std::string& out, const char* plaintext,
                      char separator);

// Base64 texts of the online ranking client: the login's encoded name and
// password, and the pictures that come with a character.
//
// The encoder writes whole 3-byte groups only (a final group of 1 or 2 bytes
// is left out and no '=' is written), with a line feed after each 72
// characters when more follow; the ranking service expects exactly this
// form. The data checksum keeps its own padded encoder, so stored checksum
// texts do not change.
//
// The decoder takes the standard alphabet, skips every other character ('='
// and line feeds among them) and drops bits at the end that do not fill a
// byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces out by the Base64 text of count bytes.
void Base64EncodeText(std::string& out, const void* bytes, std::size_t count);
void Base64EncodeText(std::string& out, const std::vector<std::uint8_t>& bytes);

// False, with out unchanged, when the text is missing or empty (length 0);
// else out holds exactly the decoded bytes and the result is true.
bool Base64DecodeBytes(std::vector<std::uint8_t>& out, const char* text, std::size_t length);
bool Base64DecodeBytes(std::vector<std::uint8_t>& out, const std::string& text);

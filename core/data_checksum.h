// Data checksum: a short text that shows a block of game data is unchanged.
//
// Data files carry it in their "DataChecksum" element and the end-game record
// hash is built on it. It runs blocks through the SHA-256 compression
// function, but it is NOT a SHA-256 hash: zero bytes are padded at the front
// (so leading zero bytes do not change the result), nothing is appended, and
// the output bytes are taken the program's own way. Stored texts depend on
// every step, so none may change. It detects changed data; it is no
// protection against someone who wants to forge a matching block.
//
// Re-entrant; any thread may call these.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// 32 bytes, or none for a null pointer or a length of 0.
std::vector<unsigned char> ComputeDataDigest(const void* data, std::size_t length);

// The Base64 text of the digest: 44 characters and a line feed, or a lone
// line feed for an empty digest.
void ComputeDataChecksum(std::string& out, const void* data, std::size_t length);
